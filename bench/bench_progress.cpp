// What the user waits for: the long runs through the real main window
// (offscreen, shown on the tab the run belongs to, with its progress
// displays, logs and grids), each against the same logic alone (no window, no
// display), alternately in the same run, on a 100,000-draw history:
//  - the filter run with every condition on (every value allowed, so every
//    step walks every row) over the 462 combinations of all eleven picks, and
//    over 50,000 imported rows;
//  - keeping the best 5 of 50,000 bets;
//  - the import of a 50,000-line bet file (the button's path: file, options,
//    read, store, log, grid);
//  - the whole-history indicator pass with its bar and status text;
//  - the combination statistics of 5 numbers (its 3,001-draw table, then the
//    462 combinations; the window's click also shows the result window).
// Before the timing, both sides are checked to leave the same rows. Each side
// is timed with the events it leaves handled (the window's repaint of what
// the run left).
// Printed: window / logic alone, for each, and the same until the click
// returns (the run with its progress, before that repaint).
#include "BenchBetFile.h"
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"

#include "bets/BetWorkflow.h"
#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/BetsPage.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/HistoryPasses.h"
#include "omission/ComboStatistics.h"
#include "shell/MainWindow.h"
#include "store/AppState.h"
#include "store/IssueQueries.h"
#include "store/MainServices.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "widgets/DialogRunner.h"

#include <QApplication>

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

// The bets page without a window: no displays, the import options the
// window's hook chooses.
struct QuietBetsView : BetsView {
    QString currentGridIssueText() override { return QString(); }
    void showDrawnBalls(qint32, const std::array<bool, 12> &) override {}
    std::optional<BetExportOptions> askExportOptions(qint32) override { return std::nullopt; }
    std::optional<BetImportOptions> askImportOptions() override { return BetImportOptions{BetLayout::NumbersOnly, kIssue}; }
    void showExportedFile(const QString &) override {}
    void setButtonsEnabled(bool) override {}
    Progress &busy() override { return noProgress(); }
    Progress &busyWithStop() override { return noProgress(); }
};

// The issue's rows in 日志表, as an expansion or an import leaves them.
void storeRows(const std::vector<Combo> &rows) { storeBetRows(kIssue, rows); }

// A data folder whose archive holds the history with its indicators, in
// single-user mode; the main window started on it and shown; the same logic
// beside it on the same database, with its own state, log and no display.
struct Stage {
    QTemporaryDir dir;
    AppPaths paths;
    std::unique_ptr<MainWindow> window;
    BenchPrompter prompter;
    AppState state;
    OperationLog log;
    std::unique_ptr<FilterRun> run;
    QuietBetsView view;
    std::unique_ptr<BetWorkflow> flow;
    std::vector<Combo> imported;
    QString betFile;

