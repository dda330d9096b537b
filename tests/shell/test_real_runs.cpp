// Runs of the program in processes of their own, on a data folder of the
// test's: a run killed in the middle of an import; the program itself
// started and ended by the session, which writes only into its data folder;
// an archive damaged between two runs; data folders that are not the user's
// alone, or cannot be written.
#include "DriverFolders.h"
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Folders = DriverFolders;

// The data folder seeded as on the program's first start.
void seed(const Folders &f) { ASSERT_TRUE(f.seed()); }

TEST(RealRuns, ARunKilledDuringAnImportLeavesTheLastExitedStateSound)
{
    // Killed while the import writes (once its batch holds that draw), or once
    // its stop (pressed then) has been said.
    const struct {
        int killAt;
        bool stopped;
    } cases[] = {{300, false}, {6000, false}, {300, true}, {6000, true}};
    for (const auto &[killAt, stopped] : cases) {
        SCOPED_TRACE(killAt);
        SCOPED_TRACE(stopped ? "stopped, then killed" : "killed mid-import");
        Folders f;
        seed(f);
        ASSERT_TRUE(f.drive({QStringLiteral("store"), QStringLiteral("11031501")}).contains(QStringLiteral("exited")));
        const QByteArray lastExit = readFileBytes(f.paths.dataArchiveFile());
        ASSERT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});

        const QString file = f.root.filePath(QStringLiteral("draws.txt"));
        writeFileBytes(file, drawLines(20000, 12000000, "01 02 03 04", 5, 7));

        QStringList args{QStringLiteral("import"), file, QStringLiteral("stored:%1").arg(12000000 + killAt)};
        if (stopped)
            args << QStringLiteral("stop");
        QProcess run;
        ASSERT_TRUE(f.start(run, args));
        const QString out = outputUntil(run, QStringLiteral("importing"));
        ASSERT_TRUE(out.contains(QStringLiteral("importing"))) << out.toStdString();
        run.kill();
        run.waitForFinished();
        if (stopped) {
            EXPECT_TRUE(out.contains(QStringLiteral("message: 导入已停止"))) << out.toStdString();
        } else {
            // What the killed run left: its working database cut off mid-write.
            EXPECT_TRUE(QFile::exists(f.paths.workingDatabase() + QStringLiteral("-journal")));
        }
        EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), lastExit);

        const QString next = f.drive({QStringLiteral("exit")});
        EXPECT_TRUE(next.contains(QStringLiteral("exited"))) << next.toStdString();
        EXPECT_FALSE(next.contains(QStringLiteral("损坏"))) << next.toStdString();
        EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});
        EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
    }
}

// A session end (SIGTERM) during a long import, started as a click starts it:
// the import stops with nothing of it stored, no box is shown, and the window
// leaves through its exit path, which packs the history as it was.
TEST(RealRuns, ASessionEndDuringALongImportStopsItAndTakesTheExitPath)
{
    Folders f;
    seed(f);
    ASSERT_TRUE(f.drive({QStringLiteral("store"), QStringLiteral("11031501")}).contains(QStringLiteral("exited")));
    const QDateTime lastExitTime = QFileInfo(f.paths.dataArchiveFile()).lastModified();

    // Two million lines: far longer than the wait for the stop.
    const QString file = f.root.filePath(QStringLiteral("draws.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QByteArray chunk;
        for (int i = 1; i <= 2000000; ++i) {
            chunk += QByteArray::number(100000000 + i) + " 01 02 03 04 " + QByteArray::number(5 + i % 7).rightJustified(2, '0') +
                     "\r\n";
            if (chunk.size() > (1 << 20)) {
                out.write(chunk);
                chunk.clear();
            }
        }
        out.write(chunk);
    }

    QProcess run;
    ASSERT_TRUE(f.start(run, {QStringLiteral("import-session"), file, QStringLiteral("stored:100020000")}));
    const QString out = endSessionWhileImporting(run);
    ASSERT_TRUE(out.contains(QStringLiteral("importing"))) << out.toStdString();
    ASSERT_NE(run.state(), QProcess::Running);

    // The import returned, stopped; nothing was asked after it, not even the
    // exit's question; the exit path ran.
    const QString afterImport = out.mid(out.indexOf(QStringLiteral("importing")));
    EXPECT_TRUE(afterImport.contains(QStringLiteral("import returned"))) << out.toStdString();
    EXPECT_FALSE(afterImport.contains(QStringLiteral("message:"))) << out.toStdString();
    EXPECT_TRUE(afterImport.contains(QStringLiteral("exited"))) << out.toStdString();
    EXPECT_NE(QFileInfo(f.paths.dataArchiveFile()).lastModified(), lastExitTime) << "the exit packed the run";
    EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
    EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});
}

