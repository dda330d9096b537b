// The key map in the code against the delivered rows: the areas cover exactly
// the IDs of 过滤条件, every condition block lies where its rows are, the
// condition numbers and the columns of 号码特性 are those of the tables, and
// the working set, the factory defaults and the template differ only where
// they should.

#include "conditions/ConditionStore.h"
#include "conditions/IdMap.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The key space of 过滤条件 as the program lays it out, in ID order: what
// each range of IDs holds. Value-flag blocks start at a multiple of ten so
// that the row of value v lands in slot v of the allowed-value array.
enum class K {
    FrontPicks,  // pick state of front number ID: 0 none, 1 拖码, 2 胆码
    BackPicks,   // pick state of back-zone number ID - 100 (two-zone games)
    ValueFlags,  // allowed-value flags of one condition; row first + v = value v
    Setting,     // one small number (wheel type, positional tolerance)
    Patterns,    // odd/even exclusion patterns, row r at 5000 + 10r + position
    Spare,       // read and written by nothing
};

struct Area {
    IdRange ids;
    K kind;
    int condition;  // 条件 of the value flags, 0 for the other kinds
    const char16_t *name;
};

constexpr std::array<Area, 61> kAreas = {{
    {{1, 40}, K::FrontPicks, 0, u"前区选号"},
    {{101, 116}, K::BackPicks, 0, u"后区选号"},
    {{1000, 1170}, K::ValueFlags, 1, u"和值"},
    {{2000, 2170}, K::ValueFlags, 2, u"奇数和值"},
    {{3000, 3170}, K::ValueFlags, 3, u"偶数和值"},
    {{3300, 3340}, K::ValueFlags, 4, u"跨度"},
    {{3400, 3440}, K::ValueFlags, 5, u"最大间距"},
    {{3450, 3460}, K::ValueFlags, 6, u"连号"},
    {{3470, 3480}, K::ValueFlags, 7, u"重叠号"},
    {{3490, 3500}, K::ValueFlags, 8, u"斜位码"},
    {{3600, 3630}, K::ValueFlags, 9, u"AC值"},
    {{3640, 3649}, K::ValueFlags, 10, u"奇数个数"},
    {{3650, 3659}, K::ValueFlags, 11, u"偶数个数"},
    {{3660, 3669}, K::ValueFlags, 12, u"大数个数"},
    {{3670, 3679}, K::ValueFlags, 13, u"小数个数"},
    {{3680, 3689}, K::ValueFlags, 14, u"高尾码个数"},
    {{3690, 3699}, K::ValueFlags, 15, u"低尾码个数"},
    {{3700, 3709}, K::ValueFlags, 16, u"区间1"},
    {{3710, 3719}, K::ValueFlags, 17, u"区间2"},
    {{3720, 3729}, K::ValueFlags, 18, u"区间3"},
    {{3730, 3739}, K::ValueFlags, 19, u"区间4"},
    {{3800, 3809}, K::ValueFlags, 20, u"自定义组1"},
    {{3810, 3819}, K::ValueFlags, 21, u"自定义组2"},
    {{3820, 3829}, K::ValueFlags, 22, u"自定义组3"},
    {{3830, 3839}, K::ValueFlags, 23, u"自定义组4"},
    {{3840, 3849}, K::ValueFlags, 24, u"自定义组5"},
    {{3850, 3859}, K::ValueFlags, 25, u"自定义组6"},
    {{3860, 3869}, K::ValueFlags, 26, u"自定义组7"},
    {{3870, 3879}, K::ValueFlags, 27, u"自定义组8"},
    {{3880, 3889}, K::ValueFlags, 28, u"自定义组9"},
    {{3890, 3899}, K::ValueFlags, 29, u"自定义组10"},
    {{3900, 3900}, K::Setting, 0, u"缩水类型"},
    {{3901, 3901}, K::Setting, 0, u"定位容错"},
    {{4000, 4009}, K::ValueFlags, 37, u"尾数形式"},
    {{4010, 4019}, K::ValueFlags, 38, u"间距九"},
    {{4020, 4029}, K::ValueFlags, 39, u"间距七"},
    {{4030, 4040}, K::ValueFlags, 40, u"间距十一"},
    {{4050, 4069}, K::ValueFlags, 41, u"间距十二"},
    {{4070, 4079}, K::ValueFlags, 42, u"头数形式"},
    {{4080, 4099}, K::ValueFlags, 43, u"头数和值"},
    {{4100, 4159}, K::ValueFlags, 44, u"尾数和值"},
    {{4160, 4179}, K::ValueFlags, 46, u"温度值5"},
    {{4180, 4209}, K::ValueFlags, 47, u"温度值10"},
    {{4500, 4509}, K::ValueFlags, 51, u"自定义组11"},
    {{4510, 4519}, K::ValueFlags, 52, u"自定义组12"},
    {{4520, 4529}, K::ValueFlags, 53, u"自定义组13"},
    {{4530, 4539}, K::ValueFlags, 54, u"自定义组14"},
    {{4540, 4549}, K::ValueFlags, 55, u"自定义组15"},
    {{4550, 4559}, K::ValueFlags, 56, u"自定义组16"},
    {{4560, 4569}, K::ValueFlags, 57, u"自定义组17"},
    {{4570, 4579}, K::ValueFlags, 58, u"自定义组18"},
    {{4580, 4589}, K::ValueFlags, 59, u"自定义组19"},
    {{4590, 4599}, K::ValueFlags, 60, u"自定义组20"},
    {{5000, 5009}, K::Patterns, 0, u"单双组合0"},
    {{5010, 5019}, K::Patterns, 0, u"单双组合1"},
    {{5020, 5029}, K::Patterns, 0, u"单双组合2"},
    {{5030, 5039}, K::Patterns, 0, u"单双组合3"},
    {{5040, 5049}, K::Patterns, 0, u"单双组合4"},
    {{5050, 5059}, K::Patterns, 0, u"单双组合5"},
    {{5060, 5060}, K::Spare, 0, u"备用"},
    {{9999, 9999}, K::Spare, 0, u"备用"},
}};

