// Draw rows, the windowed grid model, the filter-row search and the lottery types.
#include "store/HistoryFilter.h"
#include "store/HistoryStore.h"
#include "store/HistoryTableModel.h"
#include "store/LotteryTypes.h"
#include "store/ResultsSites.h"
#include "store/Sql.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// SetUp empties the history table before every test, so each count and row number below starts
// from zero stored draws.
class HistoryStoreTest : public ::testing::Test {
protected:
    TestEnv env;
    void SetUp() override { TestEnv::clearHistory(); }
    // The column name goes through Sql::ident because a name cannot be bound as a parameter. The
    // issue is bound with the ? placeholder.
    static QVariant cell(qint32 issue, const char *column)
    {
        return Sql::scalar(Sql::mainDb(),
                           QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号=?").arg(Sql::ident(QString::fromUtf8(column))),
                           {issue});
    }
    // All inserts share one transaction that is committed at the end. The fifth number cycles as 5
    // + i % 7, so the draw at i = 10 holds 5 + 3 = 8.
    static void fill(int count, qint32 first = 26010101)
    {
        Transaction t(Sql::mainDb());
        for (int i = 0; i < count; ++i)
            TestEnv::insertDraw(first + i, 1, 2, 3, 4, 5 + i % 7);
        t.commit();
    }
};

TEST_F(HistoryStoreTest, ColumnsAreTheTableColumnsInOrder)
{
    QStringList columns;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("PRAGMA table_info(历史记录)"));
    while (q.next())
        columns << q.value(1).toString();
    EXPECT_EQ(columns, HistoryStore::columnNames());
    EXPECT_EQ(columns.size(), 50);
}

TEST_F(HistoryStoreTest, SaveAddsThenReplacesKeepingIndicators)
{
    HistoryStore store;
    store.saveHistoryRecord(11031510, QDate(2026, 3, 1), {1, 3, 5, 7, 11});
    EXPECT_EQ(cell(11031510, "开奖日期").toString(), QStringLiteral("2026-03-01"));
    EXPECT_EQ(cell(11031510, "号码5").toInt(), 11);
    EXPECT_EQ(cell(11031510, "已完成").toString(), QStringLiteral("Y"));

    // This line plays the part of an indicator pass that set 和值 and cleared 已完成. The second save
    // must replace the date and numbers, keep 和值 at 27, set 已完成 back to Y and add no second row.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 和值=27, 已完成='N' WHERE 期号=11031510"));
    store.saveHistoryRecord(11031510, QDate(2026, 3, 2), {2, 4, 6, 8, 10});
    EXPECT_EQ(store.getHistoryCount(), 1);
    EXPECT_EQ(cell(11031510, "开奖日期").toString(), QStringLiteral("2026-03-02"));
    EXPECT_EQ(cell(11031510, "号码1").toInt(), 2);
    EXPECT_EQ(cell(11031510, "和值").toInt(), 27) << "indicators stay until the pass rewrites them";
    EXPECT_EQ(cell(11031510, "已完成").toString(), QStringLiteral("Y"));

    EXPECT_TRUE(store.hasIssue(11031510));
    store.deleteIssue(11031510);
    EXPECT_FALSE(store.hasIssue(11031510));
}

TEST_F(HistoryStoreTest, AnIssueWhoseComingIssueWouldOverflowIsRefused)
{
    HistoryStore store;
    // 0 and -5 lie below the range. 2147483647 is the largest qint32 and has no following issue.
    // Each must throw AppError carrying issueOutOfRangeText for that issue.
    for (qint32 issue : {0, -5, 2147483647}) {
        try {
            store.saveHistoryRecord(issue, QDate(2026, 3, 1), {1, 3, 5, 7, 11});
            ADD_FAILURE() << issue << " was stored";
        } catch (const AppError &e) {
            EXPECT_EQ(e.text(), HistoryStore::issueOutOfRangeText(issue));
        }
    }
    QString firstError;
    // The batch save goes on past a refused draw. Its result counts the draws stored (here 1), and
    // firstError receives the text of the first refusal.
    EXPECT_EQ(store.saveHistoryRecords({{2147483647, {1, 2, 3, 4, 5}}, {2147483646, {1, 2, 3, 4, 5}}}, QDate(2026, 3, 1),
                                       &firstError),
              1);
    EXPECT_EQ(firstError, QStringLiteral("期号2147483647超出范围（1至2147483646），无法保存！"));
    EXPECT_EQ(store.getHistoryCount(), 1);
}

