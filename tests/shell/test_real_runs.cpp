// Runs of the program in processes of their own, on a data folder of the
// test's: a run killed in the middle of an import, and the program itself
// started and ended by the session, which writes only into its data folder.
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The folders of one data folder as the program finds them from its environment.
struct Folders {
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    QString tmp = root.filePath(QStringLiteral("tmp"));
    AppPaths paths;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Folders()
    {
        QDir().mkpath(tmp);
        paths = AppPaths::resolve(data, tmp, QStringLiteral(PRAVIK_BIN_DIR));
        env.insert(QString::fromLatin1(AppPaths::dataDirVariable()), data);
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
};

QString driver() { return QCoreApplication::applicationDirPath() + QStringLiteral("/pravik_driver"); }

// The driver does not lie beside the shipped files: its data folder is seeded
// as the program seeds its own on a first start.
void seed(const Folders &f)
{
    QDir().mkpath(f.data);
    ASSERT_TRUE(DataArchive::replaceFileAtomically(QStringLiteral(PRAVIK_DATA_ARCHIVE), f.paths.dataArchiveFile()));
    ASSERT_TRUE(DataArchive::replaceFileAtomically(QStringLiteral(PRAVIK_DATA_TEMPLATE), f.paths.templateFile()));
}

// Runs the driver to its end; returns its output.
QString drive(const Folders &f, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(f.env);
    p.start(driver(), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the driver did not end: " << args.join(u' ').toStdString();
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
    return out;
}

// The draws of the database member of an archive, or "damaged".
QStringList drawsInArchive(const QString &archive, const QString &scratchFolder)
{
    const auto members = DataArchive::split(readFileBytes(archive));
    if (!members)
        return {QStringLiteral("no archive")};
    const QString db = scratchFolder + QStringLiteral("/member.db");
    QFile::remove(db);
    writeFileBytes(db, members->first);
    if (!WorkingDatabase::isHealthyDatabase(db))
        return {QStringLiteral("damaged")};
    QStringList draws;
    const QString name = QStringLiteral("archive-member");
    {
        QSqlDatabase conn = WorkingDatabase::openFile(name, db, true);
        QSqlQuery q = Sql::exec(conn, QStringLiteral("SELECT 期号 FROM 历史记录 ORDER BY 期号"));
        while (q.next())
            draws << q.value(0).toString();
        conn.close();
    }
    QSqlDatabase::removeDatabase(name);
    return draws;
}

TEST(RealRuns, ARunKilledDuringAnImportLeavesTheLastExitedStateSound)
{
    for (int killAt : {300, 6000}) {
        SCOPED_TRACE(killAt);
        Folders f;
        seed(f);
        ASSERT_TRUE(drive(f, {QStringLiteral("store"), QStringLiteral("11031501")}).contains(QStringLiteral("exited")));
        const QByteArray lastExit = readFileBytes(f.paths.dataArchiveFile());
        ASSERT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});

        QByteArray lines;
        for (int i = 1; i <= 20000; ++i)
            lines += QByteArray::number(12000000 + i) + " 01 02 03 04 " + QByteArray::number(5 + i % 7).rightJustified(2, '0') +
                     "\r\n";
        const QString file = f.root.filePath(QStringLiteral("draws.txt"));
        writeFileBytes(file, lines);

        QProcess run;
        run.setProcessEnvironment(f.env);
        run.start(driver(), {QStringLiteral("import"), file, QString::number(killAt)});
        ASSERT_TRUE(run.waitForStarted());
        QString out;
        const QDeadlineTimer deadline(120000);
        while (!out.contains(QStringLiteral("importing")) && run.state() == QProcess::Running && !deadline.hasExpired()) {
            run.waitForReadyRead(1000);
            out += QString::fromUtf8(run.readAllStandardOutput());
        }
        ASSERT_TRUE(out.contains(QStringLiteral("importing"))) << out.toStdString();
        run.kill();
        run.waitForFinished();
        // What the killed run left: its working database cut off mid-write.
        EXPECT_TRUE(QFile::exists(f.paths.workingDatabase() + QStringLiteral("-journal")));
        EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), lastExit);

        const QString next = drive(f, {QStringLiteral("exit")});
        EXPECT_TRUE(next.contains(QStringLiteral("exited"))) << next.toStdString();
        EXPECT_FALSE(next.contains(QStringLiteral("损坏"))) << next.toStdString();
        EXPECT_EQ(drawsInArchive(f.paths.dataArchiveFile(), f.root.path()), QStringList{QStringLiteral("11031501")});
        EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
    }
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

TEST(RealRuns, TheProgramWritesOnlyIntoItsPrivateDataFolder)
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
    EXPECT_EQ(DataArchive::split(readFileBytes(f.paths.dataArchiveFile())).has_value(), true);
    EXPECT_EQ(readFileBytes(f.paths.dataArchiveFile()), readFileBytes(f.paths.exitArchiveFile()));
    EXPECT_TRUE(QFile::exists(f.paths.templateFile()));
    // ...and left the program's own folder as the build made it.
    EXPECT_EQ(installedFiles(), installed);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(PRAVIK_BIN_DIR "/Bak")));

    // Everything it wrote is the user's alone.
    for (const QString &folder : {f.paths.programDir(), f.paths.tempDir()}) {
        EXPECT_EQ(fileMode(folder), 0700) << folder.toStdString();
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            EXPECT_EQ(fileMode(path), QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
        }
    }
}

}  // namespace
