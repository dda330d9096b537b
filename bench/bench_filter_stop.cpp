// The filter run over a long bet list through the real window, run to its end
// and stopped at four moments: while the list is counted (the bar still at
// 0), halfway through the reading of the rows, in the middle step of three,
// and halfway through the write of the outcome. The list holds 1,750,000 and then 3,000,000 rows of one issue (as a bet import leaves
// them; sizes from BENCH_FILTER_STOP_SIZES, a comma list); the sum, the span
// and the AC value are in use, and one row in seven fails the sum. The stop
// button is pressed as the window system hands a press over: an event queued
// at the window, seen at the run's next event turn.
//
// Every run is watched from outside: a thread of its own posts an event to
// the main thread every few milliseconds and records how late each is
// handled, with the main thread's CPU time in the latest one (work, where
// wall time alone could be a wait on the disk, a lock or the machine's
// load). With it, for every run: its total (start to end, the repaint it
// leaves included; wall and main-thread CPU), the time from the press to the
// end (wall and CPU), and the peak memory of the process during the run.
//
// Each is held against its floor, the least work that gives the same
// outcome, timed in the same run:
//  - run to its end: the rows of the issue read, judged in memory, the
//    changed rows written and the failing ones deleted in one transaction,
//    the last entry shown and the grid refreshed with the known count;
//  - a stop while the list is counted: the rows of the issue counted and the
//    last entry shown (the entry says how many rows the list keeps);
//  - a stop while reading: the last entry shown;
//  - a stop in a step: the last entry shown and the grid refreshed with the
//    known count (the run shows its list anew from the top);
//  - a stop in the write: the half of the write that was made given up (on a
//    connection of its own in the write-ahead log's mode, where giving up
//    costs least; the database back in its rollback journal, the log file
//    gone), the last entry shown and the grid refreshed.
// The run to its end is held against its floor by its total, a stopped run
// by the time from the press to its end.
//
// Every stopped run is checked to leave the list as it was (the rows, their
// running numbers and their marks) and its log to say so; the run to its end
// to leave every row but the failing ones, the log saying so, and the same
// list as its floor. Printed at the end, per size and case: min / median /
// max of every figure over the runs (BENCH_FILTER_STOP_RUNS, 3), with the
// machine's load (the one-minute average) when the case ran.
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "OutsideProbe.h"
#include "ProcessMemory.h"
#include "WindowClick.h"

#include "bets/ui/BetsPage.h"
#include "filter/BetGridModel.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "indicators/DrawIndicators.h"
#include "shell/MainWindow.h"
#include "store/LongWrite.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "tests/support/LongWriteRows.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr qint32 kIssue = 26121301;

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Never: the run goes to its end, the outcome written and committed.
enum class StopAt { Never, Count, Reading, MiddleStep, WriteBack };
const char *name(StopAt at)
{
    switch (at) {
    case StopAt::Never:
        return "run to its end, no stop";
    case StopAt::Count:
        return "stop while the list is counted";
    case StopAt::Reading:
        return "stop halfway through the reading";
    case StopAt::MiddleStep:
        return "stop in the middle step";
    case StopAt::WriteBack:
        return "stop halfway through the write";
    }
    return "";
}

// The machine's load, the one-minute average.
double load()
{
    std::ifstream avg("/proc/loadavg");
    double one = 0;
    avg >> one;
    return one;
}

// Figures by (rows, stop), one value per run.
struct Figures {
    std::vector<double> lateWall, lateCpu, lateQueue, held, totalWall, totalCpu, endWall, endCpu, floorWall, floorCpu, peakMb, load,
        stretchCpu;
};
std::map<std::pair<int, int>, Figures> g_figures;

// The list as the benchmark reads it: rows, and sums of what a run would change.
QString listDigest()
{
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*)||','||total(序号)||','||total(过滤标记)||','||"
                                                     "total(缩水标记)||','||total(精选标记)||','||total(临时数据)||','||"
                                                     "total(ID*序号)||','||total(ID*过滤标记) FROM 日志表"))
        .toString();
}

// Messages are printed, never waited for.
struct PrintingPrompter : SilentPrompter {
    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons, const QString &title) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return SilentPrompter::message(text, icon, buttons, title);
    }
};

