// The program, installed beside its factory archive, started and ended in a
// process of its own on a data folder in which one or two of the three saved
// states (the archive, the database copy, the backup of the last exit in
// Bak/) are missing and the others are sound, damaged or written by
// something else. The start takes the newest sound state and says which; no
// state holding the user's work is written over without being kept under a
// dated name first; a damaged or foreign file is never taken; the factory
// data comes only into a folder that holds none of the three.
#include "DriverFolders.h"
#include "QtPrint.h"
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

enum class St { Missing, Sound, Damaged, Foreign };
// The state the start goes on from; Nothing: it ends with a message.
enum class From { Archive, Copy, Backup, Factory, Nothing };
// What the start keeps under a dated name.
enum Kept : unsigned {
    KeptNothing = 0,
    DamagedArchive = 1,  // pravik.dat.damaged-<time>
    DamagedCopy = 2,     // pravik_copy.db.damaged-<time>
    DamagedBackup = 4,   // Bak/pravik.dat.damaged-<time>
    SoundCopy = 8,       // pravik_copy.db.kept-<time>
    SoundBackup = 16,    // pravik.dat.backup-<time>
};

struct Case {
    St archive, copy, backup;
    bool copyNewer;  // else the backup of the last exit is newer than the copy of the last start
    From taken;
    const char *said;  // the message's beginning; null: no message about the saved states
    unsigned kept;
};

const char *const kBackupForMissing = "数据文件不存在，已改用上次退出时保存的备份（Bak 文件夹），数据为上次退出时的状态。";
const char *const kCopyForMissing = "数据文件不存在，已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。";
const char *const kNoneForMissing = "数据文件不存在，数据库副本和备份也无法使用！";
const char *const kBackupForDamaged = "数据文件已损坏，已改用上次退出时保存的备份（Bak 文件夹），数据为上次退出时的状态。";
const char *const kCopyForDamaged = "数据文件已损坏，已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。";
const char *const kNoneForDamaged = "数据文件已损坏，数据库副本和备份也无法使用！";
const char *const kBackupForForeign = "数据文件不是本程序写入的，已改用上次退出时保存的备份（Bak 文件夹），数据为上次退出时的状态。";
const char *const kCopyForForeign = "数据文件不是本程序写入的，已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。";
const char *const kNoneForForeign = "数据文件不是本程序写入的，数据库副本和备份也无法使用！";
// A first start's empty history.
const char *const kEmptyHistory = "历史开奖数据库中无记录，请选择相应的开奖数据添加！";

constexpr St M = St::Missing, S = St::Sound, D = St::Damaged, F = St::Foreign;

const Case kCases[] = {
    // No archive.
    {M, M, M, false, From::Factory, kEmptyHistory, KeptNothing},
    {M, M, S, false, From::Backup, kBackupForMissing, KeptNothing},
    {M, M, D, false, From::Nothing, kNoneForMissing, KeptNothing},
    {M, M, F, false, From::Nothing, kNoneForMissing, KeptNothing},
    {M, S, M, false, From::Copy, kCopyForMissing, KeptNothing},
    {M, S, S, false, From::Backup, kBackupForMissing, SoundCopy},
    {M, S, S, true, From::Copy, kCopyForMissing, SoundBackup},
    {M, S, D, false, From::Copy, kCopyForMissing, DamagedBackup},
    {M, S, F, false, From::Copy, kCopyForMissing, DamagedBackup},
    {M, D, M, false, From::Nothing, kNoneForMissing, KeptNothing},
    {M, D, S, false, From::Backup, kBackupForMissing, DamagedCopy},
    {M, D, D, false, From::Nothing, kNoneForMissing, KeptNothing},
    {M, D, F, false, From::Nothing, kNoneForMissing, KeptNothing},
    {M, F, M, false, From::Nothing, kNoneForMissing, KeptNothing},
    {M, F, S, false, From::Backup, kBackupForMissing, DamagedCopy},
    {M, F, D, false, From::Nothing, kNoneForMissing, KeptNothing},
    {M, F, F, false, From::Nothing, kNoneForMissing, KeptNothing},
    // No copy, the archive there.
    {S, M, M, false, From::Archive, nullptr, KeptNothing},
    {S, M, S, false, From::Archive, nullptr, KeptNothing},
    {S, M, D, false, From::Archive, nullptr, KeptNothing},
    {S, M, F, false, From::Archive, nullptr, KeptNothing},
    {D, M, M, false, From::Nothing, kNoneForDamaged, KeptNothing},
    {D, M, S, false, From::Backup, kBackupForDamaged, DamagedArchive},
    {D, M, D, false, From::Nothing, kNoneForDamaged, KeptNothing},
    {D, M, F, false, From::Nothing, kNoneForDamaged, KeptNothing},
    {F, M, M, false, From::Nothing, kNoneForForeign, KeptNothing},
    {F, M, S, false, From::Backup, kBackupForForeign, DamagedArchive},
    {F, M, D, false, From::Nothing, kNoneForForeign, KeptNothing},
    {F, M, F, false, From::Nothing, kNoneForForeign, KeptNothing},
    // No backup, the archive and the copy there.
    {S, S, M, false, From::Archive, nullptr, KeptNothing},
    {S, D, M, false, From::Archive, nullptr, KeptNothing},
    {S, F, M, false, From::Archive, nullptr, KeptNothing},
    {D, S, M, false, From::Copy, kCopyForDamaged, DamagedArchive},
    {D, D, M, false, From::Nothing, kNoneForDamaged, KeptNothing},
    {D, F, M, false, From::Nothing, kNoneForDamaged, KeptNothing},
    {F, S, M, false, From::Copy, kCopyForForeign, DamagedArchive},
    {F, D, M, false, From::Nothing, kNoneForForeign, KeptNothing},
    {F, F, M, false, From::Nothing, kNoneForForeign, KeptNothing},
};

