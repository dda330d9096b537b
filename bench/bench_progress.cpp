// What the user waits for: the long runs through the real main window
// (offscreen, shown on the tab the run belongs to, with its progress
// displays, logs and grids), each against its floor, alternately in the same
// run, on a 100,000-draw history:
//  - the filter run with every condition on (every value allowed, so every
//    step walks every row; the history match over the latest 1,000 draws)
//    over the 462 combinations of all eleven picks, and over 50,000 imported
//    rows. Floor: the condition set read (every row of 过滤条件 and
//    过滤条件使用情况, the number classes, the history match's settings, the
//    group names), the draws before the issue read newest first (the latest
//    ten, and on until every combination was drawn or the match's window
//    ends), pattern 0 written where it changes, the rows read and the marks
//    of the run written back with the least statements (FilterFloors.h;
//    the marks taken from the work beforehand: judging is arithmetic), then
//    the first window of the bet grid read in the grid's order;
//  - keeping the best 5 of 50,000 bets: the keep-best floor of bench_bets,
//    then the grid's first window;
//  - the import of a 50,000-line bet file (the button's path: file, options,
//    read, store, log, grid): the import floor of bench_bets, then the grid's
//    first window;
//  - the whole-history indicator pass with its bar and status text: the
//    pass's floor of bench_indicators (the values taken from the pass
//    beforehand);
//  - the combination statistics of 5 numbers (its 3,001-draw table, then the
//    462 combinations; the window's click also shows the result window): the
//    floor of bench_distribution, then its figures put in the result
//    window's order in memory.
// The short filter run is also timed against the same run without a window
// (its logic alone: no display, no log box, no grid), alternately.
// Before the timing, the window and the floor are checked to leave the same
// rows. The window's side is timed with the events it leaves handled (its
// repaint of what the run left).
// Printed: window / floor, for each, and the same until the click returns
// (the run with its progress, before that repaint).
#include "BenchBetFile.h"
#include "BenchBetFloors.h"
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"
#include "DistributionFloors.h"
#include "FilterFloors.h"
#include "IndicatorFloors.h"

#include "bets/BetWorkflow.h"
#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/BetsPage.h"
#include "conditions/IdMap.h"
#include "filter/FilterRun.h"
#include "filter/HistoryMatch.h"
#include "filter/OperationLog.h"
#include "indicators/HistoryIndicatorPass.h"
#include "indicators/IndicatorPasses.h"
#include "omission/ComboStatistics.h"
#include "shell/MainWindow.h"
#include "store/AppState.h"
#include "store/IssueQueries.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "widgets/DialogRunner.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <random>

namespace {

constexpr std::size_t kDraws = 100000;
constexpr std::size_t kImportedRows = 50000;
// Above every issue of the synthetic history.
constexpr qint32 kIssue = 99010101;

using Combo = std::array<int, 5>;

// The bets page's questions without a person: the file dialog hands over the
// bet file, every message takes its first button.
struct BenchPrompter : SilentPrompter {
    QString file;
    QString fileDialog(const FileDialogRequest &) override { return file; }
};

// The issue's rows in 日志表, as an expansion or an import leaves them.
void storeRows(const std::vector<Combo> &rows) { storeBetRows(kIssue, rows); }

// A data folder whose archive holds the history with its indicators, in
// single-user mode; the main window started on it and shown.
struct Stage {
    QTemporaryDir dir;
    AppPaths paths;
    std::unique_ptr<MainWindow> window;
    BenchPrompter prompter;
    std::vector<Combo> imported;
    QString betFile;
    // The same filter run without a window, on the same database.
    AppState aloneState;
    OperationLog aloneLog;
    std::unique_ptr<FilterRun> alone;

