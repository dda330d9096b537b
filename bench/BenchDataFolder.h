#pragma once
// A data folder as a user's last exit leaves it, for benchmarks that start
// the main window: its archive holds count synthetic draws with their
// indicators, in single-user mode, and whatever beforeExit() adds to the
// working database; nothing of it is open afterwards.

#include "SyntheticHistoryDb.h"

#include "indicators/HistoryIndicatorPass.h"
#include "omission/HistoryMirror.h"
#include "store/IssueQueries.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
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

// After the window's start, its idle work done: what the window does in
// slices while it waits for input (the omission page's copy of the history,
// the trend chart's picture made ready) is over, and event turns find
// nothing left to do. Timed runs that came before would each pay for a
// slice of the start's work in their own events.
inline void letTheStartsIdleWorkEnd()
{
    const HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    QElapsedTimer guard;
    guard.start();
    for (int idleTurns = 0; (!mirror.complete() || idleTurns < 3) && guard.elapsed() < 60000;)
        idleTurns = events->processEvents(QEventLoop::AllEvents) ? 0 : idleTurns + 1;
}
