#include "widgets/BallDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QRadialGradient>

BallDelegate::BallDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void BallDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    bool ok = false;
    const int n = index.data().toInt(&ok);
    if (!ok || n < 1 || n > 11) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Background and selection as any cell, then the ball instead of the text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int d = std::max(8, std::min(option.rect.width(), option.rect.height()) - 4);
    const QRectF ball(option.rect.center().x() - d / 2.0 + 0.5, option.rect.center().y() - d / 2.0 + 0.5, d, d);
    const QPixmap picture = m_pictures.value(n);
    if (!picture.isNull()) {
        painter->drawPixmap(ball.toRect(), picture);
    } else {
        QRadialGradient g(ball.center() - QPointF(d * 0.2, d * 0.2), d * 0.7);
        g.setColorAt(0, QColor(255, 140, 140));
        g.setColorAt(0.5, QColor(220, 20, 20));
        g.setColorAt(1, QColor(150, 0, 0));
        painter->setPen(Qt::NoPen);
        painter->setBrush(g);
        painter->drawEllipse(ball);
        QFont f = opt.font;
        f.setBold(true);
        f.setPixelSize(std::max(6, int(d * 0.5)));
        painter->setFont(f);
        painter->setPen(Qt::white);
        painter->drawText(ball, Qt::AlignCenter, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    }
    painter->restore();
}
