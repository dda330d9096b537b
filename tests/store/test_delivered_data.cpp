// Checks the data files that the build makes from data/schema.sql and
// data/rows/*.sql: the working database (every table, its columns in order,
// its delivered rows) and the condition template (the four condition tables
// with the same rows as the working set).

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Access helpers

class ReadOnlyDb {
public:
    explicit ReadOnlyDb(const QString &path)
        : m_name(QStringLiteral("delivered-data-%1").arg(++s_counter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = QFile::exists(path) && db.open();
        m_error = db.lastError().text();
    }
    ~ReadOnlyDb()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline int s_counter = 0;
    QString m_name;
    bool m_open = false;
    QString m_error;
};

std::string str(const QString &s) { return s.toStdString(); }

QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        ADD_FAILURE() << "prepare failed: " << str(sql) << ": " << str(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        ADD_FAILURE() << "query failed: " << str(sql) << ": " << str(q.lastError().text());
    return q;
}

// Every row as one text, fields joined by "|" (NULL written as "<null>").
std::vector<std::string> rowTexts(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    std::vector<std::string> out;
    QSqlQuery q = run(db, sql, values);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out.push_back(str(fields.join(u'|')));
    }
    return out;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

std::vector<int> intColumn(const QSqlDatabase &db, const QString &sql)
{
    std::vector<int> out;
    QSqlQuery q = run(db, sql);
    while (q.next())
        out.push_back(q.value(0).toInt());
    return out;
}

// "name TYPE" of every column in table order, from PRAGMA table_info.
std::vector<std::string> columnsOf(const QSqlDatabase &db, const QString &table)
{
    std::vector<std::string> out;
    QSqlQuery q = run(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        out.push_back(str(q.value(0).toString() + u' ' + q.value(1).toString()));
    return out;
}

std::string primaryKeyOf(const QSqlDatabase &db, const QString &table)
{
    QStringList keys;
    QSqlQuery q = run(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table});
    while (q.next())
        keys << q.value(0).toString();
    return str(keys.join(u','));
}

std::set<std::string> tablesOf(const QSqlDatabase &db)
{
    std::set<std::string> out;
    QSqlQuery q = run(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (q.next())
        out.insert(str(q.value(0).toString()));
    return out;
}

// ---------------------------------------------------------------------------
// Expected shape of every table

QStringList series(const QString &prefix, int from, int to, const QString &type, const QString &suffix = {})
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i) + suffix + u' ' + type;
    return out;
}

