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

namespace {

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
    const QList<int> ids = IdMap::allIds();
    EXPECT_EQ(ids.size(), IdMap::kIdCount);
    EXPECT_EQ(ids, intColumn(db, QStringLiteral("SELECT ID FROM 过滤条件 ORDER BY ID")));
    EXPECT_EQ(ids, intColumn(db, QStringLiteral("SELECT ID FROM 默认过滤条件 ORDER BY ID")));
    TemplateDb tpl(env.paths().templateFile());
    EXPECT_EQ(ids, intColumn(tpl.db(), QStringLiteral("SELECT ID FROM 过滤条件 ORDER BY ID")));

    // In ID order and without overlap, so every ID has exactly one area.
    const auto areas = IdMap::areas();
    for (size_t i = 1; i < areas.size(); ++i)
        EXPECT_LT(areas[i - 1].ids.last, areas[i].ids.first) << QString::fromUtf16(areas[i].name).toStdString();
    for (int id : {0, 41, 100, 117, 3461, 3501, 3902, 4041, 4049, 4210, 5061, 9998})
        EXPECT_FALSE(IdMap::hasId(id)) << id;
}

TEST_F(IdMapTest, EveryConditionBlockHasAllItsRows)
{
    for (const ConditionDef &c : IdMap::conditions()) {
        SCOPED_TRACE(c.number);
        if (!c.block)
            continue;
        const IdRange b = *c.block;
        // Both ends and everything between exist, so row k lands in slot first Mod 10 + k.
        EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ID>=? AND ID<=?"), {b.first, b.last})
                      .toInt(),
                  b.size());
        const IdArea *area = IdMap::areaOf(b.first);
        ASSERT_NE(area, nullptr);
        if (c.number >= 70) {
            // Odd/even pattern rows: positions 1..5 of pattern c - 70.
            EXPECT_EQ(area->kind, IdAreaKind::Patterns);
            EXPECT_EQ(b.first % 10, 1);
            EXPECT_EQ(b.size(), 5);
        } else {
            // A value-flag block is one whole area that starts at a multiple of ten.
            EXPECT_EQ(area->kind, IdAreaKind::ValueFlags);
            EXPECT_EQ(area->condition, c.number);
            EXPECT_EQ(area->ids, b);
            EXPECT_EQ(b.first % 10, 0);
        }
    }
    // And every value-flag area belongs to a condition.
    for (const IdArea &a : IdMap::areas()) {
        if (a.kind == IdAreaKind::ValueFlags) {
            EXPECT_EQ(IdMap::blockOfCondition(a.condition), a.ids) << a.condition;
        }
    }
}

TEST_F(IdMapTest, ConditionNumbersAreTheDeliveredRows)
{
    QList<int> numbers;
    for (const ConditionDef &c : IdMap::conditions())
        numbers << c.number;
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
    EXPECT_EQ(IdMap::areaOf(IdMap::kWheelTypeId)->kind, IdAreaKind::Setting);
    EXPECT_EQ(IdMap::areaOf(IdMap::kPositionalToleranceId)->kind, IdAreaKind::Setting);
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
