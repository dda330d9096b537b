// The filter run over a long bet list through the real window, stopped at
// three moments: while the rows are read, in the middle step of three, and
// halfway through the write of the outcome. The list holds 1,750,000 and then
// 3,000,000 rows of one issue (as a bet import leaves them); the sum, the
// span and the AC value are in use, and one row in seven fails the sum.
// The stop button is pressed as the window system hands a press over: an
// event queued at the window, seen at the run's next event turn.
//
// For every run it takes the main thread's work between two event turns (a
// stretch: wall time and the thread's own CPU time in it, which a loaded
// machine does not stretch), from the run's start to its end; and from the
// press to the run's end, wall and thread CPU. Every stop at these lengths
// leaves the list as it was before the run (the outcome so far is too long
// to write within the stop), which is checked after every run: the rows, their
// running numbers and their marks. The floor of the end is the least work of
// that outcome: the run's last log entry written and shown, and the grid
// refreshed with the known row count. Printed: min / median / max of each
// figure over the runs, against the goal of 0.1 s. The same run once more
// without a stop: its longest stretch, the commit of the outcome included,
// and the outcome checked.
#include "BenchDataFolder.h"
#include "BenchMain.h"

#include "bets/ui/BetsPage.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "shell/MainWindow.h"
#include "store/LongWrite.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qint32 kIssue = 26121301;

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Never: the run goes to its end, the outcome written and committed.
enum class StopAt { Reading, MiddleStep, WriteBack, Never };
const char *name(StopAt at)
{
    switch (at) {
    case StopAt::Reading:
        return "stop while reading";
    case StopAt::MiddleStep:
        return "stop in the middle step";
    case StopAt::WriteBack:
        return "stop halfway through the write";
    case StopAt::Never:
        return "run to its end, no stop";
    }
    return "";
}

// Figures by (rows, stop), one value per run.
struct Figures {
    std::vector<double> stretchWall, stretchCpu, endWall, endCpu, floorWall, floorCpu;
};
std::map<std::pair<int, int>, Figures> g_figures;

// The list as the test reads it: rows, and sums of what a run would change.
QString listDigest()
{
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*)||','||total(序号)||','||total(过滤标记)||','||"
                                                     "total(缩水标记)||','||total(临时数据) FROM 日志表"))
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
        page->refreshGrid_RZ();
        QApplication::processEvents();
    }
};

Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

// Watches the event turns of one run (the dispatcher wakes for every one)
// and presses stop at the chosen moment.
struct Watch {
    Watch(StopAt stopAt, int listRows, Scene &scene) : at(stopAt), rows(listRows), s(scene) {}
    StopAt at;
    int rows;
    Scene &s;
    bool running = false;
    double lastWall = 0, lastCpu = 0;
    Clock::time_point lastTurn;
    double longestWall = 0, cpuOfLongest = 0, largestCpu = 0;
    // The log's end before and after the longest stretch: where it lies.
    QString lastEntry, longestBefore, longestAfter;
    bool pressed = false;
    Clock::time_point pressedAt;
    double cpuAtPress = 0;
    qint64 changesAtStart = 0;

    void turn()
    {
        if (!running)
            return;
        const double wall = since(lastTurn), cpu = threadCpuSeconds() - lastCpu;
        if (wall > longestWall) {
            longestWall = wall;
            cpuOfLongest = cpu;
            longestBefore = lastEntry;
            longestAfter = s.page->operationLog().text().right(24).trimmed();
        }
        lastEntry = s.page->operationLog().text().right(24).trimmed();
        largestCpu = std::max(largestCpu, cpu);
        if (!pressed && due())
            press();
        lastTurn = Clock::now();
        lastCpu = threadCpuSeconds();
    }
    bool due()
    {
        const QString &log = s.page->operationLog().text();
        switch (at) {
        case StopAt::Reading:
            return log.endsWith(QStringLiteral("期]．．．")) && s.page->ProgressBar_TouZu_Busy()->value() > 0;
        case StopAt::MiddleStep:
            return log.endsWith(QStringLiteral("[ 跨 度 ]过滤正在进行中．．．"));
        case StopAt::WriteBack:
            // Every row of the list changes or goes: half of them written.
            return log.contains(QStringLiteral("[保五型]缩水后余：")) &&
                   (sqlite3_total_changes64(Sql::sqliteHandle(Sql::mainDb())) + LongWrite::rowsChanged()) - changesAtStart >= rows / 2;
        case StopAt::Never:
            return false;
        }
        return false;
    }
    void press()
    {
        QPushButton *stop = s.page->cmm_stop();
        const QPointF local = stop->mapTo(&s.window, QRectF(stop->rect()).center());
        const QPointF global = s.window.mapToGlobal(local);
        pressed = true;
        pressedAt = Clock::now();
        cpuAtPress = threadCpuSeconds();
        QCoreApplication::postEvent(s.window.windowHandle(), new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                                            Qt::LeftButton, Qt::LeftButton,
                                                                            Qt::NoModifier));
        QCoreApplication::postEvent(s.window.windowHandle(), new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                                            Qt::LeftButton, Qt::NoButton,
                                                                            Qt::NoModifier));
    }
};

