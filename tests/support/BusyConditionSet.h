#pragma once
// A condition set with every kind of condition in use, stored into the working
// database: drag and bank picks, positions (one with a switch of 2, one in use
// without numbers), every numbered condition with unusual values (nothing
// allowed, codes past the lists), custom groups in every state, the history
// match, the exclusion rows and the wheel. The summary tests check its text;
// the screenshots show every page with it.

#include "conditions/ConditionStore.h"
#include "conditions/IdMap.h"
#include "store/Sql.h"

#include <initializer_list>
#include <map>

inline void storeBusyConditionSet(ConditionStore &store)
{
    auto use = [&store](int condition, int value) { store.writeUse(condition, value); };
    auto allow = [&store](int first, int last, std::initializer_list<int> values) {
        store.setTiaoJianValues(first, last, 0);
        for (int v : values)
            store.writeValue(first + v, 1);
    };
    auto members = [&store](const QString &column, std::initializer_list<int> numbers) {
        for (int n : numbers)
            store.writeNumberProperty(n, column, true);
    };

    // Picks: drag 02 05 09 11, bank 03 10; the back zone and ID 40 never show.
    store.clearQianQuPick();
    for (const auto &[number, state] : std::map<int, int>{{2, 1}, {5, 1}, {9, 1}, {11, 1}, {3, 2}, {10, 2}})
        store.writeValue(number, state);
    store.writeValue(40, 1);
    store.writeValue(101, 2);

    // Positions 1, 3 and 5 in use; position 2 has numbers but a switch of 2;
    // position 4 is switched off; position 5 has no numbers.
    members(QStringLiteral("第1位"), {1, 2, 3});
    members(QStringLiteral("第2位"), {4});
    members(QStringLiteral("第3位"), {11, 5});
    members(QStringLiteral("第4位"), {6});
    use(30, 1), use(31, 2), use(32, 1), use(33, 0), use(34, 1);
    store.writeValue(IdMap::kPositionalToleranceId, 2);

    // Every numbered condition switched on, two with a 使用情况 of 2 (which
    // the filter run and the pages take for off).
    for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 37, 42, 43, 44, 46, 47})
        use(c, 1);
    use(2, 2), use(37, 2);
    allow(2000, 2170, {1, 2, 3, 7, 45});
    allow(3000, 3170, {});  // in use with nothing allowed
    allow(3450, 3460, {0, 2, 6, 7});
    allow(3490, 3500, {});
    allow(3600, 3630, {0, 10, 11});
    allow(3660, 3669, {5, 6});
    allow(3700, 3709, {0, 1});
    allow(3730, 3739, {5});
    allow(4000, 4009, {0, 6, 7, 9});
    allow(4070, 4079, {1, 3, 4, 5});
    allow(4080, 4099, {0, 19});

    // Custom groups: 1 in use with members and counts, 2 in use without
    // members, 9 in use without counts, 10 in use, 12 renamed and in use, 20
    // with counts but off.
    use(20, 1), use(21, 1), use(28, 1), use(29, 1), use(52, 1);
    members(QStringLiteral("自定义组1"), {11, 1});
    allow(3800, 3809, {0, 2, 5, 6});
    allow(3810, 3819, {3});
    members(QStringLiteral("自定义组9"), {4});
    allow(3880, 3889, {6, 7});
    members(QStringLiteral("自定义组10"), {7, 8});
    allow(3890, 3899, {1});
    store.setZDYalias(12, QStringLiteral("常用12"));
    members(QStringLiteral("自定义组12"), {10});
    allow(4510, 4519, {4});

    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=1, 最小值=30, 最大值=7, 匹配值=3"));
    // Exclusion rows 1, 2 and 5 in use, the last draw's row off.
    use(70, 0), use(71, 1), use(72, 1), use(75, 1);
    for (const auto &[id, v] : std::map<int, int>{{5051, 2}, {5052, 1}, {5053, 0}, {5054, 9}, {5055, 1}})
        store.writeValue(id, v);
    store.writeValue(IdMap::kWheelTypeId, 3);
    use(45, 1);
}