    Stage()
    {
        paths = makeBenchDataFolder(dir, kDraws);
        window = std::make_unique<MainWindow>(paths);
        if (!window->Form_Load())
            return;
        window->show();
        letTheStartsIdleWorkEnd();
        Seams::setPrompter(&prompter);
        DialogRunner::setHook([](QDialog &d) {
            if (auto *import = dynamic_cast<BetImportDialog *>(&d)) {
                import->Txt_FromFileQS()->setText(QString::number(kIssue));
                import->cmm_ToFileOK_Click();
            }
        });

        // Every condition on, every value allowed, every number at every
        // position; the history match over the latest 1,000 draws.
        bareExec("UPDATE 过滤条件使用情况 SET 使用情况=1");
        bareExec("UPDATE 过滤条件 SET VALUE=1");
        bareExec("UPDATE 号码特性 SET 第1位=1, 第2位=1, 第3位=1, 第4位=1, 第5位=1");
        bareExec("UPDATE 历史数据过滤 SET 使用状态=1, 最小值=1000, 匹配值=5");

        const std::vector<Combo> all = allFiveNumberCombinations();
        std::mt19937 rng(7);
        for (std::size_t i = 0; i < kImportedRows; ++i)
            imported.push_back(all[rng() % all.size()]);
        betFile = dir.filePath(QStringLiteral("bets.txt"));
        writeBenchBetFile(betFile, kIssue, imported);
        prompter.file = betFile;
        aloneState.paths = paths;
        alone = std::make_unique<FilterRun>(aloneState, aloneLog, noProgress());
    }
    ~Stage()
    {
        alone.reset();
        DialogRunner::setHook({});
        Seams::setPrompter(nullptr);
        window.reset();
        WorkingDatabase::closeDatabase();
    }
    bool ready() const { return window != nullptr; }
    BetsPage &page() const { return *window->betsPage(); }
    // The tab the run belongs to, in view, its paints done.
    void onTab(int index) const
    {
        window->selectTopTab(index);
        QApplication::processEvents();
    }
};

std::unique_ptr<Stage> g_stage;
Stage *stage(benchmark::State &state)
{
    if (!g_stage)
        g_stage = std::make_unique<Stage>();
    if (!g_stage->ready()) {
        state.SkipWithError("the main window did not start");
        return nullptr;
    }
    return g_stage.get();
}

// What the runs write: the bet rows (their IDs aside, which the table's
// sequence hands out), the draws with their indicators, and the results of
// the combination statistics.
constexpr std::initializer_list<const char *> kWritten = {
    "SELECT 序号,期号,号码1,号码2,号码3,号码4,号码5,买中个数,过滤标记,缩水标记,精选标记,临时数据 FROM 日志表 ORDER BY ID",
    "SELECT * FROM 历史记录 ORDER BY 期号",
    "SELECT * FROM TBLyilouZhuhe ORDER BY rowid",
};

// The first window of the bet grid, read in the grid's order: what the grid
// shows after a run (the count is the run's own).
void bareGridWindow()
{
    BareStatement read("SELECT ID,序号,期号,号码1,号码2,号码3,号码4,号码5,买中个数,过滤标记,缩水标记,精选标记,临时数据 "
                       "FROM 日志表 ORDER BY 期号,序号,ID LIMIT 256");
    long long sum = 0;
    while (read.next())
        for (int c = 0; c < 13; ++c)
            sum += read.integer(c);
    benchmark::DoNotOptimize(sum);
}

// The filter run's floor with every condition on: see the top of the file.
void bareFilterRun(const Judged &judged)
{
    benchmark::DoNotOptimize(bareSum("SELECT ID,VALUE FROM 过滤条件", {}) +
                             bareSum("SELECT 条件,使用情况 FROM 过滤条件使用情况", {}) +
                             bareSum("SELECT * FROM 号码特性", {}) + bareSum("SELECT 序号,别名 FROM 自定义别名", {}));
    qint64 window = 0;
    {
        BareStatement settings("SELECT 最小值 FROM 历史数据过滤");
        if (settings.next())
            window = settings.integer(0);
    }
    // The previous draw, the latest five and ten, and the match's window.
    DrawSubsets subsets;
    std::optional<std::array<qint64, 5>> previous;
    {
        BareStatement draws("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT ?");
        draws.bind(1, kIssue).bind(2, std::max<qint64>(window, 10));
        for (qint64 read = 0; (read < 10 || !subsets.complete()) && draws.next(); ++read) {
            DrawNumbers d;
            for (int i = 0; i < 5; ++i)
                d[size_t(i)] = int(draws.integer(i));
            if (read == 0) {
                previous.emplace();
                for (int j = 0; j < 5; ++j)
                    (*previous)[size_t(j)] = ((d[size_t(j)] % 2) + 2) % 2;
            }
            if (read < window)
                subsets.addDraw(d);
        }
    }
    bareWritePatternZero(previous);
    bareWriteJudged(judged, kIssue);
    bareGridWindow();
}

// The result window's order of the statistics' figures: longest current
// omission first, then the longer previous one, then the shorter average.
void resultOrder(std::vector<ComboStatistics::Figures> &figures)
{
    std::sort(figures.begin(), figures.end(), [](const ComboStatistics::Figures &a, const ComboStatistics::Figures &b) {
        if (a.current != b.current)
            return a.current > b.current;
        if (a.previous != b.previous)
            return a.previous > b.previous;
        return a.average < b.average;
    });
    benchmark::DoNotOptimize(figures.data());
}

// Times the work through the window against its floor, each with the events
// it left queued handled (the window's grid refresh, its log, the result
// window's first paint); which of the two goes first alternates from one
// iteration to the next, and reset (with the events it leaves handled) puts
// the database back before each. One untimed round of each goes first,
// checked to leave the same rows: the first paint of a window loads its
// fonts once for the whole run of the program, not at every click.
template <typename Reset, typename Window, typename Floor>
void windowVsFloor(benchmark::State &state, const std::string &name, Reset reset, Window inWindow, Floor floor)
{
    const auto settle = [&] {
        reset();
        QApplication::processEvents();
    };
    // Also kept apart: the time until the click returns, before the repaint
    // of what it left (a result window's first paint, the grids).
    std::vector<double> windowRuns, floorRuns;
    const auto window = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        inWindow();
        windowRuns.push_back(secondsSince(t0));
        QApplication::processEvents();
    };
    const auto bare = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        floor();
        floorRuns.push_back(secondsSince(t0));
    };
    if (!leaveTheSame(state, kWritten, window, bare, settle))
        return;
    windowRuns.clear();
    floorRuns.clear();
    timeAgainstBare(state, name, window, bare, settle);
    benchRatios()[name + " (until the click returns)"] = timesOf(windowRuns, floorRuns);
}

