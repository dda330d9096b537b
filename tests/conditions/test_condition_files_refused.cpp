// A condition file that is damaged or foreign is refused as a whole, with
// the reason under the format error: nothing of the working set changes, and
// the file itself is only read.

#include "ConditionFilesFixture.h"
#include "conditions/ConditionSetCopy.h"
#include "conditions/ConditionSetFiles.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The opening of every refusal message; the particular reason follows after a CRLF.
const QString kFormatError = QStringLiteral("文件格式错误无法导入数据！");

// Shortens or lengthens the file in place. An ASSERT in a void helper returns only from the
// helper, not from the calling test.
void cutFile(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
}

// Truncate replaces the whole content, so the file holds exactly data.
void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// One way to damage an exported file: a label for output, the change made to the file in place,
// and the reason the refusal must give.
struct Damage {
    const char *what;
    std::function<void(const QString &)> apply;
    const char16_t *why;  // the reason said under the format error
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.what; }

// The statements are captured by value, so the returned function does not depend on the caller's
// list.
std::function<void(const QString &)> sql(QStringList statements)
{
    return [statements](const QString &path) { execOnFile(path, statements); };
}

// 2147483648 is one above the largest 32-bit signed value, and -2147483649 one below the smallest.
// When 过滤条件 is replaced by a view, the refusal names the leftover table "t". A zero-length file
// opens in SQLite as an empty database, so its reason is a missing table, not damage.
const Damage kDamages[] = {
    {"one 过滤条件 row missing (a file cut short)", sql({QStringLiteral("DELETE FROM 过滤条件 WHERE ID=5060")}),
     u"数据表“过滤条件”的记录与当前过滤条件不一致！"},
    {"a 过滤条件 row too many", sql({QStringLiteral("INSERT INTO 过滤条件 (ID, VALUE) VALUES (4045, 1)")}),
     u"数据表“过滤条件”的记录与当前过滤条件不一致！"},
    {"a 过滤条件使用情况 row of another key",
     sql({QStringLiteral("UPDATE 过滤条件使用情况 SET 条件=49 WHERE 条件=47")}),
     u"数据表“过滤条件使用情况”的记录与当前过滤条件不一致！"},
    {"no 号码特性 table", sql({QStringLiteral("DROP TABLE 号码特性")}),
     u"缺少数据表“号码特性”！"},
    {"a 号码特性 column too many", sql({QStringLiteral("ALTER TABLE 号码特性 ADD COLUMN 额外 INTEGER")}),
     u"数据表“号码特性”中有无效的数据！"},
    {"a 号码特性 row missing", sql({QStringLiteral("DELETE FROM 号码特性 WHERE 号码=11")}),
     u"数据表“号码特性”的记录与当前过滤条件不一致！"},
    {"a text in VALUE", sql({QStringLiteral("UPDATE 过滤条件 SET VALUE='abc' WHERE ID=1020")}),
     u"数据表“过滤条件”中有无效的数据！"},
    {"an empty 使用情况", sql({QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=NULL WHERE 条件=5")}),
     u"数据表“过滤条件使用情况”中有无效的数据！"},
    {"two 历史数据过滤 rows", sql({QStringLiteral("INSERT INTO 历史数据过滤 VALUES (1, 2, 3, 4)")}),
     u"数据表“历史数据过滤”应当只有一条记录！"},
    {"no 历史数据过滤 row", sql({QStringLiteral("DELETE FROM 历史数据过滤")}),
     u"数据表“历史数据过滤”应当只有一条记录！"},
    {"过滤条件 is a view",
     sql({QStringLiteral("CREATE TABLE t AS SELECT * FROM 过滤条件"), QStringLiteral("DROP TABLE 过滤条件"),
          QStringLiteral("CREATE VIEW 过滤条件 AS SELECT * FROM t")}),
     u"文件中有多余的数据对象“t”！"},
    {"repeated keys in a table without key",
     sql({QStringLiteral("CREATE TABLE t AS SELECT * FROM 过滤条件使用情况"), QStringLiteral("DROP TABLE 过滤条件使用情况"),
          QStringLiteral("CREATE TABLE 过滤条件使用情况 (条件 INTEGER, 使用情况 INTEGER)"),
          QStringLiteral("INSERT INTO 过滤条件使用情况 SELECT * FROM t WHERE 条件<>75"),
          QStringLiteral("INSERT INTO 过滤条件使用情况 VALUES (74, 1)")}),
     u"文件中有多余的数据对象“t”！"},
    {"a VALUE beyond 32 bits", sql({QStringLiteral("UPDATE 过滤条件 SET VALUE=2147483648 WHERE ID=1020")}),
     u"数据表“过滤条件”中有无效的数据！"},
    {"a 使用情况 below 32 bits", sql({QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=-2147483649 WHERE 条件=5")}),
     u"数据表“过滤条件使用情况”中有无效的数据！"},
    {"a 号码特性 value beyond 32 bits", sql({QStringLiteral("UPDATE 号码特性 SET 区间3=4294967296 WHERE 号码=2")}),
     u"数据表“号码特性”中有无效的数据！"},
    {"a 历史数据过滤 value beyond 32 bits", sql({QStringLiteral("UPDATE 历史数据过滤 SET 最大值=9000000000")}),
     u"数据表“历史数据过滤”中有无效的数据！"},
    {"a fifth table", sql({QStringLiteral("CREATE TABLE 备注 (x INTEGER)")}),
     u"文件中有多余的数据对象“备注”！"},
    {"a view", sql({QStringLiteral("CREATE VIEW 全部条件 AS SELECT * FROM 过滤条件")}),
     u"文件中有多余的数据对象“全部条件”！"},
    {"a trigger on a condition table",
     sql({QStringLiteral("CREATE TRIGGER 记录 AFTER UPDATE ON 过滤条件 BEGIN SELECT 1; END")}),
     u"文件中有多余的数据对象“记录”！"},
    {"the file cut to half its length",
     [](const QString &path) { cutFile(path, QFileInfo(path).size() / 2); },
     u"数据文件已损坏！"},
    {"an empty file", [](const QString &path) { cutFile(path, 0); },
     u"缺少数据表“过滤条件”！"},
    {"no database at all", [](const QString &path) { writeBytes(path, QByteArray(8192, 'x')); },
     u"数据文件不是有效的数据库文件！"},
};

// Each instance runs the fixture with one Damage from kDamages.
class RefusedConditionFile : public ConditionFilesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(RefusedConditionFile, ImportChangesNothing)
{
    ConditionSetFiles files(state);
    // A sound file of another set, then damaged.
    alterWorkingSet(3);
    const QString file = env.root() + QStringLiteral("/damaged.Orvane");
    prompter.answerFile(file);
    files.exportTiaoJian();
    ASSERT_EQ(prompter.lastMessage(), QStringLiteral("导出完成！"));
    GetParam().apply(file);
    const QByteArray damaged = bytes(file);

    alterWorkingSet(8);
    const QStringList before = working();
    prompter.clear();
    prompter.answerFile(file);
    EXPECT_FALSE(files.importTiaoJian());
    // The message is the format error, a CRLF, then the case's reason.
    EXPECT_EQ(prompter.messages(), QStringList{kFormatError + QStringLiteral("\r\n") + QString::fromUtf16(GetParam().why)});
    EXPECT_EQ(working(), before);
    // The file's bytes must not change: import only reads it.
    EXPECT_EQ(bytes(file), damaged);
}

// Names are case0, case1 and so on, by index, because gtest test names allow only letters, digits
// and underscores, and the labels hold spaces and Chinese characters.
INSTANTIATE_TEST_SUITE_P(Damages, RefusedConditionFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage> &info) { return "case" + std::to_string(info.index); });

using ConditionSetCopyTest = ConditionFilesTest;

// What is chosen may be no file at all: it is refused at once (a FIFO is
// never opened to wait for a writer), with a message that says the file
// cannot be read and why, not a format error.
TEST_F(ConditionSetCopyTest, ANonFileChosenForImportIsRefusedWithoutWaiting)
{
    ConditionSetFiles files(state);
    alterWorkingSet(8);
    const QStringList before = working();
    const QString fifo = env.root() + QStringLiteral("/pipe.Orvane");
    const QString folder = env.root() + QStringLiteral("/folder.Orvane");
    const QString locked = env.root() + QStringLiteral("/locked.Orvane");
    // The FIFO is created readable and writable by its owner. Opening it for reading would block
    // until a writer appears, so a refusal that returns shows it was never opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    prompter.answerFile(locked);
    files.exportTiaoJian();
    // An empty permission set removes every read bit, so only a non-root user is refused this
    // file.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    struct Case {
        QString chosen;
        const char *why;
    };
    std::vector<Case> cases = {
        {fifo, "这是一个管道，不是普通文件"},
        {folder, "这是一个文件夹，不是文件"},
        {QStringLiteral("/dev/null"), "这是一个设备，不是普通文件"},
    };
    // Root reads a file whatever its mode.
    if (::geteuid() != 0)
        cases.push_back({locked, "没有读取这个文件的权限"});
    // Each chosen path is tried twice. importTiaoJian must show the full cannot-read message, and
    // loadFile must return false with the same reason in its error text. The working set must stay
    // as before after both.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        prompter.clear();
        prompter.answerFile(c.chosen);
        EXPECT_FALSE(files.importTiaoJian());
        EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("无法读取文件，没有导入任何数据！\r\n") + c.chosen +
                                                   QStringLiteral("\r\n原因：") + QString::fromUtf8(c.why) +
                                                   QStringLiteral("。")});
        EXPECT_EQ(working(), before);
        QString error;
        EXPECT_FALSE(files.loadFile(c.chosen, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << error.toStdString();
        EXPECT_EQ(working(), before);
    }
    // A name that is not there still ends without a word.
    prompter.clear();
    prompter.answerFile(env.root() + QStringLiteral("/gone.Orvane"));
    EXPECT_FALSE(files.importTiaoJian());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ConditionSetCopyTest, AFailureWhileWritingRollsTheWholeSetBack)
{
    ConditionSetFiles files(state);
    alterWorkingSet(3);
    const QString file = env.root() + QStringLiteral("/good.Orvane");
    prompter.answerFile(file);
    files.exportTiaoJian();

    alterWorkingSet(8);
    const QStringList before = working();
    // The last table copied refuses the write, after the others took theirs.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER no_write BEFORE UPDATE ON 历史数据过滤 "
                                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    prompter.clear();
    prompter.answerFile(file);
    EXPECT_FALSE(files.importTiaoJian());
    EXPECT_EQ(prompter.messages(), QStringList{kFormatError + QStringLiteral("\r\n过滤条件无法写入当前的数据库！")});
    EXPECT_EQ(working(), before);
}

TEST_F(ConditionSetCopyTest, TheShippedSetsAreSound)
{
    const QString name = QStringLiteral("tpl-check");
    {
        // Both the template and the working database as delivered must pass copy and checkFile
        // without throwing.
        QSqlDatabase db = WorkingDatabase::openFile(name, env.paths().templateFile(), true);
        // The copy checks both sides: the template's set and the working one
        // are whole and of one shape.
        EXPECT_NO_THROW(ConditionSetCopy::copy(db, Sql::mainDb()));
        EXPECT_NO_THROW(ConditionSetCopy::checkFile(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace
