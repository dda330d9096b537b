// The results download through the real main window (offscreen, on a
// 1,000-draw history), its pages served by a server of the benchmark's own
// on 127.0.0.1 (BenchPageServer.h):
//  - a 16 MB GBK page (the 100 draws of a results page among 16 MB of table
//    rows), its draws stored;
//  - a 16 MB GBK page of Chinese text with no ASCII byte: no results page,
//    said so;
//  - a gzip bomb (256 MB of markup packed to a few hundred kB), refused once
//    it passes the 16 MB a page may take;
//  - a page of 100,000 draws (5 MB of table rows), every draw stored with
//    its indicators and the omission scratch;
// each run to its end, and with 停止 pressed (as the window system hands a
// press over) as the page comes (the server holding back all but its first
// quarter; for the bomb, as it is unpacked), once it came and is read (as
// the download lets the events through before the reading), for the
// 100,000 draws also while they are stored; and once while a page is
// awaited. In the pass that follows the storing the draws are being kept:
// no stop is left there, and the run to its end shows the window's answer.
// Every case runs on the machine as it is and with another process loading
// every core (a child spinning on each).
// Each run is watched from outside by the probe of OutsideProbe.h (a thread
// of its own posts an event to the main thread every 5 ms): the latest
// event, and the most main-thread CPU between a post and its handling,
// that is the longest stretch of work between two turns of the events; from
// inside, the most main-thread CPU between two event turns. With it: the
// run's total from the click to its end (wall and main-thread CPU), for a
// stop the press to its end, and the peak memory of the process over the
// run's start.
// The runs to their end are held against floors that run nothing of the
// program's own reading, timed alternately in the same iteration: the page's
// bytes read over a loopback connection of their own (blocking reads into
// one buffer), for the bomb unpacked by zlib until they pass 16 MB, else
// decoded by iconv and the text's lines found by Qt's tokenizer; for a page
// of draws then the least store of them: the rows the download left (every
// column, read beforehand) inserted by one prepared statement in one
// transaction, checked to leave the download's rows.
// Each outcome is checked: the draws stored and the box that says so, the
// refusal's box, the box of a page that is no results page, and for a stop
// the box that says nothing was kept and the history as it was. Printed at
// the end, per case: min / median / max over the runs (BENCH_DOWNLOAD_RUNS,
// 3), with the machine's load.
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchPageServer.h"
#include "OutsideProbe.h"
#include "ProcessMemory.h"
#include "WindowClick.h"

#include "shell/MainStatusBar.h"
#include "shell/MainWindow.h"
#include "store/DataChanges.h"
#include "store/Gbk.h"
#include "store/HistoryDownloader.h"
#include "store/HistoryStore.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"
#include "store/ui/HistoryPage.h"
#include "widgets/MyJinDuCTL.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QSqlRecord>
#include <QStringTokenizer>

#include <iconv.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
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

// Another process on every core, spinning, for its lifetime: a shell of its
// own (so that nothing of this process's memory stays shared with it, which
// would make every first write here a copy), ended with this process too.
class CoreLoad {
public:
    CoreLoad()
    {
        static char shell[] = "/bin/sh";
        static char dashC[] = "-c";
        static char spin[] = "while :; do :; done";
        static char *const argv[] = {shell, dashC, spin, nullptr};
        for (long n = sysconf(_SC_NPROCESSORS_ONLN); n > 0; --n) {
            const pid_t child = fork();
            if (child == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                execve(shell, argv, environ);
                _exit(127);
            }
            if (child > 0)
                m_children.push_back(child);
        }
    }
    ~CoreLoad()
    {
        for (const pid_t child : m_children)
            kill(child, SIGKILL);
        for (const pid_t child : m_children)
            waitpid(child, nullptr, 0);
    }
    CoreLoad(const CoreLoad &) = delete;
    CoreLoad &operator=(const CoreLoad &) = delete;

private:
    std::vector<pid_t> m_children;
};

// ---------------------------------------------------------------------------
// The pages

constexpr qint32 kFirstIssue = 2099010101;
constexpr int kPageDraws = 100;
constexpr int kManyDraws = 100000;

