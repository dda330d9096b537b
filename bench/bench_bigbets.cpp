// A shop's big bet list through the real main window (offscreen, on the bets
// tab): 3,000,000 bets on a 300,000-draw history, one tour after another:
//  - the import of the bet file (the button's path: file, options,
//    question, read, store, box, log, grid);
//  - a visit of the bets tab (from the history tab);
//  - drags of the grid's scroll thumb to forty places, at once after the
//    visit, until the rows at the last place are shown;
//  - keeping the best nine tenths of the list, stopped while the rows are
//    scored and once its outcome is being written (停止 pressed as the
//    window system hands a press over), up to its box, and then run to its
//    end;
//  - the check against the issue's draw;
//  - the export with the text window, until the window has found every line,
//    and the text window alone with the exported file (its floor: the
//    file read and its line ends counted);
//  - the deletion of the whole list stopped while the rows go ("全部删除",
//    then 停止), up to its box, and then run to its end.
// Each tour's floor (the least work leaving the same rows, straight on
// SQLite: the import, keep-best and check floors of bench_bets, the rows
// written out as text and read back for the export, one DELETE that frees
// the list's pages and the pages the connection cached given back, as the
// program gives them back) runs in the same iteration, which of the two goes
// first alternating.
// Each operation's outcome is checked: the rows imported, every row's hits
// and the tallies the log gives against a count made here, the rows kept
// against the floor's, the lines exported against the rows, a stopped keep
// best and a stopped deletion leaving every row as it was (and a box saying
// so), and the list gone after the deletion. Every floor runs with the
// database back in its journal, as the program leaves it.
// Printed for each operation, over the tours (min / median / max; goal 0.1 s
// on the late events and the CPU):
//  - seen from outside: a thread of its own posts an event to the main
//    thread every 5 ms, as a window manager's ping would; the latest one is
//    handled how late, with the main thread's CPU time in that while
//    (CLOCK_THREAD_CPUTIME_ID, which a loaded machine does not swell);
//  - the longest stretch in which the event loop did not turn, by the wall
//    clock and in main-thread CPU;
//  - the operation's total from the click to its end (its box answered, the
//    events it left handled), its floor and their ratio;
//  - for a stopped one, the time from the press to its end (the box that
//    says so), by the wall clock and in main-thread CPU;
//  - its peak memory;
// then the peak memory of the window's tours (goal under 500 MB) and the
// memory once the list is deleted and the text window closed (goal under
// 150 MB), with the machine's load at the start and the end.
// The sizes are settable: PRAVIK_BENCH_BETS (default 3000000),
// PRAVIK_BENCH_DRAWS (default 300000), PRAVIK_BENCH_TOURS (default 3).
#include "BenchBetFile.h"
#include "BenchBetFloors.h"
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"
#include "OutsideProbe.h"
#include "ProcessMemory.h"

#include "bets/BetCheck.h"
#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/BetsPage.h"
#include "filter/BetGridModel.h"
#include "shell/MainWindow.h"
#include "store/IssueQueries.h"
#include "store/LongWrite.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/ui/TextWindow.h"
#include "tests/support/LongWriteRows.h"
#include "widgets/DialogRunner.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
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

const char *const kOperations[] = {"import",
                                   "tab visit",
                                   "thumb drag",
                                   "keep best, stopped in the scoring",
                                   "keep best, stopped in the write",
                                   "keep best",
                                   "check",
                                   "export with the text window",
                                   "the text window alone",
                                   "delete, stopped",
                                   "delete"};

// The machine's load: the mean number of runnable tasks over 1, 5 and 15 minutes.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}


// The stretches between two turns of the event loop, as the loop's own
// dispatcher tells them (it wakes, or is about to wait): the longest by the
// wall clock, and the most CPU time the main thread spent in one. Nothing
// here keeps the loop busy, so a wait costs the main thread no CPU.
class LoopProbe {
public:
    LoopProbe()
    {
        if (QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance()) {
            QObject::connect(loop, &QAbstractEventDispatcher::awake, [this] { tick(); });
            QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [this] { tick(); });
        }
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuSeconds();
        m_longest = 0;
        m_mostCpu = 0;
        m_on = true;
    }
    // Seconds: the longest stretch, and the most CPU in one.
    std::pair<double, double> stop()
    {
        tick();
        m_on = false;
        return {double(m_longest) / 1e9, m_mostCpu};
    }