// What each state holds: draws and bets of issues of its own.
struct Content {
    int draws, bets, firstIssue;
};
constexpr Content kArchive{40, 120, 26030101}, kCopy{10, 30, 26010101}, kBackup{100, 300, 26020101};

QString counts(const Content &c) { return QStringLiteral("%1/%2").arg(c.draws).arg(c.bets); }

const QString kTrigger = QStringLiteral("CREATE TRIGGER 改日期 AFTER INSERT ON 历史记录 BEGIN "
                                        "UPDATE 历史记录 SET 开奖日期='1999-09-09' WHERE 期号=NEW.期号; END");

// A database of a user who has chosen the single-user mode, with the draws
// and bets of content; a foreign one carries a trigger, a damaged one a table
// whose first page is junk.
void makeDatabase(const QString &path, const Content &content, St state)
{
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVIK_DATA_DB), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QStringList statements{
        QStringLiteral("UPDATE 用户模式 SET 模式=1"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<%1) "
                       "INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) "
                       "SELECT %2+i,'2026-01-01',1,2,3,4,5+i%7 FROM n")
            .arg(content.draws)
            .arg(content.firstIssue),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<%1) "
                       "INSERT INTO 日志表 (序号,期号,号码1,号码2,号码3,号码4,号码5) "
                       "SELECT i+1,%2,1,2,3,4,5+i%7 FROM n")
            .arg(content.bets)
            .arg(content.firstIssue + content.draws)};
    if (state == St::Foreign)
        statements << kTrigger;
    execOnFile(path, statements);
}

void makeCopy(const QString &path, St state)
{
    if (state == St::Missing)
        return;
    ASSERT_NO_FATAL_FAILURE(makeDatabase(path, kCopy, state));
    if (state == St::Damaged)
        damageDatabaseTable(path, QStringLiteral("过滤条件"));
}

// An archive with the shipped second member; a damaged archive is cut off
// (a full disk, a faulty copy), a damaged backup holds a database that
// fails the check.
void makeArchive(const QString &path, const Content &content, St state, bool cutOff, const QString &scratch)
{
    if (state == St::Missing)
        return;
    const QString db = scratch + QStringLiteral("/state.db"), icon = scratch + QStringLiteral("/state.ico");
    ASSERT_NO_FATAL_FAILURE(makeDatabase(db, content, state));
    if (state == St::Damaged && !cutOff)
        damageDatabaseTable(db, QStringLiteral("过滤条件"));
    const auto shipped = archiveMembers(readFileBytes(QStringLiteral(PRAVIK_DATA_ARCHIVE)));
    ASSERT_TRUE(shipped.has_value());
    writeFileBytes(icon, shipped->second);
    ASSERT_TRUE(DataArchive::packTwoFiles(db, icon, path));
    if (state == St::Damaged && cutOff) {
        ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2));
    }
}

