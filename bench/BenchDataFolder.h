#pragma once
// A data folder as a user's last exit leaves it, for benchmarks that start
// the main window: its archive holds count synthetic draws with their
// indicators, in single-user mode, and whatever beforeExit() adds to the
// working database; nothing of it is open afterwards.

#include "SyntheticHistoryDb.h"

#include "indicators/HistoryIndicatorPass.h"
#include "store/IssueQueries.h"

#include <QFile>

#include <functional>

// The open working database left as a user's exit leaves it: single-user
// mode, closed, packed into the archive with an icon member.
inline void saveAsLastExit(const AppPaths &paths)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户模式 SET 模式=1"));
    WorkingDatabase::closeDatabase();
    QFile icon(paths.archiveSecondMember());
    icon.open(QIODevice::WriteOnly);
    icon.write(QByteArray(4286, 'i'));
    icon.close();
    WorkingDatabase(paths).saveAtExit();
}

inline AppPaths makeBenchDataFolder(const QTemporaryDir &dir, std::size_t count,
                                    const std::function<void()> &beforeExit = {})
{
    const AppPaths paths = openBenchWorkingCopy(dir);
    storeSyntheticDraws(Sql::mainDb(), makeSyntheticHistory(count));
    const IssueQueries q;
    HistoryIndicatorPass().calc_HistoryZhiBiao(q.getFirstQiHao(), q.getMaxQiHao(), false);
    if (beforeExit)
        beforeExit();
    saveAsLastExit(paths);
    return paths;
}
