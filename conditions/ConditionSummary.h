#pragma once
// The text of the tab "查看全部": the whole condition set as it is stored, the
// picks, the positional lists, every numbered condition with its allowed values
// or " 未 使 用", the custom groups, the history match, the odd/even exclusions,
// the wheel type and the smart optimisation switch. Built afresh from the store
// each time the tab is opened; it changes nothing.

#include <QString>
#include <QStringList>

class ConditionSnapshot;
class ConditionStore;

namespace ConditionSummary {

// The summary of a condition set; aliases are the display names of the custom
// groups 1..20 (index 0 = group 1).
QString text(const ConditionSnapshot &conditions, const QStringList &aliases);
// The summary of what the store holds now.
QString showTiaoJianList(const ConditionStore &store);

// The caption of the wheel option of type 3..7 ("保三型" .. "保七型"), "" for any other.
QString wheelCaption(int type);

}  // namespace ConditionSummary