    Stage()
    {
        paths = makeBenchDataFolder(dir, kDraws);
        window = std::make_unique<MainWindow>(paths);
        if (!window->Form_Load())
            return;
        window->show();
        QApplication::processEvents();
        Seams::setPrompter(&prompter);
        DialogRunner::setHook([](QDialog &d) {
            if (auto *import = dynamic_cast<BetImportDialog *>(&d)) {
                import->Txt_FromFileQS()->setText(QString::number(kIssue));
                import->cmm_ToFileOK_Click();
            }
        });
        state.paths = paths;
        run = std::make_unique<FilterRun>(state, noServices(), log, noProgress());
        flow = std::make_unique<BetWorkflow>(state, noServices(), view, log, *run);

        // Every condition on, every value allowed; the history match over the
        // latest 1,000 draws.
        bareExec("UPDATE 过滤条件使用情况 SET 使用情况=1");
        bareExec("UPDATE 过滤条件 SET VALUE=1");
        bareExec("UPDATE 历史数据过滤 SET 使用状态=1, 最小值=1000, 匹配值=5");

        const std::vector<Combo> all = allFiveNumberCombinations();
        std::mt19937 rng(7);
        for (std::size_t i = 0; i < kImportedRows; ++i)
            imported.push_back(all[rng() % all.size()]);
        betFile = dir.filePath(QStringLiteral("bets.txt"));
        writeBenchBetFile(betFile, kIssue, imported);
        prompter.file = betFile;
    }
    ~Stage()
    {
        DialogRunner::setHook({});
        Seams::setPrompter(nullptr);
        flow.reset();
        run.reset();
        window.reset();
        WorkingDatabase::closeDatabase();
    }
    bool ready() const { return window && run; }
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

// Times the work through the window against the same work alone, each with
// the events it left queued handled (the window's grid refresh, its log, the
// result window's first paint); which of the two goes first alternates from
// one iteration to the next, and reset (with the events it leaves handled)
// puts the database back before each. One untimed round of each goes first,
// checked to leave the same rows: the first paint of a window loads its
// fonts once for the whole run of the program, not at every click.
template <typename Reset, typename Window, typename Alone>
void windowVsAlone(benchmark::State &state, const std::string &name, Reset reset, Window inWindow, Alone alone)
{
    const auto settle = [&] {
        reset();
        QApplication::processEvents();
    };
    // Also kept apart: the time until the click returns, before the repaint
    // of what it left (a result window's first paint, the grids).
    std::vector<double> windowRuns, logicRuns;
    const auto window = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        inWindow();
        windowRuns.push_back(secondsSince(t0));
        QApplication::processEvents();
    };
    const auto logic = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        alone();
        logicRuns.push_back(secondsSince(t0));
        QApplication::processEvents();
    };
    if (!leaveTheSame(state, kWritten, window, logic, settle))
        return;
    windowRuns.clear();
    logicRuns.clear();
    timeAgainstBare(state, name, window, logic, settle);
    benchRatios()[name + " (until the click returns)"] = timesOf(windowRuns, logicRuns);
}

void BM_FilterRun(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(3);
    const bool imported = state.range(0) != 0;
    const std::vector<Combo> rows = imported ? s->imported : allFiveNumberCombinations();
    windowVsAlone(state,
                  imported ? "filter run, every condition, 50,000 imported rows: window / alone"
                           : "filter run, every condition, 462 combinations: window / alone",
                  [&rows] { storeRows(rows); },
                  [s] { s->page().filterRun().runGuoLuShuoSui(kIssue); },
                  [s] { s->run->runGuoLuShuoSui(kIssue); });
}

void BM_KeepBest(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(3);
    windowVsAlone(state, "keep the best 5 of 50,000 bets: window / alone", [s] { storeRows(s->imported); },
                  [s] { s->page().workflow().haoMaFenXi(kIssue, 5); },
                  [s] { s->flow->haoMaFenXi(kIssue, 5); });
}

void BM_ImportBets(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(3);
    windowVsAlone(state, "import of a 50,000-line bet file: window / alone", [] { bareExec("DELETE FROM 日志表"); },
                  [s] { s->page().cmmTouZhu_Click(4); }, [s] { s->flow->cmmTouZhu_Click(4); });
}

void BM_IndicatorPass(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(1);
    const IssueQueries q;
    const qint32 first = q.getFirstQiHao(), last = q.getMaxQiHao();
    windowVsAlone(state, "whole-history indicator pass over 100,000 draws: window / alone", [] {},
                  [s, first, last] { s->window->historyPasses().calc_HistoryZhiBiao(first, last, true); },
                  [first, last] { HistoryIndicatorPass().calc_HistoryZhiBiao(first, last, true); });
}

void BM_ComboStatistics(benchmark::State &state)
{
    Stage *s = stage(state);
    if (!s)
        return;
    s->onTab(1);
    windowVsAlone(state, "combination statistics of 5 numbers: window / alone", [] {},
                  [s] { s->window->cmmHaomayltj_Click(4); },
                  [s] { ComboStatistics::cmmHaomayltj_Click(4, s->state, noServices(), {}); });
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