void setModifiedSecondsAgo(const QString &path, int seconds)
{
    const time_t at = ::time(nullptr) - seconds;
    const struct timespec times[2] = {{at, 0}, {at, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// "draws/bets" of a sound database file, "missing" or "damaged".
QString heldBy(const QString &db)
{
    switch (DatabaseCheck::checkFile(db, DatabaseCheck::Schema::Program)) {
    case DatabaseCheck::Verdict::Missing:
        return QStringLiteral("missing");
    case DatabaseCheck::Verdict::Sound:
        break;
    default:
        return QStringLiteral("damaged");
    }
    QStringList held;
    const QString name = QStringLiteral("held-by");
    {
        QSqlDatabase conn = WorkingDatabase::openFile(name, db, true);
        for (const char *table : {"历史记录", "日志表"}) {
            QSqlQuery q = Sql::exec(conn, QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table));
            held << (q.next() ? q.value(0).toString() : QStringLiteral("?"));
        }
        conn.close();
    }
    QSqlDatabase::removeDatabase(name);
    return held.join(QLatin1Char('/'));
}

// The same for an archive, by its database member.
QString heldByArchive(const QString &archive, const QString &scratch)
{
    if (!QFileInfo::exists(archive))
        return QStringLiteral("missing");
    const auto members = archiveMembers(readFileBytes(archive));
    if (!members)
        return QStringLiteral("damaged");
    const QString db = scratch + QStringLiteral("/member.db");
    QFile::remove(db);
    writeFileBytes(db, members->first);
    return heldBy(db);
}

// The files of the data folder and Bak/ under a dated name, by the kind
// their name gives.
QMap<unsigned, QString> keptFiles(const AppPaths &paths)
{
    const QString stamp = QStringLiteral("-[0-9]{8}-[0-9]{6}$");
    const struct {
        unsigned kind;
        QString dir, pattern;
    } names[] = {
        {DamagedArchive, paths.dataDir(), QStringLiteral("^pravik\\.dat\\.damaged") + stamp},
        {DamagedCopy, paths.dataDir(), QStringLiteral("^pravik_copy\\.db\\.damaged") + stamp},
        {DamagedBackup, paths.bakDir(), QStringLiteral("^pravik\\.dat\\.damaged") + stamp},
        {SoundCopy, paths.dataDir(), QStringLiteral("^pravik_copy\\.db\\.kept") + stamp},
        {SoundBackup, paths.dataDir(), QStringLiteral("^pravik\\.dat\\.backup") + stamp},
    };
    QMap<unsigned, QString> kept;
    for (const auto &n : names)
        for (const QString &file : QDir(n.dir).entryList(QDir::Files | QDir::Hidden))
            if (file.contains(QRegularExpression(n.pattern))) {
                EXPECT_FALSE(kept.contains(n.kind)) << "kept twice: " << file.toStdString();
                kept.insert(n.kind, n.dir + QLatin1Char('/') + file);
            }
    // Nothing else carries such a name.
    for (const QString &dir : {paths.dataDir(), paths.bakDir()})
        for (const QString &file : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            if (file.contains(QRegularExpression(QStringLiteral("\\.(damaged|kept|backup)-")))) {
                EXPECT_TRUE(std::find(kept.cbegin(), kept.cend(), dir + QLatin1Char('/') + file) != kept.cend())
                    << file.toStdString();
            }
    return kept;
}

const char *word(St state)
{
    switch (state) {
    case St::Missing:
        return "No";
    case St::Sound:
        return "Sound";
    case St::Damaged:
        return "Damaged";
    case St::Foreign:
        return "Foreign";
    }
    return "";
}

std::string caseName(const testing::TestParamInfo<Case> &info)
{
    const Case &c = info.param;
    return std::string(word(c.archive)) + "Archive_" + word(c.copy) + "Copy_" + word(c.backup) + "Backup" +
           (c.copyNewer ? "_CopyNewer" : "");
}

// Named by the case's name in gtest's output, not by its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << word(c.archive) << " archive, " << word(c.copy) << " copy, " << word(c.backup) << " backup";
}

class RealStartStates : public testing::TestWithParam<Case> {};

TEST_P(RealStartStates, TheNewestSoundStateIsTakenAndNoneIsLost)
{
    const Case &c = GetParam();
    DriverFolders f;
    // As installed: beside the factory archive and template.
    f.driver = QStringLiteral(PRAVIK_INSTALLED_DRIVER);
    const AppPaths &paths = f.paths;
    const QString scratch = f.root.filePath(QStringLiteral("scratch"));
    QDir().mkpath(scratch);
    QDir().mkpath(paths.dataDir());
    QDir().mkpath(paths.bakDir());
    ASSERT_NO_FATAL_FAILURE(makeArchive(paths.dataArchiveFile(), kArchive, c.archive, true, scratch));
    ASSERT_NO_FATAL_FAILURE(makeCopy(paths.databaseBackupFile(), c.copy));
    ASSERT_NO_FATAL_FAILURE(makeArchive(paths.exitArchiveFile(), kBackup, c.backup, false, scratch));
    // A folder in use holds the template; a first start's is empty.
    if (c.archive != M || c.copy != M || c.backup != M) {
        ASSERT_TRUE(DataArchive::replaceFileAtomically(QStringLiteral(PRAVIK_DATA_TEMPLATE), paths.templateFile()));
    }
    setModifiedSecondsAgo(paths.databaseBackupFile(), c.copyNewer ? 100 : 200);
    setModifiedSecondsAgo(paths.exitArchiveFile(), c.copyNewer ? 200 : 100);
    const QByteArray archive = readFileBytes(paths.dataArchiveFile()), copy = readFileBytes(paths.databaseBackupFile()),
                     backup = readFileBytes(paths.exitArchiveFile());
    const bool archiveThere = QFileInfo::exists(paths.dataArchiveFile()), copyThere = QFileInfo::exists(paths.databaseBackupFile()),
               backupThere = QFileInfo::exists(paths.exitArchiveFile());

    const QString out = f.drive({QStringLiteral("exit")}, c.taken == From::Nothing ? 3 : 0);
    SCOPED_TRACE(out.toStdString());

    // What the start said, and whether it took the folder for a first start.
    if (c.said) {
        EXPECT_TRUE(out.contains(QStringLiteral("message: ") + QString::fromUtf8(c.said)));
    } else {
        EXPECT_FALSE(out.contains(QStringLiteral("message: 数据文件")));
    }
    EXPECT_EQ(out.contains(QStringLiteral("frmFirstrun")), c.taken == From::Factory);

    if (c.taken == From::Nothing) {
        // The start ends and touches nothing.
        EXPECT_TRUE(out.contains(QStringLiteral("start refused")));
        EXPECT_EQ(QFileInfo::exists(paths.dataArchiveFile()), archiveThere);
        EXPECT_EQ(QFileInfo::exists(paths.databaseBackupFile()), copyThere);
        EXPECT_EQ(QFileInfo::exists(paths.exitArchiveFile()), backupThere);
        EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), archive);
        EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), copy);
        EXPECT_EQ(readFileBytes(paths.exitArchiveFile()), backup);
        EXPECT_TRUE(keptFiles(paths).isEmpty());
        return;
    }
    ASSERT_TRUE(out.contains(QStringLiteral("exited")));

    // The exit saved the state taken into the archive and the backup.
    const QString taken = c.taken == From::Archive  ? counts(kArchive)
                          : c.taken == From::Copy   ? counts(kCopy)
                          : c.taken == From::Backup ? counts(kBackup)
                                                    : QStringLiteral("0/0");
    EXPECT_EQ(heldByArchive(paths.dataArchiveFile(), scratch), taken);
    EXPECT_EQ(heldByArchive(paths.exitArchiveFile(), scratch), taken);
    // The copy is refreshed by a start from the archive; a start from an
    // older state leaves it as it was, or keeps a damaged one aside.
    if (c.kept & DamagedCopy) {
        EXPECT_FALSE(QFileInfo::exists(paths.databaseBackupFile()));
    } else if (c.taken == From::Archive || c.taken == From::Factory) {
        EXPECT_EQ(heldBy(paths.databaseBackupFile()), taken);
    } else {
        EXPECT_EQ(QFileInfo::exists(paths.databaseBackupFile()), copyThere);
        EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), copy);
    }

    // Every other state is kept whole under its dated name, which the
    // message names.
    const QMap<unsigned, QString> kept = keptFiles(paths);
    QList<unsigned> expected;
    for (unsigned kind : {DamagedArchive, DamagedCopy, DamagedBackup, SoundCopy, SoundBackup})
        if (c.kept & kind)
            expected << kind;
    EXPECT_EQ(kept.keys(), expected);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        SCOPED_TRACE(it.value().toStdString());
        const QByteArray before = it.key() == DamagedArchive                         ? archive
                                  : it.key() == DamagedCopy || it.key() == SoundCopy ? copy
                                                                                     : backup;
        EXPECT_EQ(readFileBytes(it.value()), before);
        EXPECT_EQ(fileMode(it.value()), 0600);
        EXPECT_TRUE(out.contains(it.value()));
    }
}