private:
    void tick()
    {
        if (!m_on)
            return;
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = threadCpuSeconds();
        m_longest = std::max(m_longest, now - m_last);
        m_mostCpu = std::max(m_mostCpu, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
    double m_lastCpu = 0, m_mostCpu = 0;
    bool m_on = false;
};

// The page's questions without a person: the bet file, the issue, how many
// to keep; every message takes its first button.
struct BenchPrompter : SilentPrompter {
    QString file;
    qint32 issue = 0;
    qint64 keep = 0;
    // When a box said a stop came: the moment and the main thread's CPU.
    // (The main connection reads the list as it was while a long write is
    // under way and after it is given up: the list is checked once the
    // operation has ended, nothing here holds the window.)
    bool stopSaid = false;
    std::chrono::steady_clock::time_point stopSaidAt;
    double stopSaidCpu = 0;
    QString fileDialog(const FileDialogRequest &) override { return file; }
    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons, const QString &title) override
    {
        if (text == BetWorkflow::deleteStoppedText() || text == BetWorkflow::keepBestStoppedText()) {
            stopSaidAt = std::chrono::steady_clock::now();
            stopSaidCpu = threadCpuSeconds();
            stopSaid = true;
        }
        return SilentPrompter::message(text, icon, buttons, title);
    }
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
        letTheStartsIdleWorkEnd();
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

// Per operation: the longest stall of each tour and the most CPU in one
// stall, the seconds of the window's work and of the floor over all tours,
// and the highest peak of memory while it ran.
std::map<std::string, std::vector<double>> g_stalls, g_stallCpu;
// Per operation, seen from outside: the latest ping of each tour and the
// main thread's CPU while it waited; for a stopped one, press to end.
std::map<std::string, std::vector<double>> g_late, g_lateCpu, g_lateQueue, g_held, g_pressToEnd, g_pressToEndCpu;
std::map<std::string, BenchTimes> g_times;
std::string g_loadAtStart;
// Each tour's seconds of the window's work and of its floor, in tour order.
std::map<std::string, std::vector<double>> g_workSeconds, g_floorSeconds;
std::map<std::string, double> g_opPeakMb;
double g_peakMb = 0, g_afterMb = 0, g_beforeMb = 0;
// Outcomes that were not what they should be.
QStringList g_faults;
// The rows left by the window's keep-best and by its floor, tour by tour.
// Which rows were kept: their count and two sums over their IDs.
using KeptRows = std::array<qint64, 3>;
std::vector<KeptRows> g_keptByWindow, g_keptByFloor;

void expectEqual(const char *what, qint64 got, qint64 want)
{
    if (got != want)
        g_faults << QStringLiteral("%1: %2, not %3").arg(QString::fromUtf8(what)).arg(got).arg(want);
}

// Every row's hits and the tallies the log gives, against a count made here.
void checkTheCheck(Stage &s)
{
    BareStatement draw("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号=?");
    draw.bind(1, s.issue);
    if (!draw.next()) {
        g_faults << QStringLiteral("check: no draw");
        return;
    }
    std::array<bool, 12> drawn{};
    for (int p = 0; p < 5; ++p)
        drawn[size_t(draw.integer(p))] = true;
    BareStatement rows("SELECT 号码1,号码2,号码3,号码4,号码5,买中个数 FROM 日志表 WHERE 期号=?");
    rows.bind(1, s.issue);
    qint64 wrong = 0;
    BetCheckResult tally;
    while (rows.next()) {
        int hits = 0;
        for (int p = 0; p < 5; ++p)
            hits += drawn[size_t(rows.integer(p))];
        wrong += rows.integer(5) != hits;
        tally.fiveHits += hits == 5;
        tally.fourHits += hits == 4;
    }
    expectEqual("check: rows with other hits", wrong, 0);
    if (!s.page().operationLog().text().endsWith(BetCheck::logEntry(tally)))
        g_faults << QStringLiteral("check: the log's tallies are not %1 and %2").arg(tally.fiveHits).arg(tally.fourHits);
}

qint64 issueRows(const Stage &s) { return bareScalar("SELECT count(*) FROM 日志表 WHERE 期号=?", {s.issue}); }
KeptRows keptRows(const Stage &s)
{
    return {issueRows(s), bareScalar("SELECT sum(ID) FROM 日志表 WHERE 期号=?", {s.issue}),
            bareScalar("SELECT sum(ID*ID % 1000000007) FROM 日志表 WHERE 期号=?", {s.issue})};
}

QList<TextWindow *> textWindows()
{
    QList<TextWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TextWindow *>(w); t && t->isVisible())
            out << t;
    return out;
}

// One operation through the window: its time, its longest stall and its
// latest ping.
template <typename Op>
void throughWindow(const char *name, Op op)
{
    static LoopProbe probe;
    static OutsideProbe outside;
    QApplication::processEvents();
    resetPeak();
    outside.start();
    probe.start();
    QElapsedTimer t;
    t.start();
    op();
    QApplication::processEvents();
    g_times[name].work += double(t.nsecsElapsed()) / 1e9;
    g_workSeconds[name].push_back(double(t.nsecsElapsed()) / 1e9);
    const auto [stall, cpu] = probe.stop();
    const OutsideProbe::Figures seen = outside.stop();
    g_stalls[name].push_back(stall);
    g_stallCpu[name].push_back(cpu);
    g_late[name].push_back(seen.longestLate);
    g_lateCpu[name].push_back(seen.itsCpu);
    g_lateQueue[name].push_back(seen.itsQueue);
    g_held[name].push_back(seen.longestHeld);
    g_opPeakMb[name] = std::max(g_opPeakMb[name], statusMb("VmHWM"));
    g_peakMb = std::max(g_peakMb, g_opPeakMb[name]);
}

// Presses 停止 at the first look (the event loop's, every few milliseconds)
// at which `when` holds, as the window system hands a press over, and notes
// the moment and the main thread's CPU; the box that says the stop came
// notes the end.
class StopPress {
public:
    StopPress(Stage &s, std::function<bool()> when) : m_stage(s), m_when(std::move(when))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_pressed || !m_when())
                return;
            m_pressed = true;
            m_timer.stop();
            m_at = std::chrono::steady_clock::now();
            m_cpu = threadCpuSeconds();
            emit m_stage.page().cmm_stop()->pressed();
        });
        s.prompter.stopSaid = false;
        m_timer.start();
    }
    // Notes press to end for the operation; false when no stop was pressed
    // or said.
    bool note(const char *name)
    {
        m_timer.stop();
        if (!m_pressed || !m_stage.prompter.stopSaid)
            return false;
        g_pressToEnd[name].push_back(std::chrono::duration<double>(m_stage.prompter.stopSaidAt - m_at).count());
        g_pressToEndCpu[name].push_back(m_stage.prompter.stopSaidCpu - m_cpu);
        return true;
    }

private:
    Stage &m_stage;
    std::function<bool()> m_when;
    QTimer m_timer;
    bool m_pressed = false;
    std::chrono::steady_clock::time_point m_at;
    double m_cpu = 0;
};

// The list as a digest: the rows, and sums over their IDs and the values
// a stopped operation must leave as they were.
std::array<qint64, 4> listDigest()
{
    return {bareScalar("SELECT count(*) FROM 日志表"), bareScalar("SELECT total(ID) FROM 日志表"),
            bareScalar("SELECT total(临时数据 * (ID % 1009)) FROM 日志表"),
            bareScalar("SELECT total(买中个数 * (ID % 1013)) FROM 日志表")};
}

// The workflow button `button` through the window, stopped as `when` first
// holds: the stop pressed and said, and every row as it was.
void stoppedThroughWindow(Stage &s, const char *name, int button, std::function<bool()> when)
{
    const auto before = listDigest();
    StopPress press(s, std::move(when));
    throughWindow(name, [&s, button] { s.page().cmmTouZhu_Click(button); });
    if (!press.note(name))
        g_faults << QString::fromUtf8(name) + QStringLiteral(": no stop pressed or said");
    if (listDigest() != before)
        g_faults << QString::fromUtf8(name) + QStringLiteral(": the list changed");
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
    expectEqual("import: rows", bareScalar("SELECT count(*) FROM 日志表"), qint64(kBets));
    s.window->selectTopTab(0);
    QApplication::processEvents();
    throughWindow("tab visit", [&s] { s.window->selectTopTab(3); });
    // The thumb dragged at once, to forty places all over the list.
    throughWindow("thumb drag", [&s] {
        QTableView *grid = s.page().TDBGrid_RZ();
        QScrollBar *bar = grid->verticalScrollBar();
        std::mt19937 rng(5);
        for (int i = 0; i < 40; ++i) {
            bar->setValue(int(rng() % unsigned(bar->maximum() + 1)));
            QApplication::processEvents();
        }
        // What the view shows at the top: a window far from any key the
        // walk over the index has found yet shows nothing until it can be
        // sought, and is then filled in.
        const QModelIndex top = grid->indexAt(QPoint(1, 1));
        const BetGridModel &model = s.page().gridModel();
        const auto shown = [&] { return top.isValid() && model.index(top.row(), BetGridModel::QiHao).data().isValid(); };
        QElapsedTimer guard;
        guard.start();
        while (!shown() && guard.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!shown())
            g_faults << QStringLiteral("thumb drag: no row in view");
        bar->setValue(0);
    });
    // Stopped while the rows are read and scored: every row as it was, and
    // the box says so.
    {
        QProgressBar *bar = s.page().ProgressBar_TouZu_Busy();
        stoppedThroughWindow(s, "keep best, stopped in the scoring", 2,
                             [bar] { return bar->isVisible() && bar->value() > bar->maximum() / 3; });
    }
    // Stopped once its outcome is being written: every row as it was, and
    // the box says so.
    {
        const qint64 changed = longWriteRows();
        stoppedThroughWindow(s, "keep best, stopped in the write", 2,
                             [changed] { return longWriteRows() > changed; });
    }
    throughWindow("keep best", [&s] { s.page().cmmTouZhu_Click(2); });
    g_keptByWindow.push_back(keptRows(s));
    throughWindow("check", [&s] { s.page().cmmTouZhu_Click(6); });
    checkTheCheck(s);
    throughWindow("export with the text window", [&s] {
        s.page().cmmTouZhu_Click(3);
        for (TextWindow *t : textWindows())
            while (t->loading())
                QApplication::processEvents();
    });
    closeTextWindows();
    {
        const std::string text = bareReadFile(s.page().workflow().exportPath());
        expectEqual("export: lines", std::count(text.begin(), text.end(), '\n'), issueRows(s));
    }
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
    // Stopped while the rows go (the write under way keeps the database in
    // the log's mode): nothing deleted, and the box says so.
    stoppedThroughWindow(s, "delete, stopped", 5, [&s] {
        return s.page().ProgressBar_TouZu_Busy()->isVisible() &&
               Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA journal_mode")).toString() == QStringLiteral("wal");
    });
    throughWindow("delete", [&s] { s.page().cmmTouZhu_Click(5); });
}