QStringList twoDigitColumns(int to, const QString &type)
{
    QStringList out;
    for (int i = 1; i <= to; ++i)
        out << QStringLiteral("%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(type);
    return out;
}

struct TableShape {
    QString name;
    QStringList columns;  // "name TYPE" in table order
    QString key;          // primary key column, empty when the table has none
    int rows;             // rows delivered
};

std::vector<TableShape> workingTables()
{
    const QString I = QStringLiteral("INTEGER"), T = QStringLiteral("TEXT");
    QStringList history = {"期号 INTEGER", "开奖日期 TEXT"};
    history << series("号码", 1, 5, I);
    history << QStringList{"和值 INTEGER", "奇数和值 INTEGER", "偶数和值 INTEGER", "跨度 INTEGER", "最大间距 INTEGER",
                           "AC值 INTEGER", "奇数个数 INTEGER", "偶数个数 INTEGER", "大数个数 INTEGER", "小数个数 INTEGER",
                           "低尾码个数 INTEGER", "高尾码个数 INTEGER", "连号 TEXT", "重叠号 INTEGER", "斜位码 INTEGER"};
    history << series("区间", 1, 4, I);
    history << QStringList{"尾数形式 TEXT", "间距七 TEXT", "间距九 TEXT", "间距十一 TEXT", "间距十二 TEXT",
                           "头数形式 TEXT", "头数和值 INTEGER", "尾数和值 INTEGER", "温度值5 INTEGER", "温度值10 INTEGER",
                           "遗漏值总和 INTEGER"};
    history << series("自定义组", 1, 10, I);
    history << QStringList{"遗漏数据 INTEGER", "总期号 INTEGER", "已完成 TEXT"};

    QStringList bets = {"ID INTEGER", "序号 INTEGER", "期号 INTEGER"};
    bets << series("号码", 1, 5, I);
    bets << QStringList{"买中个数 INTEGER", "过滤标记 INTEGER", "缩水标记 INTEGER", "精选标记 INTEGER", "临时数据 INTEGER"};

    QStringList properties = {"INDEX INTEGER", "号码 INTEGER", "大数 INTEGER", "小数 INTEGER", "低尾码 INTEGER",
                              "高尾码 INTEGER"};
    properties << series("区间", 1, 4, I) << series("头", 0, 9, I) << series("尾", 0, 9, I) << series("九", 0, 9, I)
               << series("七", 0, 9, I) << series("十二", 0, 11, I) << series("十一", 0, 10, I)
               << series("自定义组", 1, 20, I) << series("第", 1, 7, I, QStringLiteral("位"));

    QStringList distribution = {"期号 INTEGER"};
    distribution << twoDigitColumns(15, T);
    QStringList window = {"期号 INTEGER"};
    window << twoDigitColumns(11, I);

    const QStringList conditions = {"ID INTEGER", "VALUE INTEGER"};
    const QStringList conditionUse = {"条件 INTEGER", "使用情况 INTEGER"};

    return {
        {"历史记录", history, "期号", 0},
        {"日志表", bets, "ID", 0},
        {"过滤条件", conditions, "ID", 1280},
        {"过滤条件使用情况", conditionUse, "条件", 63},
        {"默认过滤条件", conditions, "ID", 1280},
        {"默认过滤条件使用情况", conditionUse, "条件", 63},
        {"号码特性", properties, "INDEX", 11},
        {"历史数据过滤", {"使用状态 INTEGER", "最小值 INTEGER", "最大值 INTEGER", "匹配值 INTEGER"}, "", 1},
        {"自定义别名", {"序号 INTEGER", "自定义名称 TEXT", "别名 TEXT"}, "", 20},
        {"快速设置", {"编号 INTEGER", "菜单ID INTEGER", "条件名称 TEXT", "条件编号 INTEGER", "范围min INTEGER",
                      "范围max INTEGER"}, "编号", 22},
        {"彩票类型", {"序号 INTEGER", "名称 TEXT", "下载地址 TEXT", "实时更新地址 TEXT", "使用 INTEGER"}, "序号", 29},
        {"BallColor", {"号码 INTEGER", "基本号 INTEGER", "特别号 INTEGER"}, "号码", 37},
        {"号码分布", distribution, "期号", 0},
        {"TBLhmYLTJfenbu", window, "", 0},
        // Shipped without rows: their delivered rows are leftovers of an
        // earlier statistics run that nothing reads before a run rewrites them.
        {"TBLyilouZhuhe", {"Haoma TEXT", "YilouQS INTEGER", "YilouAvg INTEGER", "YilouPre INTEGER",
                           "YilouLongest INTEGER", "YilouTotal INTEGER"}, "", 0},
        {"概率表", {"号码 INTEGER", "后区 INTEGER", "前区 INTEGER", "前开 INTEGER", "后开 INTEGER"}, "号码", 0},
        {"用户表", {"用户名 TEXT", "密码 TEXT", "最后登陆时间 TEXT"}, "用户名", 1},
        {"用户模式", {"模式 INTEGER"}, "", 1},
    };
}

const QStringList kTemplateTables = {"过滤条件", "过滤条件使用情况", "号码特性", "历史数据过滤"};

std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &s : list)
        out.push_back(str(s));
    return out;
}

// ---------------------------------------------------------------------------
// Expected rows of the condition store

// Key ranges of 过滤条件 (1280 keys).
const std::vector<std::pair<int, int>> kIdRanges = {
    {1, 40},      {101, 116},   {1000, 1170}, {2000, 2170}, {3000, 3170}, {3300, 3340},
    {3400, 3440}, {3450, 3460}, {3470, 3480}, {3490, 3500}, {3600, 3630}, {3640, 3739},
    {3800, 3901}, {4000, 4040}, {4050, 4209}, {4500, 4599}, {5000, 5060}, {9999, 9999}};

