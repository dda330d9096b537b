// The results download through the real main window (offscreen, on a
// 1,000-draw history), its page served by a server of the benchmark's own on
// 127.0.0.1 that runs on a thread of its own (so that its sending is no work
// of the window's thread):
//  - a 16 MB page (GBK, the 100 draws of a results page and 16 MB of table
//    rows around them), run to its end: its 100 draws stored;
//  - a gzip bomb (256 MB of markup packed to a few hundred kB), refused
//    once it passes the 16 MB a page may take;
//  - 停止 pressed (as the window system hands a press over) while the page
//    is awaited, as the 16 MB page comes (after its first 4 MB, the server
//    then holding the rest back), once its bytes all came and it is read
//    (as the download lets the events through at once, before the reading),
//    and as the gzip bomb comes and is unpacked: nothing stored.
// Every run is watched from outside (OutsideProbe.h: a thread of its own
// posts an event to the main thread every 5 ms and keeps the latest one
// handled, with the main thread's CPU and its wait for a processor in it),
// and the event turns from inside (the most main-thread CPU between two of
// them). With it: the run's total from the click to its end (wall and
// main-thread CPU), for a stopped one the press to its end, and the peak
// memory of the process during the run.
// The runs to their end are held against their floors, timed alternately in
// the same iteration: for the 16 MB page, its bytes read over a loopback
// connection of its own from the same server (blocking reads into one
// buffer), the page read by the program's own reading on this thread (the
// text a slice at a time, the draw lines), and the draws stored with their
// indicators by the program's own store and pass in one transaction (checked
// to leave the rows the download leaves); for the bomb, its bytes read the
// same way and unpacked by zlib until they pass 16 MB. A stopped run is
// held against the goal, 0.1 s from the press to its end.
// Each outcome is checked: the draws stored and the box that says so, the
// refusal's box, and for a stop the box that says nothing was kept and the
// history as it was. Printed at the end, per case: min / median / max over
// the runs (BENCH_DOWNLOAD_RUNS, 3), with the machine's load.
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "OutsideProbe.h"
#include "ProcessMemory.h"
#include "WindowClick.h"

#include "indicators/HistoryIndicatorPass.h"
#include "omission/OmissionAnalysis.h"
#include "shell/MainWindow.h"
#include "store/Gbk.h"
#include "store/HistoryDownloader.h"
#include "store/HistoryStore.h"
#include "store/IssueQueries.h"
#include "store/PageFetcher.h"
#include "store/ResultsPageReader.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/ui/HistoryPage.h"
#include "widgets/MyJinDuCTL.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The machine's load, the one-minute average.
double load()
{
    std::ifstream avg("/proc/loadavg");
    double one = 0;
    avg >> one;
    return one;
}

// ---------------------------------------------------------------------------
// The pages

constexpr qint32 kFirstIssue = 2099010101;
constexpr int kPageDraws = 100;

QByteArray drawRows()
{
    QByteArray rows;
    for (int i = 0; i < kPageDraws; ++i) {
        const int a = 1 + i % 7;
        rows += "<tr><td>" + QByteArray::number(kFirstIssue + i) + "</td><td>" +
                QByteArray::number(a).rightJustified(2, '0') + ' ' + QByteArray::number(a + 1).rightJustified(2, '0') +
                ' ' + QByteArray::number(a + 2).rightJustified(2, '0') + ' ' +
                QByteArray::number(a + 3).rightJustified(2, '0') + ' ' +
                QByteArray::number(a + 4).rightJustified(2, '0') + "</td></tr>\n";
    }
    return rows;
}

// A results page in GBK of nearly the 16 MB a page may take: its draws in
// the middle of table rows that are none.
QByteArray bigPage()
{
    const QByteArray head = Gbk::encode(QStringLiteral(
        "<html><head><meta charset=\"gbk\"><title>山东11选5</title></head><body><h1>山东11选5 开奖结果</h1><table>\n"));
    const QByteArray tail = "</table></body></html>\n";
    const QByteArray filler =
        Gbk::encode(QStringLiteral("<tr><td class=\"ad\">开奖公告</td><td>山东11选5 走势图 &amp; 遗漏 第 1 页</td></tr>\n"));
    const qsizetype room = kMaxPageBytes - 4096 - head.size() - tail.size() - drawRows().size();
    QByteArray page = head + filler.repeated(room / filler.size() / 2) + drawRows();
    page += filler.repeated((kMaxPageBytes - 4096 - tail.size() - page.size()) / filler.size()) + tail;
    return page;
}

QByteArray gzipOf(const QByteArray &body)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(body.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray answerOf(const QByteArray &fields, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + fields +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// ---------------------------------------------------------------------------
// The server, on a thread of its own: one connection at a time, each path
// answered as its reply says.

struct Reply {
    QByteArray bytes;
    qsizetype sentBeforeHold = -1;  // -1: all of it, then the connection closes
};

class PageServer {
public:
    explicit PageServer(std::map<std::string, Reply> replies) : m_replies(std::move(replies))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(m_listen, 8);
        socklen_t len = sizeof at;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&at), &len);
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PageServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    quint16 port() const { return m_port; }
    // Requests that came whole, since the start.
    int requests() const { return m_requests; }

private:
    // Waits until fd can be read, or the server stops; false then.
    bool readable(int fd) const
    {
        pollfd p{fd, POLLIN, 0};
        while (!m_stop)
            if (::poll(&p, 1, 50) > 0)
                return true;
        return false;
    }
    void serve()
    {
        while (readable(m_listen)) {
            const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            QByteArray head;
            char buf[4096];
            while (!head.contains("\r\n\r\n") && readable(c)) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                head.append(buf, n);
            }
            const std::string path = head.left(head.indexOf("\r\n")).split(' ').value(1).toStdString();
            const auto it = m_replies.find(path);
            ++m_requests;
            if (it != m_replies.end()) {
                const Reply &r = it->second;
                const qsizetype n = r.sentBeforeHold < 0 ? r.bytes.size() : r.sentBeforeHold;
                for (qsizetype at = 0; at < n && !m_stop;) {
                    const ssize_t sent = ::send(c, r.bytes.constData() + at, size_t(n - at), MSG_NOSIGNAL);
                    if (sent <= 0)
                        break;
                    at += sent;
                }
                if (r.sentBeforeHold >= 0)
                    // Held until the reader goes.
                    while (readable(c) && ::recv(c, buf, sizeof buf, 0) > 0) {
                    }
            }
            ::shutdown(c, SHUT_WR);
            while (readable(c) && ::recv(c, buf, sizeof buf, 0) > 0) {
            }
            ::close(c);
        }
    }

    std::map<std::string, Reply> m_replies;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// The bytes of path, read as a plain client reads them: one connection,
// blocking reads into one buffer until the server closes.
QByteArray fetchBare(quint16 port, const char *path)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    ::connect(s, reinterpret_cast<sockaddr *>(&at), sizeof at);
    const QByteArray request = QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(s, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray all(kMaxPageBytes + 1024 * 1024, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == all.size())
            all.resize(all.size() * 2);
        const ssize_t n = ::recv(s, all.data() + got, size_t(all.size() - got), 0);
        if (n <= 0)
            break;
        got += n;
    }
    ::close(s);
    all.resize(got);
    return all.sliced(all.indexOf("\r\n\r\n") + 4);
}

// ---------------------------------------------------------------------------
// The window

// Lets pending events through as the program does, and counts the times it
// lets them through at once: the download does so as its page has come,
// before the page is read.
struct CountingPump : EventPump {
    int now = 0;
    void pumpNow() override
    {
        ++now;
        EventPump::pumpNow();
    }
};

struct RecordingPrompter : SilentPrompter {
    QStringList said;
    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons, const QString &title) override
    {
        said << text;
        return SilentPrompter::message(text, icon, buttons, title);
    }
};

enum class Case { Page, Bomb, StopAwaited, StopComing, StopReading, StopUnpacking };
const char *name(Case c)
{
    switch (c) {
    case Case::Page:
        return "a 16 MB page, to its end";
    case Case::Bomb:
        return "a gzip bomb, refused";
    case Case::StopAwaited:
        return "stop while the page is awaited";
    case Case::StopComing:
        return "stop as the 16 MB page comes";
    case Case::StopReading:
        return "stop once the 16 MB page came, as it is read";
    case Case::StopUnpacking:
        return "stop as the gzip bomb comes and is unpacked";
    }
    return "";
}
bool isStop(Case c) { return c != Case::Page && c != Case::Bomb; }

struct Scene {
    RecordingPrompter prompter;
    CountingPump pump;
    QTemporaryDir dir;
    AppPaths paths = makeBenchDataFolder(dir, 1000);
    QByteArray page = bigPage();
    QByteArray bomb = gzipOf(QByteArray("<p>11选5</p>\n").repeated(256 * 1024 * 1024 / 14));
    PageServer server{{
        {"/page", {answerOf({}, page)}},
        {"/bomb", {answerOf("Content-Encoding: gzip\r\n", bomb)}},
        {"/hold", {QByteArray(), 0}},
        {"/coming", {answerOf({}, page), 4 * 1024 * 1024}},
    }};
    MainWindow window{paths};
    int drawsBefore = 0;