// The files the build puts beside the program, with their bytes.
QMap<QString, QByteArray> installedFiles()
{
    QMap<QString, QByteArray> files;
    QDirIterator it(QStringLiteral(PRAVIK_BIN_DIR), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(QStringLiteral(PRAVIK_BIN_DIR)).relativeFilePath(path);
        // Only the data files: the programs themselves may be rebuilt meanwhile.
        if (!QFileInfo(path).isExecutable())
            files.insert(name, readFileBytes(path));
    }
    return files;
}

// Every folder under folder (and folder) is 0700, every file 0600.
void expectPrivate(const QString &folder)
{
    EXPECT_EQ(fileMode(folder), 0700) << folder.toStdString();
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_EQ(fileMode(path), QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
    }
}

TEST(RealRuns, APortableRunWritesOnlyIntoItsPrivateDataFolder)
{
    const QMap<QString, QByteArray> installed = installedFiles();
    ASSERT_TRUE(installed.contains(AppPaths::archiveName()));
    Folders f;
    QProcess pravik;
    pravik.setProcessEnvironment(f.env);
    pravik.start(QStringLiteral(PRAVIK_BIN_DIR "/pravik"), {});
    ASSERT_TRUE(pravik.waitForStarted());
    // The copy is refreshed once the start-up is under way (after the session
    // end is watched); then the session ends it.
    const QDeadlineTimer deadline(120000);
    while (!QFile::exists(f.paths.databaseBackupFile()) && pravik.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(f.paths.databaseBackupFile())) << pravik.readAllStandardError().toStdString();
    pravik.terminate();
    ASSERT_TRUE(pravik.waitForFinished(120000));
    EXPECT_EQ(pravik.exitStatus(), QProcess::NormalExit);

    // The session end took the exit path into the data folder...
    EXPECT_EQ(archiveMembers(readFileBytes(f.paths.dataArchiveFile())).has_value(), true);
    EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
    EXPECT_TRUE(QFile::exists(f.paths.templateFile()));
    // ...and left the program's own folder as the build made it.
    EXPECT_EQ(installedFiles(), installed);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(PRAVIK_BIN_DIR "/Bak")));

    // Everything it wrote is the user's alone, and none of it lies in the home folder.
    expectPrivate(f.paths.dataDir());
    expectPrivate(f.paths.tempDir());
    EXPECT_EQ(QDir(f.home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

TEST(RealRuns, ABackupOfItsOwnOutlivesDamageToTheArchive)
{
    for (bool backupKept : {true, false}) {
        SCOPED_TRACE(backupKept ? "the backup kept" : "the backup lost");
        Folders f;
        seed(f);
        ASSERT_TRUE(f.drive({QStringLiteral("store"), QStringLiteral("11031501")}).contains(QStringLiteral("exited")));
        const QByteArray lastExit = readFileBytes(f.paths.dataArchiveFile());
        ASSERT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});

        // The archive cut off in place after the exit (a faulty disk, a
        // program of the user's): its backup is a file of its own.
        ASSERT_TRUE(QFile::resize(f.paths.dataArchiveFile(), lastExit.size() / 2));
        const QByteArray damaged = readFileBytes(f.paths.dataArchiveFile());
        EXPECT_EQ(readFileBytes(f.paths.exitArchiveFile()), lastExit);
        if (!backupKept) {
            ASSERT_TRUE(QFile::remove(f.paths.exitArchiveFile()));
        }

        // The next start says what it restored: the last exit from the
        // backup, else the copy of the start before it (no draws yet).
        const QString out = f.drive({QStringLiteral("exit")});
        const QString restored =
            backupKept ? QStringLiteral("数据文件已损坏，已改用上次退出时保存的备份（Bak 文件夹），数据为上次退出时的状态。")
                       : QStringLiteral("数据文件已损坏，已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。");
        const QStringList aside =
            QDir(f.data).entryList({AppPaths::archiveName() + QStringLiteral(".damaged-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("message: ") + restored + QStringLiteral(" 损坏的数据文件已另存为：") +
                                 f.paths.inDataDir(aside.first())))
            << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("exited")));
        // The damaged archive is kept as it was; the exit wrote a new one
        // beside it, and its backup.
        EXPECT_EQ(readFileBytes(f.paths.inDataDir(aside.first())), damaged);
        const QStringList draws = backupKept ? QStringList{QStringLiteral("11031501")} : QStringList();
        EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), draws);
        EXPECT_EQ(drawsInArchive(f.paths.exitArchiveFile(), f.root.path()), draws);
    }
}

