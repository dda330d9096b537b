// The session's end (SIGTERM, as a logout sends it) at the wrong moments, in
// programs of their own: anywhere in the start of the real program, while a
// box or a dialog of a long operation waits for its answer, and at the exit
// of a user whose condition file is in a bad way. Every time the program
// ends on its own, through its exit path, without a box.
#include "DriverFolders.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// A guard, far beyond what any load makes of a run that ends: a run that
// waits on a box never ends.
constexpr int kEndWaitMs = 180000;

QString sessionDriver() { return QCoreApplication::applicationDirPath() + QStringLiteral("/session_end_driver"); }

// Copies the files under from into to.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
}

// Ends a run that would not end, and says whether it had ended by itself.
bool endedWithin(QProcess &run, int ms)
{
    if (run.waitForFinished(ms))
        return true;
    run.kill();
    run.waitForFinished();
    return false;
}

// A data folder the program has run in once (single-user mode chosen, one
// draw stored), so that its start runs through to the event loop.
void prepare(DriverFolders &f)
{
    ASSERT_TRUE(f.seed());
    ASSERT_TRUE(f.drive({QStringLiteral("store"), QStringLiteral("11031501")}).contains(QStringLiteral("exited")));
}

// Whether the process has its own handler for signal: the caught-signal mask
// of /proc (SigCgt), read once the process runs the program itself (its
// name there is the program's: before the exec it is still the test's copy).
bool catches(qint64 pid, const QByteArray &program, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    bool named = false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Name:"))
            named = line.mid(5).trimmed() == program;
        if (named && line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

TEST(SessionEndReal, ASignalAnywhereInTheStartEndsTheProgramCleanly)
{
    // One folder run in once, another freshly seeded (its start ends in the
    // first-run window); each run gets a copy, and the signal comes at a
    // different moment of the start, every one after the program watches
    // for it: each run ends through its own exit, never by the signal.
    DriverFolders ran;
    prepare(ran);
    DriverFolders fresh;
    ASSERT_TRUE(fresh.seed());
    const QByteArray ranArchive = readFileBytes(ran.paths.dataArchiveFile());
    const QByteArray freshArchive = readFileBytes(fresh.paths.dataArchiveFile());

    struct Run {
        std::unique_ptr<DriverFolders> folders = std::make_unique<DriverFolders>();
        QProcess process;
        int delayMs = 0;
        bool ranBefore = false;
        bool watching = false;
        QElapsedTimer since;  // from the moment the handler was seen
    };
    // From the handler on, the moments are spread over the start that
    // follows: the application object, the window, the files, the boxes.
    const int delays[] = {0, 1, 3, 6, 10, 20, 35, 50, 80, 120, 170, 240, 320, 450, 650, 1000};
    std::vector<std::unique_ptr<Run>> runs;
    for (const int delay : delays) {
        for (const bool ranBefore : {true, false}) {
            auto run = std::make_unique<Run>();
            run->delayMs = delay;
            run->ranBefore = ranBefore;
            copyFolder(ranBefore ? ran.data : fresh.data, run->folders->data);
            runs.push_back(std::move(run));
        }
    }
    // All at once, each with its own folders: the signals fall at many
    // points of the start.
    for (auto &r : runs) {
        r->process.setProcessEnvironment(r->folders->env);
        r->process.start(QStringLiteral(PRAVIK_BIN_DIR "/pravik"), {});
        ASSERT_TRUE(r->process.waitForStarted());
    }
    // The loop waits on the programs' states; the guard only ends a start
    // that never comes to watch.
    const QDeadlineTimer guard(kEndWaitMs);
    for (int sent = 0; sent < int(runs.size());) {
        for (auto &r : runs) {
            if (r->delayMs < 0)
                continue;
            if (!r->watching && catches(r->process.processId(), "pravik", SIGTERM)) {
                r->watching = true;
                r->since.start();
            }
            if (r->watching && r->since.elapsed() >= r->delayMs) {
                r->process.terminate();
                r->delayMs = -1;
                ++sent;
            }
            if (r->delayMs >= 0 && r->process.state() != QProcess::Running) {
                ADD_FAILURE() << "ended before it watched for the signal: "
                              << r->process.readAllStandardError().toStdString();
                r->delayMs = -1;
                ++sent;
            }
        }
        ASSERT_FALSE(guard.hasExpired()) << "a start never watched for the signal";
        QThread::usleep(200);
    }
    int clean = 0;
    for (auto &r : runs) {
        SCOPED_TRACE(r->ranBefore ? "a folder run in before" : "a fresh folder");
        const bool ended = endedWithin(r->process, kEndWaitMs);
        const QString err = QString::fromUtf8(r->process.readAllStandardError());
        ASSERT_TRUE(ended) << "still running after the session end: " << err.toStdString();
        EXPECT_EQ(r->process.exitStatus(), QProcess::NormalExit) << "ended by the signal: " << err.toStdString();
        EXPECT_EQ(r->process.exitCode(), 0) << err.toStdString();
        // The archive is sound, with the run's draws; the exit path, when it
        // got as far as the files, left its backup equal to it.
        const QString archive = r->folders->paths.dataArchiveFile();
        const QByteArray before = r->ranBefore ? ranArchive : freshArchive;
        const QStringList draws = r->ranBefore ? QStringList{QStringLiteral("11031501")} : QStringList();
        EXPECT_EQ(drawsInArchive(archive, r->folders->root.path()), draws);
        if (readFileBytes(archive) != before) {
            EXPECT_EQ(readFileBytes(archive), readFileBytes(r->folders->paths.exitArchiveFile()));
        }
        if (r->process.exitStatus() == QProcess::NormalExit && r->process.exitCode() == 0)
            ++clean;
    }
    std::cout << clean << " of " << runs.size() << " runs ended through the exit path\n";
    EXPECT_EQ(clean, int(runs.size()));
}

// The program's own files of a data folder run in once, and a draw file of
// 50 draws and a bet file of 30 bets beside it.
struct BoxRun {
    std::unique_ptr<DriverFolders> folders = std::make_unique<DriverFolders>();
    QProcess process;
    QString out;
    const char *name = nullptr;
};

TEST(SessionEndReal, ASessionEndClosesTheOpenBoxOrDialogAndTakesTheExitPath)
{
    DriverFolders ran;
    prepare(ran);
    const QString drawFile = ran.root.filePath(QStringLiteral("draws.txt"));
    writeFileBytes(drawFile, drawLines(50, 12000000, "01 02 03 04", 5, 7));
    const QString betFile = ran.root.filePath(QStringLiteral("bets.txt"));
    {
        QByteArray bets;
        for (int i = 0; i < 30; ++i)
            bets += "01 02 03 04 " + QByteArray::number(5 + i % 7).rightJustified(2, '0') + "\r\n";
        writeFileBytes(betFile, bets);
    }

    const struct Case {
        const char *name;
        int draws;  // in the archive the exit wrote
        int bets;
    } cases[] = {
        {"draw-file", 1, 0},   {"draw-clear", 1, 0}, {"draw-done", 51, 0}, {"bet-file", 1, 0},
        {"bet-options", 1, 0}, {"bet-keep", 1, 30},  {"bet-delete", 1, 0}, {"bet-check", 1, 0},
        {"help-box", 1, 0},    {"exit-question", 1, 0},
    };
    std::vector<std::unique_ptr<BoxRun>> runs;
    for (const Case &c : cases) {
        auto run = std::make_unique<BoxRun>();
        run->name = c.name;
        copyFolder(ran.data, run->folders->data);
        run->process.setProcessEnvironment(run->folders->env);
        run->process.start(sessionDriver(), {QString::fromLatin1(c.name), drawFile, betFile});
        ASSERT_TRUE(run->process.waitForStarted());
        runs.push_back(std::move(run));
    }
    // One wait for all of them: a run that never gets to its box is not
    // waited for case by case.
    const QDeadlineTimer deadline(kEndWaitMs);
    for (bool waiting = true; waiting && !deadline.hasExpired();) {
        waiting = false;
        for (auto &r : runs) {
            r->out += QString::fromUtf8(r->process.readAllStandardOutput());
            if (!r->out.contains(QStringLiteral("open: ")) && r->process.state() == QProcess::Running) {
                waiting = true;
                r->process.waitForReadyRead(20);
            }
        }
    }
    for (auto &r : runs) {
        EXPECT_TRUE(r->out.contains(QStringLiteral("open: ") + QString::fromLatin1(r->name)))
            << r->name << ": " << r->out.toStdString() << r->process.readAllStandardError().toStdString();
    }
    for (auto &r : runs)
        r->process.terminate();
    for (size_t i = 0; i < runs.size(); ++i) {
        BoxRun &r = *runs[i];
        SCOPED_TRACE(r.name);
        const bool ended = endedWithin(r.process, kEndWaitMs);
        r.out += QString::fromUtf8(r.process.readAllStandardOutput());
        ASSERT_TRUE(ended) << "the open box held the session end: " << r.out.toStdString();
        EXPECT_EQ(r.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(r.process.exitCode(), 0) << r.process.readAllStandardError().toStdString();
        // The click came back, nothing more was asked, and the exit path packed.
        const QString after = r.out.mid(r.out.indexOf(QStringLiteral("open: ")));
        EXPECT_TRUE(after.contains(QStringLiteral("clicks returned"))) << r.out.toStdString();
        EXPECT_FALSE(after.contains(QStringLiteral("box: "))) << r.out.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("exited"))) << r.out.toStdString();
        const DriverFolders &f = *r.folders;
        EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
        // What was asked is not done; what was done before the box stays.
        EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()).size(), cases[i].draws);
        EXPECT_EQ(queryInArchive(f.paths.dataArchiveFile(), f.root.path(), QStringLiteral("SELECT count(*) FROM 日志表")),
                  QStringList{QString::number(cases[i].bets)});
    }
}

