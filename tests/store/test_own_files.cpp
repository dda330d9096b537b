// The files the programs keep of their own. A data folder deeper than
// SQLite's own paths reach starts and exits as any other; a link, a FIFO or
// any other kind of file where one of them lies is never followed and never
// blocks: it is replaced, passed over with a note or refused, as its part
// needs; the database copy of the start reaches the disk as the exit's files
// do.
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/Errors.h"
#include "store/ResultsSites.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Verdict = DatabaseCheck::Verdict;
using SF = WorkingDatabase::StartFiles;

// A folder under root whose path is at least bytes long (in the file
// system's encoding), made of Chinese names.
QString deepFolder(const QString &root, int bytes)
{
    QString path = root;
    while (QFile::encodeName(path).size() < bytes)
        path += QStringLiteral("/彩票数据文件夹里面的一层子文件夹");
    return path;
}

bool isFifo(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool isRegularFile(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void makeFifo(const QString &path)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// A start and an exit as the program makes them, on the files alone.
SF startAndExit(const AppPaths &paths, WorkingDatabase::ExitFiles *exit = nullptr)
{
    WorkingDatabase wd(paths);
    wd.restoreDataArchive();
    const SF started = wd.prepareForStart();
    wd.setJetMaxLocksPerFile(143165576);
    wd.openDatabase();
    WorkingDatabase::closeDatabase();
    const WorkingDatabase::ExitFiles saved = wd.saveAtExit();
    if (exit)
        *exit = saved;
    return started;
}

TEST(LongDataFolder, ASoundArchiveStartsAndExitsHoweverDeepTheFolderLies)
{
    // About 165 Chinese characters were enough to be taken for damage; the
    // system takes paths of up to 4096 bytes.
    for (const int bytes : {520, 700, 3600}) {
        SCOPED_TRACE(bytes);
        QTemporaryDir root;
        const QString data = deepFolder(root.path(), bytes);
        ASSERT_TRUE(QDir().mkpath(data));
        const AppPaths paths(data, root.filePath(QStringLiteral("temp")), QStringLiteral(PRAVIK_BIN_DIR));
        AppPaths::ensurePrivateDir(paths.tempDir());
        paths.prepareDataDir();
        ASSERT_TRUE(QFile::exists(paths.dataArchiveFile()));
        EXPECT_EQ(DatabaseCheck::checkArchive(paths.dataArchiveFile()), Verdict::Sound);

        WorkingDatabase::ExitFiles saved{};
        EXPECT_EQ(startAndExit(paths, &saved), SF::Ready);
        EXPECT_EQ(saved, WorkingDatabase::ExitFiles::Saved);
        EXPECT_EQ(DatabaseCheck::checkFile(paths.databaseBackupFile()), Verdict::Sound);
        EXPECT_EQ(DatabaseCheck::checkArchive(paths.exitArchiveFile()), Verdict::Sound);
        EXPECT_EQ(DatabaseCheck::checkArchive(paths.dataArchiveFile()), Verdict::Sound);

        // The condition files there are written (with their journals) as
        // anywhere else.
        const QString name = QStringLiteral("deep-template");
        {
            QSqlDatabase db = WorkingDatabase::openFile(name, paths.templateFile(), false);
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("CREATE TABLE 深处 (x INTEGER)"))) << q.lastError().text().toStdString();
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO 深处 VALUES (1)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        EXPECT_EQ(DatabaseCheck::checkFile(paths.templateFile()), Verdict::Sound);
        EXPECT_FALSE(QFile::exists(paths.templateFile() + QStringLiteral("-journal")));
    }
}

TEST(DatabaseCheckVerdict, WhatCannotBeOpenedIsNotCalledDamage)
{
    TestEnv env(false);
    const QString dir = env.root();
    const QString db = dir + QStringLiteral("/sound.db");
    ASSERT_TRUE(QFile::copy(env.paths().templateFile(), db));
    const QString junk = dir + QStringLiteral("/junk.db");
    writeFileBytes(junk, QByteArray(8192, 'x'));
    const QString fifo = dir + QStringLiteral("/fifo.db");
    makeFifo(fifo);
    const QString link = dir + QStringLiteral("/link.db");
    ASSERT_TRUE(QFile::link(db, link));
    struct Case {
        const char *what;
        QString path;
        Verdict file, archive;
    } cases[] = {
        {"a sound database", db, Verdict::Sound, Verdict::Damaged},
        {"the shipped archive", env.paths().dataArchiveFile(), Verdict::Damaged, Verdict::Sound},
        {"no database", junk, Verdict::Damaged, Verdict::Damaged},
        {"a FIFO: looked at, never waited on", fifo, Verdict::Damaged, Verdict::Damaged},
        {"a link: never followed", link, Verdict::Damaged, Verdict::Damaged},
        {"nothing there", dir + QStringLiteral("/none.db"), Verdict::Missing, Verdict::Missing},
        {"a name longer than the system takes: not reached, not judged", dir + QLatin1Char('/') + QString(300, u'x'),
         Verdict::CannotOpen, Verdict::CannotOpen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DatabaseCheck::checkFile(c.path), c.file);
        EXPECT_EQ(DatabaseCheck::checkArchive(c.path), c.archive);
    }
    if (::geteuid() == 0)
        return;  // root reads a file without the read right
    ::chmod(QFile::encodeName(db).constData(), 0);
    EXPECT_EQ(DatabaseCheck::checkFile(db), Verdict::CannotOpen);
    ::chmod(QFile::encodeName(env.paths().dataArchiveFile()).constData(), 0);
    EXPECT_EQ(DatabaseCheck::checkArchive(env.paths().dataArchiveFile()), Verdict::CannotOpen);
    ::chmod(QFile::encodeName(env.paths().dataArchiveFile()).constData(), 0600);
}

TEST(OwnFiles, TheLockLimitIsWrittenOverALinkNeverThroughIt)
{
    TestEnv env(false);
    const WorkingDatabase wd(env.paths());
    const QString elsewhere = env.root() + QStringLiteral("/elsewhere.conf");
    const QByteArray theirs = "[Mine]\nkept=1\n";
    writeFileBytes(elsewhere, theirs);
    ::chmod(QFile::encodeName(elsewhere).constData(), 0644);
    ASSERT_TRUE(QDir().mkpath(env.paths().settingsDir()));
    ASSERT_TRUE(QFile::link(elsewhere, wd.lockLimitSettingsFile()));

    EXPECT_TRUE(wd.setJetMaxLocksPerFile(143165576));
    EXPECT_EQ(readFileBytes(elsewhere), theirs);
    EXPECT_EQ(fileMode(elsewhere), 0644);
    ASSERT_TRUE(isRegularFile(wd.lockLimitSettingsFile()));
    EXPECT_EQ(fileMode(wd.lockLimitSettingsFile()), 0600);
    EXPECT_EQ(readFileBytes(wd.lockLimitSettingsFile()), QByteArray("[Engine]\nMaxLocksPerFile=143165576\n"));
}

// A FIFO where each file of the programs' own lies, in a data folder that a
// first start and exit filled: the next start and exit end, and what lay
// there is replaced, passed over with a note, or taken for a broken archive.
TEST(OwnFiles, AFifoInPlaceOfAFileOfTheProgramsNeverBlocks)
{
    struct Case {
        const char *what;
        std::function<QString(const AppPaths &)> file;
        SF started;
        const char *note;      // the start of the note the start gives; null: none
        bool replaced;         // a regular file lies there after the exit
    } cases[] = {
        {"the archive: a broken one, the backup of the last exit takes its place",
         [](const AppPaths &p) { return p.dataArchiveFile(); }, SF::ReadyFromBackup, nullptr, true},
        {"the backup in Bak/", [](const AppPaths &p) { return p.exitArchiveFile(); }, SF::Ready, nullptr, true},
        {"the database copy", [](const AppPaths &p) { return p.databaseBackupFile(); }, SF::Ready, nullptr, true},
        {"the lock limit's file", [](const AppPaths &p) { return p.lockLimitFile(); }, SF::Ready,
         "设置文件无法使用，已移除，程序会重新写入：", true},
        {"Qt's own settings", [](const AppPaths &p) { return p.qtSettingsFile(); }, SF::Ready,
         "设置文件无法使用，已移除，程序会重新写入：", false},
        {"the settings file the user edits", [](const AppPaths &p) { return p.settingsFile(); }, SF::Ready,
         "设置文件无法读取，已忽略：", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        paths.prepareDataDir();
        ASSERT_EQ(startAndExit(paths), SF::Ready);
        const QString file = c.file(paths);
        makeFifo(file);

        const QStringList notes = paths.prepareDataDir();
        if (c.note) {
            ASSERT_EQ(notes.size(), 1) << notes.join(u'|').toStdString();
            EXPECT_TRUE(notes.first().startsWith(QString::fromUtf8(c.note) + file)) << notes.first().toStdString();
            EXPECT_TRUE(notes.first().contains(QStringLiteral("这是一个管道，不是普通文件"))) << notes.first().toStdString();
        } else {
            EXPECT_TRUE(notes.isEmpty()) << notes.join(u'|').toStdString();
        }
        WorkingDatabase::ExitFiles saved{};
        EXPECT_EQ(startAndExit(paths, &saved), c.started);
        EXPECT_EQ(saved, WorkingDatabase::ExitFiles::Saved);
        EXPECT_EQ(isRegularFile(file), c.replaced);
        EXPECT_EQ(DatabaseCheck::checkArchive(paths.dataArchiveFile()), Verdict::Sound);
        EXPECT_EQ(DatabaseCheck::checkArchive(paths.exitArchiveFile()), Verdict::Sound);
        EXPECT_EQ(DatabaseCheck::checkFile(paths.databaseBackupFile()), Verdict::Sound);
    }
}

TEST(OwnFiles, QtsOwnSettingsFileIsTheOneTheStartLooksAt)
{
    // The program keeps Qt's settings (the file dialog's) in the data folder.
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, paths.dataDir());
    const auto restore = qScopeGuard([] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(), paths.qtSettingsFile());
}

TEST(OwnFiles, AFifoAsTheSettingsFileIsPassedOverWhenAnAddressIsAsked)
{
    TestEnv env(false);
    makeFifo(env.paths().settingsFile());
    const ResultsSites sites(env.paths().settingsFile());
    EXPECT_EQ(sites.siteAddress(), QString());
    EXPECT_EQ(sites.unreadText(), QStringLiteral("设置文件无法读取，已忽略：") + env.paths().settingsFile() +
                                      QStringLiteral("\r\n原因：这是一个管道，不是普通文件。\r\n\r\n"
                                                     "请把它换成一个属于你自己、可以读取的普通文件。"));
    EXPECT_TRUE(isFifo(env.paths().settingsFile()));
}

// A settings file past 1 MB is refused by its size before anything of it is
// read, at the start and at every look for an address, whatever address it
// holds: no look at it holds the window for long. One of 1 MB is read.
TEST(OwnFiles, ASettingsFilePastOneMegabyteIsRefusedByItsSize)
{
    const QByteArray site = "[Links]\nsite=https://pravik.lan/\n";
    const struct {
        const char *what;
        QByteArray text;
        const char *size;  // as the refusal says it; null: read
    } cases[] = {
        {"a site of 15,000,000 characters", "[Links]\nsite=" + QByteArray(15000000, 'a') + "\n", "14.3 MB"},
        {"a usable site, then 1 MB of notes", site + ';' + QByteArray(1 << 20, 'x') + '\n', "1,048,611 字节"},
        {"a usable site in a file of 1 MB", site + ';' + QByteArray((1 << 20) - site.size() - 2, 'x') + '\n', nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        QDir().mkpath(paths.settingsDir());
        writeFileBytes(paths.settingsFile(), c.text);
        const ResultsSites sites(paths.settingsFile());
        if (!c.size) {
            EXPECT_TRUE(paths.prepareDataDir().isEmpty());
            EXPECT_EQ(sites.fileProblem(), QString());
            EXPECT_EQ(sites.unreadText(), QString());
            EXPECT_EQ(sites.siteAddress(), QStringLiteral("https://pravik.lan/"));
            continue;
        }
        // Just past the limit, the sizes are said in bytes.
        const bool near = QByteArray(c.size).endsWith("字节");
        const QString refused = QStringLiteral("设置文件无法读取，已忽略：%1\r\n原因：文件太大（%2），超过了程序能处理的大小（%3）。")
                                    .arg(paths.settingsFile(), QString::fromUtf8(c.size),
                                         near ? QStringLiteral("1,048,576 字节") : QStringLiteral("1.0 MB"));
        EXPECT_EQ(paths.prepareDataDir(), QStringList{refused});
        EXPECT_EQ(sites.siteAddress(), QString());
        EXPECT_EQ(sites.fileProblem(), refused);
        EXPECT_EQ(sites.unreadText(), refused + QStringLiteral("\r\n\r\n请删去其中多余的内容，使它不超过 1 MB（几个网址只需几百字节）。"));
        EXPECT_EQ(readFileBytes(paths.settingsFile()), c.text) << "the user's file stays as it is";
    }
}

TEST(OwnFiles, ASettingsFileThatIsALinkOrAnotherUsersIsRefused)
{
    const QString refused = QStringLiteral("设置文件夹不安全（是链接或属于其他用户），拒绝使用：");
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "another user's file" : "a link to a folder elsewhere");
        if (foreign && ::geteuid() != 0)
            continue;  // only root can give a file to another user
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        const QString elsewhere = env.root() + QStringLiteral("/elsewhere");
        QDir().mkpath(elsewhere);
        const QByteArray text = "[Links]\nsite=https://elsewhere.example/\n";
        writeFileBytes(elsewhere + QStringLiteral("/pravik.conf"), text);
        QDir().mkpath(paths.settingsDir());
        if (foreign) {
            writeFileBytes(paths.settingsFile(), text);
            ASSERT_EQ(::chown(QFile::encodeName(paths.settingsFile()).constData(), 65534, 65534), 0);
        } else {
            ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/pravik.conf"), paths.settingsFile()));
        }
        try {
            paths.prepareDataDir();
            ADD_FAILURE() << "the settings file was taken";
        } catch (const AppError &e) {
            EXPECT_EQ(e.text(), refused + paths.settingsFile());
        }
        // One put there while the program runs holds no address either.
        const ResultsSites sites(paths.settingsFile());
        EXPECT_EQ(sites.siteAddress(), QString());
        EXPECT_TRUE(sites.unreadText().startsWith(refused + paths.settingsFile())) << sites.unreadText().toStdString();
        EXPECT_EQ(readFileBytes(elsewhere + QStringLiteral("/pravik.conf")), text);
    }
}

