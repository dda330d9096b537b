#pragma once
// The room an issue needs on screen: grids and lists that show issues are
// made wide enough for the widest issue the store holds (2147483646, ten
// digits), so every issue shows whole whatever its length.

class QAbstractItemView;

namespace IssueWidth {

// Digits of the widest issue.
inline constexpr int kDigits = 10;

// The width in pixels of a column of view that shows that issue whole in the
// view's font, the cell's margins and the grid line included.
int cellPx(const QAbstractItemView *view);
// The designed width of such a column, widened when the font needs more.
int columnPx(const QAbstractItemView *view, int designedPx);

}  // namespace IssueWidth
