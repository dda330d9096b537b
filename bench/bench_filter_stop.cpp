// A stop on a long bet list through the real window: 3,000,000 rows of one
// issue (as a bet import leaves them), the filter run started from the bets
// page with the sum in use, and the stop button pressed (a press queued at the
// window, as the window system hands it over) while the first step walks.
// Timed from the press: until the log says that the run stops, and until the
// run has ended (its rows written and the grid refreshed). The floor of the
// end is the bare work the stop leaves: the one row judged written in a
// transaction of its own. Printed: min / median / max of both, of the grid's
// refresh alone and of the end less it, and the ratio of the end to its floor.
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"

#include "bets/ui/BetsPage.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "shell/MainWindow.h"
#include "store/Seams.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kRows = 3000000;
constexpr qint32 kIssue = 26121301;

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::vector<double> g_said, g_ended, g_floor, g_grid;

struct Scene {
    QTemporaryDir dir;
    AppPaths paths = makeBenchDataFolder(dir, 100);
    MainWindow window{paths};
    BetsPage *page = nullptr;
    Scene()
    {
        window.Form_Load();
        window.show();
        window.selectTopTab(3);
        page = window.betsPage();
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,精选标记,临时数据) "
                                 "SELECT i, i, ?, 1+i%7, 2+i%7, 3+i%7, 4+i%7, 5+i%7, 0, 0, 0, 0 FROM k"),
                  {kRows, kIssue});
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=0"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=0"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件=1"));
        // Every sum of the list is allowed: the stopped step keeps every row.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID>=1000 AND ID<=1170"));
        QApplication::processEvents();
    }
};

Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StopOnThreeMillionBets(benchmark::State &state)
{
    Scene &s = scene();
    QPushButton *stop = s.page->cmm_stop();
    for (auto _ : state) {
        Clock::time_point pressed{};
        bool queued = false;
        double said = -1;
        const auto onLog = QObject::connect(&s.page->operationLog(), &OperationLog::changed, stop, [&](const QString &t) {
            if (!queued && t.endsWith(QStringLiteral("[ 和 值 ]过滤正在进行中．．．"))) {
                queued = true;
                const QPointF local = stop->mapTo(&s.window, QRectF(stop->rect()).center());
                const QPointF global = s.window.mapToGlobal(local);
                pressed = Clock::now();
                QCoreApplication::postEvent(s.window.windowHandle(),
                                            new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(s.window.windowHandle(),
                                            new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
            } else if (queued && said < 0 && t.contains(QStringLiteral("用户中止"))) {
                said = since(pressed);
            }
        });
        s.page->filterRun().runGuoLuShuoSui(kIssue);
        const double ended = since(pressed);
        QObject::disconnect(onLog);
        if (!queued || said < 0) {
            state.SkipWithError("the stop was not seen");
            return;
        }
        // The floor: the one row the stopped step judged, written alone.
        const auto f0 = Clock::now();
        {
            Transaction tx(Sql::mainDb());
            Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 序号=1,过滤标记=1 WHERE ID=1"));
            tx.commit();
        }
        g_floor.push_back(since(f0));
        // The grid's refresh at the end of the run, on its own (the grid's
        // model, not the run, decides what it costs).
        const auto g0 = Clock::now();
        s.page->refreshGrid_RZ();
        g_grid.push_back(since(g0));
        g_said.push_back(said);
        g_ended.push_back(ended);
        QApplication::processEvents();
    }
    state.counters["said_ms"] = 1000 * median(g_said);
    state.counters["ended_ms"] = 1000 * median(g_ended);
}
BENCHMARK(BM_StopOnThreeMillionBets)->Iterations(5)->Unit(benchmark::kMillisecond);

void report()
{
    const auto line = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        if (!v.empty())
            std::printf("%s: min %.1f ms, median %.1f ms, max %.1f ms\n", what, 1000 * v.front(),
                        1000 * v[v.size() / 2], 1000 * v.back());
    };
    line("press to the log saying it stops", g_said);
    line("press to the end of the run", g_ended);
    line("floor (the judged row written alone)", g_floor);
    line("the grid's refresh alone", g_grid);
    std::vector<double> withoutGrid;
    for (size_t i = 0; i < g_ended.size() && i < g_grid.size(); ++i)
        withoutGrid.push_back(g_ended[i] - g_grid[i]);
    line("press to the end of the run, less the grid's refresh", withoutGrid);
    std::vector<double> ratios;
    for (size_t i = 0; i < g_ended.size() && i < g_floor.size(); ++i)
        ratios.push_back(g_ended[i] / g_floor[i]);
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty())
        std::printf("end / floor: min %.1f, median %.1f, max %.1f\n", ratios.front(), ratios[ratios.size() / 2],
                    ratios.back());
}

}  // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete &scene(); }, report);
}