// The area holding id, or nullptr when no row has that ID.
const Area *areaOf(int id)
{
    const auto it = std::find_if(kAreas.begin(), kAreas.end(), [id](const Area &a) { return a.ids.contains(id); });
    return it == kAreas.end() ? nullptr : &*it;
}

QList<int> intColumn(const QSqlDatabase &db, const QString &sql)
{
    QList<int> out;
    QSqlQuery q = Sql::exec(db, sql);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

QStringList columnsOf(const QSqlDatabase &db, const QString &table)
{
    QStringList out;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The template, opened read-only on a connection of its own.
class TemplateDb {
public:
    explicit TemplateDb(const QString &path)
    {
        WorkingDatabase::openFile(kName, path, true);
    }
    ~TemplateDb()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(kName, false); }

private:
    static constexpr const char *kName = "id-map-template";
};

class IdMapTest : public ::testing::Test {
protected:
    TestEnv env;
    QSqlDatabase db = Sql::mainDb();
};

TEST_F(IdMapTest, AreasCoverExactlyTheDeliveredKeys)
{
    QList<int> ids;
    for (const Area &a : kAreas)
        for (int id = a.ids.first; id <= a.ids.last; ++id)
            ids << id;
    EXPECT_EQ(ids.size(), IdMap::kIdCount);
    EXPECT_EQ(ids, intColumn(db, QStringLiteral("SELECT ID FROM 过滤条件 ORDER BY ID")));
    EXPECT_EQ(ids, intColumn(db, QStringLiteral("SELECT ID FROM 默认过滤条件 ORDER BY ID")));
    TemplateDb tpl(env.paths().templateFile());
    EXPECT_EQ(ids, intColumn(tpl.db(), QStringLiteral("SELECT ID FROM 过滤条件 ORDER BY ID")));

    // In ID order and without overlap, so every ID has exactly one area.
    for (size_t i = 1; i < kAreas.size(); ++i)
        EXPECT_LT(kAreas[i - 1].ids.last, kAreas[i].ids.first) << QString::fromUtf16(kAreas[i].name).toStdString();
    for (int id : {0, 41, 100, 117, 3461, 3501, 3902, 4041, 4049, 4210, 5061, 9998})
        EXPECT_EQ(areaOf(id), nullptr) << id;
    // The picks and the settings the program reads by their IDs.
    EXPECT_EQ(areaOf(IdMap::kFrontPicks.first)->ids, IdMap::kFrontPicks);
    EXPECT_EQ(areaOf(IdMap::kFrontPicks.first)->kind, K::FrontPicks);
    EXPECT_EQ(areaOf(IdMap::kBackPicks.first)->ids, IdMap::kBackPicks);
    EXPECT_EQ(areaOf(IdMap::kBackPicks.first)->kind, K::BackPicks);
    EXPECT_EQ(areaOf(IdMap::kWheelTypeId)->kind, K::Setting);
    EXPECT_EQ(areaOf(IdMap::kPositionalToleranceId)->kind, K::Setting);
}

TEST_F(IdMapTest, EveryConditionBlockHasAllItsRows)
{
    for (int number : intColumn(db, QStringLiteral("SELECT 条件 FROM 过滤条件使用情况 ORDER BY 条件"))) {
        SCOPED_TRACE(number);
        const std::optional<IdRange> block = IdMap::blockOfCondition(number);
        if (!block)
            continue;
        const IdRange b = *block;
        // Both ends and everything between exist, so row k lands in slot first Mod 10 + k.
        EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ID>=? AND ID<=?"), {b.first, b.last})
                      .toInt(),
                  b.size());
        const Area *area = areaOf(b.first);
        ASSERT_NE(area, nullptr);
        if (number >= 70) {
            // Odd/even pattern rows: positions 1..5 of pattern number - 70.
            EXPECT_EQ(area->kind, K::Patterns);
            EXPECT_EQ(b.first % 10, 1);
            EXPECT_EQ(b.size(), 5);
        } else {
            // A value-flag block is one whole area that starts at a multiple of ten.
            EXPECT_EQ(area->kind, K::ValueFlags);
            EXPECT_EQ(area->condition, number);
            EXPECT_EQ(area->ids, b);
            EXPECT_EQ(b.first % 10, 0);
        }
    }
    // And every value-flag area belongs to a condition.
    for (const Area &a : kAreas) {
        if (a.kind == K::ValueFlags) {
            EXPECT_EQ(IdMap::blockOfCondition(a.condition), a.ids) << a.condition;
        }
    }
}