std::vector<int> span(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

// A value-flag block: the row at base + v (base = first rounded down to a
// multiple of 10) holds 1 when v is allowed, else 0.
struct Block {
    int first;
    int last;
    const char *what;
    std::vector<int> allowed;
};

const std::vector<Block> &blocks()
{
    static const std::vector<Block> list = {
        {1, 40, "front picks: 1-11 are 拖码", span(1, 11)},
        {101, 116, "back-zone picks: number 2", {2}},
        {1000, 1170, "和值", span(19, 40)},
        {2000, 2170, "奇数和值", span(1, 45)},
        {3000, 3170, "偶数和值", span(0, 44)},
        {3300, 3340, "跨度", span(5, 14)},
        {3400, 3440, "最大间距", span(2, 10)},
        {3450, 3460, "连号", span(0, 5)},
        {3470, 3480, "重叠号", span(0, 4)},
        {3490, 3500, "斜位码", span(1, 5)},
        {3600, 3630, "AC值", span(1, 6)},
        {3640, 3649, "奇数个数", span(0, 5)},
        {3650, 3659, "偶数个数", span(0, 5)},
        {3660, 3669, "大数个数", span(0, 5)},
        {3670, 3679, "小数个数", span(0, 4)},
        {3680, 3689, "高尾码个数", span(0, 5)},
        {3690, 3699, "低尾码个数", span(0, 4)},
        {3700, 3709, "zone 1", span(0, 4)},
        {3710, 3719, "zone 2", span(0, 4)},
        {3720, 3729, "zone 3", span(0, 4)},
        {3730, 3739, "zone 4", {0}},
        {3800, 3809, "custom group 1", {}},
        {3810, 3819, "custom group 2", {2, 4}},
        {3820, 3829, "custom group 3", {2, 3}},
        {3830, 3839, "custom group 4", {3, 4}},
        {3840, 3849, "custom group 5", {}},
        {3850, 3859, "custom group 6", {}},
        {3860, 3869, "custom group 7", {}},
        {3870, 3879, "custom group 8", {2, 3}},
        {3880, 3889, "custom group 9", {1, 2}},
        {3890, 3899, "custom group 10", {1, 2}},
        {4000, 4009, "尾数形式", span(0, 2)},
        {4010, 4019, "form over 九", span(0, 3)},
        {4020, 4029, "form over 七", span(0, 4)},
        {4030, 4040, "form over 十一", span(0, 2)},
        {4050, 4069, "form over 十二", span(0, 2)},
        {4070, 4079, "头数形式", {0, 1, 2, 3, 4, 6, 7}},
        {4080, 4099, "头数和值", span(0, 4)},
        {4100, 4159, "尾数和值", span(8, 33)},
        {4160, 4179, "温度值5", span(3, 16)},
        {4180, 4209, "温度值10", span(9, 25)},
        {4500, 4589, "custom groups 11-19", {}},
        {4590, 4599, "custom group 20", {1}},
        {9999, 9999, "spare", {}},
    };
    return list;
}

// Odd/even exclusion patterns 0-5, positions 1-7 (1 单, 0 双, 2 either).
const std::vector<std::vector<int>> kPatterns = {
    {0, 0, 1, 0, 1, 2, 2}, {1, 1, 1, 1, 1, 2, 2}, {0, 1, 1, 1, 2, 2, 2},
    {0, 0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 2, 2}};

// The delivered working set, ID -> VALUE.
std::map<int, int> expectedConditions()
{
    std::map<int, int> out;
    for (const Block &b : blocks()) {
        const int base = b.first - b.first % 10;
        for (int id = b.first; id <= b.last; ++id)
            out[id] = 0;
        for (int v : b.allowed)
            out[base + v] = 1;
    }
    out[3900] = 5;  // wheel type 保五型
    out[3901] = 0;  // positional tolerance
    for (int id = 5000; id <= 5060; ++id)
        out[id] = 0;  // spare cells stay 0
    for (int r = 0; r < int(kPatterns.size()); ++r)
        for (int j = 1; j <= 7; ++j)
            out[5000 + 10 * r + j] = kPatterns[r][j - 1];
    return out;
}

std::vector<int> expectedConditionNumbers()
{
    std::vector<int> out = span(1, 47);
    for (int c : span(51, 60))
        out.push_back(c);
    for (int c : span(70, 75))
        out.push_back(c);
    return out;
}

const std::vector<int> kConditionsInUse = {1, 4, 5, 7, 8, 9, 38, 39, 40, 41, 46, 47, 70};

// ---------------------------------------------------------------------------

class DeliveredData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.isOpen()) << PRAVIK_DATA_DB << ": " << str(m_db.error());
    }
    QSqlDatabase db() const { return m_db.db(); }

    ReadOnlyDb m_db{QStringLiteral(PRAVIK_DATA_DB)};
};

TEST_F(DeliveredData, HoldsExactlyTheTablesOfTheWorkingDatabase)
{
    std::set<std::string> expected;
    for (const TableShape &t : workingTables())
        expected.insert(str(t.name));
    ASSERT_EQ(expected.size(), 18u);
    EXPECT_EQ(tablesOf(db()), expected);
}