struct Scene {
    PrintingPrompter prompter;
    QTemporaryDir dir;
    AppPaths paths = makeBenchDataFolder(dir, 100);
    MainWindow window{paths};
    BetsPage *page = nullptr;
    int rows = 0;
    QString digest;
    Scene()
    {
        window.Form_Load();
        Seams::setPrompter(&prompter);
        window.show();
        window.selectTopTab(3);
        page = window.betsPage();
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=0"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=0"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件 IN (1,4,9)"));
        // Sums 15..40 (the rows of 7..11, sum 45, fail); every span and AC value.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID>=1000 AND ID<=1170"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID>=1015 AND ID<=1040"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID>=3300 AND ID<=3340"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID>=3600 AND ID<=3630"));
        QApplication::processEvents();
    }
    // The list of n rows as a bet import leaves it (numbers a..a+4, a = 1..7).
    void storeList(int n)
    {
        if (rows == n && listDigest() == digest)
            return;
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,精选标记,临时数据) "
                                 "SELECT i, i, ?, 1+i%7, 2+i%7, 3+i%7, 4+i%7, 5+i%7, 0, 0, 0, 0 FROM k"),
                  {n, kIssue});
        rows = n;
        digest = listDigest();
        page->refreshGrid_RZ(n);
        settle();
    }
    // The grid done with a new list (its walk over the index, its row
    // header grown), so that a run is measured on its own.
    void settle()
    {
        QApplication::processEvents();
        while (page->gridModel().walkIndex(1 << 20)) {
        }
        for (int turns = 0; turns < 1000 && page->TDBGrid_RZ()->verticalHeader()->count() != page->gridModel().rowCount();
             ++turns)
            QApplication::processEvents();
        QApplication::processEvents();
    }
    // The run's last entry shown, as the floors end.
    void showEntry(const QString &entry)
    {
        page->operationLog().append(entry);
        page->operationLog().showNow();
        QCoreApplication::processEvents();
    }
};

Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

QString stoppedEntry(int rows)
{
    return QStringLiteral("用户中止,表格未改动,当前记录余：") + TextHelpers::toFullWidthDigits(rows) + QStringLiteral(" 注");
}
QString finishedEntry(int rows)
{
    return QStringLiteral("全部过滤缩水完成,余：") + TextHelpers::toFullWidthDigits(rows) + QStringLiteral(" 注");
}

// ---------------------------------------------------------------------------
// The floors. Each returns its seconds, wall and main-thread CPU.

struct Timed {
    double wall = 0, cpu = 0;
};
template <typename F>
Timed timed(F f)
{
    const auto t0 = Clock::now();
    const double c0 = threadCpuSeconds();
    f();
    return {since(t0), threadCpuSeconds() - c0};
}

// The rows of one issue, counted the least costly way known: every row of the
// table (SQLite counts the cells of an index's pages) less the rows of the
// other issues (a Null issue is another one).
int countIssueFloor()
{
    const qint64 all = bareScalar("SELECT count(*) FROM 日志表");
    const qint64 others = bareScalar("SELECT (SELECT count(*) FROM 日志表 WHERE 期号<?1)+(SELECT count(*) FROM 日志表 "
                                     "WHERE 期号>?1)+(SELECT count(*) FROM 日志表 WHERE 期号 IS NULL)",
                                     {kIssue});
    return int(all - others);
}

// What a run leaves of each row, by ID: its new 序号, or 0 when it goes.
// Read and judged as the floor of the whole run does (below), kept from
// before the timing to check the floor's own outcome.
struct RunFloor {
    // The rows of the issue as they lie, with what the outcome needs of them.
    struct Row {
        qint64 id;
        qint64 seq;
        std::array<qint64, 4> marks;
        DrawNumbers numbers;
    };

