// Checks the delivered rows of the working database: the condition store,
// the number properties, the quick setup ranges, the lottery types, the ball
// colours and the small tables.

#include "DeliveredData.h"

#include <gtest/gtest.h>

namespace {

using namespace delivered;

TEST_F(DeliveredData, ConditionKeysFormTheIdMap)
{
    std::vector<int> expected;
    // kIdRanges holds inclusive lo–hi pairs. Expanding them in order gives the full, ascending key
    // list of the condition store.
    for (const auto &[lo, hi] : kIdRanges)
        for (int id = lo; id <= hi; ++id)
            expected.push_back(id);
    ASSERT_EQ(expected.size(), 1280u);

    // The value blocks of this test cover exactly the key ranges.
    std::vector<int> fromBlocks;
    // expectedConditions is a std::map, so iteration is in ascending ID order. Equality with the
    // expanded ranges proves the value blocks leave no gap and add no extra ID.
    for (const auto &[id, value] : expectedConditions())
        fromBlocks.push_back(id);
    EXPECT_EQ(fromBlocks, expected);

    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT ID FROM 过滤条件 ORDER BY ID")), expected);
    EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT ID FROM 默认过滤条件 ORDER BY ID")), expected);
    // IDs 4041 to 4049 fall between two ranges and must not appear in the table.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ID BETWEEN 4041 AND 4049")).toInt(), 0);

    // Both use tables must hold the same 63 condition numbers, the count the template also
    // carries.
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
    // Checking block by block puts the block name (b.what) and the ID into each failure message.
    // expected.at throws, which gtest reports as a failure, if a block names an ID the expected
    // map lacks. The final map comparison also catches table IDs that no block covers.
    for (const Block &b : blocks()) {
        SCOPED_TRACE(b.what);
        for (int id = b.first; id <= b.last; ++id)
            EXPECT_EQ(actual[id], expected.at(id)) << "ID " << id;
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(DeliveredData, FactorySetDiffersFromWorkingSetOnlyAtId40)
{
    // IS NOT treats Null as an ordinary value, so a Null on one side counts as a difference. The
    // inner join pairs only IDs present in both tables. The single expected row "40|0|1" reads ID
    // 40, working value 0, factory value 1.
    const std::vector<std::string> differences = rowTexts(db(),
        QStringLiteral("SELECT w.ID, w.VALUE, d.VALUE FROM 过滤条件 w JOIN 默认过滤条件 d ON d.ID = w.ID "
                       "WHERE w.VALUE IS NOT d.VALUE ORDER BY w.ID"));
    EXPECT_EQ(differences, std::vector<std::string>{"40|0|1"});

    // For the use flags, the working and factory tables must agree on every condition.
    const std::vector<std::string> useDifferences = rowTexts(db(),
        QStringLiteral("SELECT w.条件 FROM 过滤条件使用情况 w JOIN 默认过滤条件使用情况 d ON d.条件 = w.条件 "
                       "WHERE w.使用情况 IS NOT d.使用情况"));
    EXPECT_TRUE(useDifferences.empty());
}

TEST_F(DeliveredData, ConditionsInUse)
{
    for (const char *table : {"过滤条件使用情况", "默认过滤条件使用情况"}) {
        SCOPED_TRACE(table);
        // Both use tables must switch on the same conditions, kConditionsInUse, and every flag
        // must be 0 or 1.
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
    // 号码 must equal INDEX on every row. IS NOT also counts a Null in either column as a mismatch.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT count(*) FROM 号码特性 WHERE 号码 IS NOT \"INDEX\"")).toInt(), 0);

    const std::vector<std::string> columns = columnsOf(db(), QStringLiteral("号码特性"));
    ASSERT_EQ(columns.size(), 100u);
    // The loop starts at 2, skipping the first two of the 100 columns. Each entry is "name type",
    // and section keeps only the name.
    for (size_t i = 2; i < columns.size(); ++i) {
        const QString name = QString::fromStdString(columns[i]).section(u' ', 0, 0);
        SCOPED_TRACE(str(name));
        const auto it = members.find(name);
        // A column absent from members expects an empty list, so every one of its cells must be 0.
        const std::vector<int> expected = it == members.end() ? std::vector<int>{} : it->second;
        EXPECT_EQ(intColumn(db(), QStringLiteral("SELECT 号码 FROM 号码特性 WHERE %1 = 1 ORDER BY 号码").arg(quoted(name))),
                  expected);
        // Every cell must be exactly 0 or 1. Null fails because IS NOT compares it as a value.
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
    // Closes the current run at offset end. Writing "[a]" when start equals end means a single
    // allowed value never appears as "[a-a]".
    auto close = [&](int end) {
        runs << (end == start ? QStringLiteral("[%1]").arg(start) : QStringLiteral("[%1-%2]").arg(start).arg(end));
        open = false;
    };
    // Offsets are counted from lo, so a block whose first ID is 1000 reports ID 1019 as 19.
    QSqlQuery q = run(db, QStringLiteral("SELECT ID, VALUE FROM 过滤条件 WHERE ID BETWEEN ? AND ? ORDER BY ID"), {lo, hi});
    while (q.next()) {
        const int id = q.value(0).toInt(), value = q.value(1).toInt();
        // A run opens at the first positive value and closes at the offset just before the first
        // value that is 0 or less. For 和值 (lo 1000), ID 1019 = 1 opens at 19 and ID 1041 = 0
        // closes at 1041 − 1000 − 1 = 40, giving "[19-40]".
        if (!open && value > 0) {
            open = true;
            start = id - lo;
        } else if (open && value <= 0) {
            close(id - lo - 1);
        }
        lastId = id;
    }
    // A run still open at the last row ends at that row's offset. A block with no positive value
    // produces an empty string.
    if (open)
        close(lastId - lo);
    return runs.join(u',');
}

TEST_F(DeliveredData, QuickSetupRows)
{
    // The first six fields follow the columns of 快速设置 in order. shown is the range text the
    // condition store yields, and inUse is the use flag of condition.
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
    // Each row is formatted with "|" separators, as rowTexts formats table rows, so the whole
    // table is compared in 编号 order in one assertion.
    for (const QuickRow &r : rows)
        expected.push_back(str(QStringLiteral("%1|%2|%3|%4|%5|%6")
                                   .arg(r.number).arg(r.tab).arg(r.name).arg(r.condition).arg(r.lo).arg(r.hi)));
    EXPECT_EQ(rowTexts(db(), QStringLiteral("SELECT * FROM 快速设置 ORDER BY 编号")), expected);

    // What the window shows for each row follows from the delivered condition store.
    for (const QuickRow &r : rows) {
        SCOPED_TRACE(str(r.name));
        // The displayed range comes from the stored values between lo and hi. For 区间4, ID 3730 = 1
        // and ID 3731 = 0 give "[0]".
        EXPECT_EQ(str(quickRangeText(db(), r.lo, r.hi)), str(r.shown));
        // condition links the quick row to its entry in 过滤条件使用情况.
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
    // BallColor holds numbers 1 to 37, but only the first 11 have their 基本号 checked one by one.
    // The last two checks cover every row: 特别号 is 4 throughout and 基本号 stays between 0 and 4.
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
    // rowTexts writes Null as "<null>", so this row has an empty password and no 最后登陆时间.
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
    // Each spot runs one query with a single bound key and compares the result as text. The
    // single-row tables use "WHERE 1 = ?" with key 1 so that they fit the same one-parameter
    // shape.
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
        // A missing row gives an invalid variant. ASSERT stops here instead of comparing its empty
        // text.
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
    // The copy is made inside a QTemporaryDir, which is removed together with the copy when the
    // test ends.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVIK_DATA_DB), copy));
    // Makes the copy writable by the owner, whatever permissions it carried over, so the inserts
    // below can run.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // A connection name of its own keeps this connection apart from the fixture's connections.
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
        // Only the letter case differs from the name just inserted, yet the insert fails. The
        // guest name fails too, because the delivered row already holds it.
        EXPECT_FALSE(insert(QStringLiteral("ALICE")));
        EXPECT_FALSE(insert(QStringLiteral("临时用户")));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 用户名 FROM 用户表 WHERE 用户名 = ?"));
        // A lower-case lookup finds the row and returns the spelling as it was stored.
        q.addBindValue(QStringLiteral("alice"));
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(str(q.value(0).toString()), "Alice");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace
