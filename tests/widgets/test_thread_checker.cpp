// The thread checker's settings, in a ThreadSanitizer build: a race between
// two threads of the program is reported even when both accesses were made
// by Qt's calls into the C library, on threads it starts itself or through
// a thread pool or a QThread of its own, while Qt's hand-over of work to its
// own threads, which the checker cannot see, is not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadChecker = true;
#else
constexpr bool kThreadChecker = false;
#endif

// A guard far beyond any run under load: a run that never ends fails.
constexpr int kRunGuardMs = 300000;

TEST(ThreadChecker, ReportsTheProgramsRacesButNotQtsOwnHandOver)
{
    if (!kThreadChecker)
        GTEST_SKIP() << "built without ThreadSanitizer";
    QTemporaryDir reports;
    ASSERT_TRUE(reports.isValid());
    const struct {
        const char *mode;
        bool reported;
    } cases[] = {{"own", true}, {"pool", true}, {"qthread", true}, {"qt", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const QString log = reports.filePath(QString::fromLatin1(c.mode));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program's own settings stand (the suppressions among them);
        // only its report comes here instead of the build's report folder.
        env.insert(QStringLiteral("TSAN_OPTIONS"), QStringLiteral("log_path='%1'").arg(log));
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationDirPath() + QStringLiteral("/thread_checker_driver"),
                  {QString::fromLatin1(c.mode)});
        ASSERT_TRUE(run.waitForFinished(kRunGuardMs));
        const QStringList written = QDir(reports.path()).entryList({QString::fromLatin1(c.mode) + QStringLiteral(".*")});
        QByteArray said;
        for (const QString &name : written) {
            QFile f(reports.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                said += f.readAll();
        }
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        if (c.reported) {
            EXPECT_NE(run.exitCode(), 0);
            EXPECT_TRUE(said.contains("WARNING: ThreadSanitizer: data race")) << said.toStdString();
        } else {
            EXPECT_EQ(run.exitCode(), 0) << said.toStdString();
            EXPECT_TRUE(written.isEmpty()) << said.toStdString();
        }
    }
}

}  // namespace
