/*
 * Each ReadOnlyDb opens a SQLite file read-only under a connection name made unique by a static
 * counter and removes that connection when destroyed; the DeliveredData fixture holds one for the
 * path in the PRAVIK_DATA_DB macro and fails SetUp when it did not open. The query helpers all go
 * through run, which records a prepare or exec failure as a non-fatal gtest failure and still
 * returns the query, so the caller sees no rows and the test goes on. expectedConditions expands
 * blocks and kPatterns into the ID to VALUE map a test compares with the file, while workingTables
 * gives each table's columns, key and row count.
 */
#pragma once
// What the tests of the delivered data files share: read-only access to a
// database file, small query helpers, the expected tables and the expected
// rows of the condition store.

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

namespace delivered {

// ---------------------------------------------------------------------------
// Access helpers

class ReadOnlyDb {
public:
    // The counter gives every ReadOnlyDb a different connection name, so two open at once never
    // share a connection.
    explicit ReadOnlyDb(const QString &path)
        : m_name(QStringLiteral("delivered-data-%1").arg(++s_counter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // With QSQLITE_OPEN_READONLY no query the tests run can change the delivered file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A missing path is checked first: open is then not tried at all and isOpen reports false.
        m_open = QFile::exists(path) && db.open();
        m_error = db.lastError().text();
    }
    ~ReadOnlyDb()
    {
        // database(m_name, false) fetches the connection without opening it, and that temporary is
        // gone before removeDatabase; a copy from db() kept past this object would still be in use
        // there, which Qt warns about.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    // One counter shared by every ReadOnlyDb in the program.
    static inline int s_counter = 0;
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// A UTF-8 std::string, so Chinese names print readably in gtest messages and compare as std types.
inline std::string str(const QString &s) { return s.toStdString(); }

inline QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

inline QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    // Forward-only, since each helper reads its rows once with next().
    q.setForwardOnly(true);
    // A failed prepare is reported, yet the query is still bound, run and returned, so a caller
    // gets an inactive query and no rows.
    if (!q.prepare(sql))
        ADD_FAILURE() << "prepare failed: " << str(sql) << ": " << str(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        ADD_FAILURE() << "query failed: " << str(sql) << ": " << str(q.lastError().text());
    return q;
}

// Every row as one text, fields joined by "|" (NULL written as "<null>").
inline std::vector<std::string> rowTexts(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    // A row 1, NULL, x becomes "1|<null>|x"; the field count comes from the result's record, so
    // any SELECT works.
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

inline QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(db, sql, values);
    // First column of the first row, or an invalid QVariant when the query gives no row.
    return q.next() ? q.value(0) : QVariant();
}

inline std::vector<int> intColumn(const QSqlDatabase &db, const QString &sql)
{
    std::vector<int> out;
    QSqlQuery q = run(db, sql);
    while (q.next())
        out.push_back(q.value(0).toInt());
    return out;
}

// "name TYPE" of every column in table order, from PRAGMA table_info.
inline std::vector<std::string> columnsOf(const QSqlDatabase &db, const QString &table)
{
    std::vector<std::string> out;
    QSqlQuery q = run(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        out.push_back(str(q.value(0).toString() + u' ' + q.value(1).toString()));
    return out;
}

inline std::string primaryKeyOf(const QSqlDatabase &db, const QString &table)
{
    QStringList keys;
    // pk holds each key column's place in the key, so ordering by it lists a composite key in key
    // order, comma-joined; a table with no key gives no names, matching an empty TableShape::key.
    QSqlQuery q = run(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table});
    while (q.next())
        keys << q.value(0).toString();
    return str(keys.join(u','));
}

inline std::set<std::string> tablesOf(const QSqlDatabase &db)
{
    std::set<std::string> out;
    // _ is a LIKE wildcard, so it is escaped to skip only names that really begin with sqlite_.
    QSqlQuery q = run(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (q.next())
        out.insert(str(q.value(0).toString()));
    return out;
}

// ---------------------------------------------------------------------------
// Expected shape of every table

inline QStringList series(const QString &prefix, int from, int to, const QString &type, const QString &suffix = {})
{
    QStringList out;
    // Inclusive at both ends and empty when from > to; series("第", 1, 7, I, "位") gives "第1位
    // INTEGER" to "第7位 INTEGER".
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i) + suffix + u' ' + type;
    return out;
}

inline QStringList twoDigitColumns(int to, const QString &type)
{
    QStringList out;
    // Names are padded to two digits: twoDigitColumns(15, T) gives "01 TEXT" to "15 TEXT".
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

inline std::vector<TableShape> workingTables()
{
    const QString I = QStringLiteral("INTEGER"), T = QStringLiteral("TEXT");
    QStringList history = {"期号 INTEGER", "开奖日期 TEXT"};
    // 历史记录 comes to 50 columns: 2 + 5 numbers + 15 + 4 zones + 11 + 10 custom groups + 3.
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
    // 日志表 has 13 columns: 3 + 5 numbers + 5 flags.
    bets << series("号码", 1, 5, I);
    bets << QStringList{"买中个数 INTEGER", "过滤标记 INTEGER", "缩水标记 INTEGER", "精选标记 INTEGER", "临时数据 INTEGER"};

    QStringList properties = {"INDEX INTEGER", "号码 INTEGER", "大数 INTEGER", "小数 INTEGER", "低尾码 INTEGER",
                              "高尾码 INTEGER"};
    // 号码特性 comes to 100 columns: 6 + 4 zones + 10 each for 头, 尾, 九 and 七 + 12 + 11 + 20 custom
    // groups + 7 positions.
    properties << series("区间", 1, 4, I) << series("头", 0, 9, I) << series("尾", 0, 9, I) << series("九", 0, 9, I)
               << series("七", 0, 9, I) << series("十二", 0, 11, I) << series("十一", 0, 10, I)
               << series("自定义组", 1, 20, I) << series("第", 1, 7, I, QStringLiteral("位"));

    QStringList distribution = {"期号 INTEGER"};
    distribution << twoDigitColumns(15, T);
    QStringList window = {"期号 INTEGER"};
    window << twoDigitColumns(11, I);

    const QStringList conditions = {"ID INTEGER", "VALUE INTEGER"};
    const QStringList conditionUse = {"条件 INTEGER", "使用情况 INTEGER"};

    // Row counts tie to the other expectations: the 1280 condition rows are the keys of kIdRanges
    // and the 63 use rows are expectedConditionNumbers(); an empty key means the table has no
    // primary key.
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

// Four of the names in workingTables(); as a const at namespace scope in a header, each including
// file gets its own copy.
const QStringList kTemplateTables = {"过滤条件", "过滤条件使用情况", "号码特性", "历史数据过滤"};

inline std::vector<std::string> toStd(const QStringList &list)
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

inline std::vector<int> span(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

// A value-flag block: the row at base + v (base = first rounded down to a
// multiple of 10) holds 1 when v is allowed, else 0.
struct Block {
    // first and last bound the IDs the block owns, inclusive; what is only a label for messages.
    int first;
    int last;
    const char *what;
    // Offsets from the block's base, not IDs: for the 跨度 block, 3300-3340 with 5-14, IDs 3305 to
    // 3314 hold 1.
    std::vector<int> allowed;
};

inline const std::vector<Block> &blocks()
{
    // Built once on the first call and reused; no two blocks overlap, so the order of filling does
    // not matter.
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
inline std::map<int, int> expectedConditions()
{
    std::map<int, int> out;
    for (const Block &b : blocks()) {
        // base rounds first down to a multiple of 10: block 1-40 gets base 0, so picks 1-11 land
        // on IDs 1 to 11, and block 101-116 gets base 100, so its 2 lands on 102.
        const int base = b.first - b.first % 10;
        // Every ID of the block is set to 0 first, so only the allowed offsets end at 1.
        for (int id = b.first; id <= b.last; ++id)
            out[id] = 0;
        for (int v : b.allowed)
            out[base + v] = 1;
    }
    out[3900] = 5;  // wheel type 保五型
    out[3901] = 0;  // positional tolerance
    // No block covers 5000-5060, so those IDs are put in here at 0 before the patterns overwrite
    // their cells.
    for (int id = 5000; id <= 5060; ++id)
        out[id] = 0;  // spare cells stay 0
    for (int r = 0; r < int(kPatterns.size()); ++r)
        for (int j = 1; j <= 7; ++j)
            out[5000 + 10 * r + j] = kPatterns[r][j - 1];
    // With 3900, 3901 and 5000-5060 added to the blocks, the map's keys are exactly the 1280 IDs
    // of kIdRanges.
    return out;
}

inline std::vector<int> expectedConditionNumbers()
{
    // 1-47, 51-60 and 70-75 give 47 + 10 + 6 = 63 numbers, the row count of 过滤条件使用情况.
    std::vector<int> out = span(1, 47);
    for (int c : span(51, 60))
        out.push_back(c);
    for (int c : span(70, 75))
        out.push_back(c);
    return out;
}

// Thirteen numbers, each also in expectedConditionNumbers().
const std::vector<int> kConditionsInUse = {1, 4, 5, 7, 8, 9, 38, 39, 40, 41, 46, 47, 70};

// ---------------------------------------------------------------------------

class DeliveredData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body; the message names the path and the
        // driver's error.
        ASSERT_TRUE(m_db.isOpen()) << PRAVIK_DATA_DB << ": " << str(m_db.error());
    }
    QSqlDatabase db() const { return m_db.db(); }

    // Opened when the fixture is built, before SetUp, and closed and removed when the fixture is
    // destroyed after each test.
    ReadOnlyDb m_db{QStringLiteral(PRAVIK_DATA_DB)};
};

}  // namespace delivered
