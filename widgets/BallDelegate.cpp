/*
 * Paints a grid cell holding a whole number from 1 to 11 as that number's ball in its chosen
 * colour set, and paints any other cell as the base delegate does. The styled background and
 * selection are drawn first, then the ball over the cell shrunk by one pixel on each side.
 */
#include "widgets/BallDelegate.h"

#include "store/AppState.h"
#include "widgets/BallPictures.h"

#include <QApplication>
#include <QPainter>

BallDelegate::BallDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void BallDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    bool ok = false;
    const int n = index.data().toInt(&ok);
    // Text such as "x", or a number like 0 or 12, keeps the usual text painting.
    if (!ok || n < 1 || n > 11) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Background and selection as any cell, then the ball instead of the text.
    paintEmptyCell(painter, option, index);
    const QRectF cell = QRectF(option.rect).adjusted(1, 1, -1, -1);
    BallPictures::paintChosenBall(*painter, cell, colours(), n);
}

void BallDelegate::paintEmptyCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

const AppState &BallDelegate::colours() const
{
    // A default-made state, made once, stands in while no state is set.
    static const AppState delivered;
    return m_state ? *m_state : delivered;
}
