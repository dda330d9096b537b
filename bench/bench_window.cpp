// The main window on a large history, in the same run on a small one:
//  - a typed draw ("<-添加记录" with the draw in the entry boxes: store, indicator
//    pass, the views, the omission page and the status bar refreshed) at
//    300,000 draws against the same at 100 draws;
//  - its own part of it, without the omission page (which analyses the whole
//    history by its nature): the draw stored with its pass and the views, and
//    the status bar, at 300,000 against 100 draws.
// Printed: the ratio of each pair.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "indicators/HistoryIndicatorPass.h"
#include "shell/MainWindow.h"
#include "store/HistoryEditor.h"
#include "store/IssueQueries.h"
#include "store/ui/HistoryPage.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <map>

namespace {

// A data folder whose archive holds count draws with their indicators, in
// single-user mode, as a user's last exit leaves it.
struct DataFolder {
    QTemporaryDir dir;
    AppPaths paths;
    explicit DataFolder(std::size_t count)
    {
        paths = openBenchWorkingCopy(dir);
        storeSyntheticDraws(Sql::mainDb(), makeSyntheticHistory(count));
        HistoryIndicatorPass().calcWholeHistory(false);
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户模式 SET 模式=1"));
        WorkingDatabase::closeDatabase();
        QFile icon(paths.archiveSecondMember());
        icon.open(QIODevice::WriteOnly);
        icon.write(QByteArray(4286, 'i'));
        icon.close();
        WorkingDatabase(paths).saveAtExit();
    }
};

std::map<std::int64_t, double> g_perDraw, g_perStore;

void BM_TypedDraw(benchmark::State &state)
{
    DataFolder folder{std::size_t(state.range(0))};
    double total = 0, storeTotal = 0;
    {
        MainWindow window(folder.paths);
        if (!window.Form_Load()) {
            state.SkipWithError("the start failed");
            return;
        }
        // On screen, on the history page, as the user types there.
        window.show();
        QApplication::processEvents();
        HistoryPage &page = *window.historyPage();
        qint32 issue = IssueQueries().getUpcomingQiHao();
        for (auto _ : state) {
            page.TextHistory(0)->setText(QString::number(issue++));
            const char *numbers[] = {"3", "7", "1", "11", "5"};
            for (int k = 1; k <= 5; ++k)
                page.TextHistory(k)->setText(QString::fromLatin1(numbers[k - 1]));
            const auto t0 = std::chrono::steady_clock::now();
            page.cmmUpdateHistory_Click(0);
            const double t = secondsSince(t0);
            state.SetIterationTime(t);
            total += t;
            // The same without the omission page, for the next issue.
            const auto t1 = std::chrono::steady_clock::now();
            HistoryEditor(window, page).saveHistoryRecord(issue++, IssueQueries::getToday(), {2, 4, 6, 8, 10}, true);
            window.showStatusBar();
            storeTotal += secondsSince(t1);
        }
        if (IssueQueries().getMaxQiHao() != issue - 1)
            state.SkipWithError("the typed draws were not stored");
    }
    WorkingDatabase::closeDatabase();
    state.counters["draw_ms"] = 1000 * total / double(state.iterations());
    g_perDraw[state.range(0)] = total / double(state.iterations());
    g_perStore[state.range(0)] = storeTotal / double(state.iterations());
    state.counters["store_part_ms"] = 1000 * storeTotal / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_TypedDraw)->Arg(100)->Arg(300000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv, [] {
        if (g_perDraw.count(100) && g_perDraw.count(300000)) {
            std::printf("typed draw at 300000 draws / at 100 draws: %.2f\n", g_perDraw[300000] / g_perDraw[100]);
            std::printf("its store, pass, views and status bar at 300000 / at 100: %.2f\n",
                        g_perStore[300000] / g_perStore[100]);
        }
    });
}