TEST_F(IdMapTest, ConditionNumbersAreTheDeliveredRows)
{
    // The numbers the program knows a row of 过滤条件使用情况 by.
    QList<int> numbers;
    for (int number = 0; number < 1000; ++number) {
        if (const ConditionDef *c = IdMap::condition(number)) {
            EXPECT_EQ(c->number, number);
            numbers << number;
        }
    }
    EXPECT_EQ(numbers.size(), IdMap::kConditionCount);
    EXPECT_EQ(numbers, intColumn(db, QStringLiteral("SELECT 条件 FROM 过滤条件使用情况 ORDER BY 条件")));
    EXPECT_EQ(numbers, intColumn(db, QStringLiteral("SELECT 条件 FROM 默认过滤条件使用情况 ORDER BY 条件")));
    for (int missing : {0, 48, 49, 50, 61, 69, 76})
        EXPECT_EQ(IdMap::condition(missing), nullptr) << missing;
}

TEST_F(IdMapTest, GroupsZonesAndPatternsPointAtTheirRows)
{
    const QStringList columns = IdMap::numberPropertyColumns();
    for (int g = 1; g <= IdMap::kCustomGroups; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(IdMap::blockOfCondition(IdMap::customGroupCondition(g)), IdMap::customGroupBlock(g));
        EXPECT_TRUE(columns.contains(IdMap::customGroupColumn(g)));
        // The column name is the group's fixed name.
        EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT 自定义名称 FROM 自定义别名 WHERE 序号=?"), {g}).toString(),
                  IdMap::customGroupColumn(g));
    }
    EXPECT_EQ(IdMap::customGroupBase(1), 3800);
    EXPECT_EQ(IdMap::customGroupBase(11), 4500);
    EXPECT_EQ(IdMap::customGroupCondition(12), 52);
    for (int k = 1; k <= IdMap::kZones; ++k) {
        EXPECT_EQ(IdMap::blockOfCondition(IdMap::zoneCondition(k)), (IdRange{IdMap::zoneBase(k), IdMap::zoneBase(k) + 9}));
        EXPECT_TRUE(columns.contains(IdMap::zoneColumn(k)));
    }
    for (int r = 0; r < IdMap::kPatternRows; ++r)
        EXPECT_EQ(IdMap::blockOfCondition(IdMap::patternCondition(r)), IdMap::patternRow(r));
}

