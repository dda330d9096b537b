// A shop's big bet list through the real main window (offscreen, on the bets
// tab): 3,000,000 bets on a 300,000-draw history, one tour after another:
//  - the import of the bet text file (the button's path: file, options,
//    question, read, store, log, grid);
//  - a visit of the bets tab (from the history tab);
//  - keeping the best nine tenths of the list;
//  - the check against the issue's draw;
//  - the export with the text window, until the window has found every line,
//    and the text window alone with the exported file (its floor: the
//    file read and its line ends counted);
//  - the deletion of the whole list ("全部删除").
// Each tour's floor (the least work leaving the same rows, straight on
// SQLite: the import, keep-best and check floors of bench_bets, the count
// and first rows of the grid for the visit, the rows written out as text and
// read back for the export, one DELETE) runs in the same iteration, which of
// the two goes first alternating.
// Printed for each operation: the longest interval in which the event loop
// did not turn (min / median / max over the tours; goal 0.1 s), its ratio
// to its floor and the peak memory while it ran; then the peak memory of the
// window's tours (goal under 500 MB) and the memory once the list is deleted
// and the text window closed (goal under 150 MB).
// The sizes are settable: PRAVIK_BENCH_BETS (default 3000000),
// PRAVIK_BENCH_DRAWS (default 300000), PRAVIK_BENCH_TOURS (default 3).
#include "BenchBetFile.h"
#include "BenchBetFloors.h"
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"

#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/BetsPage.h"
#include "shell/MainWindow.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/ui/TextWindow.h"
#include "widgets/DialogRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::size_t sizeFromEnv(const char *name, std::size_t fallback)
{
    bool ok = false;
    const qlonglong v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? std::size_t(v) : fallback;
}

const std::size_t kBets = sizeFromEnv("PRAVIK_BENCH_BETS", 3000000);
const std::size_t kDraws = sizeFromEnv("PRAVIK_BENCH_DRAWS", 300000);
const int kTours = int(sizeFromEnv("PRAVIK_BENCH_TOURS", 3));

const char *const kOperations[] = {"import", "tab visit", "keep best", "check", "export with the text window",
                                   "the text window alone", "delete"};

// Memory of the process from /proc/self/status, in MB: VmRSS now, VmHWM the peak.
double statusMb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}
// The peak starts again from the memory in use now.
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The longest time the event loop did not turn, by a timer that fires at
// every turn.
class LoopProbe {
public:
    LoopProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    // Seconds.
    double stop()
    {
        tick();
        m_timer.stop();
        return double(m_longest) / 1e9;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
};

// The page's questions without a person: the bet file, the issue, how many
// to keep; every message takes its first button.
struct BenchPrompter : SilentPrompter {
    QString file;
    qint32 issue = 0;
    qint64 keep = 0;
    QString fileDialog(const FileDialogRequest &) override { return file; }
    QString input(const QString &prompt, const QString &, const QString &, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = false;
        return QString::number(prompt.contains(QStringLiteral("多少注")) ? keep : qint64(issue));
    }
};

struct Stage {
    QTemporaryDir dir;
    AppPaths paths;
    std::unique_ptr<MainWindow> window;
    BenchPrompter prompter;
    qint32 issue = 0;
    QString betFile, floorExport;