TEST_F(DeliveredData, EveryTableHasItsColumnsInOrderAndItsKey)
{
    for (const TableShape &t : workingTables()) {
        SCOPED_TRACE(str(t.name));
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
        const QVariant found = scalar(db(),
            QStringLiteral("SELECT il.\"unique\" FROM pragma_index_list(?) AS il "
                           "JOIN pragma_index_info(il.name) AS ii "
                           "WHERE ii.name = ? AND il.origin = 'c' "
                           "AND (SELECT count(*) FROM pragma_index_info(il.name)) = 1"),
            {c.table, c.column});
        ASSERT_TRUE(found.isValid()) << "no index of its own";
        EXPECT_EQ(found.toInt() != 0, c.unique);
    }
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
    EXPECT_EQ(columns, 5);
}

TEST_F(DeliveredData, RowCounts)
{
    for (const TableShape &t : workingTables()) {
        SCOPED_TRACE(str(t.name));
        EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM ") + quoted(t.name)).toInt(), t.rows);
    }
}

TEST_F(DeliveredData, ValuesHaveTheDeclaredStorageClass)
{
    // An INTEGER column holds integers (or nothing), a TEXT column texts.
    for (const TableShape &t : workingTables()) {
        for (const QString &column : t.columns) {
            const QString name = column.section(u' ', 0, 0), type = column.section(u' ', 1);
            SCOPED_TRACE(str(t.name + u'.' + name));
            const QString wanted = type == QLatin1String("INTEGER") ? QStringLiteral("integer") : QStringLiteral("text");
            EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) NOT IN (?, 'null')")
                                       .arg(quoted(t.name), quoted(name)),
                             {wanted}).toInt(), 0);
        }
    }
}

TEST_F(DeliveredData, ConditionKeysFormTheIdMap)
{
    std::vector<int> expected;
    for (const auto &[lo, hi] : kIdRanges)
        for (int id = lo; id <= hi; ++id)
            expected.push_back(id);
    ASSERT_EQ(expected.size(), 1280u);

    // The value blocks of this test cover exactly the key ranges.
    std::vector<int> fromBlocks;
    for (const auto &[id, value] : expectedConditions())
        fromBlocks.push_back(id);
    EXPECT_EQ(fromBlocks, expected);

    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT ID FROM 过滤条件 ORDER BY ID")), expected);
    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT ID FROM 默认过滤条件 ORDER BY ID")), expected);
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ID BETWEEN 4041 AND 4049")).toInt(), 0);

    const std::vector<int> numbers = expectedConditionNumbers();
    ASSERT_EQ(numbers.size(), 63u);
    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT 条件 FROM 过滤条件使用情况 ORDER BY 条件")), numbers);
    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT 条件 FROM 默认过滤条件使用情况 ORDER BY 条件")), numbers);
}

