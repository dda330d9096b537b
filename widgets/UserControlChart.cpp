/*
 * Shows a bar, a base line and a caption as three child labels whose geometry comes from
 * BarChartLayout. Each setter stores its value and emits PropertyChanged with the property's name,
 * but only Draw lays the labels out. Draw converts the widget's size to twips, lets the layout
 * measure the caption at any point size, then applies the returned rectangles, font sizes, bar
 * colours and bar text. resizeEvent calls Draw, so the layout follows every resize.
 */
#include "widgets/UserControlChart.h"

#include "widgets/BarChartLayout.h"
#include "widgets/Controls.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

using Controls::named;

namespace {
void setColors(QLabel *l, const QColor &back, const QColor &fore)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    l->setPalette(p);
}
}  // namespace

UserControlChart::UserControlChart(QWidget *parent) : QWidget(parent)
{
    // The Window colour set by setBackColor shows only because auto-fill is on; the bar and line
    // labels are filled the same way.
    setAutoFillBackground(true);
    setBackColor(defaultBackColor());

    m_bar = named(new QLabel(QStringLiteral("5"), this), QStringLiteral("Label_YLFXvalue"));
    m_bar->setAutoFillBackground(true);
    m_bar->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setColors(m_bar, BarChartLayout::darkRed(), QColor(0, 0, 0));

    m_line = named(new QLabel(this), QStringLiteral("Label_LYFX_line"));
    m_line->setAutoFillBackground(true);
    setColors(m_line, QColor(64, 64, 64), QColor(0, 0, 0));

    m_captionLabel = named(new QLabel(this), QStringLiteral("Label_groupCaption"));
    m_captionLabel->setFont(QFont(QStringLiteral("宋体")));
    setColors(m_captionLabel, defaultBackColor(), QColor(128, 128, 128));
    m_captionLabel->setText(m_caption);
    // Gives the caption label a size before the first Draw places it.
    m_captionLabel->adjustSize();
}

QColor UserControlChart::defaultBackColor() const { return palette().color(QPalette::Button); }

void UserControlChart::setBackColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void UserControlChart::setMax(qint32 v)
{
    m_max = v;
    emit PropertyChanged(QStringLiteral("Max"));
}

void UserControlChart::setValue(qint32 v)
{
    m_value = v;
    // Draw later replaces this bare number with the layout's barCaption.
    m_bar->setText(QString::number(v));
    emit PropertyChanged(QStringLiteral("Value"));
}

void UserControlChart::setBcaption(const QString &s)
{
    m_caption = s;
    m_captionLabel->setText(s);
    emit PropertyChanged(QStringLiteral("Bcaption"));
}

void UserControlChart::Draw()
{
    m_captionLabel->setText(m_caption);
    QFont captionFont = m_captionLabel->font();
    const auto measure = [&](int size) {
        QFont f = captionFont;
        f.setPointSize(size);
        // Pixels are rounded up before conversion, so the reported size is never smaller than the
        // text drawn.
        const QSizeF px = QFontMetricsF(f).size(Qt::TextSingleLine, m_caption);
        return QSizeF(Controls::pxToTwipsX(this, int(std::ceil(px.width()))),
                      Controls::pxToTwipsY(this, int(std::ceil(px.height()))));
    };
    const BarChartLayout l = BarChartLayout::Draw(float(Controls::pxToTwipsX(this, width())),
                                                  float(Controls::pxToTwipsY(this, height())), m_max, m_value,
                                                  measure);
    // The label gets the point size the layout chose, so its font matches what measure reported
    // for that size.
    captionFont.setPointSize(l.captionFontSize);
    m_captionLabel->setFont(captionFont);
    auto placeF = [](QWidget *w, const QRectF &r) {
        Controls::place(w, r.left(), r.top(), r.width(), r.height());
    };
    placeF(m_captionLabel, l.caption);
    placeF(m_line, l.line);
    placeF(m_bar, l.bar);
    setColors(m_bar, l.barBack, l.barFore);
    QFont valueFont = m_bar->font();
    valueFont.setPointSize(l.valueFontSize);
    m_bar->setFont(valueFont);
    m_bar->setText(l.barCaption);
}

void UserControlChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Draw();
}