TEST(StartFlush, TheCopyOfTheStartReachesTheDiskBeforeItsFolderIsFlushed)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    ASSERT_EQ(startAndExit(paths), SF::Ready);
    // Every flush in its order: "data <file>" or "folder <dir>", with what
    // the copy held at the folder's.
    QStringList flushes;
    QByteArray copyAtFolderFlush;
    DataArchive::setFileSync([&](int fd, const QString &path) {
        flushes << QStringLiteral("data ") + path;
        return ::fdatasync(fd) == 0;
    });
    DataArchive::setFolderSync([&](const QString &dir) {
        flushes << QStringLiteral("folder ") + dir;
        if (dir == paths.dataDir())
            copyAtFolderFlush = readFileBytes(paths.databaseBackupFile());
        return true;
    });
    const auto restore = qScopeGuard([] {
        DataArchive::setFileSync(nullptr);
        DataArchive::setFolderSync(nullptr);
    });

    WorkingDatabase wd(paths);
    wd.restoreDataArchive();
    const QByteArray working = readFileBytes(paths.workingDatabase());
    ASSERT_EQ(wd.prepareForStart(), SF::Ready);
    EXPECT_EQ(flushes, (QStringList{QStringLiteral("data ") + paths.databaseBackupFile() + QStringLiteral(".part"),
                                    QStringLiteral("folder ") + paths.dataDir()}));
    // The copy holds the database as the start found it, before the compaction.
    EXPECT_EQ(copyAtFolderFlush, working);
    EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), working);
}