TEST_F(DeliveredData, ConditionValuesOfTheWorkingSet)
{
    const std::map<int, int> expected = expectedConditions();
    std::map<int, int> actual;
    QSqlQuery q = run(db(), QStringLiteral("SELECT ID, VALUE FROM 过滤条件 ORDER BY ID"));
    while (q.next())
        actual[q.value(0).toInt()] = q.value(1).toInt();
    for (const Block &b : blocks()) {
        SCOPED_TRACE(b.what);
        for (int id = b.first; id <= b.last; ++id)
            EXPECT_EQ(actual[id], expected.at(id)) << "ID " << id;
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(DeliveredData, FactorySetDiffersFromWorkingSetOnlyAtId40)
{
    const std::vector<std::string> differences = rowTexts(db(),
        QStringLiteral("SELECT w.ID, w.VALUE, d.VALUE FROM 过滤条件 w JOIN 默认过滤条件 d ON d.ID = w.ID "
                       "WHERE w.VALUE IS NOT d.VALUE ORDER BY w.ID"));
    EXPECT_EQ(differences, std::vector<std::string>{"40|0|1"});

    const std::vector<std::string> useDifferences = rowTexts(db(),
        QStringLiteral("SELECT w.条件 FROM 过滤条件使用情况 w JOIN 默认过滤条件使用情况 d ON d.条件 = w.条件 "
                       "WHERE w.使用情况 IS NOT d.使用情况"));
    EXPECT_TRUE(useDifferences.empty());
}

TEST_F(DeliveredData, ConditionsInUse)
{
    for (const char *table : {"过滤条件使用情况", "默认过滤条件使用情况"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT 条件 FROM %1 WHERE 使用情况 = 1 ORDER BY 条件").arg(table)),
                  kConditionsInUse);
        EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM %1 WHERE 使用情况 NOT IN (0, 1)").arg(table)).toInt(),
                  0);
    }
}

TEST_F(DeliveredData, NumberProperties)
{
    // Members of every class column; every yes/no column not listed is empty.
    const std::map<QString, std::vector<int>> members = {
        {"大数", span(6, 11)},      {"小数", span(1, 5)},       {"低尾码", {1, 2, 3, 4, 10, 11}},
        {"高尾码", span(5, 9)},     {"区间1", span(1, 5)},      {"区间2", span(6, 11)},
        {"头0", span(1, 9)},        {"头1", {10, 11}},          {"尾0", {10}},
        {"尾1", {1, 11}},           {"尾2", {2}},               {"尾3", {3}},
        {"尾4", {4}},               {"尾5", {5}},               {"尾6", {6}},
        {"尾7", {7}},               {"尾8", {8}},               {"尾9", {9}},
        {"九0", {1, 10}},           {"九1", {2, 11}},           {"九2", {3}},
        {"九3", {4}},               {"九4", {5}},               {"九5", {6}},
        {"九6", {7}},               {"九7", {8}},               {"九8", {9}},
        {"七0", {1, 8}},            {"七1", {2, 9}},            {"七2", {3, 10}},
        {"七3", {4, 11}},           {"七4", {5}},               {"七5", {6}},
        {"七6", {7}},               {"十二0", {1}},             {"十二1", {2}},
        {"十二2", {3}},             {"十二3", {4}},             {"十二4", {5}},
        {"十二5", {6}},             {"十二6", {7}},             {"十二7", {8}},
        {"十二8", {9}},             {"十二9", {10}},            {"十二10", {11}},
        {"十一0", {1}},             {"十一1", {2}},             {"十一2", {3}},
        {"十一3", {4}},             {"十一4", {5}},             {"十一5", {6}},
        {"十一6", {7}},             {"十一7", {8}},             {"十一8", {9}},
        {"十一9", {10}},            {"十一10", {11}},
    };

    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT \"INDEX\" FROM 号码特性 ORDER BY \"INDEX\"")), span(1, 11));
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM 号码特性 WHERE 号码 IS NOT \"INDEX\"")).toInt(), 0);

    const std::vector<std::string> columns = columnsOf(db(), QStringLiteral("号码特性"));
    ASSERT_EQ(columns.size(), 100u);
    for (size_t i = 2; i < columns.size(); ++i) {
        const QString name = QString::fromStdString(columns[i]).section(u' ', 0, 0);
        SCOPED_TRACE(str(name));
        const auto it = members.find(name);
        const std::vector<int> expected = it == members.end() ? std::vector<int>{} : it->second;
        EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT 号码 FROM 号码特性 WHERE %1 = 1 ORDER BY 号码").arg(quoted(name))),
                  expected);
        EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM 号码特性 WHERE %1 IS NOT 0 AND %1 IS NOT 1")
                                   .arg(quoted(name))).toInt(), 0);
    }
}

// Range text of a quick-setup row from the stored values: runs of allowed
// values as "[a-b]" or "[a]", joined by ",".
QString quickRangeText(const QSqlDatabase &db, int lo, int hi)
{
    QStringList runs;
    bool open = false;
    int start = 0, lastId = 0;
    auto close = [&](int end) {
        runs << (end == start ? QStringLiteral("[%1]").arg(start) : QStringLiteral("[%1-%2]").arg(start).arg(end));
        open = false;
    };
    QSqlQuery q = run(db, QStringLiteral("SELECT ID, VALUE FROM 过滤条件 WHERE ID BETWEEN ? AND ? ORDER BY ID"), {lo, hi});
    while (q.next()) {
        const int id = q.value(0).toInt(), value = q.value(1).toInt();
        if (!open && value > 0) {
            open = true;
            start = id - lo;
        } else if (open && value <= 0) {
            close(id - lo - 1);
        }
        lastId = id;
    }
    if (open)
        close(lastId - lo);
    return runs.join(u',');
}

