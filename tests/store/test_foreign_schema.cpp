// An archive, a backup or a database copy that holds anything but the
// program's schema (a trigger, a view, a table, an index or a column more or
// less) is damage to the start: it is never used and never copied over a
// sound state; the archive is kept aside under its dated name. The program's
// own files pass, those of the earlier version the start brings up to date
// too. Every connection runs with trusted_schema off, and SQLite's English
// never reaches the user.
#include "StartFilesStates.h"
#include "TestEnv.h"
#include "store/DataArchive.h"
#include "store/DataChanges.h"
#include "store/DatabaseCheck.h"
#include "store/LongWrite.h"
#include "store/ProgramSchema.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

using namespace StartFilesTest;
using SF = WorkingDatabase::StartFiles;
using Verdict = DatabaseCheck::Verdict;

const QString kPlantedDate = QStringLiteral("1999-09-09");

struct Planting {
    const char *what;
    QStringList statements;
};

// What a file from elsewhere may hold besides the program's objects.
const QList<Planting> &plantings()
{
    static const QList<Planting> all = {
        {"a trigger that dates every new draw",
         {QStringLiteral("CREATE TRIGGER 改日期 AFTER INSERT ON 历史记录 BEGIN "
                         "UPDATE 历史记录 SET 开奖日期='1999-09-09' WHERE 期号=NEW.期号; END")}},
        {"a view in place of 用户表",
         {QStringLiteral("DROP TABLE 用户表"), QStringLiteral("CREATE VIEW 用户表 AS SELECT 1 AS 其他")}},
        {"a table more", {QStringLiteral("CREATE TABLE 其他 (x INTEGER)")}},
        {"an index more", {QStringLiteral("CREATE INDEX 日志表_号码1 ON 日志表 (号码1)")}},
        {"a column less", {QStringLiteral("ALTER TABLE 用户表 DROP COLUMN 最后登陆时间")}},
        {"a column more", {QStringLiteral("ALTER TABLE 历史记录 ADD COLUMN 其他 TEXT")}},
        {"a table less", {QStringLiteral("DROP TABLE 概率表")}},
        {"an index less that the start does not make", {QStringLiteral("DROP INDEX 日志表_序号")}},
    };
    return all;
}

void makePlantedDatabase(const QString &path, const QList<int> &issues, const QStringList &statements)
{
    makeDatabaseWith(path, issues);
    execOnFile(path, statements);
}

void makePlantedArchive(const QString &path, const QList<int> &issues, const QStringList &statements,
                        const QString &scratch)
{
    const QString db = scratch + QStringLiteral("/planted.db"), icon = scratch + QStringLiteral("/planted.ico");
    makePlantedDatabase(db, issues, statements);
    writeFileBytes(icon, "icon");
    ASSERT_TRUE(DataArchive::packTwoFiles(db, icon, path));
}

// The objects of a database's schema, "<type> <name>".
QStringList schemaOf(const QString &path)
{
    QStringList objects;
    for (const QVariant &object : valuesIn(path, QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1")))
        objects << object.toString();
    return objects;
}

// A run on the working database the start left: a draw stored, then the exit.
// The draw keeps its date, and both archives of the exit hold the program's
// schema.
void storeADrawAndExit(WorkingDatabase &wd, const AppPaths &paths)
{
    wd.openDatabase();
    TestEnv::insertDraw(26121301, 1, 2, 3, 4, 5, QStringLiteral("2026-12-13"));
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 开奖日期 FROM 历史记录 WHERE 期号=26121301")).toString(),
              QStringLiteral("2026-12-13"));
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 开奖日期=?"), {kPlantedDate})
                  .toInt(),
              0);
    WorkingDatabase::closeDatabase();
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    wd.removeReplacedArchives();
    EXPECT_EQ(DatabaseCheck::checkArchive(paths.dataArchiveFile()), Verdict::Sound);
    EXPECT_EQ(DatabaseCheck::checkArchive(paths.exitArchiveFile()), Verdict::Sound);
}