TEST_F(HistoryStoreTest, ManyDrawsAtOnce)
{
    // 250 draws: two full statements and a rest; issue 7 twice, the later one wins;
    // one draw the database refuses, which leaves only that draw out.
    std::vector<Draw> draws;
    // Issues 1 to 249 make 249 draws, each with the fifth number 5 + i % 7.
    for (int i = 1; i <= 249; ++i)
        draws.push_back({i, {1, 2, 3, 4, 5 + i % 7}});
    // Inserted at position 50, the second issue 7 comes after the first one (position 6), so it is
    // the one kept and its 号码1 reads 7 rather than 1.
    draws.insert(draws.begin() + 50, {7, {7, 8, 9, 10, 11}});
    // This temporary trigger aborts only the insert of issue 130, with the text the error check
    // looks for.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON 历史记录 WHEN NEW.期号=130 "
                                            "BEGIN SELECT RAISE(ABORT, 'no 130'); END"));
    QString error;
    HistoryStore store;
    // The 250 draws lose the one refused, giving 249 saves. Two of those saves are issue 7, so 248
    // rows remain.
    EXPECT_EQ(store.saveHistoryRecords(draws, QDate(2026, 3, 1), &error), 249);
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_TRUE(error.contains(QStringLiteral("no 130")));
    EXPECT_EQ(store.getHistoryCount(), 248);
    EXPECT_FALSE(store.hasIssue(130));
    EXPECT_EQ(cell(7, "号码1").toInt(), 7);
    EXPECT_EQ(cell(249, "号码5").toInt(), 5 + 249 % 7);
    EXPECT_EQ(cell(249, "开奖日期").toString(), QStringLiteral("2026-03-01"));
}

TEST_F(HistoryStoreTest, LatestHundredAndAll)
{
    HistoryStore store;
    // An empty table gives 0 for both ends of the range, and showing that range yields no rows.
    const auto empty = store.latestRange();
    EXPECT_EQ(empty.oldest, 0);
    EXPECT_EQ(empty.newest, 0);
    HistoryTableModel model;
    model.showIssueRange(empty.oldest, empty.newest);
    EXPECT_EQ(model.rowCount(), 0) << "an empty history opens an empty grid";

    fill(250);
    // With 250 draws the latest range covers the newest 100: offsets 150 to 249 from the first
    // issue, listed in ascending order.
    const auto range = store.latestRange();
    model.showIssueRange(range.oldest, range.newest);
    ASSERT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.issueAt(0), 26010101 + 150);
    EXPECT_EQ(model.issueAt(99), 26010101 + 249);
    for (int r = 1; r < 100; ++r)
        ASSERT_LT(model.issueAt(r - 1), model.issueAt(r));
    // showAll lists every draw from the oldest. Column 0 holds the issue, so row 249 reads the
    // last one.
    model.showAll();
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_EQ(model.issueAt(0), 26010101);
    EXPECT_EQ(model.data(model.index(249, 0)).toInt(), 26010101 + 249);
}

