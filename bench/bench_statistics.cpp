// Over the whole of a 300,000-draw history, each against its floor, timed
// alternately in the same run (the ratio counters are work time / floor
// time):
//  - the count of the numbers for the statistics chart, and the frame's
//    chart (the count and the drawing of its eleven bars), against the bare
//    read of the same rows stepped through with SQLite, every drawn number
//    counted (the drawing of the bars is not in the floor); before the
//    timing, the counts and the bars' values are compared with the floor's
//    (counter same_counts);
//  - the issue lists of the omission page and the statistics frame filled
//    (models, both range lists chosen, the chart of the chosen range counted)
//    from the copy of the draws the program keeps in memory once it has read
//    them, against a copy of the issues of the floor's own, read once before
//    the timing as the program's is: the file's data version checked, the
//    issues copied newest first into the two lists (every issue, the latest
//    50), and the count over the latest ten draws read from the file. Before
//    the timing, the floor's lists and count are compared with the program's
//    (counter same_lists). The first read of the copy is timed with the
//    omission page's first sight in bench_omission.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "charts/HaoMaCounts.h"
#include "charts/ui/StatisticsFrame.h"
#include "omission/IssueLists.h"
#include "widgets/Controls.h"
#include "widgets/UserControlChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<BenchHistory> g_history;

BenchHistory &history() { return benchHistoryOf(g_history, 300000); }

qint32 first() { return history().draws.front().issue; }
qint32 last() { return history().draws.back().issue; }

// The draws from..to read and their numbers counted: what the count leaves.
HaoMaCounts bareCount(qint64 from, qint64 to)
{
    BareStatement read("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号>=? AND 期号<=?");
    read.bind(1, from).bind(2, to);
    HaoMaCounts c;
    while (read.next()) {
        ++c.draws;
        for (int j = 0; j < 5; ++j) {
            const qint64 n = read.integer(j);
            if (n >= 1 && n <= 11)
                ++c.counts[size_t(n)];
        }
    }
    return c;
}

// Ends the benchmark with an error unless the work's counts are the floor's.
bool sameCounts(benchmark::State &state, const HaoMaCounts &work, const HaoMaCounts &floor)
{
    state.counters["same_counts"] = work == floor;
    if (work == floor)
        return true;
    state.SkipWithError("the floor does not count what the work counts");
    return false;
}

// The floor's copy of the issues, ascending, read once (as the program's
// copy is) with the data version of the file it was read at.
class BareIssueLists {
public:
    BareIssueLists() { read(); }
    // The copy checked against the file (read again when another connection
    // wrote it), every issue newest first, the latest 50, and the latest ten
    // draws counted.
    HaoMaCounts fill()
    {
        if (bareScalar("PRAGMA data_version") != m_version)
            read();
        every.assign(m_ascending.rbegin(), m_ascending.rend());
        latest.assign(every.begin(), every.begin() + std::ptrdiff_t(std::min<std::size_t>(every.size(), 50)));
        benchmark::DoNotOptimize(every.data());
        benchmark::DoNotOptimize(latest.data());
        return every.size() > 10 ? bareCount(every[9], every[0]) : HaoMaCounts();
    }
    std::vector<qint32> every, latest;

private:
    void read()
    {
        m_version = bareScalar("PRAGMA data_version");
        m_ascending.clear();
        BareStatement issues("SELECT 期号 FROM 历史记录 ORDER BY 期号");
        while (issues.next())
            m_ascending.push_back(qint32(issues.integer(0)));
    }
    std::vector<qint32> m_ascending;
    qint64 m_version = 0;
};

void BM_CountVsBareQuery(benchmark::State &state)
{
    history();
    if (!sameCounts(state, HaoMaCounts::count(Sql::mainDb(), first(), last()), bareCount(first(), last())))
        return;
    timeAgainstBare(
        state, "statistics count over 300,000 draws / its floor",
        [] { benchmark::DoNotOptimize(HaoMaCounts::count(Sql::mainDb(), first(), last())); },
        [] { return bareCount(first(), last()); });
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
    // The bars show what the floor counts.
    p.frame->drawHaoMaCountChart(first(), last());
    HaoMaCounts shown;
    shown.draws = bareCount(first(), last()).draws;
    for (int n = 1; n <= 11 && p.frame->UserControlChart1(n); ++n)
        shown.counts[size_t(n)] = p.frame->UserControlChart1(n)->Value();
    if (!sameCounts(state, shown, bareCount(first(), last())))
        return;
    timeAgainstBare(
        state, "statistics chart over 300,000 draws / its floor",
        [&] { p.frame->drawHaoMaCountChart(first(), last()); }, [] { return bareCount(first(), last()); });
}

void BM_IssueListsVsBareCopy(benchmark::State &state)
{
    history();
    Panel p;
    p.lists.load(Sql::mainDb());  // the draws read once, as the program has by then
    BareIssueLists floor;
    const HaoMaCounts floorCount = floor.fill();
    const IssueListModel &every = p.lists.all();
    const HaoMaCounts counted = HaoMaCounts::count(Sql::mainDb(), every.issueAt(9), every.issueAt(0));
    const bool same = floor.every == every.issues() && floor.latest == p.lists.latest().issues() &&
                      floorCount == counted;
    state.counters["same_lists"] = same;
    if (!same) {
        state.SkipWithError("the floor's lists are not the program's");
        return;
    }
    timeAgainstBare(
        state, "issue lists of 300,000 draws into their lists / its floor",
        [&] {
            p.lists.load(Sql::mainDb());
            p.omissionList.setCurrentIndex(0);
            p.frame->loadCombo_pic_TiaoJian();
        },
        [&] { return floor.fill(); });
    state.counters["rows"] = p.frame->Combo_pic_TiaoJian(0)->count();
}

}  // namespace

BENCHMARK(BM_CountVsBareQuery)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartVsBareQuery)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssueListsVsBareCopy)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { g_history.reset(); });
}