TEST(ForeignSchema, TheProgramsOwnFilesHoldItsSchema)
{
    // The program's schema is there to compare with: an empty database lacks its tables.
    sqlite3 *empty = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &empty, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_TRUE(ProgramSchema::compare(empty).difference.startsWith(QStringLiteral("table "))) << "an empty database";
    sqlite3_close(empty);
    EXPECT_EQ(DatabaseCheck::checkFile(QStringLiteral(PRAVIK_DATA_DB), DatabaseCheck::Schema::Program), Verdict::Sound);
    EXPECT_EQ(DatabaseCheck::checkArchive(QStringLiteral(PRAVIK_DATA_ARCHIVE)), Verdict::Sound);
    // A condition file is no working database, and is looked at as any file.
    EXPECT_EQ(DatabaseCheck::checkFile(QStringLiteral(PRAVIK_DATA_TEMPLATE), DatabaseCheck::Schema::Program),
              Verdict::Foreign);
    EXPECT_EQ(DatabaseCheck::checkFile(QStringLiteral(PRAVIK_DATA_TEMPLATE)), Verdict::Sound);
}

TEST(ForeignSchema, AnArchiveWithAnythingElseIsDamageAndTheSoundStatesStay)
{
    for (const Planting &p : plantings()) {
        SCOPED_TRACE(p.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makePlantedArchive(paths.dataArchiveFile(), {1, 2, 3}, p.statements, env.root());
        QDir().mkpath(paths.bakDir());
        makeArchive(paths.exitArchiveFile(), Archive::Sound, {1, 2}, "backup icon", env.root());
        makeDatabaseWith(paths.databaseBackupFile(), {1});
        setModifiedSecondsAgo(paths.databaseBackupFile(), 100);
        setModifiedSecondsAgo(paths.exitArchiveFile(), 50);
        const QByteArray planted = readFileBytes(paths.dataArchiveFile());
        const QByteArray copy = readFileBytes(paths.databaseBackupFile());
        EXPECT_EQ(DatabaseCheck::checkArchive(paths.dataArchiveFile()), Verdict::Foreign);

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), SF::ReadyFromBackup);
        // Kept aside as it was, under its dated name; the copy is as it was.
        EXPECT_TRUE(QFileInfo(wd.damagedArchiveKeptAs())
                        .fileName()
                        .contains(QRegularExpression(QStringLiteral("^pravik\\.dat\\.damaged-[0-9]{8}-[0-9]{6}$"))))
            << wd.damagedArchiveKeptAs().toStdString();
        EXPECT_EQ(readFileBytes(wd.damagedArchiveKeptAs()), planted);
        EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), copy);
        EXPECT_EQ(drawsIn(paths.workingDatabase()), (QList<int>{1, 2}));
        ASSERT_NO_FATAL_FAILURE(storeADrawAndExit(wd, paths));
    }
}

TEST(ForeignSchema, ABackupWithAnythingElseIsNeverRestored)
{
    for (const Planting &p : plantings()) {
        SCOPED_TRACE(p.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchive(paths.dataArchiveFile(), Archive::CutOff, {1, 2, 3}, "archive icon", env.root());
        QDir().mkpath(paths.bakDir());
        makePlantedArchive(paths.exitArchiveFile(), {1, 2}, p.statements, env.root());
        makeDatabaseWith(paths.databaseBackupFile(), {1});
        setModifiedSecondsAgo(paths.databaseBackupFile(), 100);
        setModifiedSecondsAgo(paths.exitArchiveFile(), 50);
        const QByteArray copy = readFileBytes(paths.databaseBackupFile());

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), SF::ReadyFromCopy);
        EXPECT_EQ(wd.otherStateKeptAs(), QString());
        EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), copy);
        EXPECT_EQ(drawsIn(paths.workingDatabase()), QList<int>{1});
        EXPECT_EQ(schemaOf(paths.workingDatabase()), schemaOf(QStringLiteral(PRAVIK_DATA_DB)));
        ASSERT_NO_FATAL_FAILURE(storeADrawAndExit(wd, paths));
    }
}