void floorTour(Stage &s)
{
    // The window's last write may still be ending beside it: the floors
    // start with the database as the program leaves it, in its journal.
    LongWrite::waitForEarlierWrites();
    if (bareScalar("SELECT journal_mode = 'delete' FROM pragma_journal_mode") != 1)
        g_faults << QStringLiteral("the floors: the database is not back in its journal");
    floorOf("import", [&s] { bareImport(s.betFile, s.issue); });
    floorOf("keep best", [&s] { bareKeepBest(s.issue, qint64(kBets - kBets / 10)); });
    g_keptByFloor.push_back(keptRows(s));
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
    floorOf("delete", [] { bareDeleteAll(); });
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
    g_loadAtStart = loadAverage();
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
        if (!g_faults.isEmpty())
            state.SkipWithError(qPrintable(g_faults.first()));
    }
}

void printSpread(const char *what, const std::vector<double> &v, const char *unit, int decimals = 3)
{
    if (v.empty())
        return;
    const RatioSpread r = spreadOf(v);
    std::printf("    %-44s %8.*f / %8.*f / %8.*f %s\n", what, decimals, r.min, decimals, r.median, decimals, r.max, unit);
}

void report()
{
    std::printf("%zu bets, %zu draws, %d tours; load at the start %s, at the end %s\n", kBets, kDraws, kTours,
                g_loadAtStart.c_str(), loadAverage().c_str());
    std::printf("each figure min / median / max over the tours; goal 0.1 s on the late ping, the CPU and the stop\n");
    for (const char *name : kOperations) {
        if (g_stalls[name].empty())
            continue;
        std::printf("  %s\n", name);
        printSpread("latest ping from outside", g_late[name], "s");
        printSpread("  main-thread CPU meanwhile", g_lateCpu[name], "s");
        printSpread("  main thread ready on a run queue meanwhile", g_lateQueue[name], "s");
        printSpread("longest hold (main thread neither running nor ready)", g_held[name], "s");
        printSpread("longest stretch between event turns, wall", g_stalls[name], "s");
        printSpread("  its main-thread CPU", g_stallCpu[name], "s");
        printSpread("press of 停止 to the end, wall", g_pressToEnd[name], "s");
        printSpread("  main-thread CPU in it", g_pressToEndCpu[name], "s");
        const std::vector<double> &work = g_workSeconds[name], &bare = g_floorSeconds[name];
        printSpread("total", work, "s");
        if (!bare.empty()) {
            printSpread("floor", bare, "s");
            for (std::size_t i = 0; i < std::min(work.size(), bare.size()); ++i)
                g_times[name].ratios.push_back(work[i] / bare[i]);
            const RatioSpread r = g_times[name].spread();
            std::printf("    %-44s %8.2f / %8.2f / %8.2f\n", "total / floor", r.min, r.median, r.max);
        }
        std::printf("    %-44s %8.0f MB\n", "peak memory", g_opPeakMb[name]);
    }
    std::printf("memory before the tours: %.0f MB\n", g_beforeMb);
    std::printf("peak memory of the window's tours: %.0f MB (goal under 500)\n", g_peakMb);
    std::printf("memory with the list deleted and the text window closed: %.0f MB (goal under 150)\n", g_afterMb);
    if (g_keptByWindow != g_keptByFloor)
        g_faults << QStringLiteral("keep best: the rows kept differ from the floor's");
    std::printf("outcomes: %s\n", g_faults.isEmpty() ? "all as counted here"
                                                     : qPrintable(g_faults.join(QStringLiteral("; "))));
}

}  // namespace

BENCHMARK(BM_BigBetTour)->Iterations(kTours)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { g_stage.reset(); }, report);
}
