#pragma once
// Texts built from stored condition values: the runs of allowed values of the
// sum-like conditions, the odd/even pattern of an exclusion row and the lines
// of the custom-group list. The summary, the condition pages and the filter
// run's log show them; they are pure functions of what the store holds.

#include "conditions/IdMap.h"
#include "conditions/ValueBlock.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace ConditionTexts {

// A number as the pages show it: two digits, full width ("０７").
QString twoDigits(int n);

// The block of a kind of getValueRangeText: 1..5 和值 .. 最大间距, 22 头数和值,
// 23 尾数和值, 24 温度值5, 25 温度值10; none for any other kind.
std::optional<IdRange> rangeKindBlock(int kind);
// The allowed values (VALUE above 0) of the kind's block as runs in ID order,
// "[１９-４０]" or "[０-４] , [６-７]"; "" when nothing is allowed or the
// kind has no block. values: ID -> VALUE, at least the rows of the block.
QString valueRangeText(const std::map<int, int> &values, int kind);

// One position of an odd/even pattern: "单" for 1, "双" for 0, "*" for 2,
// "" for any other value.
QString danShuangCell(int value);
// An odd/even pattern: the cells of the first five values; missing positions
// read as 0.
QString danShuangText(const std::vector<int> &values);

// The members of a custom group, "　号码：（０１,１１）", or "（ 无 号 码 ）".
QString zdyNumberText(const QList<int> &members);
// The counts 0..5 that the group's block allows, " 允许开出个数（２个,３个）",
// or "（条 件 未 设 置）" when none is.
QString zdyCountText(const ValueBlock &block);
// The line of group 1..20 in the custom-group list.
QString zdyListLine(int group, const QString &alias, bool inUse, const QList<int> &members, const ValueBlock &block);

// The line of zone 1..4: " 区间1：　" and its members, each followed by two
// blanks, or "无号码".
QString quJianLine(int zone, const QList<int> &members);

}  // namespace ConditionTexts