TEST(PrivateFolder, OnlyTheProgramsFilesAreTightenedNotWhatElseTheFolderHolds)
{
    // A data folder that holds other things (a home folder, a shared
    // project): its folders and the user's files keep their rights.
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")));
    const QString data = paths.dataDir();
    QDir().mkpath(paths.settingsDir());
    QDir().mkpath(paths.bakDir());
    QDir().mkpath(data + QStringLiteral("/project/src"));
    QDir().mkpath(data + QStringLiteral("/pravik/sub"));
    struct File {
        QString path;
        mode_t before, after;
    } files[] = {
        {paths.dataArchiveFile(), 0644, 0600},
        {paths.dataArchiveFile() + QStringLiteral(".damaged-20260101-120000"), 0644, 0600},
        {paths.databaseBackupFile(), 0664, 0600},
        {paths.templateFile(), 0444, 0400},
        {data + QStringLiteral("/张三.uOrvane"), 0666, 0600},
        {data + QStringLiteral("/daocuTemp.txt"), 0644, 0600},
        {data + QStringLiteral("/Dunmarsk.ini"), 0644, 0600},
        {paths.qtSettingsFile(), 0644, 0600},
        {paths.settingsFile(), 0644, 0600},
        {paths.lockLimitFile(), 0640, 0600},
        {paths.exitArchiveFile(), 0640, 0600},
        {data + QStringLiteral("/notes.txt"), 0644, 0644},
        {data + QStringLiteral("/shared.sh"), 0775, 0775},
        {data + QStringLiteral("/project/src/main.cpp"), 0644, 0644},
        {data + QStringLiteral("/pravik/sub/deeper.txt"), 0644, 0644},
    };
    for (const File &f : files) {
        writeFileBytes(f.path, "x");
        ::chmod(QFile::encodeName(f.path).constData(), f.before);
    }
    struct Folder {
        QString path;
        mode_t before, after;
    } folders[] = {
        {data, 0777, 0700},
        {paths.bakDir(), 0755, 0700},
        {paths.settingsDir(), 0775, 0700},
        {data + QStringLiteral("/project"), 0775, 0775},
        {data + QStringLiteral("/project/src"), 0755, 0755},
        {data + QStringLiteral("/pravik/sub"), 0755, 0755},
    };
    for (const Folder &d : folders)
        ::chmod(QFile::encodeName(d.path).constData(), d.before);

    paths.prepareDataDir();
    for (const File &f : files)
        EXPECT_EQ(fileMode(f.path), int(f.after)) << f.path.toStdString();
    for (const Folder &d : folders)
        EXPECT_EQ(fileMode(d.path), int(d.after)) << d.path.toStdString();
}

}  // namespace
