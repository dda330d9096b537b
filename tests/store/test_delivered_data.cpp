// Checks the data files that the build makes from data/schema.sql and
// data/rows/*.sql: the tables of the working database (every table, its
// columns in order, its keys and indexes) and the condition template (the
// four condition tables with the same rows as the working set).

#include "DeliveredData.h"

#include <gtest/gtest.h>

namespace {

using namespace delivered;

// The expected set comes from workingTables(), and the size check guards that list itself. If an
// entry is added to it or dropped from it, the test fails before the database is consulted, so the
// list and the file cannot drift apart together.
TEST_F(DeliveredData, HoldsExactlyTheTablesOfTheWorkingDatabase)
{
    std::set<std::string> expected;
    for (const TableShape &t : workingTables())
        expected.insert(str(t.name));
    ASSERT_EQ(expected.size(), 18u);
    // Both sides are std::set, so order plays no part, but an extra table in the file fails the
    // comparison just as a missing one does.
    EXPECT_EQ(tablesOf(db()), expected);
}

TEST_F(DeliveredData, EveryTableHasItsColumnsInOrderAndItsKey)
{
    for (const TableShape &t : workingTables()) {
        SCOPED_TRACE(str(t.name));
        // Columns are compared in declared order, so swapping two columns fails even when the set
        // of names is unchanged.
        EXPECT_EQ(columnsOf(db(), t.name), toStd(t.columns));
        EXPECT_EQ(primaryKeyOf(db(), t.name), str(t.key));
    }
}

TEST_F(DeliveredData, IndexesAndAutoNumber)
{
    struct IndexCase {
        QString table;
        QString column;
        bool unique;
    };
    const std::vector<IndexCase> cases = {
        {"日志表", "期号", false},
        {"日志表", "序号", false},
        {"号码特性", "INDEX", true},
        {"历史记录", "开奖日期", false},
        {"历史记录", "期号", false},
    };
    for (const IndexCase &c : cases) {
        SCOPED_TRACE(str(c.table + u'.' + c.column));
        // The query keeps only indexes made by CREATE INDEX (origin 'c', not the ones SQLite
        // builds for PRIMARY KEY or UNIQUE constraints) that cover exactly the one wanted column.
        // A composite index containing the column does not count. When no such index exists,
        // scalar gives an invalid QVariant.
        const QVariant found = scalar(db(),
            QStringLiteral("SELECT il.\"unique\" FROM pragma_index_list(?) AS il "
                           "JOIN pragma_index_info(il.name) AS ii "
                           "WHERE ii.name = ? AND il.origin = 'c' "
                           "AND (SELECT count(*) FROM pragma_index_info(il.name)) = 1"),
            {c.table, c.column});
        // ASSERT rather than EXPECT, so that the uniqueness check never reads an invalid variant
        // as 0 and reports a misleading result.
        ASSERT_TRUE(found.isValid()) << "no index of its own";
        EXPECT_EQ(found.toInt() != 0, c.unique);
    }
    // Besides having a unique single-column index, 号码特性 must own exactly one index whose name is
    // ID.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ID' "
                                          "AND tbl_name = '号码特性'")).toInt(), 1);
    // Deleted combinations never hand their IDs to new ones.
    EXPECT_TRUE(scalar(db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '日志表'"))
                    .toString().contains(QStringLiteral("AUTOINCREMENT")));
}

// A row written with only its numbers (a bet imported from text) starts with
// every mark and score at 0: a Null would never equal the scoring's keep mark
// and would escape its deletion.
TEST_F(DeliveredData, CombinationMarksDefaultToZero)
{
    QSqlQuery q = run(db(), QStringLiteral("SELECT name, dflt_value FROM pragma_table_info('日志表') WHERE name IN "
                                           "('买中个数','过滤标记','缩水标记','精选标记','临时数据')"));
    int columns = 0;
    while (q.next()) {
        SCOPED_TRACE(str(q.value(0).toString()));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("0"));
        ++columns;
    }
    // This guards the IN list: a renamed or missing column simply drops out of the result, and the
    // loop would then pass over fewer rows.
    EXPECT_EQ(columns, 5);
}

TEST_F(DeliveredData, RowCounts)
{
    for (const TableShape &t : workingTables()) {
        SCOPED_TRACE(str(t.name));
        // t.rows is the row count expected for each table, and quoted() makes the Chinese table
        // name usable as an SQL identifier.
        EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM ") + quoted(t.name)).toInt(), t.rows);
    }
}

