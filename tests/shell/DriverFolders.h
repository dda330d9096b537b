#pragma once
// A data folder of a test's for the program run in a process of its own
// (pravik_driver), the environment that names it, and the run itself.

#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "TestEnv.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// The user the runs that need a user without root's rights are made by.
constexpr uid_t kNobody = 65534;

// Gives everything under path (path too) to the user nobody.
inline void giveToNobody(const QString &path)
{
    ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody);
}

struct DriverFolders {
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    QString tmp = root.filePath(QStringLiteral("tmp"));
    // A home of its own, empty: a portable run writes nothing into it.
    QString home = root.filePath(QStringLiteral("home"));
    AppPaths paths;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program the runs start: the driver the build made, or a copy.
    QString driver = QCoreApplication::applicationDirPath() + QStringLiteral("/pravik_driver");

    DriverFolders()
    {
        QDir().mkpath(tmp);
        QDir().mkpath(home);
        paths = AppPaths::resolve(data, tmp, QStringLiteral(PRAVIK_BIN_DIR));
        env.insert(QString::fromLatin1(AppPaths::dataDirVariable()), data);
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("HOME"), home);
        for (const char *xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.remove(QString::fromLatin1(xdg));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // The driver does not lie beside the shipped files: the data folder is
    // seeded as the program seeds its own on a first start. False when a file
    // could not be put there.
    bool seed() const
    {
        QDir().mkpath(data);
        return DataArchive::replaceFileAtomically(QStringLiteral(PRAVIK_DATA_ARCHIVE), paths.dataArchiveFile()) &&
               DataArchive::replaceFileAtomically(QStringLiteral(PRAVIK_DATA_TEMPLATE), paths.templateFile());
    }

    // Root reads and writes whatever it likes: for a run that must meet the
    // rights of files, a run by root is made by the user nobody, to whom the
    // folders are given, with a runtime folder of its own. Nobody may not
    // reach the build folder (a checkout in root's home, mode 0700): the
    // driver runs from a copy in the test's folder. What the run's child does
    // before it starts the driver; nothing for a plain user.
    std::function<void()> asPlainUser()
    {
        if (::geteuid() != 0)
            return nullptr;
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        for (const QString &dir : {data, tmp, home, runtime})
            giveToNobody(dir);
        const QString bin = root.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString copy = bin + QStringLiteral("/pravik_driver");
        EXPECT_TRUE(QFile::copy(driver, copy));
        driver = copy;
        ::chmod(QFile::encodeName(bin).constData(), 0755);
        ::chmod(QFile::encodeName(copy).constData(), 0755);
        ::chmod(QFile::encodeName(root.path()).constData(), 0711);
        return [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(99);
        };
    }

    // Starts the driver without waiting for its end; false when it did not start.
    bool start(QProcess &run, const QStringList &args) const
    {
        run.setProcessEnvironment(env);
        run.start(driver, args);
        return run.waitForStarted();
    }

    // Runs the driver to its end; returns its output.
    QString drive(const QStringList &args, int exitCode = 0, const std::function<void()> &inChild = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        if (inChild)
            p.setChildProcessModifier(inChild);
        p.start(driver, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the driver did not end: " << args.join(u' ').toStdString();
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), exitCode) << out.toStdString() << p.readAllStandardError().toStdString();
        return out;
    }
};

// What a started run prints until it prints one of `words`, ends, or two
// minutes pass.
inline QString outputUntilOneOf(QProcess &run, const QStringList &words)
{
    QString out;
    const QDeadlineTimer deadline(120000);
    const auto seen = [&] {
        return std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return out.contains(w); });
    };
    while (!seen() && run.state() == QProcess::Running && !deadline.hasExpired()) {
        run.waitForReadyRead(1000);
        out += QString::fromUtf8(run.readAllStandardOutput());
    }
    return out;
}

inline QString outputUntil(QProcess &run, const QString &word)
{
    return outputUntilOneOf(run, {word});
}

// Sends a started import the session's end (SIGTERM) once it says it is
// importing, and waits for the run's end: a normal one, with code 0. What it
// printed; without "importing" when it ended first, without being sent it.
inline QString endSessionWhileImporting(QProcess &run)
{
    QString out = outputUntilOneOf(run, {QStringLiteral("importing"), QStringLiteral("import returned")});
    if (!out.contains(QStringLiteral("importing")))
        return out;
    run.terminate();
    if (!run.waitForFinished(120000)) {
        ADD_FAILURE() << "the run did not end at the session's end: " << out.toStdString();
        return out;
    }
    out += QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return out;
}

// The first column of a query on the database member of an archive, or
// "no archive" / "damaged".
inline QStringList queryInArchive(const QString &archive, const QString &scratchFolder, const QString &sql)
{
    const auto members = archiveMembers(readFileBytes(archive));
    if (!members)
        return {QStringLiteral("no archive")};
    const QString db = scratchFolder + QStringLiteral("/member.db");
    QFile::remove(db);
    writeFileBytes(db, members->first);
    if (!DatabaseCheck::fileIsSound(db))
        return {QStringLiteral("damaged")};
    QStringList rows;
    const QString name = QStringLiteral("archive-member");
    {
        QSqlDatabase conn = WorkingDatabase::openFile(name, db, true);
        QSqlQuery q = Sql::exec(conn, sql);
        while (q.next())
            rows << q.value(0).toString();
        conn.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The draws of the database member of an archive, or "no archive" / "damaged".
inline QStringList drawsInArchive(const QString &archive, const QString &scratchFolder)
{
    return queryInArchive(archive, scratchFolder, QStringLiteral("SELECT 期号 FROM 历史记录 ORDER BY 期号"));
}
