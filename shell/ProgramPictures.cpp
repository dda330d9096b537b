/*
 * Paints the splash picture and the top-strip banner into pixmaps with QPainter. Each pixmap is
 * first filled by a gradient that covers all of it, then overlaid with centred text.
 */
#include "shell/ProgramPictures.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

namespace ProgramPictures {

QPixmap startupPicture()
{
    QPixmap pm(420, 240);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(176, 16, 16));
    g.setColorAt(1, QColor(96, 0, 0));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // Eleven balls along the top, five of them drawn.
    for (int n = 1; n <= 11; ++n) {
        // Balls are 30 pixels wide on a 35-pixel step: ball 11 starts at 18 + 10*35 = 368 and ends
        // at 398, inside the 420-pixel width.
        const QRectF ball(18 + (n - 1) * 35, 24, 30, 30);
        // Drawn balls get a gold fill and dark red numbers; the rest get a faint translucent white
        // fill and white numbers.
        const bool drawn = n == 2 || n == 4 || n == 7 || n == 9 || n == 11;
        p.setPen(Qt::NoPen);
        p.setBrush(drawn ? QColor(255, 215, 0) : QColor(255, 255, 255, 60));
        p.drawEllipse(ball);
        p.setPen(drawn ? QColor(120, 0, 0) : QColor(255, 255, 255));
        QFont f = QApplication::font();
        f.setPointSize(9);
        f.setBold(true);
        p.setFont(f);
        // Two digits padded with zero, so ball 7 reads 07.
        p.drawText(ball, Qt::AlignCenter, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    }
    QFont title = QApplication::font();
    title.setPointSize(22);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 80, pm.width(), 60), Qt::AlignCenter, QStringLiteral("十一选五缩水过滤软件"));
    QFont small = QApplication::font();
    small.setPointSize(10);
    p.setFont(small);
    p.setPen(QColor(255, 230, 200));
    p.drawText(QRect(0, 170, pm.width(), 30), Qt::AlignCenter, QStringLiteral("正在启动，请稍候……"));
    return pm;
}

QPixmap bannerPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    // The gradient runs left to right across the given width, unlike the vertical one of the
    // start-up picture.
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(255, 244, 214));
    g.setColorAt(1, QColor(250, 200, 120));
    p.fillRect(pm.rect(), g);
    QFont f = QApplication::font();
    f.setPointSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(170, 0, 0));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Brenlow彩票网"));
    return pm;
}

}  // namespace ProgramPictures