    Stage()
    {
        paths = makeBenchDataFolder(dir, kDraws);
        window = std::make_unique<MainWindow>(paths);
        if (!window->Form_Load())
            return;
        window->resize(1024, 700);
        window->show();
        QApplication::processEvents();
        // The bets are for the newest drawn issue, so the check finds its draw.
        issue = IssueQueries().getMaxQiHao();
        const std::vector<std::array<int, 5>> all = allFiveNumberCombinations();
        std::vector<std::array<int, 5>> bets;
        bets.reserve(kBets);
        std::mt19937 rng(11);
        for (std::size_t i = 0; i < kBets; ++i)
            bets.push_back(all[rng() % all.size()]);
        betFile = dir.filePath(QStringLiteral("bets.txt"));
        writeBenchBetFile(betFile, issue, bets);
        floorExport = dir.filePath(QStringLiteral("floor-export.txt"));
        prompter.file = betFile;
        prompter.issue = issue;
        prompter.keep = qint64(kBets - kBets / 10);
        Seams::setPrompter(&prompter);
        const qint32 forDialogs = issue;
        DialogRunner::setHook([forDialogs](QDialog &d) {
            if (auto *import = dynamic_cast<BetImportDialog *>(&d)) {
                import->Txt_FromFileQS()->setText(QString::number(forDialogs));
                import->cmm_ToFileOK_Click();
            } else if (auto *exportDialog = dynamic_cast<BetExportDialog *>(&d)) {
                exportDialog->Txt_ToFileQS()->setText(QString::number(forDialogs));
                exportDialog->cmm_ToFileOK_Click();
            }
        });
    }
    ~Stage()
    {
        DialogRunner::setHook({});
        Seams::setPrompter(nullptr);
        window.reset();
        WorkingDatabase::closeDatabase();
    }
    bool ready() const { return window && issue > 0; }
    BetsPage &page() const { return *window->betsPage(); }
};

std::unique_ptr<Stage> g_stage;

// Per operation: the longest stall of each tour, the seconds of the
// window's work and of the floor over all tours, and the highest peak of
// memory while it ran.
std::map<std::string, std::vector<double>> g_stalls;
std::map<std::string, BenchTimes> g_times;
// Each tour's seconds of the window's work and of its floor, in tour order.
std::map<std::string, std::vector<double>> g_workSeconds, g_floorSeconds;
std::map<std::string, double> g_opPeakMb;
double g_peakMb = 0, g_afterMb = 0, g_beforeMb = 0;

QList<TextWindow *> textWindows()
{
    QList<TextWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TextWindow *>(w); t && t->isVisible())
            out << t;
    return out;
}

// One operation through the window: its time and its longest stall.
template <typename Op>
void throughWindow(const char *name, Op op)
{
    static LoopProbe probe;
    QApplication::processEvents();
    resetPeak();
    probe.start();
    QElapsedTimer t;
    t.start();
    op();
    QApplication::processEvents();
    g_times[name].work += double(t.nsecsElapsed()) / 1e9;
    g_workSeconds[name].push_back(double(t.nsecsElapsed()) / 1e9);
    g_stalls[name].push_back(probe.stop());
    g_opPeakMb[name] = std::max(g_opPeakMb[name], statusMb("VmHWM"));
    g_peakMb = std::max(g_peakMb, g_opPeakMb[name]);
}