// Table rows of count draws from kFirstIssue on.
QString drawRows(int count)
{
    QString rows;
    for (int i = 0; i < count; ++i) {
        const int a = 1 + i % 7;
        const int b = a + 1 + (i / 7) % (8 - a);
        rows += QStringLiteral("<tr><td>%1</td><td>%2 %3 %4 %5 %6</td></tr>\n")
                    .arg(kFirstIssue + i)
                    .arg(a, 2, 10, QLatin1Char('0'))
                    .arg(b, 2, 10, QLatin1Char('0'))
                    .arg(b + 1, 2, 10, QLatin1Char('0'))
                    .arg(b + 2, 2, 10, QLatin1Char('0'))
                    .arg(b + 3, 2, 10, QLatin1Char('0'));
    }
    return rows;
}

// A results page's text of nearly the 16 MB a page may take in GBK: its
// draws in the middle of table rows that are none.
QString bigPage()
{
    const QString head = QStringLiteral(
        "<html><head><meta charset=\"gbk\"><title>山东11选5</title></head><body><h1>山东11选5 开奖结果</h1><table>\n");
    const QString tail = QStringLiteral("</table></body></html>\n");
    const QString filler = QStringLiteral("<tr><td class=\"ad\">开奖公告</td><td>山东11选5 走势图 &amp; 遗漏 第 1 页</td></tr>\n");
    const qsizetype fillerBytes = Gbk::encode(filler).size();
    const qsizetype room = kMaxPageBytes - 4096 - Gbk::encode(head + tail + drawRows(kPageDraws)).size();
    return head + filler.repeated(room / fillerBytes / 2) + drawRows(kPageDraws) +
           filler.repeated(room / fillerBytes - room / fillerBytes / 2) + tail;
}

// Chinese text with no ASCII byte, nearly the 16 MB a page may take in GBK.
QString chinesePage()
{
    const QString words = QStringLiteral("山东十一选五开奖结果走势图遗漏统计，号码分布。");
    return words.repeated((kMaxPageBytes - 4096) / 2 / words.size());
}

