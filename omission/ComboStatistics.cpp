/*
 * Counts how often each k-number combination of 1..11 appeared in a window of recent draws and
 * writes the omission figures to TBLyilouZhuhe. cmmHaomayltj_Click drives a run: for k up to 5 it
 * first rebuilds TBLhmYLTJfenbu from the short look-back window, then asks for confirmation, reads
 * the set window for k of 6 and more, and has writeResults walk every combination through
 * figuresOf. Draws are held as WindowDraw masks, bit n for number n, and readWindow records the
 * window's start in the shared AppState.
 */
#include "omission/ComboStatistics.h"

#include "store/DataChanges.h"
#include "store/SqliteStatement.h"
#include "store/IssueQueries.h"
#include "store/OperationLock.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"

namespace ComboStatistics {

namespace {

constexpr int kNumbers = 11;

const QString kQuestion = QStringLiteral("由于计算的数据量比较大，点击'确定'按钮后请耐心等待一会！");

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The main window takes no input while the combinations are counted, and
// takes it again on every way out.
class Counting {
public:
    // Only a reference to the caller's function is kept, so that function must outlive this
    // object; an empty function means nothing is told.
    explicit Counting(const std::function<void(bool)> &tell) : m_tell(tell)
    {
        if (m_tell)
            m_tell(true);
    }
    ~Counting()
    {
        if (m_tell)
            m_tell(false);
    }
    Counting(const Counting &) = delete;
    Counting &operator=(const Counting &) = delete;

private:
    const std::function<void(bool)> &m_tell;
};

// where must hold exactly one parameter, which is bound to start; numbers outside 1..11 are
// dropped from the mask by drawOf.
std::vector<WindowDraw> readDraws(const QSqlDatabase &db, const QString &where, qint32 start)
{
    std::vector<WindowDraw> draws;
    SqliteStatement read(db, QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE ") + where +
                                 QStringLiteral(" ORDER BY 期号 ASC"));
    read.bindInt(1, start);
    while (read.step()) {
        std::array<qint64, 5> numbers{};
        for (int j = 0; j < 5; ++j)
            numbers[size_t(j)] = read.columnInt(j + 1);
        draws.push_back(drawOf(qint32(read.columnInt(0)), numbers));
    }
    return draws;
}

// Up to five numbers, a hit is a draw that holds the whole combination; from six on, it is a draw
// whose five valid numbers all lie inside it. Example: {1,2,3,4,5,6} hits 1,2,3,4,6 but not
// 1,2,3,4,7, whose bit 7 survives the complement.
bool isHit(Mask combination, int k, const WindowDraw &d)
{
    if (k <= 5)
        return (d.numbers & combination) == combination;
    return d.valid == 5 && (d.numbers & ~combination & 0xFFFF) == 0;
}

}  // namespace

// Returns the C(11,k) masks, or none for k outside 1..11. Position i tops out at 11-k+1+i; the
// rightmost position still below its top is raised and the positions after it restart just above
// it, so for k = 2 the masks run {1,11} and then {2,3}.
std::vector<Mask> combinations(int k)
{
    std::vector<Mask> out;
    if (k < 1 || k > kNumbers)
        return out;
    // Lexicographic: the k numbers as a rising sequence, the last one moving fastest.
    std::vector<int> a(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i)
        a[size_t(i)] = i + 1;
    for (;;) {
        Mask m = 0;
        for (int n : a)
            m = Mask(m | (1u << n));
        out.push_back(m);
        int i = k - 1;
        while (i >= 0 && a[size_t(i)] == kNumbers - k + 1 + i)
            --i;
        if (i < 0)
            break;
        ++a[size_t(i)];
        for (int j = i + 1; j < k; ++j)
            a[size_t(j)] = a[size_t(j - 1)] + 1;
    }
    return out;
}

// Gives the numbers in ascending order, two digits each, joined by commas: bits 3 and 11 give
// "03,11".
QString haoma(Mask combination)
{
    QStringList parts;
    for (int n = 1; n <= kNumbers; ++n)
        if (combination & (1u << n))
            parts << twoDigits(n);
    return parts.join(QLatin1Char(','));
}

// Rounds windowSize/hits to the nearest whole number, with ties going to the even one: 10/4 gives
// 2, 14/4 gives 4 and 11/4 gives 3; zero hits give 0.
int averageOf(int windowSize, int hits)
{
    if (hits <= 0)
        return 0;
    const int q = windowSize / hits;
    const int r = windowSize % hits;
    if (2 * r > hits || (2 * r == hits && q % 2 == 1))
        return q + 1;
    return q;
}

// valid counts the entries in 1..11, so a number given twice sets one bit but counts twice.
WindowDraw drawOf(qint32 issue, const std::array<qint64, 5> &numbers)
{
    WindowDraw d;
    d.issue = issue;
    for (qint64 n : numbers) {
        if (n < 1 || n > kNumbers)
            continue;
        d.numbers = Mask(d.numbers | (1u << n));
        ++d.valid;
    }
    return d;
}

// One walk in issue order. current is the draws after the last hit, previous is the gap between
// the last two hits, and longest is the widest gap between consecutive hits. Example: with 10
// draws and hits at positions 2 and 6, current, previous and longest are all 3. With no hit,
// current is window.size().
Figures figuresOf(Mask combination, int k, const Window &window)
{
    Figures f;
    f.haoma = haoma(combination);
    const int w = window.size();
    int hits = 0, last = -1, beforeLast = -1, longest = 0;
    const int count = int(window.draws.size());
    for (int p = 0; p < count; ++p) {
        if (!isHit(combination, k, window.draws[size_t(p)]))
            continue;
        ++hits;
        if (last >= 0)
            longest = std::max(longest, p - last - 1);
        beforeLast = last;
        last = p;
    }
    f.total = hits;
    if (hits == 0) {
        f.current = w;
        return f;
    }
    f.current = count - 1 - last;
    f.average = averageOf(w, hits);
    f.previous = beforeLast >= 0 ? last - beforeLast - 1 : 0;
    f.longest = longest;
    return f;
}

Statistics::Statistics(AppState &state, QSqlDatabase db) : m_state(state), m_db(std::move(db)) {}

// Writes one row per window draw: 期号, then for each of 01..11 the number itself when it was drawn
// and null otherwise. The delete and the inserts share one transaction, so a failure keeps the
// previous table.
Window Statistics::buildTBLhmYLTJfenbu(Progress &progress)
{
    // The counting cannot be stopped.
    progress.setText(QStringLiteral("正在打开，请稍候．．．"));
    ProgressShown shown(progress, 2);
    progress.setStopEnabled(false);
    progress.setValue(1);

    const Window window = readWindow(kShortComboLookBack, true);

    Transaction tx(m_db);
    Sql::exec(m_db, QStringLiteral("DELETE FROM TBLhmYLTJfenbu"));
    if (!window.draws.empty()) {
        progress.start(int(window.draws.size()));
        progress.setStopEnabled(false);
        QString sql = QStringLiteral("INSERT INTO TBLhmYLTJfenbu (期号");
        for (int n = 1; n <= kNumbers; ++n)
            sql += QLatin1Char(',') + Sql::ident(twoDigits(n));
        SqliteStatement insert(m_db, sql + QStringLiteral(") VALUES (?") + QStringLiteral(",?").repeated(kNumbers) +
                                         QLatin1Char(')'));
        int done = 0;
        for (const WindowDraw &d : window.draws) {
            insert.bindInt(1, d.issue);
            for (int n = 1; n <= kNumbers; ++n) {
                if (d.numbers & (1u << n))
                    insert.bindInt(n + 1, n);
                else
                    insert.bindNull(n + 1);
            }
            insert.step();
            insert.reset();
            progress.setValue(++done);
            Seams::events().pump();
        }
    }
    tx.commit();
    return window;
}

Window Statistics::setWindow() { return readWindow(kSetWindow, false); }

// With withStart the start issue itself is included (期号>=); without it the window begins after
// that issue.
Window Statistics::readWindow(int lookBack, bool withStart)
{
    const IssueQueries issues(m_db);
    Window window;
    window.latest = issues.getMaxQiHao();
    window.start = issues.getPrevQiHao(window.latest, lookBack);
    m_state.TongJiStartQiHao = window.start;
    window.draws = readDraws(m_db, withStart ? QStringLiteral("期号>=?") : QStringLiteral("期号>?"), window.start);
    return window;
}

// Writes one TBLyilouZhuhe row per combination and returns the same figures, in combination order.
std::vector<Figures> Statistics::writeResults(int k, const Window &window, Progress &progress)
{
    const std::vector<Mask> combos = combinations(k);
    std::vector<Figures> rows;
    rows.reserve(combos.size());
    progress.setText(QStringLiteral("正在统计，请稍候．．．"));
    ProgressShown shown(progress, TextHelpers::countCombosWithFixed(kNumbers, k, 0));
    progress.setStopEnabled(false);

    // The old results go in the same transaction: a run that fails keeps them.
    Transaction tx(m_db);
    Sql::exec(m_db, QStringLiteral("DELETE FROM TBLyilouZhuhe"));
    SqliteStatement insert(m_db, QStringLiteral("INSERT INTO TBLyilouZhuhe "
                                                "(Haoma,YilouQS,YilouAvg,YilouPre,YilouLongest,YilouTotal) "
                                                "VALUES (?,?,?,?,?,?)"));
    int done = 0;
    for (Mask c : combos) {
        Figures f = figuresOf(c, k, window);
        const QByteArray haomaText = f.haoma.toUtf8();
        insert.bindStaticText(1, haomaText.constData(), int(haomaText.size()));
        insert.bindInt(2, f.current);
        insert.bindInt(3, f.average);
        insert.bindInt(4, f.previous);
        insert.bindInt(5, f.longest);
        insert.bindInt(6, f.total);
        insert.step();
        insert.reset();
        rows.push_back(std::move(f));
        progress.setValue(++done);
        Seams::events().pump();
    }

    // The sets of 6 and more leave their marks in the window's draws: those of
    // the last set, as a pass per set would.
    if (k >= 6 && !combos.empty()) {
        SqliteStatement mark(m_db, QStringLiteral("UPDATE 历史记录 SET 遗漏数据=? WHERE 期号=?"));
        std::vector<qint32> marked;
        marked.reserve(window.draws.size());
        for (const WindowDraw &d : window.draws) {
            mark.bindInt(1, isHit(combos.back(), k, d) ? 1 : 0);
            mark.bindInt(2, d.issue);
            mark.step();
            mark.reset();
            marked.push_back(d.issue);
        }
        // Said once the batch is over: the copy of the draws reads them again.
        if (DataChanges::speaksFor(m_db))
            DataChanges::working().historyWritten(marked);
    }
    tx.commit();
    return rows;
}

// Index 0..9 picks k = 1..10, and any other index does nothing. Any AppError raised along the way
// is shown as a message instead of being passed on.
void cmmHaomayltj_Click(int index, AppState &state, const ResultWindow &window, QSqlDatabase db)
{
    if (index < 0 || index > 9)
        return;
    // One statistic at a time: a second click while one counts is refused.
    OperationGuard guard(state.operations.lock(), QStringLiteral("cmmHaomayltj_Click"));
    if (!guard)
        return;
    const int k = index + 1;
    Prompter &ask = Seams::prompter();
    Progress &progress = state.operations.jinDuProgress();
    try {
        if (window.unload)
            window.unload();
        Statistics statistics(state, db);
        Window w;
        // The distribution table is committed before the question, so a cancel leaves it rebuilt
        // even though the old results stay.
        if (k <= 5)
            w = statistics.buildTBLhmYLTJfenbu(progress);
        // 取消, like a box left without a button, asks for nothing: the old
        // results stay until a count replaces them.
        if (ask.message(kQuestion, PromptIcon::None, PromptButtons::OkCancel) != PromptAnswer::Ok)
            return;
        if (k >= 6)
            w = statistics.setWindow();
        {
            // Input is blocked only around writeResults: the inner scope ends Counting before the
            // result window is shown.
            Counting counting(window.counting);
            statistics.writeResults(k, w, progress);
        }
        if (window.show)
            window.show();
    } catch (const AppError &e) {
        ask.message(e.text(), PromptIcon::Exclamation);
    }
}

}  // namespace ComboStatistics