TEST_F(DeliveredData, QuickSetupRows)
{
    struct QuickRow {
        int number, tab;
        QString name;
        int condition, lo, hi;
        QString shown;
        bool inUse;
    };
    const std::vector<QuickRow> rows = {
        {0, 2, "和值", 1, 1000, 1065, "[19-40]", true},
        {1, 3, "奇数和值", 2, 2000, 2065, "[1-45]", false},
        {2, 4, "偶数和值", 3, 3000, 3065, "[0-44]", false},
        {3, 18, "头数和值", 43, 4080, 4090, "[0-4]", false},
        {4, 19, "尾数和值", 44, 4100, 4141, "[8-33]", false},
        {5, 10, "AC值", 9, 3600, 3610, "[1-6]", true},
        {6, 5, "跨度", 4, 3300, 3314, "[5-14]", true},
        {7, 6, "最大间距", 5, 3400, 3411, "[2-10]", true},
        {8, 20, "温度值5", 46, 4160, 4179, "[3-16]", true},
        {9, 21, "温度值10", 47, 4180, 4209, "[9-25]", true},
        {10, 8, "重叠号个数", 7, 3470, 3475, "[0-4]", true},
        {11, 9, "斜位码个数", 8, 3490, 3495, "[1-5]", true},
        {12, 12, "大数个数", 12, 3660, 3665, "[0-5]", false},
        {13, 12, "小数个数", 13, 3670, 3675, "[0-4]", false},
        {14, 11, "奇数个数", 10, 3640, 3645, "[0-5]", false},
        {15, 11, "偶数个数", 11, 3650, 3655, "[0-5]", false},
        {16, 13, "高尾码个数", 14, 3680, 3685, "[0-5]", false},
        {17, 13, "低尾码个数", 15, 3690, 3695, "[0-4]", false},
        {18, 14, "区间1", 16, 3700, 3705, "[0-4]", false},
        {19, 14, "区间2", 17, 3710, 3715, "[0-4]", false},
        {20, 14, "区间3", 18, 3720, 3725, "[0-4]", false},
        {21, 14, "区间4", 19, 3730, 3735, "[0]", false},
    };
    std::vector<std::string> expected;
    for (const QuickRow &r : rows)
        expected.push_back(str(QStringLiteral("%1|%2|%3|%4|%5|%6")
                                   .arg(r.number).arg(r.tab).arg(r.name).arg(r.condition).arg(r.lo).arg(r.hi)));
    EXPECT_EQ(rowTexts(db(), QStringLiteral("SELECT * FROM 快速设置 ORDER BY 编号")), expected);

    // What the window shows for each row follows from the delivered condition store.
    for (const QuickRow &r : rows) {
        SCOPED_TRACE(str(r.name));
        EXPECT_EQ(str(quickRangeText(db(), r.lo, r.hi)), str(r.shown));
        EXPECT_EQ(scalar(db(), QStringLiteral("SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件 = ?"), {r.condition}).toInt(),
                  r.inUse ? 1 : 0);
    }
}

TEST_F(DeliveredData, LotteryTypes)
{
    const QStringList names = {
        "山东11选5(十一运夺金)", "广东11选5", "多乐彩(江西11选5)", "重庆11选5", "江苏11选5", "上海11选5",
        "黑龙江11选5", "浙江11选5", "辽宁11选5", "吉林11选5", "四川11选5", "湖北11选5",
        "安徽11选5", "山西11选5", "贵州11选5", "云南11选5", "福建11选5", "天津11选5",
        "河南11选5", "广西11选5", "陕西11选5", "新疆11选5", "甘肃11选5", "河北11选5",
        "宁夏11选5", "青海11选5", "内蒙古11选5", "西藏11选5", "北京11选5"};
    std::vector<std::string> expected;
    for (int i = 0; i < names.size(); ++i)
        expected.push_back(str(QStringLiteral("%1|%2|%3").arg(i).arg(names[i]).arg(i == 0 ? 1 : 0)));
    EXPECT_EQ(rowTexts(db(), QStringLiteral("SELECT 序号, 名称, 使用 FROM 彩票类型 ORDER BY 序号")), expected);
    // No address is shipped: the results pages come from the settings file.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM 彩票类型 WHERE 下载地址 <> '' OR 实时更新地址 <> ''")).toInt(), 0);
}

TEST_F(DeliveredData, BallColours)
{
    // 1, 3, 5 red; 2, 4 purple; 6, 8, 10 blue; 7, 9, 11 green
    const std::vector<int> expectedColours = {0, 4, 0, 4, 0, 1, 2, 1, 2, 1, 2};
    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT 号码 FROM BallColor ORDER BY 号码")), span(1, 37));
    const std::vector<int> stored = intColumn(db(), QStringLiteral("SELECT 基本号 FROM BallColor ORDER BY 号码 LIMIT 11"));
    EXPECT_EQ(stored, expectedColours);
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM BallColor WHERE 特别号 IS NOT 4")).toInt(), 0);
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM BallColor WHERE 基本号 NOT BETWEEN 0 AND 4")).toInt(), 0);
}

TEST_F(DeliveredData, CustomGroupNames)
{
    std::vector<std::string> expected;
    for (int n = 1; n <= 20; ++n)
        expected.push_back(str(QStringLiteral("%1|自定义组%1|自定义组%1").arg(n)));
    EXPECT_EQ(rowTexts(db(), QStringLiteral("SELECT 序号, 自定义名称, 别名 FROM 自定义别名 ORDER BY 序号")), expected);
}