// The multi-user exit: a user file that did not load at the login is never
// written over; one that cannot be written at a session end is noted and the
// exit goes on to pack the run.
TEST(SessionEndReal, AUserFileThatDidNotLoadIsKept)
{
    DriverFolders f;
    ASSERT_TRUE(f.seed());
    ASSERT_TRUE(f.drive({QStringLiteral("login"), QStringLiteral("alice")}).contains(QStringLiteral("exited")));
    const QString file = f.paths.inDataDir(QStringLiteral("alice.uOrvane"));
    ASSERT_TRUE(QFile::exists(file));

    struct Fault {
        const char *what;
        std::function<bool()> apply;  // false: it cannot be made here
        QString said;
    };
    const Fault faults[] = {
        {"a damaged file",
         [&] {
             writeFileBytes(file, "what is left of alice's conditions");
             return true;
         },
         QStringLiteral("message: 用户文件丢失或损坏,无法打开！ 本次登录的条件设置不会保存到该用户文件，文件保持原样。")},
        // Root reads any file.
        {"a file without read permission",
         [&] {
             writeFileBytes(file, "alice's own conditions");
             return ::geteuid() != 0 && QFile::setPermissions(file, QFileDevice::Permissions());
         },
         QStringLiteral("本次登录的条件设置不会保存到该用户文件，文件保持原样。")},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.what);
        if (!fault.apply())
            continue;
        const QFile::Permissions mode = QFileInfo(file).permissions();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray kept = readFileBytes(file);
        QFile::setPermissions(file, mode);

        const QString out = f.drive({QStringLiteral("login"), QStringLiteral("alice")});
        EXPECT_TRUE(out.contains(fault.said)) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("exited"))) << out.toStdString();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFileBytes(file), kept);
    }
}

