#pragma once
// The number cells of the bet grid after a check: in the rows of the checked
// issue every drawn number shows as its ball (in the number's chosen colour),
// the other numbers as digits.

#include "widgets/BallDelegate.h"

#include <array>

class DrawnBallDelegate : public BallDelegate {
    Q_OBJECT
public:
    // issueColumn: the model column that holds a row's 期号.
    DrawnBallDelegate(int issueColumn, QObject *parent = nullptr);

    // The issue and its drawn numbers 1..11 (index 0 unused); issue 0 shows none.
    void setDrawn(qint32 issue, const std::array<bool, 12> &drawn);
    qint32 issue() const { return m_issue; }
    // Whether the cell shows a ball.
    bool showsBall(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_issueColumn;
    qint32 m_issue = 0;
    std::array<bool, 12> m_drawn{};
};
