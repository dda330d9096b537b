// The main window as a player meets it, on a 300,000-draw history and on a
// 100-draw one, the two sizes alternated in one run (each iteration starts
// both, in turn, from their archives):
//  - start to interactive: creation (the archive unpacked), the start-up
//    sequence, the first paint and the first input event handled after it;
//    the goal compares its growth from 100 to 300,000 draws with the start's
//    file floor on the large history (bareStartFloor: the larger of the quick
//    check and the unpack of its archive, a kernel copy of the database and
//    one VACUUM INTO), timed in the same iterations;
//  - a draw typed on the history page ("<-添加记录" with the entry boxes filled);
//  - after it, the first visit of each main tab and of each condition tab.
// Before the draw every page has been seen once, as a player's session has
// (the first visit of the conditions tab, half a second after the start, is
// printed for reference: the omission page is read there).
// Printed: each goal's ratio.
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"

#include "conditions/ui/ConditionsPage.h"
#include "omission/OmissionAnalysis.h"
#include "shell/MainWindow.h"
#include "store/IssueQueries.h"
#include "store/ui/HistoryPage.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSmall = 100;
constexpr std::size_t kLarge = 300000;

// A data folder whose archive holds count draws with their indicators (and
// the scratch columns of the omission page), in single-user mode, as a
// user's last exit leaves it.
struct DataFolder {
    QTemporaryDir dir;
    AppPaths paths;
    explicit DataFolder(std::size_t count)
        : paths(makeBenchDataFolder(dir, count,
                                    [] { OmissionAnalysis().calc_YiLouFenXi(IssueQueries().getMaxQiHao()); }))
    {
    }
};

DataFolder &folder(std::size_t count)
{
    static std::map<std::size_t, std::unique_ptr<DataFolder>> folders;
    auto &f = folders[count];
    if (!f)
        f = std::make_unique<DataFolder>(count);
    return *f;
}

// Seconds, by what was timed, for each size.
std::map<std::size_t, std::map<std::string, double>> g_seconds;
double g_floor = 0, g_floorFiles = 0, g_floorCheck = 0;
int g_rounds = 0;
// The visits in the order they were made.
std::vector<std::string> g_visitOrder;

// The first paint of the window and the first input event after it.
class InteractiveProbe : public QObject {
public:
    bool painted = false, answered = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            answered = true;
            return true;
        }
        return QObject::event(event);
    }
};

void waitUntilInteractive(InteractiveProbe &probe)
{
    QElapsedTimer guard;
    guard.start();
    while (!probe.painted && guard.elapsed() < 60000)
        QApplication::processEvents();
    // A mouse move or a key press waits behind whatever the paint left queued.
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
    while (!probe.answered && guard.elapsed() < 60000)
        QApplication::processEvents();
}

void settle()
{
    // The tab's own work, then the paint it asked for.
    QApplication::processEvents();
    QApplication::processEvents();
}

// Every main tab and condition tab once, each timed into seconds when given
// (under its name prefixed by prefix):
// the conditions tab (on "选取号码", the omission page), the other condition
// tabs, "选取号码" again, the bets tab and the history tab.
void visitEveryTab(MainWindow &window, std::map<std::string, double> *seconds, const std::string &prefix = {})
{
    TabStrip *conditionTabs = window.conditionsPage()->TabStrip_TiaoJian();
    const auto visit = [&](const std::string &what, const std::function<void()> &go) {
        const auto t0 = std::chrono::steady_clock::now();
        go();
        settle();
        if (!seconds)
            return;
        (*seconds)[prefix + what] += secondsSince(t0);
        if (prefix.empty() && std::find(g_visitOrder.begin(), g_visitOrder.end(), what) == g_visitOrder.end())
            g_visitOrder.push_back(what);
    };
    const auto conditionTab = [&](int i) {
        visit("condition tab " + std::to_string(i) + " " + conditionTabs->caption(i).trimmed().toStdString(),
              [&] { window.selectConditionTab(i); });
    };
    visit("main tab 2 设置过滤条件", [&] { window.selectTopTab(2); });
    for (int i = 2; i <= conditionTabs->count(); ++i)
        conditionTab(i);
    conditionTab(1);
    visit("main tab 3 生成投注号码", [&] { window.selectTopTab(3); });
    visit("main tab 1 历史开奖数据", [&] { window.selectTopTab(1); });
}