TEST_F(IdMapTest, NumberPropertyColumnsInTableOrder)
{
    const QStringList columns = IdMap::numberPropertyColumns();
    ASSERT_EQ(columns.size(), 100);
    EXPECT_EQ(columns, columnsOf(db, QStringLiteral("号码特性")));
    TemplateDb tpl(env.paths().templateFile());
    EXPECT_EQ(columns, columnsOf(tpl.db(), QStringLiteral("号码特性")));
    // Files are copied column by column, so the twelve classes must stay
    // before the eleven and the positions last.
    EXPECT_LT(columns.indexOf(QStringLiteral("十二11")), columns.indexOf(QStringLiteral("十一0")));
    EXPECT_EQ(columns.last(), QStringLiteral("第7位"));

    EXPECT_FALSE(IdMap::isPropertyColumn(QStringLiteral("INDEX")));
    EXPECT_FALSE(IdMap::isPropertyColumn(QStringLiteral("号码")));
    EXPECT_FALSE(IdMap::isPropertyColumn(QStringLiteral("区间5")));
    EXPECT_TRUE(IdMap::isPropertyColumn(QStringLiteral("十二11")));
    EXPECT_TRUE(IdMap::isPropertyColumn(QStringLiteral("第7位")));
}

// Differences of the values as (ID, left, right).
std::vector<std::tuple<int, int, int>> differences(const std::map<int, int> &a, const std::map<int, int> &b)
{
    std::vector<std::tuple<int, int, int>> out;
    for (const auto &[id, v] : a) {
        const auto it = b.find(id);
        if (it == b.end() || it->second != v)
            out.emplace_back(id, v, it == b.end() ? -999 : it->second);
    }
    for (const auto &[id, v] : b)
        if (!a.count(id))
            out.emplace_back(id, -999, v);
    return out;
}

TEST_F(IdMapTest, WorkingSetDefaultsAndTemplate)
{
    const ConditionSnapshot working = ConditionStore::readSnapshot(db);
    const ConditionSnapshot defaults = ConditionStore::readSnapshot(db, ConditionTables::Defaults);
    TemplateDb tpl(env.paths().templateFile());
    const ConditionSnapshot fromTemplate = ConditionStore::readSnapshot(tpl.db());

    using Diff = std::vector<std::tuple<int, int, int>>;
    // The factory set picks ID 40, which no count reads.
    EXPECT_EQ(differences(working.values(), defaults.values()), (Diff{{40, 0, 1}}));
    EXPECT_EQ(working.use(), defaults.use());
    // The template carries the factory values, the working switches and
    // properties, and a history-match row of its own.
    EXPECT_EQ(differences(fromTemplate.values(), defaults.values()), Diff{});
    EXPECT_EQ(fromTemplate.use(), working.use());
    EXPECT_EQ(fromTemplate.properties(), working.properties());
    EXPECT_EQ(working.historyMatch(), (HistoryMatchSettings{1, 5, 2008266, 4}));
    EXPECT_EQ(fromTemplate.historyMatch(), (HistoryMatchSettings{0, 2007001, 2007030, 5}));
    EXPECT_EQ(working.properties().size(), 11u);
}

}  // namespace