void BM_FilterRun(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(3);
    const bool imported = state.range(0) != 0;
    const std::vector<Combo> rows = imported ? s->imported : allFiveNumberCombinations();
    // The marks the run leaves, from the rows as they are stored anew.
    storeRows(rows);
    s->page().filterRun().runGuoLuShuoSui(kIssue);
    QApplication::processEvents();
    const Judged judged = judgedRows();
    windowVsFloor(state,
                  imported ? "filter run, every condition, 50,000 imported rows: window / floor"
                           : "filter run, every condition, 462 combinations: window / floor",
                  [&rows] { storeRows(rows); }, [s] { s->page().filterRun().runGuoLuShuoSui(kIssue); },
                  [&judged] { bareFilterRun(judged); });
    if (!imported) {
        // The logic alone, with its log kept as short as the window's.
        const auto aloneRun = [s] {
            s->aloneLog.setText(QString());
            s->alone->runGuoLuShuoSui(kIssue);
        };
        std::vector<double> windowRuns, aloneRuns;
        const auto timed = [](std::vector<double> &runs, auto work) {
            return [&runs, work] {
                const auto t0 = std::chrono::steady_clock::now();
                work();
                QApplication::processEvents();
                runs.push_back(secondsSince(t0));
            };
        };
        const auto settle = [&rows] {
            storeRows(rows);
            QApplication::processEvents();
        };
        const auto window = timed(windowRuns, [s] { s->page().filterRun().runGuoLuShuoSui(kIssue); });
        const auto logic = timed(aloneRuns, aloneRun);
        // What a run's end has the window paint at the least, on its own:
        // the grid's rows and scroll bar and the log box.
        std::vector<double> paintRuns;
        const auto paint = timed(paintRuns, [s] {
            QTableView &grid = *s->page().TDBGrid_RZ();
            grid.viewport()->repaint();
            grid.verticalScrollBar()->repaint();
            s->page().TextChaoZuoTip()->viewport()->repaint();
        });
        for (int i = 0; i < 30; ++i) {
            settle();
            i % 2 ? window() : logic();
            settle();
            i % 2 ? logic() : window();
            paint();
        }
        benchRatios()["filter run, every condition, 462 combinations: window / logic alone"] =
            timesOf(windowRuns, aloneRuns);
        benchRatios()["filter run, every condition, 462 combinations: the paint of the grid and the log alone / "
                      "logic alone"] = timesOf(paintRuns, aloneRuns);
    }
    // The rows the run keeps (both sides leave the same).
    state.counters["rows_left"] = double(bareScalar("SELECT count(*) FROM 日志表"));
}

void BM_KeepBest(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(3);
    windowVsFloor(state, "keep the best 5 of 50,000 bets: window / floor", [s] { storeRows(s->imported); },
                  [s] { s->page().workflow().haoMaFenXi(kIssue, 5); },
                  [] {
                      bareKeepBest(kIssue, 5);
                      bareGridWindow();
                  });
}

void BM_ImportBets(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(3);
    windowVsFloor(state, "import of a 50,000-line bet file: window / floor", [] { bareExec("DELETE FROM 日志表"); },
                  [s] { s->page().cmmTouZhu_Click(4); },
                  [s] {
                      bareImport(s->betFile, kIssue);
                      bareGridWindow();
                  });
}

void BM_IndicatorPass(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(1);
    const IssueQueries q;
    const qint32 first = q.getFirstQiHao(), last = q.getMaxQiHao();
    // The values the pass writes, which the history holds already.
    const StoredRows values(("SELECT " + passColumnList("") + " FROM 历史记录 ORDER BY 期号").c_str());
    // The indicator pass as the main window makes it, on the history page's bar and status text.
    IndicatorPasses passes([s]() -> Progress & { return s->window->historyProgress(); }, [] {});
    windowVsFloor(state, "whole-history indicator pass over 100,000 draws: window / floor", [] {},
                  [&passes, first, last] { passes.calc_HistoryZhiBiao(first, last, true); },
                  [&values] { bareWholeHistoryPass(values); });
}

void BM_ComboStatistics(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(1);
    windowVsFloor(state, "combination statistics of 5 numbers: window / floor", [] {},
                  [s] { s->window->cmmHaomayltj_Click(4); },
                  [] {
                      std::vector<ComboStatistics::Figures> figures = bareComboStatistics(5);
                      resultOrder(figures);
                  });
}

}  // namespace

BENCHMARK(BM_FilterRun)->Arg(0)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterRun)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepBest)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBets)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComboStatistics)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { g_stage.reset(); });
}
