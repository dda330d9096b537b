#include "conditions/ConditionTabs.h"

#include <array>

namespace ConditionTabs {

const QStringList &captions()
{
    static const QStringList all = {
        QStringLiteral("选取号码"), QStringLiteral("和值过滤"), QStringLiteral("奇数和值"),
        QStringLiteral("偶数和值"), QStringLiteral("跨度过滤"), QStringLiteral("最大间距"),
        QStringLiteral("连 号"),    QStringLiteral("重叠号"),   QStringLiteral("斜位码"),
        QStringLiteral("AC值"),     QStringLiteral("奇偶比"),   QStringLiteral("大小比"),
        QStringLiteral("高低尾码"), QStringLiteral("区间设置"), QStringLiteral("定位过滤"),
        QStringLiteral("尾数设置"), QStringLiteral("头数设置"), QStringLiteral("头数和值"),
        QStringLiteral("尾数和值"), QStringLiteral("温度值5"),  QStringLiteral("温度值10"),
        QStringLiteral("自定义过滤"), QStringLiteral("历史数据过滤"), QStringLiteral("缩水设置"),
        QStringLiteral("查看全部"),
    };
    return all;
}

namespace {
// Page box of each tab, tab 1 first.
constexpr std::array<int, kCount> kPage = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                           3, 8, 9, 9, 9, 9, 9, 9, 4, 7, 5, 6};
}  // namespace

int pageOfTab(int tab)
{
    if (tab < 1 || tab > kCount)
        return -1;
    return kPage[size_t(tab - 1)];
}

std::optional<int> chartPageOfTab(int tab)
{
    const int page = pageOfTab(tab);
    // Only the short pages leave room for the chart below them; the custom
    // groups, the history match, the wheel, the overview and the positional
    // page fill the area.
    switch (page) {
    case 0: case 1: case 2: case 3: case 9: return page;
    default: return std::nullopt;
    }
}

}  // namespace ConditionTabs