    Scene()
    {
        window.Form_Load();
        Seams::setPrompter(&prompter);
        Seams::setEvents(&pump);
        window.show();
        letTheStartsIdleWorkEnd();
        drawsBefore = HistoryStore().getHistoryCount();
    }
    ~Scene()
    {
        Seams::setPrompter(nullptr);
        Seams::setEvents(nullptr);
    }
    void setPath(const char *path) const
    {
        QSettings settings(paths.settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Results/shandong"), server.base() + QString::fromLatin1(path));
    }
    // The page's draws gone again, as before the run.
    static void forgetThePagesDraws()
    {
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录 WHERE 期号>=?"), {kFirstIssue});
    }
    // The rows the page's draws left, every column.
    static QString pageRows()
    {
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM 历史记录 WHERE 期号>=? ORDER BY 期号"),
                                {kFirstIssue});
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join(u',');
        }
        return rows.join(u'\n');
    }
};

Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

// The event turns of one run, and the press of 停止 at its moment.
struct Watch {
    Watch(Case which, Scene &scene) : c(which), s(scene) {}
    Case c;
    Scene &s;
    bool running = false;
    double lastCpu = 0;
    double largestCpu = 0;
    QString lastTip, largestBefore, largestAfter;
    bool pressed = false;
    Clock::time_point pressedAt;
    double cpuAtPress = 0;

    void turn()
    {
        if (!running)
            return;
        const double cpu = threadCpuSeconds() - lastCpu;
        const QString tip = s.window.myJinDuCTL1()->tipTxt();
        if (cpu > largestCpu) {
            largestCpu = cpu;
            largestBefore = lastTip;
            largestAfter = tip;
        }
        lastTip = tip;
        if (!pressed && due(tip))
            press();
        lastCpu = threadCpuSeconds();
    }
    bool due(const QString &tip) const
    {
        const QString received = QStringLiteral("正在下载数据，已收到 ");
        const bool came = tip.startsWith(received) && !tip.startsWith(received + QStringLiteral("0 字节"));
        switch (c) {
        case Case::Page:
        case Case::Bomb:
            return false;
        case Case::StopAwaited:
            return s.server.requests() > requestsBefore && s.window.myJinDuCTL1()->isVisible();
        case Case::StopComing:
            return came && tip != received + QStringLiteral("%1 KB。。。").arg(s.page.size() / 1024);
        case Case::StopReading:
            return s.pump.now > pumpsBefore;
        case Case::StopUnpacking:
            return came;
        }
        return false;
    }
    void press()
    {
        std::fprintf(stderr, "    pressed %.1f ms after the click, the tip saying \"%s\"\n", 1000 * since(clickedAt),
                     qPrintable(s.window.myJinDuCTL1()->tipTxt()));
        pressed = true;
        pressedAt = Clock::now();
        cpuAtPress = threadCpuSeconds();
        postClick(s.window, *s.window.myJinDuCTL1()->stopButton());
    }
    int requestsBefore = 0;
    int pumpsBefore = 0;
    Clock::time_point clickedAt;
};

struct Figures {
    std::vector<double> lateWall, lateCpu, lateQueue, stretchCpu, totalWall, totalCpu, endWall, endCpu, floorWall,
        peakMb, growthMb, load;
    int refusedFirst = 0;  // stops that came after the bomb's refusal
};
std::map<int, Figures> g_figures;

// The floors: each returns its wall seconds, and leaves what it left for the check.
double floorPage(Scene &s)
{
    const auto t0 = Clock::now();
    const QByteArray body = fetchBare(s.server.port(), "/page");
    const std::atomic<bool> never{false};
    const auto reading = readResultsPage(body, "text/html", never);
    Transaction batch(Sql::mainDb());
    HistoryStore store;
    qint32 low = 0, high = 0;
    for (const Draw &d : reading->draws) {
        store.saveHistoryRecord(d.issue, IssueQueries::getToday(), d.numbers);
        low = low == 0 ? d.issue : std::min(low, d.issue);
        high = std::max(high, d.issue);
    }
    HistoryIndicatorPass().calc_HistoryZhiBiao(low, IssueQueries().getNextQiHao(high, 10), false);
    OmissionAnalysis().markScratchColumns();
    batch.commit();
    return since(t0);
}