QString manyDrawsPage()
{
    return QStringLiteral("<html><head><meta charset=\"gbk\"><title>山东11选5</title></head><body>"
                          "<h1>山东11选5 开奖结果</h1><table>\n") +
           drawRows(kManyDraws) + QStringLiteral("</table></body></html>\n");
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
// The cases

enum class Page { Plain, Chinese, Bomb, ManyDraws, Held };
enum class Moment { End, Awaited, Coming, Read, Stored };
struct Case {
    Page page;
    Moment moment;
};
const Case kCases[] = {
    {Page::Plain, Moment::End},         {Page::Plain, Moment::Coming},     {Page::Plain, Moment::Read},
    {Page::Chinese, Moment::End},       {Page::Chinese, Moment::Coming},   {Page::Chinese, Moment::Read},
    {Page::Bomb, Moment::End},          {Page::Bomb, Moment::Coming},      {Page::ManyDraws, Moment::End},
    {Page::ManyDraws, Moment::Coming},  {Page::ManyDraws, Moment::Read},   {Page::ManyDraws, Moment::Stored},
    {Page::Held, Moment::Awaited},
};

std::string nameOf(const Case &c)
{
    const char *page = c.page == Page::Plain       ? "a 16 MB page"
                       : c.page == Page::Chinese   ? "a 16 MB page with no ASCII byte"
                       : c.page == Page::Bomb      ? "a gzip bomb"
                       : c.page == Page::ManyDraws ? "a page of 100,000 draws"
                                                   : "a page that never comes";
    const char *moment = c.moment == Moment::End      ? "to its end"
                         : c.moment == Moment::Awaited ? "stop while it is awaited"
                         : c.moment == Moment::Coming  ? (c.page == Page::Bomb ? "stop as it comes and is unpacked"
                                                                                : "stop as it comes")
                         : c.moment == Moment::Read    ? "stop once it came, as it is read"
                                                       : "stop as its draws are stored";
    return std::string(page) + ", " + moment;
}

const char *pathOf(const Case &c)
{
    const bool coming = c.moment == Moment::Coming;
    switch (c.page) {
    case Page::Plain:
        return coming ? "/coming-plain" : "/plain";
    case Page::Chinese:
        return coming ? "/coming-chinese" : "/chinese";
    case Page::Bomb:
        return "/bomb";
    case Page::ManyDraws:
        return coming ? "/coming-draws" : "/draws";
    case Page::Held:
        return "/hold";
    }
    return "";
}

int drawsOf(Page page) { return page == Page::Plain ? kPageDraws : page == Page::ManyDraws ? kManyDraws : 0; }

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

struct Scene {
    RecordingPrompter prompter;
    CountingPump pump;
    QTemporaryDir dir;
    AppPaths paths = makeBenchDataFolder(dir, 1000);
    QString plainText = bigPage();
    QString chineseText = chinesePage();
    QByteArray plain = Gbk::encode(plainText);
    QByteArray chinese = Gbk::encode(chineseText);
    QByteArray manyDraws = Gbk::encode(manyDrawsPage());
    QByteArray bomb = gzipOf(QByteArray("<p>11选5</p>\n").repeated(256 * 1024 * 1024 / 14));
    PageServer server{{
        {"/plain", {answerOf({}, plain)}},
        {"/chinese", {answerOf({}, chinese)}},
        {"/draws", {answerOf({}, manyDraws)}},
        {"/bomb", {answerOf("Content-Encoding: gzip\r\n", bomb)}},
        {"/hold", {QByteArray(), 0}},
        {"/coming-plain", {answerOf({}, plain), plain.size() / 4}},
        {"/coming-chinese", {answerOf({}, chinese), chinese.size() / 4}},
        {"/coming-draws", {answerOf({}, manyDraws), manyDraws.size() / 4}},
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
    QByteArray bytesOf(Page page) const
    {
        return page == Page::Plain ? plain : page == Page::Chinese ? chinese : page == Page::ManyDraws ? manyDraws : bomb;
    }
    // The page's draws gone again, as before the run, said so and shown.
    void forgetThePagesDraws()
    {
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录 WHERE 期号>=?"), {kFirstIssue});
        DataChanges::working().wholeHistoryWritten();
        window.historyPage()->reopenHistoryGrid();
    }
};

Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

// The rows the page's draws left, every column, as SQLite holds them: a
// kind and a number for each cell, the number of a text its end in texts.
// (Kept in a few blocks of memory: millions of small ones, freed, would slow
// every allocation after them, the window's too.)
struct Rows {
    QStringList columns;
    std::vector<SqliteStatement::Stored> kinds;
    std::vector<qint64> numbers;
    QByteArray texts;

    static Rows read()
    {
        Rows rows;
        const QSqlRecord record = Sql::mainDb().record(QStringLiteral("历史记录"));
        for (int c = 0; c < record.count(); ++c)
            rows.columns << record.fieldName(c);
        SqliteStatement q(Sql::mainDb(), QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号>=?1 ORDER BY 期号")
                                             .arg(rows.columns.join(u',')));
        q.bindInt(1, kFirstIssue);
        while (q.step())
            for (int c = 0; c < q.columnCount(); ++c) {
                const SqliteStatement::Stored kind = q.columnStored(c);
                rows.kinds.push_back(kind);
                if (kind == SqliteStatement::Stored::Integer) {
                    rows.numbers.push_back(q.columnInt(c));
                } else {
                    if (kind != SqliteStatement::Stored::Null)
                        rows.texts += q.columnText(c).toUtf8();
                    rows.numbers.push_back(rows.texts.size());
                }
            }
        return rows;
    }
    bool empty() const { return kinds.empty(); }
    qsizetype count() const { return columns.isEmpty() ? 0 : qsizetype(kinds.size()) / columns.size(); }
    bool operator==(const Rows &other) const
    {
        return columns == other.columns && kinds == other.kinds && numbers == other.numbers && texts == other.texts;
    }
};

// ---------------------------------------------------------------------------
// The floors: each returns its wall seconds, and leaves what it left for the check.

QString decodedByIconv(const QByteArray &gbk)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    QByteArray utf8(gbk.size() * 3 / 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(gbk.constData());
    char *out = utf8.data();
    size_t inLeft = size_t(gbk.size());
    size_t outLeft = size_t(utf8.size());
    iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    utf8.resize(out - utf8.constData());
    return QString::fromUtf8(utf8);
}

qsizetype linesOf(const QString &text)
{
    qsizetype lines = 0;
    for (const QStringView line : QStringTokenizer(text, u'\n', Qt::SkipEmptyParts))
        lines += !line.isEmpty();
    return lines;
}

// The finished rows inserted with typed binds, in one transaction.
void storeRows(const Rows &rows)
{
    QStringList marks;
    for (qsizetype c = 0; c < rows.columns.size(); ++c)
        marks << QStringLiteral("?%1").arg(c + 1);
    Transaction batch(Sql::mainDb());
    SqliteStatement insert(Sql::mainDb(), QStringLiteral("INSERT INTO 历史记录 (%1) VALUES (%2)")
                                              .arg(rows.columns.join(u','), marks.join(u',')));
    const int columns = int(rows.columns.size());
    qint64 textAt = 0;
    for (std::size_t cell = 0; cell < rows.kinds.size(); ++cell) {
        const int parameter = int(cell % std::size_t(columns)) + 1;
        switch (rows.kinds[cell]) {
        case SqliteStatement::Stored::Null:
            insert.bindNull(parameter);
            break;
        case SqliteStatement::Stored::Integer:
            insert.bindInt(parameter, rows.numbers[cell]);
            break;
        default:
            insert.bindStaticText(parameter, rows.texts.constData() + textAt, int(rows.numbers[cell] - textAt));
            textAt = rows.numbers[cell];
        }
        if (parameter == columns) {
            insert.step();
            insert.reset();
        }
    }
    batch.commit();
}

struct FloorLeft {
    QString text;
    qsizetype lines = 0;
    bool bombPassed = false;
};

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

double floorOf(const Scene &s, Page page, const Rows &rows, FloorLeft &left)
{
    const auto t0 = Clock::now();
    const QByteArray body = fetchBare(s.server.port(), page == Page::Bomb ? "/bomb" : pathOf({page, Moment::End}));
    if (page == Page::Bomb) {
        left.bombPassed = bombPassesTheBound(body);
        return since(t0);
    }
    left.text = decodedByIconv(body);
    left.lines = linesOf(left.text);
    if (!rows.empty())
        storeRows(rows);
    return since(t0);
}

// ---------------------------------------------------------------------------
// A run

// The event turns of one run, and the press of 停止 at its moment.
struct Watch {
    Watch(const Case &which, Scene &scene) : c(which), s(scene) {}
    Case c;
    Scene &s;
    bool running = false;
    double lastCpu = 0;
    double largestCpu = 0;
    QString lastTip, largestBefore, largestAfter;
    bool pressed = false;
    Clock::time_point pressedAt;
    double cpuAtPress = 0;
    std::int64_t queuedAtPress = 0;  // ns the main thread stood ready on a run queue
    int requestsBefore = 0;
    int pumpsBefore = 0;
    Clock::time_point clickedAt;

    // What the window shows: the progress control's tip, else the status bar's middle panel.
    QString shown() const
    {
        const QString tip = s.window.myJinDuCTL1()->isVisible() ? s.window.myJinDuCTL1()->tipTxt() : QString();
        return tip.isEmpty() ? s.window.StatusBar()->text(2) : tip;
    }
    void turn()
    {
        if (!running)
            return;
        const double cpu = threadCpuSeconds() - lastCpu;
        const QString now = shown();
        if (cpu > largestCpu) {
            largestCpu = cpu;
            largestBefore = lastTip;
            largestAfter = now;
        }
        lastTip = now;
        if (!pressed && due())
            press();
        lastCpu = threadCpuSeconds();
    }
    bool due() const
    {
        const QString tip = s.window.myJinDuCTL1()->tipTxt();
        const QString received = QStringLiteral("正在下载数据，已收到 ");
        const bool came = s.window.myJinDuCTL1()->isVisible() && tip.startsWith(received) &&
                          !tip.startsWith(received + QStringLiteral("0 字节"));
        switch (c.moment) {
        case Moment::End:
            return false;
        case Moment::Awaited:
            return s.server.requests() > requestsBefore && s.window.myJinDuCTL1()->isVisible();
        case Moment::Coming:
            return came;
        case Moment::Read:
            return s.pump.now > pumpsBefore;
        case Moment::Stored:
            return s.window.StatusBar()->text(2).startsWith(QStringLiteral("数据下载中：   正在下载 "));
        }
        return false;
    }
    void press()
    {
        std::fprintf(stderr, "    pressed %.1f ms after the click, showing \"%s\"\n", 1000 * since(clickedAt),
                     qPrintable(shown()));
        pressed = true;
        pressedAt = Clock::now();
        cpuAtPress = threadCpuSeconds();
        queuedAtPress = OutsideProbe::queuedNs();
        postClick(s.window, *s.window.myJinDuCTL1()->stopButton());
    }
};

struct Figures {
    std::vector<double> lateWall, lateCpu, mostCpu, stretchCpu, totalWall, totalCpu, endWall, endCpu, endQueue,
        floorWall, growthMb, load;
    int refusedFirst = 0;  // stops that came after the bomb's refusal
};
std::map<std::pair<int, bool>, Figures> g_figures;

// What the run should have said and kept; "" when it did.
QString wrongOutcome(const Case &c, const Watch &w, const QString &said, int stored, Figures &f)
{
    const bool stop = c.moment != Moment::End;
    if (stop && !w.pressed)
        return QStringLiteral("停止 was never pressed: said %1").arg(said);
    if (stop && c.page == Page::Bomb && said.startsWith(QStringLiteral("网页超过16MB")) && stored == 0) {
        ++f.refusedFirst;  // the refusal came first: nothing stored all the same
        return {};
    }
    if (stop)
        return said == HistoryDownloader::stoppedText() && stored == 0
                   ? QString()
                   : QStringLiteral("the stop kept something or did not say so: %1 draws, said %2").arg(stored).arg(said);
    switch (c.page) {
    case Page::Plain:
    case Page::ManyDraws:
        if (said.startsWith(QStringLiteral("下载完成！")) && stored == drawsOf(c.page))
            return {};
        break;
    case Page::Chinese:
        if (said.contains(QStringLiteral("网页中没有“11选5”，不是开奖结果网页")) && stored == 0)
            return {};
        break;
    case Page::Bomb:
        if (said.startsWith(QStringLiteral("网页超过16MB")) && stored == 0)
            return {};
        break;
    case Page::Held:
        break;
    }
    return QStringLiteral("the download did not end as it should: %1 draws, said %2").arg(stored).arg(said);
}

// What the floor left against what the run left; "" when the same.
QString wrongFloor(const Scene &s, Page page, const FloorLeft &left, const Rows &floorRows, const Rows &runRows)
{
    if (page == Page::Bomb)
        return left.bombPassed ? QString() : QStringLiteral("the floor's bomb did not pass the bound");
    const QString &text = page == Page::Plain ? s.plainText : page == Page::Chinese ? s.chineseText : QString();
    if (!text.isNull() && left.text != text)
        return QStringLiteral("the floor decoded another text");
    if (left.lines == 0)
        return QStringLiteral("the floor found no line");
    if (floorRows != runRows)
        return QStringLiteral("the floor left other rows than the download (%1 against %2)")
            .arg(floorRows.count())
            .arg(runRows.count());
    return {};
}

void BM_Download(benchmark::State &state)
{
    const Case c = kCases[state.range(0)];
    const bool loaded = state.range(1) != 0;
    Scene &s = scene();
    Figures &f = g_figures[{int(state.range(0)), loaded}];
    const std::unique_ptr<CoreLoad> load = loaded ? std::make_unique<CoreLoad>() : nullptr;
    const bool floored = c.moment == Moment::End;
    bool floorFirst = false;
    Rows rowsOfTheRun;  // what the floor stores, from the first run
    for (auto _ : state) {
        f.load.push_back(::load());
        s.forgetThePagesDraws();
        double floor = 0;
        FloorLeft left;
        Rows floorRows;
        const auto timeFloor = [&] {
            if (!floored)
                return;
            floor = floorOf(s, c.page, rowsOfTheRun, left);
            floorRows = Rows::read();
            s.forgetThePagesDraws();
        };
        if (floorFirst)
            timeFloor();

        s.setPath(pathOf(c));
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
        const double endQueue = w.pressed ? double(OutsideProbe::queuedNs() - w.queuedAtPress) / 1e9 : 0;
        const OutsideProbe::Figures late = probe.stop();
        const double peak = statusMb("VmHWM");
        w.turn();
        w.running = false;
        QObject::disconnect(awake);

        const QString said = s.prompter.said.join(QStringLiteral(" | "));
        const int stored = HistoryStore().getHistoryCount() - s.drawsBefore;
        const Rows runRows = Rows::read();
        if (floored && rowsOfTheRun.empty())
            rowsOfTheRun = runRows;
        QString wrong = wrongOutcome(c, w, said, stored, f);
        s.forgetThePagesDraws();
        if (!floorFirst)
            timeFloor();
        floorFirst = !floorFirst;
        if (wrong.isEmpty() && floored)
            wrong = wrongFloor(s, c.page, left, floorRows, runRows);
        if (!wrong.isEmpty()) {
            state.SkipWithError(wrong.toStdString().c_str());
            return;
        }

        f.lateWall.push_back(late.longestLate);
        f.lateCpu.push_back(late.itsCpu);
        f.mostCpu.push_back(late.mostCpu);
        f.stretchCpu.push_back(w.largestCpu);
        f.totalWall.push_back(totalWall);
        f.totalCpu.push_back(totalCpu);
        f.growthMb.push_back(peak - before);
        if (w.pressed) {
            f.endWall.push_back(endWall);
            f.endCpu.push_back(endCpu);
            f.endQueue.push_back(endQueue);
        }
        if (floored)
            f.floorWall.push_back(floor);
        std::fprintf(stderr,
                     "%s%s: latest event %.1f ms (CPU %.1f ms); most CPU from a ping to its turn %.1f ms; most CPU "
                     "between two turns %.1f ms, between \"%s\" and \"%s\"; total %.0f ms; press to end %.1f ms; peak "
                     "%.0f MB over the memory at the start\n",
                     nameOf(c).c_str(), loaded ? " (loaded)" : "", 1000 * late.longestLate, 1000 * late.itsCpu,
                     1000 * late.mostCpu, 1000 * w.largestCpu, qPrintable(w.largestBefore), qPrintable(w.largestAfter),
                     1000 * totalWall, 1000 * endWall, peak - before);
        std::fprintf(stderr, "    the main thread while two pings or more waited (samples):");
        for (const auto &[in, n] : late.whileLate)
            std::fprintf(stderr, " %s %d;", in.c_str(), n);
        std::fprintf(stderr, "\n");
        state.counters["late_ms"] = 1000 * late.longestLate;
        state.counters["most_cpu_ms"] = 1000 * late.mostCpu;
        state.counters["total_ms"] = 1000 * totalWall;
        state.counters["growth_mb"] = peak - before;
    }
}

int iterations()
{
    const int n = qEnvironmentVariableIntValue("BENCH_DOWNLOAD_RUNS");
    return n > 0 ? n : 3;
}

const int kRegistered = [] {
    for (const bool loaded : {false, true})
        for (std::size_t i = 0; i < std::size(kCases); ++i)
            benchmark::RegisterBenchmark(("BM_Download/" + nameOf(kCases[i]) + (loaded ? " (loaded)" : "")).c_str(),
                                         BM_Download)
                ->Args({int64_t(i), loaded})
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
        std::printf("  %-56s %9.1f / %9.1f / %9.1f %s\n", what, scale * r.min, scale * r.median, scale * r.max, unit);
    };
    std::printf("\nThe results download through the window, min / median / max (goal: no stretch between two event "
                "turns over 100 ms of main-thread CPU, every stop's end within 100 ms)\n");
    for (const auto &[key, f] : g_figures) {
        const Case &c = kCases[key.first];
        std::printf("%s%s (%zu runs, load %.1f to %.1f):\n", nameOf(c).c_str(), key.second ? ", another process on every core" : "",
                    f.totalWall.size(), f.load.empty() ? 0 : *std::min_element(f.load.begin(), f.load.end()),
                    f.load.empty() ? 0 : *std::max_element(f.load.begin(), f.load.end()));
        line("latest event, seen from outside", f.lateWall, 1000, "ms");
        line("main-thread CPU in it", f.lateCpu, 1000, "ms");
        line("most main-thread CPU from a ping to its turn", f.mostCpu, 1000, "ms");
        line("most main-thread CPU between two event turns (inside)", f.stretchCpu, 1000, "ms");
        line("the run's total, wall", f.totalWall, 1000, "ms");
        line("the run's total, main-thread CPU", f.totalCpu, 1000, "ms");
        line("press to the run's end, wall", f.endWall, 1000, "ms");
        line("press to the run's end, main-thread CPU", f.endCpu, 1000, "ms");
        line("press to the run's end, main thread ready on a run queue", f.endQueue, 1000, "ms");
        if (f.refusedFirst)
            std::printf("  (%d of the runs: the refusal came before the press was read)\n", f.refusedFirst);
        if (!f.floorWall.empty()) {
            line(c.page == Page::Bomb ? "floor (bytes read bare, unpacked past 16 MB), wall"
                 : drawsOf(c.page)    ? "floor (bytes read bare, decoded, lines, rows stored), wall"
                                      : "floor (bytes read bare, decoded, lines), wall",
                 f.floorWall, 1000, "ms");
            line("total / floor (wall)", ratiosOf(f.totalWall, f.floorWall), 1, "");
        }
        line("the peak over the memory at the run's start", f.growthMb, 1, "MB");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete &scene(); }, report);
}