INSTANTIATE_TEST_SUITE_P(MissingStates, RealStartStates, testing::ValuesIn(kCases), caseName);

// A state the start may not read is not known to be damaged: it may hold the
// most of the user's work. Where the archive is missing or damaged, a copy
// or backup that cannot be read ends the start with a message, and nothing
// else takes its place, nor does an exit write over it.
TEST(RealStartStatesUnread, AStateThatCannotBeReadEndsTheStartAndStaysAsItIs)
{
    const struct {
        const char *what;
        St archive;
        bool backupUnread;  // else the copy
        const char *said;
    } cases[] = {
        {"no archive, the backup unread", St::Missing, true, "无法打开备份文件："},
        {"a damaged archive, the copy unread", St::Damaged, false, "无法打开数据库副本："},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DriverFolders f;
        const AppPaths &paths = f.paths;
        const QString scratch = f.root.filePath(QStringLiteral("scratch"));
        QDir().mkpath(scratch);
        QDir().mkpath(paths.bakDir());
        ASSERT_NO_FATAL_FAILURE(makeArchive(paths.dataArchiveFile(), kArchive, c.archive, true, scratch));
        ASSERT_NO_FATAL_FAILURE(makeCopy(paths.databaseBackupFile(), St::Sound));
        ASSERT_NO_FATAL_FAILURE(makeArchive(paths.exitArchiveFile(), kBackup, St::Sound, false, scratch));
        ASSERT_TRUE(DataArchive::replaceFileAtomically(QStringLiteral(PRAVIK_DATA_TEMPLATE), paths.templateFile()));
        const QByteArray archive = readFileBytes(paths.dataArchiveFile()), copy = readFileBytes(paths.databaseBackupFile()),
                         backup = readFileBytes(paths.exitArchiveFile());
        const QString unread = c.backupUnread ? paths.exitArchiveFile() : paths.databaseBackupFile();
        const std::function<void()> asPlainUser = f.asPlainUser();
        ASSERT_EQ(::chmod(QFile::encodeName(unread).constData(), 0), 0);

        const QString out = f.drive({QStringLiteral("exit")}, 3, asPlainUser);
        ::chmod(QFile::encodeName(unread).constData(), 0600);
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.said) + unread + QStringLiteral(" 原因：没有读取权限。")))
            << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral(" ") + unread +
                                 QStringLiteral("：没有读取权限，请给它加上读写权限（例如：chmod u+rw 文件名）。")))
            << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("start refused"))) << out.toStdString();
        EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), archive);
        EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), copy);
        EXPECT_EQ(readFileBytes(paths.exitArchiveFile()), backup);
        EXPECT_EQ(QFileInfo::exists(paths.dataArchiveFile()), c.archive != St::Missing);
        EXPECT_TRUE(keptFiles(paths).isEmpty());
    }
}