TEST_F(HistoryStoreTest, ModelReadsWindowsOnDemand)
{
    const int count = 5000;
    // Issues 1 to 5000 put issue r + 1 at row r, which lets every read below be checked by
    // arithmetic.
    fill(count, 1);
    HistoryTableModel model;
    model.showAll();
    ASSERT_EQ(model.rowCount(), count);
    // showAll knows the row count without reading any row into the cache.
    EXPECT_EQ(model.cachedRows(), 0);
    // From the far end, then back and forth, then a walk through every row.
    for (int row : {count - 1, 0, 2600, 2599, 2856, count - 300, 1, 4999, 17})
        ASSERT_EQ(model.issueAt(row), row + 1) << row;
    for (int row = 0; row < count; ++row)
        ASSERT_EQ(model.issueAt(row), row + 1) << row;
    // However the rows were visited, the cache holds at most kMaxWindows windows of kWindowRows
    // rows each.
    EXPECT_LE(model.cachedRows(), HistoryTableModel::kMaxWindows * HistoryTableModel::kWindowRows);
    // Row 10 is issue 11, inserted with i = 10, so column 6 holds 5 + 10 % 7 = 8.
    EXPECT_EQ(model.data(model.index(10, 6)).toInt(), 5 + 10 % 7);
    // No cell of the grid can be edited.
    EXPECT_EQ(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

// Rows are found by the first issue of their window: with gaps between the
// issues, under a condition, and after rows were deleted in the middle.
TEST_F(HistoryStoreTest, ModelJumpsFindTheirRowsWithGapsConditionsAndDeletions)
{
    Transaction t(Sql::mainDb());
    // The issues step by 1000 plus an offset below 977, so they rise strictly but with uneven
    // gaps. For example, i = 2 gives 26000000 + 4 + 2000 = 26002004.
    for (int i = 0; i < 3000; ++i)
        TestEnv::insertDraw(26000000 + i * i % 977 + i * 1000, 1, 2, 3, 4, 5 + i % 7);
    t.commit();
    // The same condition is run straight in SQL, ordered by issue, to give the reference list of
    // issues as text.
    const auto expected = [](const QString &where, const QVariantList &values) {
        QStringList issues;
        QSqlQuery q = Sql::prepare(Sql::mainDb(), QStringLiteral("SELECT 期号 FROM 历史记录 %1 ORDER BY 期号").arg(where));
        for (const QVariant &v : values)
            q.addBindValue(v);
        Sql::exec(q);
        while (q.next())
            issues << q.value(0).toString();
        return issues;
    };
    struct Case {
        const char *what;
        QString where;
        QVariantList values;
    } cases[] = {
        {"all", QString(), {}},
        {"a condition on another column", QStringLiteral("号码5>=?"), {QVariant(9)}},
        {"a text pattern", QStringLiteral("CAST(期号 AS TEXT) LIKE ?"), {QStringLiteral("%7%")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HistoryTableModel model;
        if (c.where.isEmpty())
            model.showAll();
        else
            model.showWhere(c.where, c.values);
        const QStringList issues = expected(c.where.isEmpty() ? QString() : QStringLiteral("WHERE ") + c.where, c.values);
        ASSERT_EQ(model.rowCount(), issues.size());
        // The results must be longer than one window, so that the jumps below cross window
        // boundaries.
        ASSERT_GT(issues.size(), HistoryTableModel::kWindowRows);
        const int last = int(issues.size()) - 1;
        // Each row read first, from a model that holds no rows yet.
        for (int row : {last, 0, last / 2, HistoryTableModel::kWindowRows - 1, HistoryTableModel::kWindowRows, last - 1}) {
            // A new model for each row makes that row the first read on an empty cache. Rows
            // kWindowRows - 1 and kWindowRows sit on either side of the first boundary.
            HistoryTableModel fresh;
            fresh.showWhere(c.where, c.values);
            EXPECT_EQ(QString::number(fresh.issueAt(row)), issues[row]) << row;
        }
        // Rows deleted in the middle move the windows after them.
        ASSERT_TRUE(model.removeRows(HistoryTableModel::kWindowRows - 2, 5));
        // removeRows deleted rows kWindowRows - 2 to kWindowRows + 2 across the first boundary.
        // The reference list is read again after that deletion.
        const QStringList after = expected(c.where.isEmpty() ? QString() : QStringLiteral("WHERE ") + c.where, c.values);
        ASSERT_EQ(model.rowCount(), after.size());
        for (int row = 0; row < model.rowCount(); ++row)
            ASSERT_EQ(QString::number(model.issueAt(row)), after[row]) << row;
    }
}

TEST_F(HistoryStoreTest, RemovingARowDeletesTheDraw)
{
    fill(5);
    HistoryTableModel model;
    model.showAll();
    // Removing row 2 (issue 26010103) deletes that draw from the table, and 26010104 moves up into
    // row 2.
    ASSERT_TRUE(model.removeRows(2, 1));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.issueAt(2), 26010104);
    EXPECT_EQ(HistoryStore().getHistoryCount(), 4);
    EXPECT_FALSE(HistoryStore().hasIssue(26010103));
}

TEST_F(HistoryStoreTest, FilterConditionText)
{
    // 期号 is empty and 号码1 holds blanks only, so both are left out. The other two become prefix
    // LIKE conditions joined by AND.
    const QList<FilterColumn> columns = {{QStringLiteral("期号"), QString()},
                                         {QStringLiteral("号码1"), QStringLiteral("   ")},
                                         {QStringLiteral("和值"), QStringLiteral("30")},
                                         {QStringLiteral("跨度"), QStringLiteral("5")}};
    const HistoryFilterWhere w = HistoryFilter::getHistoryFilterWhere(columns);
    EXPECT_EQ(w.display, QStringLiteral("和值 LIKE '30%' AND 跨度 LIKE '5%'"));
    // display shows the values inline for reading, while sql quotes the identifiers and uses
    // placeholders whose values follow in order.
    EXPECT_EQ(w.sql, QStringLiteral("\"和值\" LIKE ? AND \"跨度\" LIKE ?"));
    EXPECT_EQ(w.values, (QVariantList{QStringLiteral("30%"), QStringLiteral("5%")}));
    // A text of blanks alone yields an empty condition.
    EXPECT_TRUE(HistoryFilter::getHistoryFilterWhere({{QStringLiteral("和值"), QStringLiteral(" ")}}).isEmpty());
    // Untrimmed: a leading blank is part of the text.
    EXPECT_EQ(HistoryFilter::getHistoryFilterWhere({{QStringLiteral("和值"), QStringLiteral(" 3")}}).display,
              QStringLiteral("和值 LIKE ' 3%'"));
}

TEST_F(HistoryStoreTest, FilterSearchesByPrefixAndQuotesMatchNothing)
{
    fill(4);
    QSqlDatabase db = Sql::mainDb();
    // The values are set so each case picks a known set: 和值 is 30, 30, 3, 31; 跨度 is 5, 6, 5, 5;
    // and 连号 is '2', '2+2', '0', '3'.
    Sql::exec(db, QStringLiteral("UPDATE 历史记录 SET 和值=30, 跨度=5, 连号='2' WHERE 期号=26010101"));
    Sql::exec(db, QStringLiteral("UPDATE 历史记录 SET 和值=30, 跨度=6, 连号='2+2' WHERE 期号=26010102"));
    Sql::exec(db, QStringLiteral("UPDATE 历史记录 SET 和值=3, 跨度=5, 连号='0' WHERE 期号=26010103"));
    Sql::exec(db, QStringLiteral("UPDATE 历史记录 SET 和值=31, 跨度=5, 连号='3' WHERE 期号=26010104"));

    // Prefix 3 matches all four sums. The quote texts are bound as values and compared as text, so
    // they match no row. '%+' becomes '%+%' and matches only '2+2'.
    struct Case {
        const char *what;
        QList<FilterColumn> columns;
        QList<qint32> issues;
    } cases[] = {
        {"sum 30 and span 5", {{"和值", "30"}, {"跨度", "5"}}, {26010101}},
        {"prefix 3 of the sum", {{"和值", "3"}}, {26010101, 26010102, 26010103, 26010104}},
        {"text column", {{"连号", "2"}}, {26010101, 26010102}},
        {"a quote matches nothing", {{"连号", "2' OR '1'='1"}}, {}},
        {"a lone quote matches nothing", {{"和值", "'"}}, {}},
        {"issue prefix", {{"期号", "2601010"}}, {26010101, 26010102, 26010103, 26010104}},
        {"percent stays a wildcard", {{"连号", "%+"}}, {26010102}},
    };
    HistoryTableModel model;
    for (const Case &c : cases) {
        const HistoryFilterWhere w = HistoryFilter::getHistoryFilterWhere(c.columns);
        // One model is reused, and each showWhere replaces the previous condition and its values.
        model.showWhere(w.sql, w.values);
        QList<qint32> got;
        for (int r = 0; r < model.rowCount(); ++r)
            got << model.issueAt(r);
        EXPECT_EQ(got, c.issues) << c.what;
    }
}

TEST_F(HistoryStoreTest, LotteryTypeInUse)
{
    const QList<LotteryTypes::Type> types = LotteryTypes::readTypes();
    // Exactly 29 types are read, and the first is in use at the start.
    ASSERT_EQ(types.size(), 29);
    EXPECT_EQ(types[0].name, QStringLiteral("山东11选5(十一运夺金)"));
    EXPECT_TRUE(types[0].inUse);

    // Only one type stays in use: after 19 and then 3, the query finds 3 alone.
    LotteryTypes::setTypeInUse(19);
    LotteryTypes::setTypeInUse(3);
    auto inUse = [] {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(序号) FROM 彩票类型 WHERE 使用=1")).toString();
    };
    EXPECT_EQ(inUse(), QStringLiteral("3"));
    EXPECT_EQ(LotteryTypes::getCaiPiaoLeiXingName(), QStringLiteral("重庆11选5"));
    // A type with no row throws DbError and leaves the type in use as it was.
    EXPECT_THROW(LotteryTypes::setTypeInUse(29), DbError);
    EXPECT_EQ(inUse(), QStringLiteral("3")) << "a type without a row changes nothing";
}

TEST(ResultsSitesTest, NoAddressIsShipped)
{
    TestEnv env;
    // With the settings as the environment provides them, no type has a page, and the site and
    // draw-page base are empty.
    const ResultsSites sites(env.paths().settingsFile());
    const QList<LotteryTypes::Type> types = LotteryTypes::readTypes();
    ASSERT_EQ(types.size(), 29);
    for (const LotteryTypes::Type &t : types)
        EXPECT_EQ(sites.pageForName(t.name), QString()) << t.name.toStdString();
    EXPECT_EQ(sites.siteAddress(), QString());
    EXPECT_EQ(sites.drawPageBase(), QString());
}

TEST(ResultsSitesTest, EveryTypeHasAKeyOfItsOwn)
{
    TestEnv env;
    QStringList keys;
    for (const LotteryTypes::Type &t : LotteryTypes::readTypes()) {
        // Every key lies under Results/, and no two types share one.
        const QString key = ResultsSites::keyForName(t.name);
        EXPECT_TRUE(key.startsWith(QStringLiteral("Results/"))) << t.name.toStdString();
        EXPECT_FALSE(keys.contains(key)) << t.name.toStdString() << " shares " << key.toStdString();
        keys << key;
    }
    EXPECT_EQ(ResultsSites::keyForName(QStringLiteral("湖北11选5")), QStringLiteral("Results/hubei"));
    EXPECT_EQ(ResultsSites::keyForName(QStringLiteral("多乐彩(江西11选5)")), QStringLiteral("Results/jiangxi"));
    // The words are tested in a fixed order, a later match replacing an earlier one.
    EXPECT_EQ(ResultsSites::keyForName(QStringLiteral("广东广西11选5")), QStringLiteral("Results/guangxi"));
    // A name holding none of the tested words gets an empty key.
    EXPECT_EQ(ResultsSites::keyForName(QStringLiteral("11选5")), QString());
}

TEST(ResultsSitesTest, AddressesAreReadFromTheSettingsFileAsTheUserWroteThem)
{
    TestEnv env(false);
    // The lookups object exists before the file is written, yet the checks below see the file's
    // values, so each lookup reads the file at that moment.
    const ResultsSites sites(env.paths().settingsFile());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(env.paths().settingsFile()).path()));
    // The hubei line shows that blanks around the key and value are dropped. The site line shows
    // that its surrounding quotes are removed. The ampersand and comma inside the values are kept.
    writeFileBytes(env.paths().settingsFile(),
                   "[Engine]\r\nMaxLocksPerFile=143165576\r\n\r\n"
                   "[Results]\r\n"
                   "guangdong=http://127.0.0.1:8080/gd/?op=dcjb&num=100\r\n"
                   "hubei = http://results.lan/hb.html?draws=1,2 \r\n"
                   "[Links]\r\n"
                   "site=\"https://pravik.lan/\"\r\n"
                   "drawpages=https://draws.lan/kj/\r\n");
    EXPECT_EQ(sites.pageForName(QStringLiteral("广东11选5")), QStringLiteral("http://127.0.0.1:8080/gd/?op=dcjb&num=100"));
    EXPECT_EQ(sites.pageForName(QStringLiteral("湖北11选5")), QStringLiteral("http://results.lan/hb.html?draws=1,2"));
    // 河北 has no line of its own, so it gets nothing even though 湖北 has one.
    EXPECT_EQ(sites.pageForName(QStringLiteral("河北11选5")), QString()) << "湖北 has its own page";
    EXPECT_EQ(sites.siteAddress(), QStringLiteral("https://pravik.lan/"));
    EXPECT_EQ(sites.drawPageBase(), QStringLiteral("https://draws.lan/kj/"));

    // An address set while the program runs counts at once.
    env.setSetting(ResultsSites::drawPagesKey(), QStringLiteral("http://days.lan/kj/"));
    EXPECT_EQ(sites.drawPageBase(), QStringLiteral("http://days.lan/kj/"));
    // howToSet names the settings file and gives the line to add under [Results]: the key without
    // its Results/ part, an equals sign, then the given text.
    EXPECT_EQ(sites.howToSet(QStringLiteral("Results/hebei"), QStringLiteral("地址")),
              QStringLiteral("请在设置文件\r\n") + env.paths().settingsFile() + QStringLiteral("\r\n的 [Results] 节中加入一行：\r\nhebei=地址"));
}

}  // namespace
