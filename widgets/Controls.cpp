#include "widgets/Controls.h"

#include "store/Errors.h"

#include <QWidget>

#include <cmath>

namespace Controls {

QString name(const QString &array, int index)
{
    return array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

int twipsToPxX(const QWidget *w, double twips) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); }
int twipsToPxY(const QWidget *w, double twips) { return int(std::lround(twips * w->logicalDpiY() / 1440.0)); }
double pxToTwipsX(const QWidget *w, int px) { return px * 1440.0 / w->logicalDpiX(); }
double pxToTwipsY(const QWidget *w, int px) { return px * 1440.0 / w->logicalDpiY(); }

void place(QWidget *w, double left, double top, double width, double height)
{
    const int x0 = twipsToPxX(w, left), y0 = twipsToPxY(w, top);
    w->setGeometry(x0, y0, twipsToPxX(w, left + width) - x0, twipsToPxY(w, top + height) - y0);
}

QWidget *element(QWidget *root, const QString &array, int index)
{
    const QString n = name(array, index);
    if (root->objectName() == n)
        return root;
    QWidget *w = root->findChild<QWidget *>(n);
    if (!w)
        throw AppError(QStringLiteral("控件数组元素不存在：") + n);
    return w;
}

void showOnlyFrame(QWidget *root, const QString &array, int shown, int last)
{
    for (int i = 0; i <= last; ++i)
        element(root, array, i)->setVisible(false);
    QWidget *w = element(root, array, shown);
    w->setVisible(true);
    w->repaint();
}

}  // namespace Controls