// Where no state can be taken, the start names the data folder and each of
// the three files with why it cannot be used, and what the user can do;
// it touches nothing.
TEST(RealStartStatesUnusable, EachFileIsNamedWithWhyItCannotBeUsed)
{
    enum class Put { Missing, Damaged, Foreign, Link, Folder };
    const struct {
        const char *what;
        Put archive, copy, backup;
        const char *headline;
    } cases[] = {
        {"missing, damaged, another program's", Put::Missing, Put::Damaged, Put::Foreign,
         "数据文件不存在，数据库副本和备份也无法使用！"},
        {"another program's, a link, a folder", Put::Foreign, Put::Link, Put::Folder,
         "数据文件不是本程序写入的，数据库副本和备份也无法使用！"},
        {"a folder, missing, damaged", Put::Folder, Put::Missing, Put::Damaged,
         "数据文件已损坏，数据库副本和备份也无法使用！"},
        {"a link, another program's, missing", Put::Link, Put::Foreign, Put::Missing,
         "数据文件已损坏，数据库副本和备份也无法使用！"},
    };
    const auto why = [](Put put) -> QString {
        switch (put) {
        case Put::Missing:
            return QStringLiteral("不存在");
        case Put::Damaged:
            return QStringLiteral("已损坏");
        case Put::Foreign:
            return QStringLiteral("不是本程序写入的（含有本程序不会写入的数据对象）");
        case Put::Link:
            return QStringLiteral("是一个链接（程序不会通过链接读取数据），请用它指向的文件本身替换它");
        case Put::Folder:
            return QStringLiteral("是一个文件夹，不是文件，请把它移出数据文件夹");
        }
        return QString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DriverFolders f;
        f.driver = QStringLiteral(PRAVIK_INSTALLED_DRIVER);
        const AppPaths &paths = f.paths;
        const QString scratch = f.root.filePath(QStringLiteral("scratch"));
        QDir().mkpath(scratch);
        QDir().mkpath(paths.bakDir());
        ASSERT_TRUE(DataArchive::replaceFileAtomically(QStringLiteral(PRAVIK_DATA_TEMPLATE), paths.templateFile()));
        // A link points at a sound state elsewhere: never followed all the same.
        const QString elsewhere = f.root.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        for (const auto &[put, path, archive] : {std::tuple{c.archive, paths.dataArchiveFile(), true},
                                                 std::tuple{c.copy, paths.databaseBackupFile(), false},
                                                 std::tuple{c.backup, paths.exitArchiveFile(), true}}) {
            const St state = put == Put::Damaged ? St::Damaged : put == Put::Foreign ? St::Foreign : St::Sound;
            switch (put) {
            case Put::Missing:
                break;
            case Put::Damaged:
            case Put::Foreign:
                if (archive) {
                    ASSERT_NO_FATAL_FAILURE(makeArchive(path, kBackup, state, true, scratch));
                } else {
                    ASSERT_NO_FATAL_FAILURE(makeCopy(path, state));
                }
                break;
            case Put::Link: {
                const QString target = elsewhere + QLatin1Char('/') + QFileInfo(path).fileName();
                if (archive) {
                    ASSERT_NO_FATAL_FAILURE(makeArchive(target, kBackup, St::Sound, false, scratch));
                } else {
                    ASSERT_NO_FATAL_FAILURE(makeCopy(target, St::Sound));
                }
                ASSERT_TRUE(QFile::link(target, path));
                break;
            }
            case Put::Folder:
                ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
                break;
            }
        }
        const auto listing = [&] {
            QStringList entries;
            for (const QString &dir : {paths.dataDir(), paths.bakDir()})
                for (const QFileInfo &e :
                     QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                    if (e.absoluteFilePath() != paths.settingsDir())
                        entries << e.fileName() + (e.isSymLink() ? QStringLiteral(" link")
                                                   : e.isDir()   ? QStringLiteral(" folder")
                                                                 : QString::number(e.size()));
            return entries;
        };
        const QStringList before = listing();

        const QString out = f.drive({QStringLiteral("exit")}, 3);
        SCOPED_TRACE(out.toStdString());
        EXPECT_TRUE(out.contains(QStringLiteral("start refused")));
        EXPECT_TRUE(out.contains(QStringLiteral("message: ") + QString::fromUtf8(c.headline) + QStringLiteral(" 数据文件夹：") +
                                 paths.dataDir() + QLatin1Char(' ')));
        EXPECT_TRUE(out.contains(QStringLiteral(" 数据文件 %1：%2。").arg(paths.dataArchiveFile(), why(c.archive))));
        EXPECT_TRUE(out.contains(QStringLiteral(" 数据库副本 %1：%2。").arg(paths.databaseBackupFile(), why(c.copy))));
        EXPECT_TRUE(out.contains(QStringLiteral(" 备份 %1：%2。").arg(paths.exitArchiveFile(), why(c.backup))));
        // What to do: no reinstalling, but the files to put back or move out.
        EXPECT_TRUE(out.contains(QStringLiteral("重新安装程序不会改变数据文件夹")));
        EXPECT_TRUE(out.contains(QStringLiteral("请把上面三个文件移出数据文件夹")));
        EXPECT_EQ(listing(), before);
    }
}

}  // namespace
