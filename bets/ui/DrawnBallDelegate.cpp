/*
 * Paints a number cell as a ball through BallDelegate only when showsBall accepts it. Every other
 * cell, including one whose text is not a number, takes the plain QStyledItemDelegate paint.
 */
#include "bets/ui/DrawnBallDelegate.h"

DrawnBallDelegate::DrawnBallDelegate(int issueColumn, QObject *parent) : BallDelegate(parent), m_issueColumn(issueColumn) {}

void DrawnBallDelegate::setDrawn(qint32 issue, const std::array<bool, 12> &drawn)
{
    m_issue = issue;
    m_drawn = drawn;
}

bool DrawnBallDelegate::showsBall(const QModelIndex &index) const
{
    // Issue 0 matches no row, so every cell paints as digits until setDrawn is given a real issue.
    if (m_issue == 0 || index.sibling(index.row(), m_issueColumn).data().toInt() != m_issue)
        return false;
    bool ok = false;
    const int n = index.data().toInt(&ok);
    return ok && n >= 1 && n <= 11 && m_drawn[size_t(n)];
}

void DrawnBallDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (showsBall(index))
        BallDelegate::paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}