    // Reads the condition set's blocks of the three conditions in use, the
    // rows, judges them, and writes the outcome in one transaction.
    static void run(int listRows)
    {
        std::array<bool, 56> sums{}, spans{}, acs{};
        {
            BareStatement read("SELECT ID,VALUE FROM 过滤条件 WHERE (ID>=1000 AND ID<=1055) OR (ID>=3300 AND ID<=3355) "
                               "OR (ID>=3600 AND ID<=3655)");
            while (read.next()) {
                const qint64 id = read.integer(0);
                auto &block = id < 3000 ? sums : id < 3600 ? spans : acs;
                block[size_t(id % 100)] = read.integer(1) == 1;
            }
        }
        std::vector<Row> rows;
        rows.reserve(size_t(listRows));
        {
            BareStatement read("SELECT ID,序号,过滤标记,缩水标记,精选标记,临时数据,号码1,号码2,号码3,号码4,号码5 "
                               "FROM 日志表 WHERE 期号=?");
            read.bind(1, kIssue);
            while (read.next()) {
                Row r{read.integer(0), read.integer(1), {read.integer(2), read.integer(3), read.integer(4), read.integer(5)}, {}};
                for (int i = 0; i < 5; ++i)
                    r.numbers[size_t(i)] = int(read.integer(6 + i));
                rows.push_back(r);
            }
        }
        // In the order of 序号 and ID (as they lie here, so nothing is sorted).
        if (!std::is_sorted(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
                return a.seq != b.seq ? a.seq < b.seq : a.id < b.id;
            }))
            std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
                return a.seq != b.seq ? a.seq < b.seq : a.id < b.id;
            });
        // Every row passes or fails all three at once: three passes, or it goes.
        std::vector<qint64> newSeq(rows.size(), 0);
        qint64 kept = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const DrawNumbers &n = rows[i].numbers;
            const int sum = n[0] + n[1] + n[2] + n[3] + n[4];
            const bool passes = sum >= 0 && sum < 56 && sums[size_t(sum)] && spans[size_t(DrawIndicators::calc_KuaDu(n))] &&
                                acs[size_t(DrawIndicators::calc_AC(n))];
            newSeq[i] = passes ? ++kept : 0;
        }
        bareExec("BEGIN");
        {
            BareStatement update("UPDATE 日志表 SET 序号=?,过滤标记=3,缩水标记=0,精选标记=0,临时数据=0 WHERE ID=?");
            BareStatement remove("DELETE FROM 日志表 WHERE 期号=? AND ID>=? AND ID<=?");
            remove.bind(1, kIssue);
            // Rows in ID order here (the list's 序号 follow its IDs).
            qint64 first = 0, last = 0;
            bool stretch = false;
            for (size_t i = 0; i < rows.size(); ++i) {
                const Row &r = rows[i];
                if (newSeq[i] == 0) {
                    if (!stretch)
                        first = r.id;
                    last = r.id;
                    stretch = true;
                    continue;
                }
                if (stretch)
                    remove.bind(2, first).bind(3, last).run();
                stretch = false;
                if (r.seq != newSeq[i] || r.marks != std::array<qint64, 4>{3, 0, 0, 0})
                    update.bind(1, newSeq[i]).bind(2, r.id).run();
            }
            if (stretch)
                remove.bind(2, first).bind(3, last).run();
        }
        bareExec("COMMIT");
    }
};

// The half of the outcome's write made beforehand on a connection of its own
// in the write-ahead log's mode; give() gives it up, and the database goes
// back to its rollback journal (its log file removed).
class WriteToGiveUp {
public:
    WriteToGiveUp(const QString &file, int writes)
    {
        bareExec("PRAGMA journal_mode=WAL");
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_side, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(m_side, "PRAGMA synchronous=OFF; PRAGMA wal_autocheckpoint=0; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *update = nullptr, *remove = nullptr;
        sqlite3_prepare_v2(m_side, "UPDATE 日志表 SET 序号=?,过滤标记=3 WHERE ID=?", -1, &update, nullptr);
        sqlite3_prepare_v2(m_side, "DELETE FROM 日志表 WHERE 期号=? AND ID>=? AND ID<=?", -1, &remove, nullptr);
        // The rows as the run writes them: the seventh goes, the others move up.
        qint64 seq = 0;
        for (qint64 id = 1; id <= writes; ++id) {
            if (id % 7 == 6) {
                sqlite3_bind_int64(remove, 1, kIssue);
                sqlite3_bind_int64(remove, 2, id);
                sqlite3_bind_int64(remove, 3, id);
                sqlite3_step(remove);
                sqlite3_reset(remove);
            } else {
                sqlite3_bind_int64(update, 1, ++seq);
                sqlite3_bind_int64(update, 2, id);
                sqlite3_step(update);
                sqlite3_reset(update);
            }
        }
        sqlite3_finalize(update);
        sqlite3_finalize(remove);
    }
    ~WriteToGiveUp() { give(); }
    void give()
    {
        if (!m_side)
            return;
        sqlite3_exec(m_side, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_side);
        m_side = nullptr;
        bareExec("PRAGMA journal_mode=DELETE");
    }

private:
    sqlite3 *m_side = nullptr;
};

// ---------------------------------------------------------------------------
// The run

// Watches the event turns of one run (the dispatcher wakes for every one)
// and presses stop at the chosen moment.
struct Watch {
    Watch(StopAt stopAt, int listRows, Scene &scene) : at(stopAt), rows(listRows), s(scene) {}
    StopAt at;
    int rows;
    Scene &s;
    bool running = false;
    double lastCpu = 0;
    double largestCpu = 0;
    // The log's end before and after the stretch with the most CPU: where it lies.
    QString lastEntry, largestBefore, largestAfter;
    // The stretch in which the main thread was held longest (neither running
    // nor ready on a run queue: waiting on the disk or a lock), and where.
    Clock::time_point lastWall;
    std::int64_t lastQueued = 0;
    double largestHeld = 0;
    QString heldBefore, heldAfter;
    QStringList long_;
    bool pressed = false;
    Clock::time_point pressedAt;
    double cpuAtPress = 0;
    qint64 changesAtStart = 0;