TEST(ForeignSchema, ACopyWithAnythingElseIsNeverUsed)
{
    for (const Planting &p : plantings()) {
        SCOPED_TRACE(p.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        ASSERT_TRUE(QFile::remove(paths.dataArchiveFile()));
        makePlantedDatabase(paths.databaseBackupFile(), {1}, p.statements);
        const QByteArray copy = readFileBytes(paths.databaseBackupFile());

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        EXPECT_EQ(wd.prepareForStart(), SF::Damaged);
        EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), copy);
        EXPECT_FALSE(QFileInfo::exists(paths.workingDatabase()));
    }
}

TEST(ForeignSchema, AnArchiveOfTheEarlierVersionStartsAndIsBroughtUpToDate)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    makePlantedArchive(paths.dataArchiveFile(), {1, 2},
                       {QStringLiteral("DROP INDEX 历史记录_开奖日期"), QStringLiteral("DROP INDEX 历史记录_期号"),
                        QStringLiteral("DROP INDEX 日志表_期号_序号")},
                       env.root());
    const QByteArray archive = readFileBytes(paths.dataArchiveFile());
    WorkingDatabase wd(paths);
    wd.restoreDataArchive();
    ASSERT_EQ(wd.prepareForStart(), SF::Ready);
    // The copy of this start is the archive's database as it was.
    const auto members = archiveMembers(archive);
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), members->first);
    ASSERT_NO_FATAL_FAILURE(storeADrawAndExit(wd, paths));
    const QString unpacked = env.root() + QStringLiteral("/unpacked.db");
    ASSERT_EQ(DataArchive::unpackArchive(paths.dataArchiveFile(), env.root() + QStringLiteral("/unpacked.ico"), unpacked),
              DataArchive::Unpack::Done);
    EXPECT_EQ(schemaOf(unpacked), schemaOf(QStringLiteral(PRAVIK_DATA_DB)));
}

TEST(ForeignSchema, TheExitNeverPacksAWorkingDatabaseWithAnythingElse)
{
    TestEnv env;
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE VIEW 其他 AS SELECT 1"));
    WorkingDatabase::closeDatabase();
    WorkingDatabase wd(env.paths());
    EXPECT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Damaged);
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
}

// PRAGMA trusted_schema of a connection.
qint64 trustedSchema(sqlite3 *handle)
{
    sqlite3_stmt *q = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(handle, "PRAGMA trusted_schema", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        value = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return value;
}

TEST(ForeignSchema, EveryConnectionRunsWithTrustedSchemaOff)
{
    TestEnv env;
    EXPECT_EQ(trustedSchema(Sql::sqliteHandle(Sql::mainDb())), 0);
    {
        // The long write's connection of its own, which a long list takes.
        Sql::exec(Sql::mainDb(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                                                "INSERT INTO 日志表 (期号,序号,号码1,号码2,号码3,号码4,号码5) "
                                                "SELECT 26121301,i,1,2,3,4,5 FROM n")
                                     .arg(LongWrite::kShortListRows + 1));
        DataChanges::working().betListWritten();
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        EXPECT_EQ(write.run([](sqlite3 *handle) { return trustedSchema(handle); }), 0);
    }
    // A connection straight on SQLite, as the checks and the log's end open.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(env.paths().workingDatabase()).constData(), &raw, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    EXPECT_EQ(trustedSchema(raw), 0);
    sqlite3_close(raw);
}

TEST(ForeignSchema, SQLitesEnglishNeverReachesTheUser)
{
    TestEnv env;
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QStringList statements = {
        QStringLiteral("SELECT 用户名 FROM 用户模式"),                                   // no such column
        QStringLiteral("SELECT * FROM 没有的表"),                                         // no such table
        QStringLiteral("SELEC 1"),                                                        // a syntax error
        QStringLiteral("INSERT INTO 用户表 (用户名) VALUES ('临时用户')"),               // a key taken
        QStringLiteral("INSERT INTO 用户表 (用户名) VALUES (NULL)"),                      // NOT NULL
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        try {
            Sql::exec(Sql::mainDb(), sql);
            ADD_FAILURE() << "ran";
        } catch (const DbError &e) {
            EXPECT_FALSE(e.text().isEmpty());
            EXPECT_FALSE(e.text().contains(latin)) << e.text().toStdString();
        }
    }
}

}  // namespace