bool bombPassesTheBound(const QByteArray &packed)
{
    z_stream z{};
    inflateInit2(&z, 31);
    QByteArray out(64 * 1024, Qt::Uninitialized);
    qint64 made = 0;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    int rc = Z_OK;
    while (made <= kMaxPageBytes && rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        made += out.size() - qint64(z.avail_out);
    }
    inflateEnd(&z);
    return made > kMaxPageBytes;
}

void BM_Download(benchmark::State &state)
{
    const Case c = Case(state.range(0));
    Scene &s = scene();
    Figures &f = g_figures[int(c)];
    bool floorFirst = false;
    for (auto _ : state) {
        f.load.push_back(load());
        Scene::forgetThePagesDraws();
        double floor = 0;
        QString floorRows;
        bool bombRefused = false;
        const auto timeFloor = [&] {
            if (c == Case::Page) {
                floor = floorPage(s);
                floorRows = Scene::pageRows();
                Scene::forgetThePagesDraws();
            } else if (c == Case::Bomb) {
                const auto t0 = Clock::now();
                bombRefused = bombPassesTheBound(fetchBare(s.server.port(), "/bomb"));
                floor = since(t0);
            }
        };
        if (floorFirst)
            timeFloor();

        s.setPath(c == Case::Page || c == Case::StopReading ? "/page"
                  : c == Case::Bomb || c == Case::StopUnpacking ? "/bomb"
                  : c == Case::StopAwaited                      ? "/hold"
                                                                : "/coming");
        s.prompter.said.clear();
        QApplication::processEvents();
        Watch w(c, s);
        w.requestsBefore = s.server.requests();
        w.pumpsBefore = s.pump.now;
        const auto awake = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                            [&w] { w.turn(); });
        OutsideProbe probe;
        resetPeak();
        const double before = statusMb("VmRSS");
        w.running = true;
        w.lastCpu = threadCpuSeconds();
        const auto t0 = Clock::now();
        w.clickedAt = t0;
        const double c0 = threadCpuSeconds();
        probe.start();
        s.window.historyPage()->cmmUpdateHistory(1)->click();
        QCoreApplication::processEvents();
        const double totalWall = since(t0), totalCpu = threadCpuSeconds() - c0;
        const double endWall = w.pressed ? since(w.pressedAt) : 0;
        const double endCpu = w.pressed ? threadCpuSeconds() - w.cpuAtPress : 0;
        const OutsideProbe::Figures late = probe.stop();
        const double peak = statusMb("VmHWM");
        w.turn();
        w.running = false;
        QObject::disconnect(awake);

        // The outcome.
        const QString said = s.prompter.said.join(QStringLiteral(" | "));
        const QString runRows = Scene::pageRows();
        const int stored = HistoryStore().getHistoryCount() - s.drawsBefore;
        QString wrong;
        if (c == Case::Page) {
            if (!said.startsWith(QStringLiteral("下载完成！")) || stored != kPageDraws)
                wrong = QStringLiteral("the page was not stored: %1 draws, said %2").arg(stored).arg(said);
        } else if (c == Case::Bomb) {
            if (!said.startsWith(QStringLiteral("网页超过16MB")) || stored != 0)
                wrong = QStringLiteral("the bomb was not refused: said %1").arg(said);
        } else if (!w.pressed) {
            wrong = QStringLiteral("停止 was never pressed: said %1").arg(said);
        } else if (c == Case::StopUnpacking && said.startsWith(QStringLiteral("网页超过16MB")) && stored == 0) {
            ++f.refusedFirst;  // the refusal came first: nothing stored all the same
        } else if (said != HistoryDownloader::stoppedText() || stored != 0) {
            wrong = QStringLiteral("the stop kept something or did not say so: %1 draws, said %2").arg(stored).arg(said);
        }
        Scene::forgetThePagesDraws();
        if (!floorFirst)
            timeFloor();
        floorFirst = !floorFirst;
        if (wrong.isEmpty() && c == Case::Page && floorRows != runRows)
            wrong = QStringLiteral("the floor left other rows than the download: %1 against %2")
                        .arg(floorRows.section(u'\n', 0, 0), runRows.section(u'\n', 0, 0));
        if (wrong.isEmpty() && c == Case::Bomb && !bombRefused)
            wrong = QStringLiteral("the floor's bomb did not pass the bound");
        if (!wrong.isEmpty()) {
            state.SkipWithError(wrong.toStdString().c_str());
            return;
        }

        f.lateWall.push_back(late.longestLate);
        f.lateCpu.push_back(late.itsCpu);
        f.lateQueue.push_back(late.itsQueue);
        f.stretchCpu.push_back(w.largestCpu);
        f.totalWall.push_back(totalWall);
        f.totalCpu.push_back(totalCpu);
        f.peakMb.push_back(peak);
        f.growthMb.push_back(peak - before);
        if (isStop(c)) {
            f.endWall.push_back(endWall);
            f.endCpu.push_back(endCpu);
        } else {
            f.floorWall.push_back(floor);
        }
        std::fprintf(stderr,
                     "%s: latest event %.1f ms (CPU %.1f ms, ready on a run queue %.1f ms); most CPU between two turns "
                     "%.1f ms, between \"%s\" and \"%s\"; total %.0f ms; press to end %.1f ms; peak %.0f MB (%.0f MB over "
                     "the memory at the start)\n",
                     name(c), 1000 * late.longestLate, 1000 * late.itsCpu, 1000 * late.itsQueue, 1000 * w.largestCpu,
                     qPrintable(w.largestBefore), qPrintable(w.largestAfter), 1000 * totalWall, 1000 * endWall, peak,
                     peak - before);
        std::fprintf(stderr, "    the main thread while two pings or more waited (samples):");
        for (const auto &[in, n] : late.whileLate)
            std::fprintf(stderr, " %s %d;", in.c_str(), n);
        std::fprintf(stderr, "\n");
        state.counters["late_ms"] = 1000 * late.longestLate;
        state.counters["late_cpu_ms"] = 1000 * late.itsCpu;
        state.counters["stretch_cpu_ms"] = 1000 * w.largestCpu;
        state.counters["total_ms"] = 1000 * totalWall;
        state.counters["peak_mb"] = peak;
    }
}