    void turn()
    {
        if (!running)
            return;
        const double cpu = threadCpuSeconds() - lastCpu;
        const BusyDisplay &busy = s.page->filterRun().busy();
        const QString entry = s.page->operationLog().text().right(16).simplified() +
                              QStringLiteral(" (bar %1 of %2)").arg(busy.value()).arg(busy.maximum());
        if (cpu > largestCpu) {
            largestCpu = cpu;
            largestBefore = lastEntry;
            largestAfter = entry;
        }
        if (cpu > 0.045 && long_.size() < 8)
            long_.push_back(QStringLiteral("%1 ms: %2 -> %3").arg(1000 * cpu, 0, 'f', 1).arg(lastEntry, entry));
        const std::int64_t queued = OutsideProbe::queuedNs();
        const double held = since(lastWall) - cpu - double(queued - lastQueued) / 1e9;
        if (queued >= 0 && held > largestHeld) {
            largestHeld = held;
            heldBefore = lastEntry;
            heldAfter = entry;
        }
        lastEntry = entry;
        if (!pressed && due())
            press();
        mark();
    }
    // Where the next stretch begins.
    void mark()
    {
        lastCpu = threadCpuSeconds();
        lastWall = Clock::now();
        lastQueued = OutsideProbe::queuedNs();
    }
    bool due() const
    {
        const QString &log = s.page->operationLog().text();
        // The run's own display: the bar on the screen follows it an interval later.
        BusyDisplay &busy = s.page->filterRun().busy();
        switch (at) {
        case StopAt::Never:
            return false;
        case StopAt::Count:
            // The display is up, the bar not yet sized by the count.
            return log.endsWith(QStringLiteral("期]．．．")) && busy.isOn() && busy.maximum() == 0;
        case StopAt::Reading:
            return log.endsWith(QStringLiteral("期]．．．")) && busy.maximum() > 0 && busy.value() >= busy.maximum() / 2;
        case StopAt::MiddleStep:
            return log.endsWith(QStringLiteral("[ 跨 度 ]过滤正在进行中．．．"));
        case StopAt::WriteBack:
            // Every row of the list changes or goes: half of them written.
            return log.contains(QStringLiteral("[保五型]缩水后余：")) &&
                   (sqlite3_total_changes64(Sql::sqliteHandle(Sql::mainDb())) + longWriteRows()) - changesAtStart >=
                       rows / 2;
        }
        return false;
    }
    void press()
    {
        pressed = true;
        pressedAt = Clock::now();
        cpuAtPress = threadCpuSeconds();
        postClick(s.window, *s.page->cmm_stop());
    }
};

void BM_FilterRun(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const StopAt at = StopAt(state.range(1));
    Scene &s = scene();
    Figures &f = g_figures[{rows, int(at)}];
    const int left = rows - (rows + 1) / 7;
    bool floorFirst = false;
    for (auto _ : state) {
        s.storeList(rows);
        f.load.push_back(load());
        // The floor of the run to its end changes the list: it goes first
        // every other time, on a list of its own.
        std::optional<Timed> floor;
        QString floorDigest;
        const auto timeFloor = [&] {
            if (at == StopAt::Never) {
                s.storeList(rows);
                s.page->operationLog().setText(QString());
                floor = timed([&] {
                    RunFloor::run(rows);
                    s.showEntry(finishedEntry(left));
                    s.page->refreshGrid_RZ(left);
                    QCoreApplication::processEvents();
                });
                floorDigest = listDigest();
                s.rows = 0;
            } else if (at == StopAt::Count) {
                floor = timed([&] { s.showEntry(stoppedEntry(countIssueFloor())); });
            } else if (at == StopAt::WriteBack) {
                WriteToGiveUp write(s.paths.workingDatabase(), rows / 2);
                floor = timed([&] {
                    write.give();
                    s.showEntry(stoppedEntry(rows));
                    s.page->refreshGrid_RZ(rows);
                    QCoreApplication::processEvents();
                });
            } else if (at == StopAt::MiddleStep) {
                floor = timed([&] {
                    s.showEntry(stoppedEntry(rows));
                    s.page->refreshGrid_RZ(rows);
                    QCoreApplication::processEvents();
                });
            } else {
                floor = timed([&] { s.showEntry(stoppedEntry(rows)); });
            }
            s.page->operationLog().setText(QString());
            QApplication::processEvents();
        };
        if (floorFirst)
            timeFloor();
        s.storeList(rows);
        s.settle();

        Watch w(at, rows, s);
        const auto awake = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                            [&w] { w.turn(); });
        w.changesAtStart = (sqlite3_total_changes64(Sql::sqliteHandle(Sql::mainDb())) + longWriteRows());
        OutsideProbe probe;
        resetPeak();
        w.running = true;
        w.mark();
        const auto t0 = Clock::now();
        const double c0 = threadCpuSeconds();
        probe.start();
        s.page->filterRun().runGuoLuShuoSui(kIssue);
        // The end the user sees: what the run left to repaint, repainted.
        QCoreApplication::processEvents();
        const double totalWall = since(t0), totalCpu = threadCpuSeconds() - c0;
        const double endWall = w.pressed ? since(w.pressedAt) : 0, endCpu = w.pressed ? threadCpuSeconds() - w.cpuAtPress : 0;
        const OutsideProbe::Figures late = probe.stop();
        const double peak = statusMb("VmHWM");
        // The stretch from the last turn to the run's end counts too.
        w.turn();
        w.running = false;
        QObject::disconnect(awake);

        const QString &log = s.page->operationLog().text();
        if (at == StopAt::Never) {
            // Every row but those of 7..11 (sum 45) is left, and the log says so.
            if (!log.endsWith(finishedEntry(left)) ||
                Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt() != left) {
                state.SkipWithError(("the run did not leave its outcome: " + log.right(60)).toStdString().c_str());
                return;
            }
            const QString runDigest = listDigest();
            s.rows = 0;
            if (!floorFirst)
                timeFloor();
            if (floorDigest != runDigest) {
                state.SkipWithError(("the floor left another list: " + floorDigest + " against " + runDigest)
                                        .toStdString()
                                        .c_str());
                return;
            }
        } else {
            if (!w.pressed) {
                state.SkipWithError(("the stop was never pressed: " + log.right(200)).toStdString().c_str());
                return;
            }
            if (!log.endsWith(stoppedEntry(rows))) {
                state.SkipWithError(("the log does not say the list stayed: " + log.right(60)).toStdString().c_str());
                return;
            }
            if (listDigest() != s.digest) {
                state.SkipWithError("the list is not as it was before the run");
                return;
            }
            s.page->operationLog().setText(QString());
            QApplication::processEvents();
            if (!floorFirst)
                timeFloor();
        }
        floorFirst = !floorFirst;

        f.lateWall.push_back(late.longestLate);
        f.lateCpu.push_back(late.itsCpu);
        f.lateQueue.push_back(late.itsQueue);
        f.held.push_back(late.longestHeld);
        f.totalWall.push_back(totalWall);
        f.totalCpu.push_back(totalCpu);
        f.endWall.push_back(endWall);
        f.endCpu.push_back(endCpu);
        f.floorWall.push_back(floor->wall);
        f.floorCpu.push_back(floor->cpu);
        f.peakMb.push_back(peak);
        f.stretchCpu.push_back(w.largestCpu);
        std::fprintf(stderr,
                     "%d rows, %s: latest event %.1f ms (CPU %.1f ms, ready on a run queue %.1f ms); longest hold "
                     "%.1f ms (%.1f ms between two turns, between \"%s\" and \"%s\"); most CPU between two turns "
                     "%.1f ms, between \"%s\" and \"%s\"; total %.0f ms; peak %.0f MB\n",
                     rows, name(at), 1000 * late.longestLate, 1000 * late.itsCpu, 1000 * late.itsQueue,
                     1000 * late.longestHeld, 1000 * w.largestHeld, qPrintable(w.heldBefore), qPrintable(w.heldAfter),
                     1000 * w.largestCpu,
                     qPrintable(w.largestBefore), qPrintable(w.largestAfter), 1000 * totalWall, peak);
        for (const QString &l : w.long_)
            std::fprintf(stderr, "    %s\n", qPrintable(l));
        std::fprintf(stderr, "    the main thread while two pings or more waited (samples):");
        for (const auto &[in, n] : late.whileLate)
            std::fprintf(stderr, " %s %d;", in.c_str(), n);
        std::fprintf(stderr, "\n");
        state.counters["late_ms"] = 1000 * late.longestLate;
        state.counters["late_cpu_ms"] = 1000 * late.itsCpu;
        state.counters["held_ms"] = 1000 * late.longestHeld;
        state.counters["total_ms"] = 1000 * totalWall;
        state.counters["peak_mb"] = peak;
        s.page->operationLog().setText(QString());
        QApplication::processEvents();
    }
}