TEST_F(DeliveredData, SingleRowTables)
{
    EXPECT_EQ(rowTexts(db(), QStringLiteral("SELECT * FROM 历史数据过滤")), std::vector<std::string>{"1|5|2008266|4"});
    EXPECT_EQ(rowTexts(db(), QStringLiteral("SELECT * FROM 用户模式")), std::vector<std::string>{"0"});
    EXPECT_EQ(rowTexts(db(), QStringLiteral("SELECT * FROM 用户表")), std::vector<std::string>{"临时用户||<null>"});
}

TEST_F(DeliveredData, SpotValues)
{
    struct Spot {
        const char *what;
        QString sql;
        QVariant key;
        QString expected;
    };
    const QString condition = QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID = ?");
    const QString factory = QStringLiteral("SELECT VALUE FROM 默认过滤条件 WHERE ID = ?");
    const QString use = QStringLiteral("SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件 = ?");
    const QString factoryUse = QStringLiteral("SELECT 使用情况 FROM 默认过滤条件使用情况 WHERE 条件 = ?");
    const std::vector<Spot> spots = {
        {"pick 40 in the working set", condition, 40, "0"},
        {"pick 40 in the factory set", factory, 40, "1"},
        {"pick 39 in the factory set", factory, 39, "0"},
        {"pick 1 is 拖码", condition, 1, "1"},
        {"pick 11 is 拖码", condition, 11, "1"},
        {"pick 12 unused", condition, 12, "0"},
        {"back-zone pick 2", condition, 102, "1"},
        {"back-zone pick 1", condition, 101, "0"},
        {"和值 18", condition, 1018, "0"},
        {"和值 19", condition, 1019, "1"},
        {"和值 40", condition, 1040, "1"},
        {"和值 41", condition, 1041, "0"},
        {"奇数和值 0", condition, 2000, "0"},
        {"偶数和值 0", condition, 3000, "1"},
        {"连号 code 6", condition, 3456, "0"},
        {"zone 4 count 0", condition, 3730, "1"},
        {"zone 4 count 1", condition, 3731, "0"},
        {"custom group 2 count 3", condition, 3813, "0"},
        {"wheel type", condition, 3900, "5"},
        {"factory wheel type", factory, 3900, "5"},
        {"positional tolerance", condition, 3901, "0"},
        {"头数形式 5", condition, 4075, "0"},
        {"头数形式 6", condition, 4076, "1"},
        {"custom group 20 count 1", condition, 4591, "1"},
        {"pattern 0 position 3", condition, 5003, "1"},
        {"pattern 2 position 5", condition, 5025, "2"},
        {"pattern 5 position 7", condition, 5057, "2"},
        {"spare pattern cell", condition, 5060, "0"},
        {"spare row", condition, 9999, "0"},
        {"和值 in use", use, 1, "1"},
        {"奇数和值 not in use", use, 2, "0"},
        {"九 form in use", use, 38, "1"},
        {"smart optimisation off", use, 45, "0"},
        {"latest odd/even pattern excluded", use, 70, "1"},
        {"factory 温度值10 in use", factoryUse, 47, "1"},
        {"number 11 in 七3", QStringLiteral("SELECT 七3 FROM 号码特性 WHERE 号码 = ?"), 11, "1"},
        {"number 10 in 尾0", QStringLiteral("SELECT 尾0 FROM 号码特性 WHERE 号码 = ?"), 10, "1"},
        {"number 5 high tail", QStringLiteral("SELECT 高尾码 FROM 号码特性 WHERE 号码 = ?"), 5, "1"},
        {"history-match second window", QStringLiteral("SELECT 最大值 FROM 历史数据过滤 WHERE 1 = ?"), 1, "2008266"},
        {"alias of group 12", QStringLiteral("SELECT 别名 FROM 自定义别名 WHERE 序号 = ?"), 12, "自定义组12"},
        {"温度值10 quick row ends with its block", QStringLiteral("SELECT 范围max FROM 快速设置 WHERE 编号 = ?"), 9, "4209"},
        {"温度值5 quick row ends before 温度值10", QStringLiteral("SELECT 范围max FROM 快速设置 WHERE 编号 = ?"), 8, "4179"},
        {"last lottery type", QStringLiteral("SELECT 名称 FROM 彩票类型 WHERE 序号 = ?"), 28, "北京11选5"},
        {"ball 2 purple", QStringLiteral("SELECT 基本号 FROM BallColor WHERE 号码 = ?"), 2, "4"},
        {"ball 11 green", QStringLiteral("SELECT 基本号 FROM BallColor WHERE 号码 = ?"), 11, "2"},
        {"guest password is empty text",
         QStringLiteral("SELECT typeof(密码) || ':' || 密码 FROM 用户表 WHERE 用户名 = ?"), "临时用户", "text:"},
        {"guest never logged in", QStringLiteral("SELECT 最后登陆时间 IS NULL FROM 用户表 WHERE 用户名 = ?"), "临时用户", "1"},
        {"user mode not chosen", QStringLiteral("SELECT 模式 FROM 用户模式 WHERE 1 = ?"), 1, "0"},
    };
    for (const Spot &s : spots) {
        SCOPED_TRACE(s.what);
        const QVariant v = scalar(db(), s.sql, {s.key});
        ASSERT_TRUE(v.isValid()) << "no row";
        EXPECT_EQ(str(v.toString()), str(s.expected));
    }
}

