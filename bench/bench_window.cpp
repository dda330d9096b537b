// The main window as a player meets it, on a 300,000-draw history and on a
// 100-draw one, the two sizes alternated in one run (each iteration starts
// both, in turn, from their archives). The data folders are made as a player
// makes them: a draw file imported by the program's own import (the window's
// indicator pass and omission scratch), then the exit's archive.
//  - start to interactive: creation (the archive unpacked), the start-up
//    sequence, the first paint and the first input event handled after it;
//    the goal compares its growth from 100 to 300,000 draws with the start's
//    file floor on the large history (bareStartFloor: the larger of the quick
//    check and the unpack of its archive, a kernel copy of the database and
//    one VACUUM INTO), timed in the same iterations;
//  - half a second after the start (a player's look at the window), the true
//    first visit of each main tab and of each condition tab: no page was
//    seen before;
//  - the draw file imported again through the history page's button (the
//    file chosen, "原有的历史数据是否要清空？" answered yes, the done box read
//    for kBoxMs while the window goes on), then at once, with no pause after
//    the box, the visit of each main tab and condition tab again;
//  - a draw typed on the history page ("<-添加记录" with the entry boxes filled);
//  - after it, the visit of each main tab and condition tab again.
// Each visit and the typed draw against its floor, timed right after it (the
// floor paints the page the visit showed): for a visit, the rows the page
// shows read bare into plain values and the page painted once (VisitFloors.h;
// checked to show what the page shows); for the typed draw, its row written
// with the values the program stored, the rows the history grid shows read
// and the page painted once (checked to leave the row the program left and
// to read the grid's rows). A check that fails ends the benchmark with an
// error.
// The goal of each visit after the start, the import and the typed draw: its
// growth from 100 to 300,000 draws (300,000 / 100) within 2.
// Printed: each ratio as min / median / max over the iterations, of the wall
// time and of the main thread's CPU time (which a loaded machine does not
// inflate): every visit and the typed draw against its floor at each size,
// and its growth. PRAVIK_BENCH_ROUNDS sets the iterations; PRAVIK_BENCH_TRACE
// writes each visit's CLOCK_MONOTONIC span to stderr, to find it in a
// profile recorded with that clock.
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"
#include "VisitFloors.h"

#include "conditions/ui/ConditionsPage.h"
#include "indicators/HistoryIndicatorPass.h"
#include "indicators/IndicatorPasses.h"
#include "omission/OmissionAnalysis.h"
#include "shell/MainWindow.h"
#include "store/DrawTextFormat.h"
#include "store/AppState.h"
#include "store/HistoryTextFiles.h"
#include "omission/HistoryMirror.h"
#include "QuietWindow.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/ui/HistoryPage.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSmall = 100;
constexpr std::size_t kLarge = 300000;
// How long the import's done box stays up: a player glances at it and
// presses Enter.
constexpr int kBoxMs = 300;

// The history's passes as the import meets them, as the main window wires them.
IndicatorPasses importPasses()
{
    return IndicatorPasses([]() -> Progress & { return noProgress(); }, [] { OmissionAnalysis().markScratchColumns(); });
}

// A data folder whose archive holds count draws imported from a draw file by
// the program's import, in single-user mode, as a user's exit after the
// import leaves it.
struct DataFolder {
    QTemporaryDir dir;
    AppPaths paths;
    QString drawFile;
    bool imported = false;
    explicit DataFolder(std::size_t count)
    {
        paths = openBenchWorkingCopy(dir);
        const QString &file = drawFile = dir.filePath(QStringLiteral("draws.txt"));
        {
            QByteArray text;
            for (const SyntheticDraw &d : makeSyntheticHistory(count))
                text += DrawTextFormat::exportLine(d.issue, d.numbers).toLatin1() + "\r\n";
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(text);
        }
        IndicatorPasses passes = importPasses();
        QuietHistoryView view;
        Progress progress;
        AppState state;
        state.paths = paths;
        HistoryTextFiles files(state, passes, view, progress);
        if (const auto checked = files.checkHistoryText(file, false); checked.file)
            files.importHistoryText(*checked.file, false);
        imported = files.lastImportStored() == int(count);
        saveAsLastExit(paths);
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

// The history page's import without a person: the draw file is chosen, the
// stored draws are cleared first, and the done box stays up for kBoxMs while
// events go through, as a modal box lets them.
struct ImportPrompter : SilentPrompter {
    QString file;
    // Whether the omission page's copy of the history was whole when the box closed.
    bool copyWholeAtClose = false;
    std::size_t draws = 0;
    QString fileDialog(const FileDialogRequest &) override { return file; }
    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons, const QString &title) override
    {
        if (text.startsWith(QStringLiteral("导入完成"))) {
            QEventLoop box;
            QTimer::singleShot(kBoxMs, &box, &QEventLoop::quit);
            box.exec();
            const HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
            copyWholeAtClose = mirror.draws().size() == draws && !mirror.insideTransaction();
        }
        return SilentPrompter::message(text, icon, buttons, title);
    }
};

// Seconds of each iteration, by what was timed, for each size.
std::map<std::size_t, std::map<std::string, std::vector<double>>> g_seconds;
std::vector<double> g_floor, g_floorFiles, g_floorCheck;
int g_rounds = 0;
// The visits in the order they were made.
std::vector<std::string> g_visitOrder;
const std::string kFirstVisit = "first visit: ";
const std::string kAfterImport = "after an import: ";
// Imports whose done box closed on a whole copy, for each size.
std::map<std::size_t, int> g_copyWholeAtBoxClose;

// The main thread's CPU time: what a visit costs on a loaded machine too.
const std::string kCpu = "cpu ";
// The floor of what follows.
const std::string kFloor = "floor: ";
// The first floor that did not read what its page shows.
std::string g_fault;

// A time point as CLOCK_MONOTONIC seconds (the steady clock's, on Linux), to
// find a visit in a profile recorded with that clock.
double monotonicSeconds(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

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

// The first difference between what a floor worked out from its rows and
// what the page shows; empty when there is none.
std::string firstDifference(const QStringList &worked, const QStringList &shown)
{
    // A text box shows a line break as one character, however it was given.
    const auto lines = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    for (int i = 0; i < std::max(worked.size(), shown.size()); ++i)
        if (lines(worked.value(i)) != lines(shown.value(i)))
            return "item " + std::to_string(i) + ": the floor's \"" + worked.value(i).left(80).toStdString() +
                   "\", the page's \"" + shown.value(i).left(80).toStdString() + "\"";
    return {};
}

// A floor of the page in view, timed (wall and main-thread CPU) into seconds
// under key, then checked against the page; a fault is kept in g_fault.
void timeFloor(const VisitFloors::Floor &floor, std::map<std::string, std::vector<double>> &seconds,
               const std::string &key)
{
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuSeconds();
    const std::vector<VisitFloors::Rows> rows = floor.read();
    floor.page->repaint();
    seconds[kFloor + key].push_back(secondsSince(t0));
    seconds[kFloor + kCpu + key].push_back(threadCpuSeconds() - cpu0);
    const std::string difference = firstDifference(floor.worked(rows), floor.shown());
    if (!difference.empty() && g_fault.empty())
        g_fault = "the floor of \"" + key + "\" does not read what the page shows (" + difference + ")";
}

// Every main tab and condition tab once, each timed into seconds when given
// (under its name prefixed by prefix), then its floor:
// the conditions tab (on "选取号码", the omission page), the other condition
// tabs, "选取号码" again, the bets tab and the history tab.
void visitEveryTab(MainWindow &window, std::map<std::string, std::vector<double>> *seconds,
                   VisitFloors::Session &floors, const std::string &prefix = {})
{
    TabStrip *conditionTabs = window.conditionsPage()->TabStrip_TiaoJian();
    const auto visit = [&](const std::string &what, const std::function<void()> &go,
                           const std::function<VisitFloors::Floor()> &floorOf) {
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = threadCpuSeconds();
        go();
        settle();
        if (!seconds)
            return;
        (*seconds)[prefix + what].push_back(secondsSince(t0));
        (*seconds)[kCpu + prefix + what].push_back(threadCpuSeconds() - cpu0);
        if (qEnvironmentVariableIsSet("PRAVIK_BENCH_TRACE"))
            std::fprintf(stderr, "visit %s%s: %.6f .. %.6f\n", prefix.c_str(), what.c_str(), monotonicSeconds(t0),
                         monotonicSeconds(std::chrono::steady_clock::now()));
        if (prefix.empty() && std::find(g_visitOrder.begin(), g_visitOrder.end(), what) == g_visitOrder.end())
            g_visitOrder.push_back(what);
        timeFloor(floorOf(), *seconds, prefix + what);
    };
    const auto conditionTab = [&](int i) {
        visit("condition tab " + std::to_string(i) + " " + conditionTabs->caption(i).trimmed().toStdString(),
              [&] { window.selectConditionTab(i); }, [&] { return floors.conditionTab(i); });
    };
    const auto mainTab = [&](int i, const std::string &what) {
        visit(what, [&] { window.selectTopTab(i); }, [&] { return floors.mainTab(i); });
    };
    mainTab(2, "main tab 2 设置过滤条件");
    for (int i = 2; i <= conditionTabs->count(); ++i)
        conditionTab(i);
    conditionTab(1);
    mainTab(3, "main tab 3 生成投注号码");
    mainTab(1, "main tab 1 历史开奖数据");
}

// The typed draw's floor: the draw's row written with the values the program
// stored (working them out is arithmetic), then the history tab's view as a
// visit of the tab shows it (the grid's rows read, or the number
// distribution written anew) and the page painted once. The row is taken out
// first, untimed; the floor is checked to leave the row and the view as the
// program did.
void timeTypedDrawFloor(VisitFloors::Session &floors, MainWindow &window, qint32 issue,
                        std::map<std::string, std::vector<double>> &seconds)
{
    const std::string row = "SELECT * FROM 历史记录 WHERE 期号=" + std::to_string(issue);
    const StoredRows stored(row.c_str());
    const std::uint64_t before = bareDigest(row.c_str());
    std::string insert = "INSERT INTO 历史记录 VALUES (?";
    for (qint64 c = 1; c < bareScalar("SELECT count(*) FROM pragma_table_info('历史记录')"); ++c)
        insert += ",?";
    insert += ")";
    BareStatement write(insert);
    BareStatement("DELETE FROM 历史记录 WHERE 期号=?").bind(1, issue).run();
    const VisitFloors::Floor grid = floors.mainTab(1);
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuSeconds();
    stored.bind(write, 0, 1);
    write.run();
    const std::vector<VisitFloors::Rows> rows = grid.read();
    window.historyPage()->repaint();
    seconds[kFloor + "typed draw"].push_back(secondsSince(t0));
    seconds[kFloor + kCpu + "typed draw"].push_back(threadCpuSeconds() - cpu0);
    const std::string difference = firstDifference(grid.worked(rows), grid.shown());
    if (g_fault.empty() && bareDigest(row.c_str()) != before)
        g_fault = "the typed draw's floor does not leave the row the program stored";
    if (g_fault.empty() && !difference.empty())
        g_fault = "the typed draw's floor does not show what the history tab shows (" + difference + ")";
}

// One session on a folder: start, half a second's look, the true first visit
// of every page, the draw file imported again and every page visited at
// once, a typed draw, every page visited again; the window ends without the
// exit, so the archive stays as it was.
bool runSession(std::size_t count, benchmark::State &state)
{
    DataFolder &f = folder(count);
    std::map<std::string, std::vector<double>> &seconds = g_seconds[count];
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
        seconds["start"].push_back(secondsSince(t0));

        // Half a second before the first click, as a player looks at the
        // window: the omission page's history is read in slices meanwhile.
        QElapsedTimer glance;
        glance.start();
        while (glance.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // The floors' own copy of the draws, as the program has read its own by now.
        VisitFloors::Session floors(window);
        floors.takeDrawCopy();
        // No page was seen before: these are the first visits.
        visitEveryTab(window, &seconds, floors, kFirstVisit);
        HistoryPage &page = *window.historyPage();

        // The same draws imported again from the history tab, the stored ones
        // cleared first; the visits follow the box's close at once.
        window.selectTopTab(1);
        settle();
        ImportPrompter importer;
        importer.file = f.drawFile;
        importer.draws = count;
        Seams::setPrompter(&importer);
        const auto tImport = std::chrono::steady_clock::now();
        page.newBtnHistory_Click(99);
        seconds["import"].push_back(secondsSince(tImport));
        Seams::setPrompter(nullptr);
        if (IssueQueries().getMaxQiHao() != makeSyntheticHistory(count).back().issue) {
            state.SkipWithError("the import through the window did not store the draws");
            return false;
        }
        g_copyWholeAtBoxClose[count] += importer.copyWholeAtClose;
        floors.takeDrawCopy();
        visitEveryTab(window, &seconds, floors, kAfterImport);

        const qint32 issue = IssueQueries().getUpcomingQiHao();
        page.TextHistory(0)->setText(QString::number(issue));
        const char *numbers[] = {"3", "7", "1", "11", "5"};
        for (int k = 1; k <= 5; ++k)
            page.TextHistory(k)->setText(QString::fromLatin1(numbers[k - 1]));
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu1 = threadCpuSeconds();
        page.cmmUpdateHistory_Click(0);
        settle();
        seconds["typed draw"].push_back(secondsSince(t1));
        seconds[kCpu + "typed draw"].push_back(threadCpuSeconds() - cpu1);
        ok = IssueQueries().getMaxQiHao() == issue;
        if (ok)
            timeTypedDrawFloor(floors, window, issue, seconds);
        floors.takeDrawCopy();

        visitEveryTab(window, &seconds, floors);
    }
    WorkingDatabase::closeDatabase();
    if (!ok)
        state.SkipWithError("the typed draw was not stored");
    else if (!g_fault.empty())
        state.SkipWithError(g_fault.c_str());
    return ok && g_fault.empty();
}

void BM_WindowBothSizesAlternated(benchmark::State &state)
{
    if (!folder(kSmall).imported || !folder(kLarge).imported) {
        state.SkipWithError("the import of a data folder failed");
        return;
    }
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
        g_floor.push_back(floor.seconds());
        g_floorFiles.push_back(floor.files);
        g_floorCheck.push_back(floor.check);
        ++g_rounds;
        state.SetIterationTime(secondsSince(t0));
    }
}

// The ratio of each iteration: what(large) / what(small).
std::vector<double> ratiosOf(const std::vector<double> &large, const std::vector<double> &small)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(large.size(), small.size()); ++i)
        r.push_back(large[i] / small[i]);
    return r;
}

