// The statistics chart over the whole of a 300,000-draw history (the count
// alone, and the frame's drawing of its eleven bars) against the bare query
// of the same rows stepped through with SQLite, and the issue lists of the
// omission page and the statistics frame filled for the same history (read,
// models, both range lists chosen) against the bare read of the issues. Timed
// alternately in the same run; the ratio counters are work time / bare time.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "charts/HaoMaCounts.h"
#include "charts/ui/StatisticsFrame.h"
#include "omission/IssueLists.h"
#include "widgets/Controls.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<BenchHistory> g_history;

BenchHistory &history() { return benchHistoryOf(g_history, 300000); }

const char *kRangeQuery = "SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号>=? AND 期号<=?";
const char *kIssueQuery = "SELECT 期号 FROM 历史记录 WHERE 期号>=? AND 期号<=? ORDER BY 期号 DESC";

qint32 first() { return history().draws.front().issue; }
qint32 last() { return history().draws.back().issue; }

void BM_CountVsBareQuery(benchmark::State &state)
{
    history();
    timeAgainstBare(
        state, "statistics count over 300,000 draws / bare query",
        [] { benchmark::DoNotOptimize(HaoMaCounts::count(Sql::mainDb(), first(), last())); },
        [] { return bareSum(kRangeQuery, {first(), last()}); });
}

// The frame, its bars and its lists, on a chart panel of the designed size.
struct Panel {
    IssueLists lists;
    QWidget panel;
    StatisticsFrame *frame;
    QComboBox omissionList;
    Panel()
    {
        panel.resize(Controls::twipsToPxX(&panel, 12600), Controls::twipsToPxY(&panel, 3615));
        frame = new StatisticsFrame(lists.all(), &panel);
        omissionList.setModel(&lists.latest());
        panel.show();
        frame->cmm_Qiehuan_Click(1);
    }
};

void BM_ChartVsBareQuery(benchmark::State &state)
{
    history();
    Panel p;
    timeAgainstBare(
        state, "statistics chart over 300,000 draws / bare query",
        [&] { p.frame->drawHaoMaCountChart(first(), last()); },
        [] { return bareSum(kRangeQuery, {first(), last()}); });
}

void BM_IssueListsVsBareRead(benchmark::State &state)
{
    history();
    Panel p;
    timeAgainstBare(
        state, "issue lists of 300,000 draws into their lists / bare read of the issues",
        [&] {
            p.lists.load(Sql::mainDb());
            p.omissionList.setCurrentIndex(0);
            p.frame->loadCombo_pic_TiaoJian();
        },
        [] { return bareSum(kIssueQuery, {first(), last()}); });
    state.counters["rows"] = p.frame->Combo_pic_TiaoJian(0)->count();
}

}  // namespace

BENCHMARK(BM_CountVsBareQuery)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartVsBareQuery)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssueListsVsBareRead)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