TEST(SessionEndReal, AUserFileThatCannotBeSavedAtASessionEndIsNotedAndTheRunPacked)
{
    DriverFolders f;
    ASSERT_TRUE(f.seed());
    ASSERT_TRUE(f.drive({QStringLiteral("login"), QStringLiteral("bob")}).contains(QStringLiteral("exited")));
    const QString file = f.paths.inDataDir(QStringLiteral("bob.uOrvane"));
    ASSERT_TRUE(QFile::exists(file));

    QProcess run;
    ASSERT_TRUE(f.start(run, {QStringLiteral("login"), QStringLiteral("bob"), QStringLiteral("11031501")}));
    QString out = outputUntil(run, QStringLiteral("waiting"));
    ASSERT_TRUE(out.contains(QStringLiteral("waiting"))) << out.toStdString();
    // Something in the file's place that no file replaces.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    run.terminate();
    ASSERT_TRUE(endedWithin(run, kEndWaitMs));
    out += QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << err.toStdString();

    const QString after = out.mid(out.indexOf(QStringLiteral("waiting")));
    EXPECT_FALSE(after.contains(QStringLiteral("message:"))) << "asked at the session end: " << out.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("exited"))) << out.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("用户条件文件保存失败：") + file)) << err.toStdString();
    EXPECT_TRUE(QFileInfo(file).isDir());
    // The pack ran: the draw of the run is in the archive.
    EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});
    EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
}

}  // namespace