int iterations()
{
    const int n = qEnvironmentVariableIntValue("BENCH_FILTER_STOP_RUNS");
    return n > 0 ? n : 3;
}

std::vector<int> sizes()
{
    std::vector<int> out;
    for (const QString &part : qEnvironmentVariable("BENCH_FILTER_STOP_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int n = part.trimmed().toInt(); n >= 14)
            out.push_back(n);
    return out.empty() ? std::vector<int>{1750000, 3000000} : out;
}

const int kRegistered = [] {
    for (int rows : sizes())
        for (StopAt at : {StopAt::Never, StopAt::Count, StopAt::Reading, StopAt::MiddleStep, StopAt::WriteBack})
            benchmark::RegisterBenchmark("BM_FilterRun", BM_FilterRun)
                ->Args({rows, int(at)})
                ->Iterations(iterations())
                ->Unit(benchmark::kMillisecond);
    return 0;
}();

void report()
{
    const auto line = [](const char *what, const std::vector<double> &v, double scale, const char *unit) {
        if (v.empty())
            return;
        const RatioSpread r = spreadOf(v);
        std::printf("  %-52s %9.1f / %9.1f / %9.1f %s\n", what, scale * r.min, scale * r.median, scale * r.max, unit);
    };
    std::printf("\nThe filter run through the window on a long list, min / median / max "
                "(goal: every late event and every stop's end within 100 ms)\n");
    for (const auto &[key, f] : g_figures) {
        const StopAt at = StopAt(key.second);
        std::printf("%d rows, %s (%zu runs, load %.1f to %.1f):\n", key.first, name(at), f.totalWall.size(),
                    f.load.empty() ? 0 : *std::min_element(f.load.begin(), f.load.end()),
                    f.load.empty() ? 0 : *std::max_element(f.load.begin(), f.load.end()));
        line("latest event, seen from outside", f.lateWall, 1000, "ms");
        line("main-thread CPU in it", f.lateCpu, 1000, "ms");
        line("main thread ready on a run queue in it", f.lateQueue, 1000, "ms");
        line("longest hold (neither running nor ready)", f.held, 1000, "ms");
        line("most main-thread CPU between two event turns", f.stretchCpu, 1000, "ms");
        line("the run's total, wall", f.totalWall, 1000, "ms");
        line("the run's total, main-thread CPU", f.totalCpu, 1000, "ms");
        if (at == StopAt::Never) {
            line("floor (rows read, judged, written; entry, grid), wall", f.floorWall, 1000, "ms");
            line("floor, main-thread CPU", f.floorCpu, 1000, "ms");
            line("total / floor (wall)", ratiosOf(f.totalWall, f.floorWall), 1, "");
            line("total / floor (main-thread CPU)", ratiosOf(f.totalCpu, f.floorCpu), 1, "");
        } else {
            line("press to the run's end, wall", f.endWall, 1000, "ms");
            line("press to the run's end, main-thread CPU", f.endCpu, 1000, "ms");
            line(at == StopAt::Count        ? "floor (rows counted, entry shown), wall"
                 : at == StopAt::Reading    ? "floor (entry shown), wall"
                 : at == StopAt::MiddleStep ? "floor (entry shown, grid refreshed), wall"
                                            : "floor (half write given up, entry, grid), wall",
                 f.floorWall, 1000, "ms");
            line("floor, main-thread CPU", f.floorCpu, 1000, "ms");
            line("press to end / floor (wall)", ratiosOf(f.endWall, f.floorWall), 1, "");
            line("press to end / floor (main-thread CPU)", ratiosOf(f.endCpu, f.floorCpu), 1, "");
        }
        line("peak memory of the process", f.peakMb, 1, "MB");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete &scene(); }, report);
}
