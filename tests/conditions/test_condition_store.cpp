// Loading blocks into the allowed-value array, the bounded copies and the
// snapshot, clearing custom groups, and the single-row accessors.

#include "ConditionsFixture.h"

#include "conditions/ListLoadingGuard.h"

#include <functional>
#include <stdexcept>

namespace {

// Checks that ConditionStore moves filter values consistently: loadTiaoJianValues copies a run of
// 过滤条件 rows into state.TiaoJianValue, valueBlock gives a bounded copy of the same run, and
// snapshot() copies the whole set, and all three must agree slot for slot. Before a load the tests
// fill the array with this sentinel, so a slot still holding 77 was not written. Other cases cover
// how values that are not whole numbers are reported, the scope and all-or-nothing effect of
// clearZDYgroup, the single-row accessors, number properties, group names, history-match settings
// and ListLoadingGuard.
constexpr int kSentinel = 77;

// Maps every slot of the inclusive range to valueOf(slot), the shape LoadCase::filled expects.
std::map<int, int> run(int fromSlot, int toSlot, const std::function<int(int)> &valueOf)
{
    std::map<int, int> out;
    for (int s = fromSlot; s <= toSlot; ++s)
        out[s] = valueOf(s);
    return out;
}

// Marks slots allowedFrom..allowedTo with 1 and the rest of the range with 0; flags(0, 170, 19,
// 40) is the stored 和值 block.
std::map<int, int> flags(int fromSlot, int toSlot, int allowedFrom, int allowedTo)
{
    return run(fromSlot, toSlot, [=](int s) { return s >= allowedFrom && s <= allowedTo ? 1 : 0; });
}

class StoreTest : public ConditionsFixture {
protected:
    // Overwrites every slot of the array the loads write into, so slots a later load leaves alone
    // stay visible.
    void fillArray(int value) { state.TiaoJianValue.fill(value); }
    ConditionSnapshot snap() { return store.snapshot(); }
};

// ---------------------------------------------------------------------------
// loadTiaoJianValues: which slots a load fills; the copy and the snapshot agree.

struct LoadCase {
    const char *what;
    // When set it changes the store before the sentinel fill and the load; nullptr skips it.
    std::function<void(ConditionStore &)> setup;
    // Inclusive ID range handed alike to loadTiaoJianValues, valueBlock and the snapshot.
    int first, last;
    std::map<int, int> filled;  // every other slot keeps its earlier content
};

TEST_F(StoreTest, LoadFillsTheSlotsOfItsRows)
{
    // The first row's slot depends on the block: IDs 1000 and 3900 land in slot 0, IDs 1 and 5001
    // in slot 1, ID 35 in slot 5, and each further row takes the next slot. The slots used follow
    // the rows, not the IDs, so 35..105 fills only the eleven slots of its existing rows.
    const std::vector<LoadCase> cases = {
        {"picks 1-11 into slots 1-11, slot 0 untouched", nullptr, 1, 11, run(1, 11, [](int) { return 1; })},
        {"picks with a bank and an unpicked number",
         [](ConditionStore &s) { s.writeValue(3, 2), s.writeValue(7, 0); }, 1, 11,
         run(1, 11, [](int n) { return n == 3 ? 2 : n == 7 ? 0 : 1; })},
        {"wheel type alone into slot 0", nullptr, 3900, 3900, {{0, 5}}},
        {"odd/even pattern 0 into slots 1-5", nullptr, 5001, 5005, {{1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}},
        {"odd/even pattern 1", nullptr, 5011, 5015, run(1, 5, [](int) { return 1; })},
        {"odd/even pattern 2", nullptr, 5021, 5025, {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {"和值 fills slots 0-170 by value", nullptr, 1000, 1170, flags(0, 170, 19, 40)},
        {"连号 codes", nullptr, 3450, 3460, flags(0, 10, 0, 5)},
        {"温度值5", nullptr, 4160, 4179, flags(0, 19, 3, 16)},
        {"the 十一 form block of eleven rows", nullptr, 4030, 4040, flags(0, 10, 0, 2)},
        {"custom group 20", nullptr, 4590, 4599, flags(0, 9, 1, 1)},
        {"a range without rows changes nothing", nullptr, 0, 0, {}},
        {"a range across missing keys: the slot follows the row, not the key", nullptr, 35, 105,
         run(5, 15, [](int s) { return s == 12 ? 1 : 0; })},  // 35..40 into 5..10, 101..105 into 11..15
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setup)
            c.setup(store);
        // Filled after setup and before the load, so a slot left at 77 shows the load did not
        // reach it.
        fillArray(kSentinel);
        store.loadTiaoJianValues(c.first, c.last);
        // All slots 0..199 are checked, so a load that spills past its rows shows too.
        for (int s = 0; s < 200; ++s) {
            const auto it = c.filled.find(s);
            EXPECT_EQ(state.TiaoJianValue[size_t(s)], it == c.filled.end() ? kSentinel : it->second) << "slot " << s;
        }

        // The bounded copy holds the same slots and nothing else.
        const ValueBlock block = store.valueBlock(c.first, c.last);
        // Unlike the array, the copy reads 0 for any slot it does not hold, including -1 and 200.
        for (int s = -1; s <= 200; ++s) {
            const auto it = c.filled.find(s);
            EXPECT_EQ(block.slot(s), it == c.filled.end() ? 0 : it->second) << "slot " << s;
        }
        // The snapshot's block over the same range must equal the copy.
        EXPECT_EQ(snap().block({c.first, c.last}), block);
    }
}

TEST_F(StoreTest, ACopiedBlockNeverReadsAStaleSlot)
{
    // 和值 25 is allowed; the 温度值5 block ends at value 19.
    store.loadTiaoJianValues(1000, 1170);
    store.loadTiaoJianValues(4160, 4179);
    EXPECT_EQ(state.TiaoJianValue[25], 1) << "the array keeps what the sum block left";

    // Condition 46 is 温度值5, whose block is 4160..4179.
    const IdRange ids = *IdMap::blockOfCondition(46);
    const ValueBlock fromStore = store.valueBlock(ids.first, ids.last);
    const ValueBlock fromSnapshot = snap().conditionBlock(46);
    // Both copies allow 16 (values 3..16 are allowed) but not 2, not 20 or 25, which lie past the
    // block's last slot 19, and not -1.
    for (const ValueBlock &b : {fromStore, fromSnapshot}) {
        EXPECT_FALSE(b.allows(25));
        EXPECT_FALSE(b.allows(20));
        EXPECT_TRUE(b.allows(16));
        EXPECT_FALSE(b.allows(2));
        EXPECT_FALSE(b.allows(-1));
    }
}

TEST_F(StoreTest, ConditionBlocksOfStoreAndSnapshotAgree)
{
    // Changes three values in 3300..3340 and one at 5013 so the compared blocks are not all stored
    // defaults.
    setBlock(3300, 3340, {{4, 1}, {9, 2}, {40, 1}});
    store.writeValue(5013, 2);
    const ConditionSnapshot s = snap();
    // Every condition with a use row is checked, whether or not it has a value block.
    QSqlQuery numbers = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 条件 FROM 过滤条件使用情况 ORDER BY 条件"));
    while (numbers.next()) {
        const int number = numbers.value(0).toInt();
        SCOPED_TRACE(number);
        const std::optional<IdRange> block = IdMap::blockOfCondition(number);
        // A condition without a block is compared with an empty ValueBlock.
        const ValueBlock b = block ? store.valueBlock(block->first, block->last) : ValueBlock();
        EXPECT_EQ(s.conditionBlock(number), b);
        if (block) {
            // The copy holds one row per ID of the block, so the block has no gaps.
            EXPECT_EQ(b.rowCount(), block->size());
            fillArray(kSentinel);
            store.loadTiaoJianValues(block->first, block->last);
            // firstSlot..endSlot is half open; over it the copy equals the array after a fresh
            // load.
            for (int slot = b.firstSlot(); slot < b.endSlot(); ++slot)
                EXPECT_EQ(b.slot(slot), state.TiaoJianValue[size_t(slot)]);
        } else {
            EXPECT_EQ(b.rowCount(), 0);
        }
    }
}

TEST_F(StoreTest, ALoadPastTheLastSlotIsRefusedWhole)
{
    // Filled first so any partial write shows.
    fillArray(kSentinel);
    // 171 + 41 rows starting at slot 0 would need 212 filled.
    EXPECT_THROW(store.loadTiaoJianValues(3000, 3340), AppError);
    // Every slot still holds 77: the size is refused before any slot is written.
    for (int v : state.TiaoJianValue)
        ASSERT_EQ(v, kSentinel);
    // The longest block fits.
    EXPECT_NO_THROW(store.loadTiaoJianValues(1000, 1170));
}

TEST_F(StoreTest, AValueThatIsNoWholeNumberIsReported)
{
    // Turns the 和值 row for value 5 into text.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE='x' WHERE ID=1005"));
    fillArray(kSentinel);
    try {
        store.loadTiaoJianValues(1000, 1170);
        FAIL() << "no error";
    } catch (const AppError &e) {
        // The error text must name the row's ID, 1005.
        EXPECT_TRUE(e.text().contains(QStringLiteral("1005"))) << e.text().toStdString();
    }
    // Slot 0 is untouched, so nothing of the block was copied before the bad row was found.
    EXPECT_EQ(state.TiaoJianValue[0], kSentinel);
    // The snapshot and condition 1's range text read the same row and fail the same way.
    EXPECT_THROW(store.snapshot(), AppError);
    EXPECT_THROW(store.getValueRangeText(1), AppError);
    // A range that starts after the bad row loads normally.
    EXPECT_NO_THROW(store.loadTiaoJianValues(1006, 1170));
}

// A value that is no 32-bit whole number is refused with a message naming
// its row, wherever it is read; a text or a real that is one is read as it.
TEST_F(StoreTest, EveryReadTreatsOddValuesAlike)
{
    // The sixth property column, used by the flag case.
    const QString column = IdMap::numberPropertyColumns().at(5);
    // Worked results: 4294967296 is one past the 32-bit range and is refused; '12' reads as 12;
    // 7.5 gives 8; NULL gives 0 rather than the default -1, which comes back only for an ID
    // without a row.
    const struct {
        const char *what;
        QString update;
        std::function<int(ConditionStore &)> read;
        QString message;  // empty: read without a message
        int value;
    } cases[] = {
        {"a text VALUE", QStringLiteral("UPDATE 过滤条件 SET VALUE='x' WHERE ID=1005"),
         [](ConditionStore &s) { return s.snapshot().value(1005); },
         QStringLiteral("过滤条件数据有误：ID 1005 的值“x”不是整数。"), 0},
        {"a VALUE beyond 32 bits", QStringLiteral("UPDATE 过滤条件 SET VALUE=4294967296 WHERE ID=1005"),
         [](ConditionStore &s) { return s.valueBlock(1000, 1010).slot(5); },
         QStringLiteral("过滤条件数据有误：ID 1005 的值“4294967296”不是整数。"), 0},
        {"a single VALUE", QStringLiteral("UPDATE 过滤条件 SET VALUE='y' WHERE ID=7"),
         [](ConditionStore &s) { return s.readValue(7); },
         QStringLiteral("过滤条件数据有误：ID 7 的值“y”不是整数。"), 0},
        {"a text 使用情况", QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况='z' WHERE 条件=3"),
         [](ConditionStore &s) { return s.snapshot().useValue(3); },
         QStringLiteral("过滤条件数据有误：条件 3 的值“z”不是整数。"), 0},
        {"a text history-match setting", QStringLiteral("UPDATE 历史数据过滤 SET 匹配值='w'"),
         [](ConditionStore &s) { return s.readHistoryMatch().threshold; },
         QStringLiteral("过滤条件数据有误：匹配值的值“w”不是整数。"), 0},
        {"a text number", QStringLiteral("UPDATE 号码特性 SET 号码='q' WHERE 号码=4"),
         [](ConditionStore &s) { return int(s.snapshot().properties().size()); },
         QStringLiteral("过滤条件数据有误：号码特性的号码的值“q”不是整数。"), 0},
        {"a text flag", QStringLiteral("UPDATE 号码特性 SET %1='v' WHERE 号码=4").arg(Sql::ident(column)),
         [](ConditionStore &s) { return int(s.snapshot().properties().size()); },
         QStringLiteral("过滤条件数据有误：号码4的%1的值“v”不是整数。").arg(column), 0},
        {"digits in a text", QStringLiteral("UPDATE 过滤条件 SET VALUE='12' WHERE ID=1005"),
         [](ConditionStore &s) { return s.snapshot().value(1005); }, QString(), 12},
        {"a real", QStringLiteral("UPDATE 过滤条件 SET VALUE=7.5 WHERE ID=1005"),
         [](ConditionStore &s) { return s.valueBlock(1000, 1010).slot(5); }, QString(), 8},  // rounded, not cut
        {"a Null", QStringLiteral("UPDATE 过滤条件 SET VALUE=NULL WHERE ID=1005"),
         [](ConditionStore &s) { return s.snapshot().value(1005, -1); }, QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in its own Transaction that this loop never commits, and relies on its
        // end of scope to put the row back before the next case.
        Transaction tx(Sql::mainDb());
        Sql::exec(Sql::mainDb(), c.update);
        try {
            // With no error the value must match and the case must expect no message; with
            // AppError its text must equal the message word for word.
            EXPECT_EQ(c.read(store), c.value);
            EXPECT_TRUE(c.message.isEmpty()) << "no message";
        } catch (const AppError &e) {
            EXPECT_EQ(e.text(), c.message);
        }
        // Put back as it was.
    }
}

TEST_F(StoreTest, SetTiaoJianValuesTouchesOnlyItsRange)
{
    const ConditionSnapshot before = snap();
    store.setTiaoJianValues(3405, 3412, 3);
    const ConditionSnapshot after = snap();
    // Every ID in 3405..3412 must now hold 3 and every other ID its value from before.
    for (const auto &[id, v] : after.values())
        EXPECT_EQ(v, id >= 3405 && id <= 3412 ? 3 : before.value(id)) << id;
}

// ---------------------------------------------------------------------------
// Snapshot

TEST_F(StoreTest, SnapshotHoldsTheWholeSetAsItWas)
{
    // Changes one value, one switch, two property flags and the window so the snapshot holds data
    // that differs from the stored defaults.
    store.writeValue(3901, 2);
    store.writeUse(18, 1);
    store.writeNumberProperty(4, QStringLiteral("第2位"), true);
    store.writeNumberProperty(9, QStringLiteral("第2位"), true);
    store.writeHistoryMatchWindow(30);

    const ConditionSnapshot s = snap();
    // One value per ID and one use entry per condition.
    EXPECT_EQ(s.values().size(), size_t(IdMap::kIdCount));
    EXPECT_EQ(s.use().size(), size_t(IdMap::kConditionCount));
    EXPECT_EQ(s.value(3901), 2);
    // ID 4041 has no row, so the given default -1 comes back.
    EXPECT_EQ(s.value(4041, -1), -1);
    EXPECT_TRUE(s.isInUse(18));
    EXPECT_FALSE(s.isInUse(2));
    EXPECT_EQ(s.useValue(48), 0);
    EXPECT_EQ(s.numbersWith(QStringLiteral("第2位")), (QList<int>{4, 9}));
    // The 七0 column marks 1 and 8 in the stored data.
    EXPECT_EQ(s.numbersWith(QStringLiteral("七0")), (QList<int>{1, 8}));
    EXPECT_TRUE(s.numberProperty(11, QStringLiteral("大数")));
    EXPECT_FALSE(s.numberProperty(12, QStringLiteral("大数")));
    // 号码 is no property column, so the snapshot answers false where the store's accessors throw.
    EXPECT_FALSE(s.numberProperty(11, QStringLiteral("号码")));
    // Fields in order: in use, window, second window, threshold, as the setter test confirms.
    EXPECT_EQ(s.historyMatch(), (HistoryMatchSettings{1, 30, 2008266, 4}));

    // What a page stores while a run works does not reach the run's copy.
    store.writeValue(3901, 4);
    store.writeUse(18, 0);
    EXPECT_EQ(s.value(3901), 2);
    EXPECT_TRUE(s.isInUse(18));
}

// ---------------------------------------------------------------------------
// clearZDYgroup

struct GroupState {
    // Groups 1..10 start at 3800 with conditions 20..29 and groups 11..20 at 4500 with conditions
    // 51..60; the column name is also the group's default name.
    int group;
    int firstId;
    int condition;
    QString column;
};

TEST_F(StoreTest, ClearingAGroupEmptiesOnlyThatGroupAndSwitchesItOff)
{
    // Every group gets counts, members, a name and its switch, so a clear
    // that reaches the wrong group shows.
    auto fillAllGroups = [&] {
        for (int g = 1; g <= 20; ++g) {
            const int base = IdMap::customGroupBase(g);
            setBlock(base, base + 9, {{2, 1}, {3, 1}});
            // Emptied first so members from the previous case do not pile up.
            store.clearNumberProperties({IdMap::customGroupColumn(g)});
            store.writeNumberProperty(1, IdMap::customGroupColumn(g), true);
            store.writeNumberProperty(g % 11 + 1, IdMap::customGroupColumn(g), true);
            ASSERT_EQ(store.setZDYalias(g, QStringLiteral("我的组%1").arg(g)), g);
            ASSERT_TRUE(store.writeUse(IdMap::customGroupCondition(g), 1));
        }
    };
    const std::vector<GroupState> cases = {
        {1, 3800, 20, QStringLiteral("自定义组1")},
        {10, 3890, 29, QStringLiteral("自定义组10")},
        {11, 4500, 51, QStringLiteral("自定义组11")},
        {12, 4510, 52, QStringLiteral("自定义组12")},
        {20, 4590, 60, QStringLiteral("自定义组20")},
    };
    for (const GroupState &c : cases) {
        const int group = c.group;
        SCOPED_TRACE(group);
        // Refilled per case, since the previous case cleared one group.
        fillAllGroups();
        const ConditionSnapshot before = snap();
        QStringList aliasesBefore;
        for (int g = 1; g <= 20; ++g)
            aliasesBefore << store.getZDYalias(g);

        store.clearZDYgroup(group);

        const ConditionSnapshot after = snap();
        for (const auto &[id, v] : after.values())
            EXPECT_EQ(v, id >= c.firstId && id <= c.firstId + 9 ? 0 : before.value(id)) << "ID " << id;
        for (const auto &[number, v] : after.use())
            EXPECT_EQ(v, number == c.condition ? 0 : before.useValue(number)) << "条件 " << number;
        // From the third column on, only the group's column loses its members.
        for (const QString &column : IdMap::numberPropertyColumns().mid(2))
            EXPECT_EQ(after.numbersWith(column), column == c.column ? QList<int>{} : before.numbersWith(column))
                << column.toStdString();
        for (int g = 1; g <= 20; ++g)
            EXPECT_EQ(store.getZDYalias(g), g == group ? c.column : aliasesBefore[g - 1]) << g;
    }
}

TEST_F(StoreTest, ClearingAGroupOutsideOneToTwentyChangesNothing)
{
    const ConditionSnapshot before = snap();
    // 0, 21 and -1 throw AppError, and the compare below shows every value unchanged.
    for (int g : {0, 21, -1})
        EXPECT_THROW(store.clearZDYgroup(g), AppError) << g;
    EXPECT_EQ(snap(), before);
}

TEST_F(StoreTest, AClearThatFailsHalfWayLeavesTheGroupWhole)
{
    setBlock(3820, 3829, {{2, 1}});
    store.writeNumberProperty(5, QStringLiteral("自定义组3"), true);
    store.setZDYalias(3, QStringLiteral("三组"));
    store.writeUse(22, 1);
    const ConditionSnapshot before = snap();
    // The name is reset after the counts and the members are cleared.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TEMP TRIGGER refuse_alias BEFORE UPDATE ON 自定义别名 "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts the last write, the name reset; after the DbError the counts, members and
    // switch are as they were, so the earlier writes are undone too.
    EXPECT_THROW(store.clearZDYgroup(3), DbError);
    // Dropped at once so later writes of names go through.
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER refuse_alias"));
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(store.getZDYalias(3), QStringLiteral("三组"));
}

// ---------------------------------------------------------------------------
// Single rows, properties, names, history match

TEST_F(StoreTest, SingleRowsAreUpdatedNeverAdded)
{
    // ID 3900 holds 5 in the stored data.
    EXPECT_EQ(store.readValue(3900), 5);
    EXPECT_TRUE(store.writeValue(3900, 3));
    EXPECT_EQ(store.readValue(3900), 3);
    // ID 4041 has no row: the write reports false and adds none, and the read throws.
    EXPECT_FALSE(store.writeValue(4041, 1));
    EXPECT_THROW(store.readValue(4041), AppError);
    EXPECT_EQ(rowCount(QStringLiteral("过滤条件")), IdMap::kIdCount);

    EXPECT_TRUE(store.writeUse(18, 1));
    EXPECT_TRUE(store.isInUse(18));
    // Any number is stored, but isInUse holds only for 1.
    EXPECT_TRUE(store.writeUse(18, 2));
    EXPECT_EQ(store.readUse(18), 2);
    EXPECT_FALSE(store.isInUse(18)) << "a step works only on exactly 1";
    // Condition 48 cannot be written and reads as 0.
    EXPECT_FALSE(store.writeUse(48, 1));
    EXPECT_EQ(store.readUse(48), 0);
    EXPECT_EQ(rowCount(QStringLiteral("过滤条件使用情况")), IdMap::kConditionCount);
}

TEST_F(StoreTest, NumberProperties)
{
    // The toggle returns the new state; number 3 already has 区间1.
    EXPECT_TRUE(store.toggleNumberProperty(3, QStringLiteral("区间3")));
    EXPECT_EQ(store.numbersWith(QStringLiteral("区间3")), QList<int>{3});
    EXPECT_TRUE(store.readNumberProperty(3, QStringLiteral("区间1")));
    EXPECT_FALSE(store.toggleNumberProperty(3, QStringLiteral("区间3")));
    EXPECT_EQ(store.numbersWith(QStringLiteral("区间3")), QList<int>{});

    store.clearNumberProperties({QStringLiteral("区间1"), QStringLiteral("区间2"), QStringLiteral("区间3"),
                                 QStringLiteral("区间4")});
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(store.numbersWith(IdMap::zoneColumn(k)).isEmpty());
    // Clearing the zone columns leaves 大数 as stored, 6..11.
    EXPECT_EQ(store.numbersWith(QStringLiteral("大数")), (QList<int>{6, 7, 8, 9, 10, 11}));

    // Each accessor refuses a name that is not a property column, including the key column 号码, a
    // zone past 4 and a name carrying SQL text.
    for (const QString &bad : {QStringLiteral("INDEX"), QStringLiteral("号码"), QStringLiteral("区间5"),
                               QStringLiteral("大数\"=1; --")}) {
        EXPECT_THROW(store.readNumberProperty(1, bad), AppError);
        EXPECT_THROW(store.writeNumberProperty(1, bad, true), AppError);
        EXPECT_THROW(store.numbersWith(bad), AppError);
        EXPECT_THROW(store.clearNumberProperties({QStringLiteral("区间1"), bad}), AppError);
    }
    // Number 12 has no row: the read throws, the write returns false and the eleven rows stay.
    EXPECT_THROW(store.readNumberProperty(12, QStringLiteral("大数")), AppError);
    EXPECT_FALSE(store.writeNumberProperty(12, QStringLiteral("大数"), true));
    EXPECT_EQ(rowCount(QStringLiteral("号码特性")), 11);
}

TEST_F(StoreTest, GroupNames)
{
    // A group's default name is 自定义组 and its number; setZDYalias returns the group on success and
    // -1 for a group past 20, whose name reads empty.
    EXPECT_EQ(store.getZDYalias(12), QStringLiteral("自定义组12"));
    EXPECT_EQ(store.setZDYalias(12, QStringLiteral("０_尾")), 12);
    EXPECT_EQ(store.getZDYalias(12), QStringLiteral("０_尾"));
    EXPECT_EQ(store.setZDYalias(21, QStringLiteral("x")), -1);
    EXPECT_EQ(store.getZDYalias(21), QString());
    EXPECT_EQ(rowCount(QStringLiteral("自定义别名")), 20);
}

TEST_F(StoreTest, HistoryMatchSettings)
{
    // Stored defaults; each setter below writes one field of the single row.
    EXPECT_EQ(store.readHistoryMatch(), (HistoryMatchSettings{1, 5, 2008266, 4}));
    store.writeHistoryMatchInUse(0);
    store.writeHistoryMatchWindow(30);
    store.writeHistoryMatchSecondWindow(7);
    store.writeHistoryMatchThreshold(3);
    EXPECT_EQ(store.readHistoryMatch(), (HistoryMatchSettings{0, 30, 7, 3}));
    EXPECT_EQ(rowCount(QStringLiteral("历史数据过滤")), 1);
}

// ---------------------------------------------------------------------------
// The list-loading guard

TEST(ListLoadingGuardTest, ALoaderThatFailsLeavesTheGuardClear)
{
    AppState state;
    // The guard raises ListLoading while it lives and drops it when an exception leaves its scope.
    EXPECT_THROW(
        {
            ListLoadingGuard guard(state);
            EXPECT_TRUE(state.ListLoading);
            throw AppError(QStringLiteral("数据库错误"));
        },
        AppError);
    EXPECT_FALSE(state.ListLoading);

    {
        // Nested guards: the inner one ending must not clear the flag while the outer one lives.
        ListLoadingGuard outer(state);
        {
            ListLoadingGuard inner(state);
        }
        EXPECT_TRUE(state.ListLoading) << "an inner loader keeps the outer one's guard";
    }
    EXPECT_FALSE(state.ListLoading);
}

}  // namespace