void closeTextWindows()
{
    for (TextWindow *t : textWindows())
        t->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A floor that returns FloorSeconds counts those.
template <typename Op>
void floorOf(const char *name, Op op)
{
    QElapsedTimer t;
    t.start();
    double seconds = 0;
    if constexpr (std::is_same_v<decltype(op()), FloorSeconds>) {
        seconds = op().seconds;
    } else {
        op();
        seconds = double(t.nsecsElapsed()) / 1e9;
    }
    g_times[name].bare += seconds;
    g_floorSeconds[name].push_back(seconds);
}

void windowTour(Stage &s)
{
    s.window->selectTopTab(3);
    throughWindow("import", [&s] { s.page().cmmTouZhu_Click(4); });
    s.window->selectTopTab(0);
    QApplication::processEvents();
    throughWindow("tab visit", [&s] { s.window->selectTopTab(3); });
    throughWindow("keep best", [&s] { s.page().cmmTouZhu_Click(2); });
    throughWindow("check", [&s] { s.page().cmmTouZhu_Click(6); });
    throughWindow("export with the text window", [&s] {
        s.page().cmmTouZhu_Click(3);
        for (TextWindow *t : textWindows())
            while (t->loading())
                QApplication::processEvents();
    });
    closeTextWindows();
    // The window's part of the export on its own: the exported text shown,
    // until every line was found.
    {
        const QString path = s.page().workflow().exportPath();
        throughWindow("the text window alone", [&path] {
            TextWindow *t = TextWindow::showFileInNotepad(path);
            while (t->loading())
                QApplication::processEvents();
        });
        closeTextWindows();
    }
    throughWindow("delete", [&s] { s.page().cmmTouZhu_Click(5); });
}

void floorTour(Stage &s)
{
    floorOf("import", [&s] { bareImport(s.betFile, s.issue); });
    floorOf("tab visit", [] {
        benchmark::DoNotOptimize(bareScalar("SELECT count(*) FROM 日志表"));
        benchmark::DoNotOptimize(bareSum("SELECT * FROM 日志表 ORDER BY 期号,序号,ID LIMIT 256", {}));
    });
    floorOf("keep best", [&s] { bareKeepBest(s.issue, qint64(kBets - kBets / 10)); });
    floorOf("check", [&s] { benchmark::DoNotOptimize(bareCheck(s.issue)); });
    floorOf("export with the text window", [&s] {
        // The rows written out as lines of text, and the file read back.
        {
            std::FILE *out = std::fopen(QFile::encodeName(s.floorExport).constData(), "wb");
            BareStatement read("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 日志表 WHERE 期号=? ORDER BY 序号,ID");
            read.bind(1, s.issue);
            while (read.next())
                std::fprintf(out, "%02lld %02lld %02lld %02lld %02lld\r\n", read.integer(0), read.integer(1),
                             read.integer(2), read.integer(3), read.integer(4));
            std::fclose(out);
        }
        benchmark::DoNotOptimize(bareReadFile(s.floorExport).size());
    });
    floorOf("the text window alone", [&s] {
        // The exported file read and its line ends counted.
        const std::string bytes = bareReadFile(s.floorExport);
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    });
    floorOf("delete", [] { bareExec("DELETE FROM 日志表"); });
}

void BM_BigBetTour(benchmark::State &state)
{
    if (!g_stage)
        g_stage = std::make_unique<Stage>();
    if (!g_stage->ready()) {
        state.SkipWithError("the main window did not start");
        return;
    }
    Stage &s = *g_stage;
    bareExec("DELETE FROM 日志表");
    s.page().refreshGrid_RZ();
    QApplication::processEvents();
    g_beforeMb = statusMb("VmRSS");
    bool floorFirst = false;
    for (auto _ : state) {
        if (floorFirst)
            floorTour(s);
        QElapsedTimer t;
        t.start();
        windowTour(s);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        g_afterMb = statusMb("VmRSS");
        if (!floorFirst)
            floorTour(s);
        floorFirst = !floorFirst;
        if (bareScalar("SELECT count(*) FROM 日志表") != 0)
            state.SkipWithError("the list was not deleted");
    }
}

void report()
{
    std::printf("%zu bets, %zu draws, %d tours\n", kBets, kDraws, kTours);
    std::printf("longest interval without an event loop turn, s (min / median / max; goal 0.1), ratio to floor "
                "(min / median / max):\n");
    for (const char *name : kOperations) {
        std::vector<double> v = g_stalls[name];
        if (v.empty())
            continue;
        std::sort(v.begin(), v.end());
        const std::vector<double> &work = g_workSeconds[name], &bare = g_floorSeconds[name];
        for (std::size_t i = 0; i < std::min(work.size(), bare.size()); ++i)
            g_times[name].ratios.push_back(work[i] / bare[i]);
        const RatioSpread r = g_times[name].spread();
        std::printf("  %-30s %.3f / %.3f / %.3f   ratio %.2f / %.2f / %.2f   peak %.0f MB\n", name, v.front(),
                    v[v.size() / 2], v.back(), r.min, r.median, r.max, g_opPeakMb[name]);
    }
    std::printf("memory before the tours: %.0f MB\n", g_beforeMb);
    std::printf("peak memory of the window's tours: %.0f MB (goal under 500)\n", g_peakMb);
    std::printf("memory with the list deleted and the text window closed: %.0f MB (goal under 150)\n", g_afterMb);
}

}  // namespace

BENCHMARK(BM_BigBetTour)->Iterations(kTours)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { g_stage.reset(); }, report);
}