std::vector<double> inMs(std::vector<double> seconds)
{
    for (double &s : seconds)
        s *= 1000;
    return seconds;
}

// The largest median of the ratios printed, and what it belongs to.
struct Worst {
    double ratio = 0;
    std::string what;
    void take(double r, const std::string &w)
    {
        if (r > ratio) {
            ratio = r;
            what = w;
        }
    }
};

void printRatios()
{
    if (g_rounds == 0)
        return;
    std::map<std::string, std::vector<double>> &small = g_seconds[kSmall], &large = g_seconds[kLarge];
    std::printf("all figures min / median / max over %d iterations\n", g_rounds);
    std::printf("start to interactive: %s ms at %zu draws, %s ms at %zu; file floor %s ms (files %s ms, quick check "
                "%s ms)\n",
                Spread(inMs(large["start"])).text("%.0f").c_str(), kLarge,
                Spread(inMs(small["start"])).text("%.0f").c_str(), kSmall, Spread(inMs(g_floor)).text("%.0f").c_str(),
                Spread(inMs(g_floorFiles)).text("%.0f").c_str(), Spread(inMs(g_floorCheck)).text("%.0f").c_str());
    std::vector<double> growth;
    for (std::size_t i = 0; i < g_floor.size() && i < large["start"].size() && i < small["start"].size(); ++i)
        growth.push_back((large["start"][i] - small["start"][i]) / g_floor[i]);
    std::printf("(start at %zu - start at %zu) / file floor: %s\n", kLarge, kSmall, Spread(growth).text().c_str());
    std::printf("import through the window: %s ms at %zu draws, %s ms at %zu; the omission page's copy whole when "
                "the done box closed (after %d ms): %d of %d at %zu, %d of %d at %zu\n",
                Spread(inMs(large["import"])).text("%.0f").c_str(), kLarge,
                Spread(inMs(small["import"])).text("%.0f").c_str(), kSmall, kBoxMs, g_copyWholeAtBoxClose[kLarge],
                g_rounds, kLarge, g_copyWholeAtBoxClose[kSmall], g_rounds, kSmall);

    // One line for what was timed under key: at each size its wall time, its
    // floor's and the ratio, and the ratio of the main thread's CPU time;
    // then the growth from the small history to the large.
    Worst floorWall, floorCpu, growthWall, growthCpu;
    const auto line = [&](const std::string &shown, const std::string &key) {
        std::string text = shown + ":";
        for (const std::size_t size : {kLarge, kSmall}) {
            std::map<std::string, std::vector<double>> &s = g_seconds[size];
            const Spread wall(ratiosOf(s[key], s[kFloor + key])), cpu(ratiosOf(s[kCpu + key], s[kFloor + kCpu + key]));
            text += " at " + std::to_string(size) + " " + Spread(inMs(s[key])).text("%.1f") + " ms, floor " +
                    Spread(inMs(s[kFloor + key])).text("%.1f") + " ms, ratio " + wall.text() + " (CPU " + cpu.text() +
                    ");";
            if (size == kLarge) {
                floorWall.take(wall.median, shown);
                floorCpu.take(cpu.median, shown);
            }
        }
        const Spread wall(ratiosOf(large[key], small[key])), cpu(ratiosOf(large[kCpu + key], small[kCpu + key]));
        std::printf("%s growth %zu / %zu %s (CPU %s)\n", text.c_str(), kLarge, kSmall, wall.text().c_str(),
                    cpu.text().c_str());
        if (key != "typed draw") {
            growthWall.take(wall.median, shown);
            growthCpu.take(cpu.median, shown);
        }
    };
    line("typed draw", "typed draw");
    for (const std::string &prefix : {kFirstVisit, kAfterImport, std::string("after a typed draw: ")}) {
        const std::string key = prefix == kFirstVisit || prefix == kAfterImport ? prefix : std::string();
        for (const std::string &what : g_visitOrder)
            line(prefix + what, key + what);
    }
    std::printf("largest median ratio to the floor at %zu: wall %.2f (%s), CPU %.2f (%s)\n", kLarge, floorWall.ratio,
                floorWall.what.c_str(), floorCpu.ratio, floorCpu.what.c_str());
    for (const std::string &prefix : {kFirstVisit, kAfterImport}) {
        const std::string conditions = prefix + "main tab 2 设置过滤条件";
        std::printf("%s设置过滤条件, growth %zu / %zu: wall %s, CPU %s\n", prefix.c_str(), kLarge, kSmall,
                    Spread(ratiosOf(large[conditions], small[conditions])).text().c_str(),
                    Spread(ratiosOf(large[kCpu + conditions], small[kCpu + conditions])).text().c_str());
    }
    std::printf("goal (the growth from %zu to %zu draws of every visit after the start, an import or a typed draw, "
                "median within 2): largest wall %.2f (%s), CPU %.2f (%s)\n",
                kSmall, kLarge, growthWall.ratio, growthWall.what.c_str(), growthCpu.ratio, growthCpu.what.c_str());
}

}  // namespace

BENCHMARK(BM_WindowBothSizesAlternated)
    ->Iterations(qEnvironmentVariableIntValue("PRAVIK_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("PRAVIK_BENCH_ROUNDS")
                                                                           : 6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv, {}, printRatios); }
