#pragma once
// What the value lists of the condition pages hold: the items of each list,
// the block of 过滤条件 an item writes into, the in-use box that goes with it,
// and the tips shown beside the lists. Tabs are those of the condition strip
// (1-based): 2-10 share List_TiaoJian, 11-13 the pair List_TJ(0)/(1), 14 the
// zone lists List_QJ(1..4), 16-21 List_TiaojianElse.

#include "conditions/IdMap.h"
#include "conditions/ValueBlock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class ConditionStore;

namespace ConditionLists {

// The forms by code (an item's index is its code): the 连号 patterns "0" to
// "5", the seven tail forms "1,1,1,1,1" to "5", the three head forms "3,2",
// "4,1", "5".
const QStringList &lianHaoForms();
const QStringList &tailForms();
const QStringList &headForms();

// One value list as a page shows it.
struct ValueList {
    QStringList items;
    // ID of value 0 of the list's block; 0 when a change of the list stores nothing.
    int base = 0;
    // The rows read to tick the items; none ticks nothing.
    std::optional<IdRange> block;
    // The value of an item is its index (连号, forms, sums and temperatures of
    // the second list); otherwise the number after its first "=".
    bool byIndex = false;
};

// List_TiaoJian on tabs 2..10; an empty list for any other tab.
ValueList tiaoJianList(int tab);
// List_TJ(side), side 0 or 1, on tabs 11..13.
ValueList tjList(int tab, int side);
// List_QJ(zone), zone 1..4.
ValueList qjList(int zone);
// List_TiaojianElse for condition 37, 42, 43, 44, 46 or 47; any other
// condition shows the seven tail forms and stores nothing.
ValueList elseList(int condition);

// The number written after the first "=" of an item, read as a leading
// decimal number ("和值=19" gives 19); 0 when there is no number.
int valueAfterEquals(const QString &text);
// The value that item i of the list stands for.
int itemValue(const ValueList &list, int item);
// Which items stand for allowed values (VALUE above 0) of the stored block.
QList<bool> ticks(const ValueList &list, const ValueBlock &block);

// The condition switched by the in-use box of a tab: tabs 2..10 -> 1..9 (box
// Check_useTiaojiao(1)), 16..21 -> 37, 42, 43, 44, 46, 47 (Check_useTiaojiao_else);
// 0 for any other tab.
int conditionOfTab(int tab);
// The tab of the second list that shows condition c; 0 when none does.
int elseTabOfCondition(int condition);
// The caption of Check_useTiaojiao(1) on tabs 2..10, "使用“和值”过滤" ...
QString useBoxCaption(int tab);
// The caption and condition of Check_useTiaojiao(10 + side) on tabs 11..13.
struct UseBox {
    QString caption;
    int condition = 0;
};
UseBox tjUseBox(int tab, int side);

// The tip of the first list page: on tabs 2..6 a line break, "当前取值阅览：",
// two line breaks and the allowed values as runs; "" on the other tabs.
QString tiaojianTip(const ConditionStore &store, int tab);
// The tip of the second list page on tabs 16..21: the help text on the tail
// or head groups (tips: the six texts of ElseTiaoJianTips, index 1..6), the
// allowed head or tail sums, or the note on the temperature.
QString elseTip(const ConditionStore &store, int tab, const std::array<QString, 7> &tips);

}  // namespace ConditionLists
