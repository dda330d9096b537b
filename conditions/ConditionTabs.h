#pragma once
// The 25 tabs of the condition tab strip (1-based): their captions, the page
// box each shows and the page the chart panel sits under.

#include <QString>
#include <QStringList>

#include <optional>

namespace ConditionTabs {

inline constexpr int kCount = 25;
inline constexpr int kPageCount = 11;  // pic_subTiaojian(0..10)

// "选取号码" .. "查看全部", in strip order.
const QStringList &captions();
// The page box of pic_subTiaojian that tab shows (0..9); -1 for a tab out of range.
int pageOfTab(int tab);
// The short page the chart panel stands under for this tab, or none when the
// tab hides the panel.
std::optional<int> chartPageOfTab(int tab);

}  // namespace ConditionTabs
