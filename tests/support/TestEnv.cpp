/*
 * Builds a throwaway data folder for one test: program and temp folders under m_root, the
 * data-folder variable pointed there, the shipped archive and template copied in and, when asked,
 * the working database restored and opened. The destructor closes that database and restores the
 * variable. The free helpers read and write raw files, run statements through named connections of
 * their own, damage one table's root page and build draw lines.
 */
#include "TestEnv.h"

#include "store/DataChanges.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>

#include <stdexcept>

#include <sys/stat.h>

TestEnv::TestEnv(bool openDb)
{
    const QString program = m_root.path() + QStringLiteral("/program");
    const QString temp = m_root.path() + QStringLiteral("/temp");
    QDir().mkpath(program);
    AppPaths::ensurePrivateDir(temp);
    m_paths = AppPaths(program, temp, QStringLiteral(PRAVIK_BIN_DIR));
    m_state.paths = m_paths;
    // Saved for the destructor; an unset variable comes back as an empty value, not removed.
    m_previousDataDir = qgetenv(AppPaths::dataDirVariable());
    qputenv(AppPaths::dataDirVariable(), QFile::encodeName(program));
    if (!QFile::copy(QStringLiteral(PRAVIK_DATA_ARCHIVE), m_paths.dataArchiveFile()) ||
        !QFile::copy(QStringLiteral(PRAVIK_DATA_TEMPLATE), m_paths.templateFile()))
        throw std::runtime_error("cannot copy the shipped data");
    // Owner read and write are set so the test can change the copies whatever the shipped files
    // allowed.
    QFile::setPermissions(m_paths.dataArchiveFile(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_paths.templateFile(), QFile::ReadOwner | QFile::WriteOwner);
    if (openDb) {
        WorkingDatabase wd(m_paths);
        wd.restoreDataArchive();
        wd.openDatabase();
    }
}

TestEnv::~TestEnv()
{
    WorkingDatabase::closeDatabase();
    qputenv(AppPaths::dataDirVariable(), m_previousDataDir);
}

void TestEnv::setSetting(const QString &key, const QString &value) const
{
    QSettings settings(m_paths.settingsFile(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    // A failed sync shows only in status(), so it is checked afterwards.
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + m_paths.settingsFile().toStdString());
}

void keepTestsOutOfTheUsersDataFolder()
{
    // Static: one folder serves the whole run and is removed when the program ends.
    static QTemporaryDir runFolder;
    qputenv(AppPaths::dataDirVariable(), QFile::encodeName(runFolder.filePath(QStringLiteral("data"))));
}

qint64 TestEnv::rowsWrittenBy(const std::function<void()> &work)
{
    // total_changes() counts rows changed on this connection since it opened, so 12 before and 15
    // after gives 3 rows written by work.
    const auto written = [] { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT total_changes()")).toLongLong(); };
    const qint64 before = written();
    work();
    return written() - before;
}

void TestEnv::clearHistory()
{
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录"));
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    // Written as the program's writers write: said.
    DataChanges::working().wholeHistoryWritten();
    DataChanges::working().betListWritten();
}

void TestEnv::insertDraw(qint32 issue, int n1, int n2, int n3, int n4, int n5, const QString &date)
{
    Sql::exec(Sql::mainDb(),
              QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) VALUES (?,?,?,?,?,?,?)"),
              {issue, date, n1, n2, n3, n4, n5});
    DataChanges::working().historyWritten({issue});
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray drawLines(int count, qint64 issueBase, const char *firstFour, int fifthLow, int fifthSpread)
{
    QByteArray lines;
    // Example: count 2, base 100, firstFour "01 02 03 04", fifthLow 5, fifthSpread 3 gives "101 01
    // 02 03 04 06" and "102 01 02 03 04 07", each ending in CRLF.
    for (int i = 1; i <= count; ++i)
        lines += QByteArray::number(issueBase + i) + ' ' + firstFour + ' ' +
                 QByteArray::number(fifthLow + i % fifthSpread).rightJustified(2, '0') + "\r\n";
    return lines;
}

void execOnFile(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("exec-on-file");
    {
        QSqlDatabase db = WorkingDatabase::openFile(name, path, false);
        for (const QString &sql : statements)
            Sql::exec(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void damageDatabaseTable(const QString &path, const QString &table)
{
    qint64 root = 0, pageSize = 0;
    {
        const QString name = QStringLiteral("damage-table");
        {
            QSqlDatabase db = WorkingDatabase::openFile(name, path, true);
            root = Sql::scalar(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?"), {table}).toLongLong();
            pageSize = Sql::scalar(db, QStringLiteral("PRAGMA page_size")).toLongLong();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // A missing table reads as 0, and page 1 holds the schema; pages are 1-based, so the root page
    // starts at (root-1)*pageSize.
    if (root < 2 || pageSize < 512)
        throw std::runtime_error("no such table to damage");
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((root - 1) * pageSize) || f.write(QByteArray(int(pageSize), '\x7f')) != pageSize)
        throw std::runtime_error("cannot damage " + path.toStdString());
}

int fileMode(const QString &path)
{
    struct stat st {};
    // Only permission bits, such as 0600; -1 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QString testOutputPath(const QString &fileName)
{
    // PRAVIK_TEST_OUTPUT picks the folder, else test-output under the current directory, created
    // when needed.
    QString dir = qEnvironmentVariable("PRAVIK_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + fileName;
}
