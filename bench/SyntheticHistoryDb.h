#pragma once
// The working database of a benchmark: a copy of the shipped database in a
// temporary folder, opened as MainConnection; a synthetic history stored in
// its draw table (numbers only; the indicator pass fills the rest); and the
// SQLite handle under MainConnection for the bare comparisons.

#include "SyntheticHistory.h"
#include "store/AppPaths.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// Copies the shipped database (PRAVIK_DATA_DB) into a program and a temporary
// folder under dir and opens it as MainConnection; WorkingDatabase::closeDatabase()
// closes it again. Returns the folders.
inline AppPaths openBenchWorkingCopy(const QTemporaryDir &dir)
{
    const AppPaths paths(dir.filePath(QStringLiteral("program")), dir.filePath(QStringLiteral("temp")));
    QDir().mkpath(paths.dataDir());
    AppPaths::ensurePrivateDir(paths.tempDir());
    QFile::copy(QStringLiteral(PRAVIK_DATA_DB), paths.workingDatabase());
    QFile::setPermissions(paths.workingDatabase(), QFile::ReadOwner | QFile::WriteOwner);
    WorkingDatabase(paths).openDatabase();
    return paths;
}

// A working database in a folder of its own, opened as MainConnection for
// the object's lifetime.
struct BenchWorkingCopy {
    QTemporaryDir dir;
    AppPaths paths = openBenchWorkingCopy(dir);
    ~BenchWorkingCopy() { WorkingDatabase::closeDatabase(); }
};

// The SQLite connection under MainConnection.
inline sqlite3 *sqliteHandle() { return Sql::sqliteHandle(Sql::mainDb()); }

// Runs sql straight on that connection, for the bare work.
inline void bareExec(const char *sql) { sqlite3_exec(sqliteHandle(), sql, nullptr, nullptr, nullptr); }

inline void storeSyntheticDraws(const QSqlDatabase &db, const std::vector<SyntheticDraw> &draws)
{
    Transaction t(db);
    QSqlQuery q = Sql::prepare(db, QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) "
                                                  "VALUES (?,?,?,?,?,?,?)"));
    for (const SyntheticDraw &d : draws) {
        q.addBindValue(d.issue);
        q.addBindValue(d.date.toString(Qt::ISODate));
        for (int n : d.numbers)
            q.addBindValue(n);
        Sql::exec(q);
    }
    t.commit();
}

// count synthetic draws in a working database of their own, opened as
// MainConnection for the life of the object.
struct BenchHistory {
    QTemporaryDir dir;
    std::vector<SyntheticDraw> draws;
    AppPaths paths;

    explicit BenchHistory(std::size_t count) : draws(makeSyntheticHistory(count))
    {
        paths = openBenchWorkingCopy(dir);
        storeSyntheticDraws(Sql::mainDb(), draws);
    }
    // Closes MainConnection and opens it again, as a new start of the program does.
    void reopen() const
    {
        WorkingDatabase::closeDatabase();
        WorkingDatabase(paths).openDatabase();
    }
    ~BenchHistory() { WorkingDatabase::closeDatabase(); }
    BenchHistory(const BenchHistory &) = delete;
    BenchHistory &operator=(const BenchHistory &) = delete;
};

// The one history of a benchmark program, made anew when another size is asked for.
template <typename History = BenchHistory>
History &benchHistoryOf(std::unique_ptr<History> &held, std::size_t count)
{
    if (!held || held->draws.size() != count) {
        held.reset();
        held = std::make_unique<History>(count);
    }
    return *held;
}