void BM_StoppedRun(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const StopAt at = StopAt(state.range(1));
    Scene &s = scene();
    s.storeList(rows);
    Figures &f = g_figures[{rows, int(at)}];
    for (auto _ : state) {
        Watch w(at, rows, s);
        const auto awake = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                            [&w] { w.turn(); });
        w.changesAtStart = (sqlite3_total_changes64(Sql::sqliteHandle(Sql::mainDb())) + LongWrite::rowsChanged());
        w.running = true;
        w.lastTurn = Clock::now();
        w.lastCpu = threadCpuSeconds();
        s.page->filterRun().runGuoLuShuoSui(kIssue);
        // The end the user sees: what the run left to repaint, repainted.
        QCoreApplication::processEvents();
        const double endWall = w.pressed ? since(w.pressedAt) : 0, endCpu = w.pressed ? threadCpuSeconds() - w.cpuAtPress : 0;
        // The stretch from the last turn to the run's end counts too.
        w.turn();
        w.running = false;
        QObject::disconnect(awake);
        const QString &log = s.page->operationLog().text();
        if (at == StopAt::Never) {
            // Every row but those of 7..11 (sum 45) is left, and the log says so.
            const int left = rows - (rows + 1) / 7;
            if (!log.endsWith(QStringLiteral("全部过滤缩水完成,余：") + TextHelpers::toFullWidthDigits(left) +
                              QStringLiteral(" 注")) ||
                Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt() != left) {
                state.SkipWithError(("the run did not leave its outcome: " + log.right(60)).toStdString().c_str());
                return;
            }
            f.stretchWall.push_back(w.longestWall);
            f.stretchCpu.push_back(w.largestCpu);
            std::fprintf(stderr, "%d rows, %s: longest stretch %.1f ms (CPU %.1f ms) between \"%s\" and \"%s\"\n",
                         rows, name(at), 1000 * w.longestWall, 1000 * w.cpuOfLongest, qPrintable(w.longestBefore),
                         qPrintable(w.longestAfter));
            state.counters["stretch_ms"] = 1000 * w.longestWall;
            state.counters["stretch_cpu_ms"] = 1000 * w.largestCpu;
            s.page->operationLog().setText(QString());
            s.storeList(rows);
            QApplication::processEvents();
            continue;
        }
        if (!w.pressed) {
            state.SkipWithError(("the stop was never pressed: " + log.right(200)).toStdString().c_str());
            return;
        }
        if (!log.endsWith(QStringLiteral("用户中止,表格未改动,当前记录余：") + TextHelpers::toFullWidthDigits(rows) +
                          QStringLiteral(" 注"))) {
            state.SkipWithError(("the log does not say the list stayed: " + log.right(60)).toStdString().c_str());
            return;
        }
        if (listDigest() != s.digest) {
            state.SkipWithError("the list is not as it was before the run");
            return;
        }
        // The floor: the run's last entry written and shown, the grid
        // refreshed with the rows it holds.
        const auto f0 = Clock::now();
        const double c0 = threadCpuSeconds();
        s.page->operationLog().append(QStringLiteral("用户中止,表格未改动,当前记录余：") +
                                      TextHelpers::toFullWidthDigits(rows) + QStringLiteral(" 注"));
        s.page->operationLog().showNow();
        s.page->refreshGrid_RZ(rows);
        QCoreApplication::processEvents();
        f.floorWall.push_back(since(f0));
        f.floorCpu.push_back(threadCpuSeconds() - c0);
        f.stretchWall.push_back(w.longestWall);
        f.stretchCpu.push_back(w.largestCpu);
        f.endWall.push_back(endWall);
        f.endCpu.push_back(endCpu);
        std::fprintf(stderr, "%d rows, %s: longest stretch %.1f ms (CPU %.1f ms) between \"%s\" and \"%s\"\n", rows,
                     name(at), 1000 * w.longestWall, 1000 * w.cpuOfLongest, qPrintable(w.longestBefore),
                     qPrintable(w.longestAfter));
        state.counters["stretch_ms"] = 1000 * w.longestWall;
        state.counters["stretch_cpu_ms"] = 1000 * w.largestCpu;
        state.counters["end_ms"] = 1000 * endWall;
        state.counters["end_cpu_ms"] = 1000 * endCpu;
        s.page->operationLog().setText(QString());
        QApplication::processEvents();
    }
}

int iterations()
{
    const int n = qEnvironmentVariableIntValue("BENCH_FILTER_STOP_RUNS");
    return n > 0 ? n : 3;
}

const int kRegistered = [] {
    for (int rows : {1750000, 3000000})
        for (StopAt at : {StopAt::Reading, StopAt::MiddleStep, StopAt::WriteBack, StopAt::Never})
            benchmark::RegisterBenchmark("BM_StoppedRun", BM_StoppedRun)
                ->Args({rows, int(at)})
                ->Iterations(iterations())
                ->Unit(benchmark::kMillisecond);
    return 0;
}();

void report()
{
    const auto line = [](const char *what, std::vector<double> v, double scale, const char *unit) {
        std::sort(v.begin(), v.end());
        if (!v.empty())
            std::printf("  %-58s min %8.1f  median %8.1f  max %8.1f %s\n", what, scale * v.front(),
                        scale * v[v.size() / 2], scale * v.back(), unit);
    };
    std::printf("\nThe filter run stopped on a long list (goal: 100 ms on every wall and CPU figure)\n");
    for (const auto &[key, f] : g_figures) {
        std::printf("%d rows, %s (%zu runs):\n", key.first, name(StopAt(key.second)), f.stretchWall.size());
        line("longest stretch between event turns, wall", f.stretchWall, 1000, "ms");
        line("most main-thread CPU in one stretch", f.stretchCpu, 1000, "ms");
        line("press to the run's end, wall", f.endWall, 1000, "ms");
        line("press to the run's end, main-thread CPU", f.endCpu, 1000, "ms");
        line("floor (last entry shown, grid refreshed), wall", f.floorWall, 1000, "ms");
        line("floor, main-thread CPU", f.floorCpu, 1000, "ms");
        std::vector<double> ratios;
        for (size_t i = 0; i < f.endWall.size() && i < f.floorWall.size(); ++i)
            ratios.push_back(f.endWall[i] / f.floorWall[i]);
        line("press to end / floor (wall)", ratios, 1, "");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete &scene(); }, report);
}
