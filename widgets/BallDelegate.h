#pragma once
// Shows a number 1..11 of a grid as its ball picture in the number's chosen
// colour (see BallPictures); other cells as usual.

#include <QStyledItemDelegate>

struct AppState;

class BallDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BallDelegate(QObject *parent = nullptr);
    // Where the chosen colours are read at every paint; without a state the
    // delivered colours are used.
    void setState(const AppState *state) { m_state = state; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The cell's background and selection as any cell has them, without its
    // text, for a picture drawn over it.
    void paintEmptyCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The chosen colours, the delivered ones without a state.
    const AppState &colours() const;

private:
    const AppState *m_state = nullptr;
};
