/*
 * Measures the pixel width of the widest issue through the view's style, so a column sized by
 * columnPx shows it whole in the view's font.
 */
#include "widgets/IssueWidth.h"

#include "store/DrawLineRule.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace IssueWidth {

// Ties kDigits to the store's largest issue, so a change to either one fails the build.
static_assert(kDigits == 10 && DrawLineRule::kMaxIssue >= 1000000000, "the widest issue has ten digits");

int cellPx(const QAbstractItemView *view)
{
    // As the item delegate sizes a cell of that text, and its grid line.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QString::number(DrawLineRule::kMaxIssue);
    option.displayAlignment = Qt::AlignCenter;
    const QSize text = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view);
    const auto *table = qobject_cast<const QTableView *>(view);
    // One pixel more for the grid line when a table draws its grid.
    return text.width() + (table && table->showGrid() ? 1 : 0);
}

int columnPx(const QAbstractItemView *view, int designedPx) { return std::max(designedPx, cellPx(view)); }

}  // namespace IssueWidth
