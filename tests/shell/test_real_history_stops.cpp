// The session's end (SIGTERM) in the long parts of a draw import, in a
// process of its own started as a click starts the import: while the chosen
// file is checked, and during the indicator pass over the whole history. The
// import stops with nothing of it stored, nothing is asked or said, and the
// window leaves through its exit path, which packs the history as it was.
#include "DriverFolders.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <functional>

namespace {

TEST(RealHistoryStops, ASessionEndDuringTheCheckOrThePassEndsTheImportUnsaid)
{
    const struct Case {
        const char *what;
        // Writes the file to import; gives the moment of the import (as the
        // driver takes it) at which the signal is sent.
        std::function<QString(const QString &)> write;
    } cases[] = {
        {"while a file of 500 MB without a draw line is checked",
         [](const QString &path) {
             QFile f(path);
             // Sparse: nothing of it is written to the disk.
             if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(500) << 20))
                 return QString();
             return QStringLiteral("reading");
         }},
        {"during the indicator pass over the imported draws",
         [](const QString &path) {
             const int lines = 200000;
             writeFileBytes(path, drawLines(lines, 12000000, "01 03 05 07", 9, 2));
             // Some rows into the pass.
             return QStringLiteral("indicators:12000100");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DriverFolders f;
        ASSERT_TRUE(f.seed());
        ASSERT_TRUE(f.drive({QStringLiteral("store"), QStringLiteral("11031501")}).contains(QStringLiteral("exited")));
        const QString file = f.root.filePath(QStringLiteral("draws.txt"));
        const QString at = c.write(file);
        ASSERT_FALSE(at.isEmpty());

        QProcess run;
        ASSERT_TRUE(f.start(run, {QStringLiteral("import-session"), file, at}));
        // Without "importing" the import ended first: it never let events through.
        const QString out = endSessionWhileImporting(run);
        ASSERT_TRUE(out.contains(QStringLiteral("importing"))) << out.toStdString();
        ASSERT_NE(run.state(), QProcess::Running);

        const QString after = out.mid(out.indexOf(QStringLiteral("importing")));
        EXPECT_FALSE(after.contains(QStringLiteral("message:"))) << out.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("import returned"))) << out.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("exited"))) << out.toStdString();
        EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()))
            << "the exit path packed the run";
        EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});
    }
}

}  // namespace