TEST_F(DeliveredData, UserNamesCompareWithoutCase)
{
    // Work on a copy: the delivered file stays untouched.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("users.db"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVIK_DATA_DB), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const QString name = QStringLiteral("delivered-data-users");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
        auto insert = [&](const QString &user) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO 用户表 (用户名, 密码, 最后登陆时间) VALUES (?, ?, ?)"));
            q.addBindValue(user);
            q.addBindValue(QStringLiteral("pbkdf2-sha256$1$00$00"));
            q.addBindValue(QStringLiteral("2026-01-01"));
            return q.exec();
        };
        EXPECT_TRUE(insert(QStringLiteral("Alice")));
        EXPECT_FALSE(insert(QStringLiteral("ALICE")));
        EXPECT_FALSE(insert(QStringLiteral("临时用户")));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 用户名 FROM 用户表 WHERE 用户名 = ?"));
        q.addBindValue(QStringLiteral("alice"));
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(str(q.value(0).toString()), "Alice");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// ---------------------------------------------------------------------------

class DeliveredTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_template.isOpen()) << PRAVIK_DATA_TEMPLATE << ": " << str(m_template.error());
        ASSERT_TRUE(m_working.isOpen()) << PRAVIK_DATA_DB << ": " << str(m_working.error());
    }

    ReadOnlyDb m_template{QStringLiteral(PRAVIK_DATA_TEMPLATE)};
    ReadOnlyDb m_working{QStringLiteral(PRAVIK_DATA_DB)};
};

TEST_F(DeliveredTemplate, HoldsExactlyTheFourConditionTables)
{
    std::set<std::string> expected;
    for (const QString &t : kTemplateTables)
        expected.insert(str(t));
    EXPECT_EQ(tablesOf(m_template.db()), expected);
}

TEST_F(DeliveredTemplate, TablesHaveTheWorkingColumnsAndKeys)
{
    for (const QString &t : kTemplateTables) {
        SCOPED_TRACE(str(t));
        EXPECT_EQ(columnsOf(m_template.db(), t), columnsOf(m_working.db(), t));
        EXPECT_EQ(primaryKeyOf(m_template.db(), t), primaryKeyOf(m_working.db(), t));
    }
}

TEST_F(DeliveredTemplate, RowsAreTheFactorySetWithItsOwnHistoryMatchRow)
{
    // 过滤条件 as the factory defaults (ID 40 = 1); the other two as shipped.
    EXPECT_EQ(rowTexts(m_template.db(), QStringLiteral("SELECT ID, VALUE FROM 过滤条件 ORDER BY ID")),
              rowTexts(m_working.db(), QStringLiteral("SELECT ID, VALUE FROM 默认过滤条件 ORDER BY ID")));
    for (const char *sql : {"SELECT * FROM 过滤条件使用情况 ORDER BY 条件", "SELECT * FROM 号码特性 ORDER BY 号码"}) {
        SCOPED_TRACE(sql);
        const std::vector<std::string> fromTemplate = rowTexts(m_template.db(), QString::fromUtf8(sql));
        EXPECT_FALSE(fromTemplate.empty());
        EXPECT_EQ(fromTemplate, rowTexts(m_working.db(), QString::fromUtf8(sql)));
    }
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=40")).toInt(), 1);
    EXPECT_EQ(scalar(m_working.db(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=40")).toInt(), 0);
    EXPECT_EQ(rowTexts(m_template.db(), QStringLiteral("SELECT 使用状态, 最小值, 最大值, 匹配值 FROM 历史数据过滤")),
              rowTexts(m_working.db(), QStringLiteral("SELECT 0, 2007001, 2007030, 5")));
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 过滤条件")).toInt(), 1280);
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 过滤条件使用情况")).toInt(), 63);
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 号码特性")).toInt(), 11);
    EXPECT_EQ(scalar(m_template.db(), QStringLiteral("SELECT count(*) FROM 历史数据过滤")).toInt(), 1);
}

}  // namespace