// One session on a folder: start, every page seen, a typed draw, every page
// visited again; the window ends without the exit, so the archive stays as it was.
bool runSession(std::size_t count, benchmark::State &state)
{
    DataFolder &f = folder(count);
    std::map<std::string, double> &seconds = g_seconds[count];
    bool ok = true;
    {
        InteractiveProbe probe;
        const auto t0 = std::chrono::steady_clock::now();
        MainWindow window(f.paths);
        window.installEventFilter(&probe);
        if (!window.Form_Load()) {
            state.SkipWithError("the start failed");
            return false;
        }
        waitUntilInteractive(probe);
        seconds["start"] += secondsSince(t0);

        // Half a second before the first click, as a player looks at the
        // window: the omission page's history is read in slices meanwhile.
        QElapsedTimer glance;
        glance.start();
        while (glance.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        visitEveryTab(window, &seconds, "after the start: ");
        HistoryPage &page = *window.historyPage();
        const qint32 issue = IssueQueries().getUpcomingQiHao();
        page.TextHistory(0)->setText(QString::number(issue));
        const char *numbers[] = {"3", "7", "1", "11", "5"};
        for (int k = 1; k <= 5; ++k)
            page.TextHistory(k)->setText(QString::fromLatin1(numbers[k - 1]));
        const auto t1 = std::chrono::steady_clock::now();
        page.cmmUpdateHistory_Click(0);
        settle();
        seconds["typed draw"] += secondsSince(t1);
        ok = IssueQueries().getMaxQiHao() == issue;

        visitEveryTab(window, &seconds);
    }
    WorkingDatabase::closeDatabase();
    if (!ok)
        state.SkipWithError("the typed draw was not stored");
    return ok;
}

void BM_WindowBothSizesAlternated(benchmark::State &state)
{
    folder(kSmall);
    folder(kLarge);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Which size goes first changes from one iteration to the next.
        const bool smallFirst = g_rounds % 2 == 0;
        if (!runSession(smallFirst ? kSmall : kLarge, state) || !runSession(smallFirst ? kLarge : kSmall, state))
            return;
        const StartFloor floor = bareStartFloor(folder(kLarge).paths.dataArchiveFile(), folder(kLarge).dir.path());
        if (!floor.sound) {
            state.SkipWithError("the floor's database fails the check");
            return;
        }
        g_floor += floor.seconds();
        g_floorFiles += floor.files;
        g_floorCheck += floor.check;
        ++g_rounds;
        state.SetIterationTime(secondsSince(t0));
    }
}

void printRatios()
{
    if (g_rounds == 0)
        return;
    std::map<std::string, double> &small = g_seconds[kSmall], &large = g_seconds[kLarge];
    const double n = g_rounds;
    std::printf("start to interactive: %.0f ms at %zu draws, %.0f ms at %zu; file floor %.0f ms "
                "(files %.0f ms, quick check %.0f ms)\n",
                1000 * large["start"] / n, kLarge, 1000 * small["start"] / n, kSmall, 1000 * g_floor / n,
                1000 * g_floorFiles / n, 1000 * g_floorCheck / n);
    std::printf("(start at %zu - start at %zu) / file floor: %.2f\n", kLarge, kSmall,
                (large["start"] - small["start"]) / g_floor);
    const std::string firstSight = "after the start: main tab 2 设置过滤条件";
    std::printf("first visit of the conditions tab half a second after the start (the omission page read), "
                "for reference: "
                "%.0f ms at %zu draws, %.0f ms at %zu\n",
                1000 * large[firstSight] / n, kLarge, 1000 * small[firstSight] / n, kSmall);
    std::printf("typed draw at %zu / at %zu: %.2f\n", kLarge, kSmall, large["typed draw"] / small["typed draw"]);
    double worst = 0;
    std::string worstWhat;
    for (const std::string &what : g_visitOrder) {
        const double r = large[what] / small[what];
        std::printf("first visit after a typed draw, %s: %.1f ms / %.1f ms = %.2f\n", what.c_str(),
                    1000 * large[what] / n, 1000 * small[what] / n, r);
        if (r > worst) {
            worst = r;
            worstWhat = what;
        }
    }
    std::printf("first visits after a typed draw, largest %zu / %zu: %.2f (%s)\n", kLarge, kSmall, worst,
                worstWhat.c_str());
}

}  // namespace

BENCHMARK(BM_WindowBothSizesAlternated)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv, {}, printRatios); }
