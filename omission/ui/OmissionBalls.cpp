/*
 * Paints one ball in code: a purple sphere lit from the upper left, a dark purple rim and the
 * number in white, zero-padded to two digits, on a transparent 44-pixel square.
 */
#include "omission/ui/OmissionBalls.h"

#include <QPainter>
#include <QRadialGradient>

namespace OmissionBalls {

QPixmap picture(int number)
{
    // Drawn at twice the 22-pixel ball so it stays sharp when scaled.
    constexpr int side = 44;
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(side * 0.35, side * 0.3), side * 0.7);
    g.setColorAt(0, QColor(225, 170, 240));
    g.setColorAt(1, QColor(120, 30, 150));
    p.setBrush(g);
    p.setPen(QPen(QColor(90, 20, 110), 1.5));
    // Inset by one pixel so the 1.5-pixel rim is not cut off at the edges.
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    QFont f;
    f.setPixelSize(side / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    return pm;
}

}  // namespace OmissionBalls
