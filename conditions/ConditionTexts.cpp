/*
 * Formats pieces of condition text used by the summary and the pages: full-width two-digit
 * numbers, runs of allowed values for the sum-like kinds, odd/even pattern cells, and custom-group
 * and zone lines. valueRangeText looks up the kind's row block in kRangeKinds and walks the value
 * map over that block. zdyListLine combines the member list with the allowed-count text. Every
 * function depends only on its arguments.
 */
#include "conditions/ConditionTexts.h"

#include "store/TextHelpers.h"

#include <algorithm>
#include <array>

using TextHelpers::toFullWidthDigits;

namespace ConditionTexts {

namespace {
struct RangeKind {
    int kind;
    IdRange ids;
};
// A row's ID minus the block's first ID is the value it stands for. For example, row 1019 of kind
// 1 stands for the sum 19.
constexpr std::array<RangeKind, 9> kRangeKinds = {{
    {1, {1000, 1170}},   // 和值
    {2, {2000, 2170}},   // 奇数和值
    {3, {3000, 3170}},   // 偶数和值
    {4, {3300, 3340}},   // 跨度
    {5, {3400, 3440}},   // 最大间距
    {22, {4080, 4099}},  // 头数和值
    {23, {4100, 4159}},  // 尾数和值
    {24, {4160, 4179}},  // 温度值5
    {25, {4180, 4209}},  // 温度值10
}};

// The group page offers the counts 0 to 5.
constexpr int kGroupCounts = 6;
}  // namespace

// Pads to two digits, then converts to full width, so 7 becomes "０７".
QString twoDigits(int n) { return toFullWidthDigits(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))); }

std::optional<IdRange> rangeKindBlock(int kind)
{
    const auto it = std::find_if(kRangeKinds.begin(), kRangeKinds.end(), [kind](const RangeKind &k) { return k.kind == kind; });
    if (it == kRangeKinds.end())
        return std::nullopt;
    return it->ids;
}

QString valueRangeText(const std::map<int, int> &values, int kind)
{
    const std::optional<IdRange> ids = rangeKindBlock(kind);
    if (!ids)
        return QString();

    QString text;
    auto appendRun = [&text](int start, int end) {
        text += end == start ? QStringLiteral("[%1]").arg(start) : QStringLiteral("[%1-%2]").arg(start).arg(end);
        text += QStringLiteral(" , ");
    };
    // Runs follow the row order, as the block holds every key of its range.
    bool open = false;
    int start = 0, lastValue = 0;
    // Visits only the keys present within first..last. A value counts as allowed when its VALUE is
    // above 0.
    for (auto it = values.lower_bound(ids->first); it != values.end() && it->first <= ids->last; ++it) {
        const int v = it->first - ids->first;
        const bool allowed = it->second > 0;
        if (allowed && !open) {
            open = true;
            start = v;
        } else if (!allowed && open) {
            // A run ends at the value before the first disallowed one. For example, 19..40 allowed
            // and 41 not gives "[19-40] , ".
            appendRun(start, v - 1);
            open = false;
        }
        lastValue = v;
    }
    // A run still open at the end of the block closes at the last key visited.
    if (open)
        appendRun(start, lastValue);
    // Chopping two characters removes the ", " of the last separator, and trimming removes the
    // blank left before it. An empty text stays empty.
    if (text.size() > 2) {
        text.chop(2);
        text = text.trimmed();
    }
    // Converts to full width last, so "[0-4]" becomes "[０-４]".
    return toFullWidthDigits(text);
}

QString danShuangCell(int value)
{
    switch (value) {
    case 0: return QStringLiteral("双");
    case 1: return QStringLiteral("单");
    case 2: return QStringLiteral("*");
    default: return QString();
    }
}

QString danShuangText(const std::vector<int> &values)
{
    QString text;
    // Always five cells are written; a missing cell counts as 0 and shows "双".
    for (size_t j = 0; j < 5; ++j)
        text += danShuangCell(j < values.size() ? values[j] : 0);
    return text;
}

QString zdyNumberText(const QList<int> &members)
{
    if (members.isEmpty())
        return QStringLiteral("（ 无 号 码 ）");
    QStringList numbers;
    for (int n : members)
        numbers << twoDigits(n);
    return QStringLiteral("　号码：（") + numbers.join(u',') + QStringLiteral("）");
}

QString zdyCountText(const ValueBlock &block)
{
    QString text = QStringLiteral(" 允许开出个数（");
    const qsizetype bare = text.size();
    // Reads the counts 0..5 from the block's first six slots. For example, slots 2 and 3 set give
    // " 允许开出个数（２个,３个）".
    for (int k = 0; k < kGroupCounts; ++k)
        if (block.slot(k) > 0)
            text += toFullWidthDigits(QString::number(k)) + QStringLiteral("个,");
    // An unchanged length means no count is allowed, so the "not set" text is returned instead.
    if (text.size() == bare)
        return QStringLiteral("（条 件 未 设 置）");
    // Removes the comma after the last count.
    text.chop(1);
    return text + QStringLiteral("）");
}

QString zdyListLine(int group, const QString &alias, bool inUse, const QList<int> &members, const ValueBlock &block)
{
    if (inUse)
        return alias + QStringLiteral(" ——") + zdyNumberText(members) + zdyCountText(block);
    // Groups 1 to 9 keep a blank before the dashes, the longer names do not.
    return alias + (group <= 9 ? QStringLiteral(" ——　未 使 用 ") : QStringLiteral("——　未 使 用 "));
}

QString quJianLine(int zone, const QList<int> &members)
{
    QString line = QStringLiteral(" 区间%1：　").arg(zone);
    // A zone with no members shows "无号码" instead of a number list.
    if (members.isEmpty())
        return line + QStringLiteral("无号码");
    for (int n : members)
        line += twoDigits(n) + QStringLiteral("  ");
    return line;
}

}  // namespace ConditionTexts
