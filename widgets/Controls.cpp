/*
 * Helpers for named control arrays and twip-based layout: an element's name is "array(index)",
 * element looks that name up under a root and throws AppError when it is absent, showOnlyFrame
 * uses it to switch frames, and place converts twips to pixels through the widget's logical DPI.
 */
#include "widgets/Controls.h"

#include "store/Errors.h"

#include <QWidget>

#include <cmath>

namespace Controls {

QString name(const QString &array, int index)
{
    return array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// 1440 twips make an inch: at 96 DPI, 1440 twips give 96 px and 15 twips give 1 px, rounded to the
// nearest pixel.
int twipsToPxX(const QWidget *w, double twips) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); }
int twipsToPxY(const QWidget *w, double twips) { return int(std::lround(twips * w->logicalDpiY() / 1440.0)); }
double pxToTwipsX(const QWidget *w, int px) { return px * 1440.0 / w->logicalDpiX(); }
double pxToTwipsY(const QWidget *w, int px) { return px * 1440.0 / w->logicalDpiY(); }

void place(QWidget *w, double left, double top, double width, double height)
{
    const int x0 = twipsToPxX(w, left), y0 = twipsToPxY(w, top);
    // Width and height are taken between the rounded edges, so adjacent controls meet without gaps
    // or overlaps from rounding.
    w->setGeometry(x0, y0, twipsToPxX(w, left + width) - x0, twipsToPxY(w, top + height) - y0);
}

QWidget *element(QWidget *root, const QString &array, int index)
{
    const QString n = name(array, index);
    // The root itself may be the element sought.
    if (root->objectName() == n)
        return root;
    QWidget *w = root->findChild<QWidget *>(n);
    if (!w)
        throw AppError(QStringLiteral("控件数组元素不存在：") + n);
    return w;
}

void showOnlyFrame(QWidget *root, const QString &array, int shown, int last)
{
    // A missing element throws here, leaving the elements before it hidden.
    for (int i = 0; i <= last; ++i)
        element(root, array, i)->setVisible(false);
    QWidget *w = element(root, array, shown);
    w->setVisible(true);
    w->repaint();
}

void raiseIfCovered(QWidget &w)
{
    const QWidget *parent = w.parentWidget();
    if (!parent || w.isWindow()) {
        w.raise();
        return;
    }
    // Siblings later in the parent's list lie above.
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(&w) + 1; i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings[i]);
        if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(w.geometry())) {
            w.raise();
            return;
        }
    }
}

}  // namespace Controls