// Every file under root with its bytes and mode, links as what they point at.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        files.insert(path, info.isSymLink() ? info.symLinkTarget().toUtf8()
                                            : QByteArray::number(fileMode(path), 8) + ' ' + readFileBytes(path));
    }
    return files;
}

TEST(RealRuns, ADataFolderOpenToOthersIsClosedAtStart)
{
    Folders f;
    seed(f);
    // What an older build, or the user, left open to everyone.
    QDir().mkpath(f.data + QStringLiteral("/pravik"));
    QDir().mkpath(f.paths.bakDir());
    for (const QString &name : {QStringLiteral("张三.uOrvane"), QStringLiteral("daocuTemp.txt"),
                                QStringLiteral("pravik/pravik.conf"), QStringLiteral("Bak/pravik.dat.old")})
        writeFileBytes(f.paths.inDataDir(name), "x");
    for (const QString &name : {QStringLiteral("张三.uOrvane"), QStringLiteral("daocuTemp.txt"),
                                QStringLiteral("pravik/pravik.conf"), QStringLiteral("Bak/pravik.dat.old"),
                                AppPaths::templateName(), AppPaths::archiveName()})
        QFile::setPermissions(f.paths.inDataDir(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                              QFile::ReadOther | QFile::WriteOther);
    for (const QString &dir : {f.data, f.data + QStringLiteral("/pravik"), f.paths.bakDir()})
        ::chmod(QFile::encodeName(dir).constData(), 0777);

    const QString out = f.drive({QStringLiteral("store"), QStringLiteral("11031501")});
    EXPECT_TRUE(out.contains(QStringLiteral("exited"))) << out.toStdString();
    expectPrivate(f.data);
}

TEST(RealRuns, ADataFolderThatIsNotTheUsersAloneIsRefusedAtStart)
{
    struct Case {
        const char *what;
        std::function<QString(Folders &)> make;  // makes the folder, returns the refusal
        bool needsRoot;
    } cases[] = {
        {"a folder of another user",
         [](Folders &f) {
             seed(f);
             giveToNobody(f.data);
             return QStringLiteral("数据文件夹不安全（是链接或属于其他用户），拒绝使用：") + f.data;
         },
         true},
        {"a link to a folder elsewhere",
         [](Folders &f) {
             const QString real = f.root.filePath(QStringLiteral("real"));
             QDir().mkpath(real);
             QFile::link(real, f.data);
             seed(f);
             return QStringLiteral("数据文件夹不安全（是链接或属于其他用户），拒绝使用：") + f.data;
         },
         false},
        {"Bak/ a link to a folder elsewhere",
         [](Folders &f) {
             seed(f);
             QDir().mkpath(f.root.filePath(QStringLiteral("real")));
             QFile::link(f.root.filePath(QStringLiteral("real")), f.paths.bakDir());
             return QStringLiteral("备份文件夹不安全（是链接或属于其他用户），拒绝使用：") + f.paths.bakDir();
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            // Only root can give a folder to another user.
            std::printf("skipped: %s\n", c.what);
            continue;
        }
        Folders f;
        const QString refusal = c.make(f);
        ::chmod(QFile::encodeName(f.root.filePath(QStringLiteral("real"))).constData(), 0755);
        const QMap<QString, QByteArray> before = snapshot(f.root.path());
        const QString out = f.drive({QStringLiteral("exit")}, 1);
        EXPECT_TRUE(out.contains(QStringLiteral("message: ") + refusal)) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("started")));
        // Nothing was written, nothing opened up or closed.
        EXPECT_EQ(snapshot(f.root.path()), before);
    }
}