TEST_F(DeliveredData, ValuesHaveTheDeclaredStorageClass)
{
    // An INTEGER column holds integers (or nothing), a TEXT column texts.
    for (const TableShape &t : workingTables()) {
        for (const QString &column : t.columns) {
            // A column entry such as "期号 INTEGER" splits at its first space into the name "期号" and
            // the type "INTEGER".
            const QString name = column.section(u' ', 0, 0), type = column.section(u' ', 1);
            SCOPED_TRACE(str(t.name + u'.' + name));
            // A declared type that is anything other than exactly INTEGER expects stored text.
            const QString wanted = type == QLatin1String("INTEGER") ? QStringLiteral("integer") : QStringLiteral("text");
            // SQLite accepts a text value in an INTEGER column, so the declared type alone proves
            // nothing. typeof counts the rows whose stored class is neither the wanted one nor
            // null, and that count must be 0.
            EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) NOT IN (?, 'null')")
                                       .arg(quoted(t.name), quoted(name)),
                             {wanted}).toInt(), 0);
        }
    }
}


// ---------------------------------------------------------------------------

class DeliveredTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs its queries against a file
        // that did not open. The message names the file path from the build.
        ASSERT_TRUE(m_template.isOpen()) << PRAVIK_DATA_TEMPLATE << ": " << str(m_template.error());
        ASSERT_TRUE(m_working.isOpen()) << PRAVIK_DATA_DB << ": " << str(m_working.error());
    }

    // Both files are opened when the fixture is constructed, before SetUp checks them: the
    // condition template and the working database it is compared against.
    ReadOnlyDb m_template{QStringLiteral(PRAVIK_DATA_TEMPLATE)};
    ReadOnlyDb m_working{QStringLiteral(PRAVIK_DATA_DB)};
};

TEST_F(DeliveredTemplate, HoldsExactlyTheFourConditionTables)
{
    std::set<std::string> expected;
    for (const QString &t : kTemplateTables)
        expected.insert(str(t));
    // The template must hold exactly the tables in kTemplateTables, with no working-database table
    // alongside them.
    EXPECT_EQ(tablesOf(m_template.db()), expected);
}

TEST_F(DeliveredTemplate, TablesHaveTheWorkingColumnsAndKeys)
{
    for (const QString &t : kTemplateTables) {
        SCOPED_TRACE(str(t));
        // Template columns and keys are compared with the working database rather than with a
        // fixed list, so a schema change to one of these working tables must be carried into the
        // template as well.
        EXPECT_EQ(columnsOf(m_template.db(), t), columnsOf(m_working.db(), t));
        EXPECT_EQ(primaryKeyOf(m_template.db(), t), primaryKeyOf(m_working.db(), t));
    }
}

TEST_F(DeliveredTemplate, RowsAreTheFactorySetWithItsOwnHistoryMatchRow)
{
    // 过滤条件 as the factory defaults (ID 40 = 1); the other two as shipped.
    EXPECT_EQ(rowTexts(m_template.db(), QStringLiteral("SELECT ID, VALUE FROM 过滤条件 ORDER BY ID")),
              rowTexts(m_working.db(), QStringLiteral("SELECT ID, VALUE FROM 默认过滤条件 ORDER BY ID")));
    // For these two tables the template rows must equal the working rows exactly. The non-empty
    // check stops two empty tables from passing as equal.
    for (const char *sql : {"SELECT * FROM 过滤条件使用情况 ORDER BY 条件", "SELECT * FROM 号码特性 ORDER BY 号码"}) {
        SCOPED_TRACE(sql);
        const std::vector<std::string> fromTemplate = rowTexts(m_template.db(), QString::fromUtf8(sql));
        EXPECT_FALSE(fromTemplate.empty());
        EXPECT_EQ(fromTemplate, rowTexts(m_working.db(), QString::fromUtf8(sql)));
    }
    // ID 40 is where the template keeps the factory value 1 while the working set holds 0, as the
    // next line confirms.
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=40")).toInt(), 1);
    EXPECT_EQ(scalar(m_working.db(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=40")).toInt(), 0);
    // The expected row is a constant SELECT run on the working connection, so both sides pass
    // through rowTexts the same way. The template row 0|2007001|2007030|5 deliberately differs
    // from the working row 1|5|2008266|4 that SingleRowTables checks.
    EXPECT_EQ(rowTexts(m_template.db(), QStringLiteral("SELECT 使用状态, 最小值, 最大值, 匹配值 FROM 历史数据过滤")),
              rowTexts(m_working.db(), QStringLiteral("SELECT 0, 2007001, 2007030, 5")));
    // The 1280 condition rows match the size of the ID map that ConditionKeysFormTheIdMap builds
    // from kIdRanges.
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 过滤条件")).toInt(), 1280);
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 过滤条件使用情况")).toInt(), 63);
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 号码特性")).toInt(), 11);
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 历史数据过滤")).toInt(), 1);
}

}  // namespace
