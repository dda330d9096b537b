#pragma once
// Shows a number 1..11 of the history grid as its ball picture: a red ball
// with the number, or the picture set for that number.

#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

class BallDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BallDelegate(QObject *parent = nullptr);
    // Pictures for the numbers 1..11 (index 0 unused); an empty one draws the red ball.
    void setBallPictures(const QVector<QPixmap> &pictures) { m_pictures = pictures; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QVector<QPixmap> m_pictures;
};