int iterations()
{
    const int n = qEnvironmentVariableIntValue("BENCH_DOWNLOAD_RUNS");
    return n > 0 ? n : 3;
}

const int kRegistered = [] {
    for (Case c : {Case::Page, Case::Bomb, Case::StopAwaited, Case::StopComing, Case::StopReading, Case::StopUnpacking})
        benchmark::RegisterBenchmark("BM_Download", BM_Download)
            ->Arg(int(c))
            ->Iterations(iterations())
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

void report()
{
    const auto line = [](const char *what, const std::vector<double> &v, double scale, const char *unit) {
        if (v.empty())
            return;
        const RatioSpread r = spreadOf(v);
        std::printf("  %-52s %9.1f / %9.1f / %9.1f %s\n", what, scale * r.min, scale * r.median, scale * r.max, unit);
    };
    std::printf("\nThe results download through the window, min / median / max (goal: no late event and no stretch "
                "between two event turns over 100 ms of main-thread CPU, every stop's end within 100 ms)\n");
    for (const auto &[key, f] : g_figures) {
        const Case c = Case(key);
        std::printf("%s (%zu runs, load %.1f to %.1f):\n", name(c), f.totalWall.size(),
                    f.load.empty() ? 0 : *std::min_element(f.load.begin(), f.load.end()),
                    f.load.empty() ? 0 : *std::max_element(f.load.begin(), f.load.end()));
        line("latest event, seen from outside", f.lateWall, 1000, "ms");
        line("main-thread CPU in it", f.lateCpu, 1000, "ms");
        line("main thread ready on a run queue in it", f.lateQueue, 1000, "ms");
        line("most main-thread CPU between two event turns", f.stretchCpu, 1000, "ms");
        line("the run's total, wall", f.totalWall, 1000, "ms");
        line("the run's total, main-thread CPU", f.totalCpu, 1000, "ms");
        if (isStop(c)) {
            line("press to the run's end, wall", f.endWall, 1000, "ms");
            line("press to the run's end, main-thread CPU", f.endCpu, 1000, "ms");
            if (f.refusedFirst)
                std::printf("  (%d of the runs: the refusal came before the press was read)\n", f.refusedFirst);
        } else {
            line(c == Case::Page ? "floor (bytes read bare, page read, draws stored), wall"
                                 : "floor (bytes read bare, unpacked past 16 MB), wall",
                 f.floorWall, 1000, "ms");
            line("total / floor (wall)", ratiosOf(f.totalWall, f.floorWall), 1, "");
        }
        line("peak memory of the process", f.peakMb, 1, "MB");
        line("the peak over the memory at the run's start", f.growthMb, 1, "MB");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete &scene(); }, report);
}