// A session end (SIGTERM) while the download waits for a server that took
// the request and never answers: the wait ends at once, not after the page's
// 120 seconds; no box is shown, nothing of the page is stored, and the run
// leaves through its exit path.
TEST(RealRuns, ASessionEndDuringADownloadEndsItAtOnceThroughTheExitPath)
{
    Folders f;
    seed(f);
    for (const char *proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        f.env.remove(QString::fromLatin1(proxy));
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The type in use of a first start is the first shipped one, 山东11选5.
    QDir().mkpath(QFileInfo(f.paths.settingsFile()).path());
    writeFileBytes(f.paths.settingsFile(),
                   "[Results]\nshandong=http://127.0.0.1:" + QByteArray::number(silent.serverPort()) +
                       "/?op=dcjb&num=100\n");

    QProcess run;
    ASSERT_TRUE(f.start(run, {QStringLiteral("download"), QStringLiteral("11031501")}));
    ASSERT_TRUE(silent.waitForNewConnection(120000)) << run.readAllStandardOutput().toStdString();
    QTcpSocket *request = silent.nextPendingConnection();
    QByteArray asked;
    while (!asked.contains("\r\n\r\n") && request->waitForReadyRead(180000))
        asked += request->readAll();
    ASSERT_TRUE(asked.startsWith("GET /?op=dcjb&num=100 ")) << asked.toStdString();

    // The page's own wait would last 120 s.
    run.terminate();
    const bool ended = run.waitForFinished(180000);
    if (!ended) {
        run.kill();
        run.waitForFinished();
    }
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    ASSERT_TRUE(ended) << "the session end waited for the page: " << out.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    const qsizetype downloading = out.indexOf(QStringLiteral("downloading"));
    ASSERT_GE(downloading, 0) << out.toStdString();
    EXPECT_FALSE(out.mid(downloading).contains(QStringLiteral("message:"))) << "a box after the session end: "
                                                                           << out.toStdString();
    EXPECT_TRUE(out.mid(downloading).contains(QStringLiteral("exited"))) << out.toStdString();
    // The exit path packed the run: the typed draw is there, nothing of the page.
    EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});
    EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
}

TEST(RealRuns, ADataFolderThatCannotBeWrittenIsSaidAtStart)
{
    Folders f;
    seed(f);
    ASSERT_TRUE(f.drive({QStringLiteral("store"), QStringLiteral("11031501")}).contains(QStringLiteral("exited")));
    const QByteArray archive = readFileBytes(f.paths.dataArchiveFile());
    // Root writes into any folder.
    const std::function<void()> asNobody = f.asPlainUser();
    ::chmod(QFile::encodeName(f.data).constData(), 0500);
    const QString out = f.drive({QStringLiteral("store"), QStringLiteral("11031502")}, 0, asNobody);
    ::chmod(QFile::encodeName(f.data).constData(), 0700);

    const QString said = QStringLiteral("message: 数据文件夹无法写入，本次运行的修改将无法保存！ ") + f.data;
    ASSERT_TRUE(out.contains(said)) << out.toStdString();
    EXPECT_LT(out.indexOf(said), out.indexOf(QStringLiteral("started")));
    EXPECT_TRUE(out.contains(QStringLiteral("message: 保存数据失败，本次运行的修改未能写入数据文件！"))) << out.toStdString();
    EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), archive);
}

}  // namespace
