// Omission statistics of combinations: the window table, the result rows and
// the marks against a plain computation written here from the rules, the
// hand-worked figures, broken stored numbers, and the run with its question,
// busy state and errors.

#include "omission/ComboStatistics.h"
#include "omission/OmissionAnalysis.h"
#include "store/AppState.h"
#include "store/DataChanges.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"

#include "RandomHistory.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <limits>

#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <set>

namespace {

using namespace ComboStatistics;

// ---------------------------------------------------------------------------
// The plain computation: the history as a list of draws, the combinations by
// recursion, the gaps by counting stored draws between two issues.

struct PlainRow {
    // One result row, built both by the plain computation and from TBLyilouZhuhe: the
    // combination's numbers as two-digit text joined by commas, then the current gap, the rounded
    // average, the previous gap, the longest gap and the number of hits, in the order storedRows()
    // selects them.
    QString haoma;
    int qs, avg, pre, longest, total;
    // Compares all six fields, so ASSERT_EQ can check a whole row at once; the operator<< below
    // lets gtest print both sides when they differ.
    bool operator==(const PlainRow &o) const
    {
        return haoma == o.haoma && qs == o.qs && avg == o.avg && pre == o.pre && longest == o.longest && total == o.total;
    }
};

std::ostream &operator<<(std::ostream &os, const PlainRow &r)
{
    return os << r.haoma.toStdString() << " qs=" << r.qs << " avg=" << r.avg << " pre=" << r.pre
              << " longest=" << r.longest << " total=" << r.total;
}

// Appends every k-number subset of from..11 to out, each ascending, in lexicographic order: for k
// = 2 the first is {1,2}, then {1,3}, and the last of 55 is {10,11}. current is extended and then
// restored, so it is unchanged when a call returns.
void enumerate(int k, int from, std::vector<int> &current, std::vector<std::vector<int>> &out)
{
    if (int(current.size()) == k) {
        out.push_back(current);
        return;
    }
    // Starting at from and recursing with n + 1 keeps each subset strictly increasing, so no set
    // appears twice or in another order.
    for (int n = from; n <= 11; ++n) {
        current.push_back(n);
        enumerate(k, n + 1, current, out);
        current.pop_back();
    }
}

// Gaps are counted in stored draws, not issue numbers, because issues can skip. With stored issues
// 10, 12, 14 and 16, a = 10 and b = 16 give 2. Both ends are excluded.
int countBetween(const std::vector<StoredDraw> &history, qint64 a, qint64 b)
{
    int n = 0;
    for (const StoredDraw &d : history)
        n += d.issue > a && d.issue < b;
    return n;
}

// With the default rounding mode, nearbyint sends exact halves to the even neighbour: 2.5 gives 2
// and 3.5 gives 4.
int roundHalfEven(double x) { return int(std::nearbyint(x)); }

// The expected rows for size k, from the rules alone. The last element is taken as the latest draw
// and the first as the oldest, so history must be in ascending issue order.
std::vector<PlainRow> plainRows(const std::vector<StoredDraw> &history, int k)
{
    // With no history, latest is 0, nothing lies before it, start stays 2003001 and the window is
    // empty.
    qint32 latest = history.empty() ? 0 : history.back().issue;
    // The draws before the latest one: the 3,000th (or 500th) back, else the oldest, else 2003001.
    const int back = k <= 5 ? 3000 : 500;
    std::vector<qint32> before;
    for (const StoredDraw &d : history)
        if (d.issue < latest)
            before.push_back(d.issue);
    qint32 start = 2003001;
    // With 5000 draws and back = 3000, before holds 4999 issues and start is before[1999]. For k
    // <= 5 the start is included, giving 3000 older draws plus the latest, 3001 in all. For k >=
    // 6, back = 500 and the start is excluded, giving 500 draws. With only 100 draws, start is the
    // oldest, so the windows hold 100 and 99 draws.
    if (!before.empty())
        start = before.size() >= size_t(back) ? before[before.size() - size_t(back)] : before.front();
    std::vector<StoredDraw> window;
    for (const StoredDraw &d : history)
        if (k <= 5 ? d.issue >= start : d.issue > start)
            window.push_back(d);
    // The window counts as at least one draw. An empty window then gives qs = 1 and never divides
    // by zero.
    const int w = std::max<int>(1, int(window.size()));

    std::vector<std::vector<int>> combos;
    std::vector<int> current;
    enumerate(k, 1, current, combos);
    std::vector<PlainRow> rows;
    for (const std::vector<int> &c : combos) {
        const std::set<int> set(c.begin(), c.end());
        std::vector<qint32> hits;
        for (const StoredDraw &d : window) {
            const std::set<int> drawn(d.numbers.begin(), d.numbers.end());
            bool hit = true;
            // Combinations of up to five numbers hit when the draw holds all of them. Sets of six
            // or more hit when all five drawn numbers lie in the set, so a draw holding any number
            // outside 1..11 can never hit.
            if (k <= 5) {
                for (int n : c)
                    hit = hit && drawn.count(n);
            } else {
                for (int n : d.numbers)
                    hit = hit && set.count(n);
            }
            if (hit)
                hits.push_back(d.issue);
        }
        // Pads each number to two digits, so {2,5} is named "02,05", matching haoma().
        QStringList names;
        for (int n : c)
            names << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        // The row for a combination never hit: its current gap is the whole window, and every
        // other figure is 0.
        PlainRow r{names.join(','), w, 0, 0, 0, 0};
        const int h = int(hits.size());
        if (h > 0) {
            r.total = h;
            // Counts stored draws after the last hit, up to and including the latest. The bound is
            // widened to qint64 so latest + 1 cannot overflow.
            r.qs = countBetween(history, hits.back(), qint64(latest) + 1);
            // For example, w = 3001 and h = 2 give 1500.5, which rounds to 1500.
            r.avg = roundHalfEven(double(w) / h);
            r.pre = h >= 2 ? countBetween(history, hits[size_t(h - 2)], hits.back()) : 0;
            // Only gaps between two hits count; the running gap after the last hit does not. So
            // longest can be smaller than qs.
            for (int i = 0; i + 1 < h; ++i)
                r.longest = std::max(r.longest, countBetween(history, hits[size_t(i)], hits[size_t(i + 1)]));
        }
        rows.push_back(r);
    }
    return rows;
}

// Reads in rowid order, so comparing with plainRows also checks that results are inserted in
// lexicographic combination order.
std::vector<PlainRow> storedRows()
{
    std::vector<PlainRow> rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT Haoma,YilouQS,YilouAvg,YilouPre,YilouLongest,YilouTotal "
                                                          "FROM TBLyilouZhuhe ORDER BY rowid"));
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                        q.value(4).toInt(), q.value(5).toInt()});
    return rows;
}

// TBLhmYLTJfenbu as "issue:numbers" lines.
QStringList windowTable()
{
    // Each row starts with its issue. Columns 1..11 hold the number c when c was drawn and NULL
    // otherwise, so the line lists the drawn numbers in ascending order, e.g. "26010101: 1 2 3 4
    // 5".
    QStringList out;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM TBLhmYLTJfenbu ORDER BY rowid"));
    while (q.next()) {
        QString line = q.value(0).toString() + QLatin1Char(':');
        for (int c = 1; c <= 11; ++c) {
            if (q.value(c).isNull())
                continue;
            EXPECT_EQ(q.value(c).toInt(), c) << "column " << c << " holds its own number";
            line += QLatin1Char(' ') + q.value(c).toString();
        }
        out << line;
    }
    return out;
}

QStringList plainWindowTable(const std::vector<StoredDraw> &history)
{
    // Keeps the last 3001 draws, the 3000 older ones plus the latest, or all draws when there are
    // fewer. Numbers are listed in stored order, so equality with windowTable() relies on the
    // history holding them ascending.
    const int keep = std::min<int>(3001, int(history.size()));
    QStringList out;
    // With an empty history keep is 0, so the loop starts at size() and runs no times.
    for (size_t i = history.size() - size_t(keep); i < history.size(); ++i) {
        QString line = QString::number(history[i].issue) + QLatin1Char(':');
        for (int n : history[i].numbers)
            line += QLatin1Char(' ') + QString::number(n);
        out << line;
    }
    return out;
}

// Records each call as text, so a test can compare the whole sequence. shown follows start and
// finish. setValue is ignored so the per-step values stay out of the record.
class RecordingProgress : public Progress {
public:
    QStringList calls;
    bool shown = false;
    void start(int m) override
    {
        shown = true;
        calls << QStringLiteral("start %1").arg(m);
    }
    void setValue(int) override {}
    void finish() override
    {
        shown = false;
        calls << QStringLiteral("finish");
    }
    void setText(const QString &t) override { calls << t; }
    // The flag is written as a number, giving the "stop 0" entries the run test expects.
    void setStopEnabled(bool e) override { calls << QStringLiteral("stop %1").arg(e); }
};

// What the main window hears of a statistic: the input switched off while it counts.
class RecordingServices {
public:
    RecordingProgress progress;
    QStringList enabled;
    bool windowEnabled = true;
    // Logs each change as "0" or "1", so a run that disables and then restores the main window
    // leaves {"0","1"}.
    void setMainWindowEnabled(bool e)
    {
        windowEnabled = e;
        enabled << QString::number(e);
    }
};

class ComboStatisticsTest : public ::testing::Test {
protected:
    TestEnv env;
    AppState state;
    // Members are built in declaration order, so state exists before statistics takes it.
    Statistics statistics{state};
    ScriptedPrompter prompter;
    RecordingServices services;
    QStringList windowCalls;
    // The third callback gets true while counting and disables the main window for that time.
    ResultWindow window{[this] { windowCalls << QStringLiteral("unload"); },
                        [this] { windowCalls << QStringLiteral("show"); },
                        [this](bool counting) { services.setMainWindowEnabled(!counting); }};

    // The progress control the statistics report on, as the main window hands it.
    ComboStatisticsTest() { state.operations.setJinDuProgress(&services.progress); }
    // The index picks the combination size as index + 1: run(0) writes 11 rows, run(2) writes 165,
    // and 5..9 are the sets of six to ten.
    void run(int index) { cmmHaomayltj_Click(index, state, window); }
    static int marked()
    {
        // Counts history rows whose 遗漏数据 is 1, the mark a set statistic leaves on the draws it
        // hits.
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 遗漏数据=1")).toInt();
    }
};

// ---------------------------------------------------------------------------

TEST(ComboStatisticsRules, CombinationsInLexicographicOrder)
{
    // The binomial counts C(11,k); entry 0 is never used.
    const std::vector<int> counts = {0, 11, 55, 165, 330, 462, 462, 330, 165, 55, 11};
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const std::vector<Mask> c = combinations(k);
        ASSERT_EQ(int(c.size()), counts[size_t(k)]);
        QStringList names;
        for (Mask m : c)
            names << haoma(m);
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());  // two-digit names sort as the numbers do
        EXPECT_EQ(names, sorted);
        // removeDuplicates returns how many entries it dropped, so 0 means every name is distinct.
        EXPECT_EQ(names.removeDuplicates(), 0);
    }
    EXPECT_EQ(haoma(combinations(1).front()), QStringLiteral("01"));
    EXPECT_EQ(haoma(combinations(2).back()), QStringLiteral("10,11"));
    EXPECT_EQ(haoma(combinations(5).back()), QStringLiteral("07,08,09,10,11"));
    EXPECT_EQ(haoma(combinations(6).front()), QStringLiteral("01,02,03,04,05,06"));
    EXPECT_EQ(haoma(combinations(10).back()), QStringLiteral("02,03,04,05,06,07,08,09,10,11"));
}

TEST(ComboStatisticsRules, AverageRoundsHalvesToEven)
{
    struct Case {
        int w, h, avg;
    };
    // Exact halves go to the even neighbour: 3001/2 = 1500.5 gives 1500, 25/2 gives 12, 27/2 gives
    // 14, 500/8 = 62.5 gives 62. Zero hits give 0.
    for (const Case &c : std::vector<Case>{{3001, 2, 1500}, {3001, 3, 1000}, {3001, 6, 500}, {25, 2, 12}, {27, 2, 14},
                                           {500, 3, 167}, {500, 8, 62}, {5, 2, 2}, {7, 2, 4}, {1, 1, 1}, {1, 0, 0}})
        EXPECT_EQ(averageOf(c.w, c.h), c.avg) << c.w << "/" << c.h;
}

TEST(ComboStatisticsRules, HandWorkedFigures)
{
    // A window of 500 draws; the single number 1 is hit where asked.
    auto windowWithHits = [](int size, std::set<int> hitsAt /* from 1, oldest first */) {
        Window w;
        // Draw i gets issue 1000 + i and holds 1..5 on a hit, 6..10 otherwise, so only the chosen
        // positions hit number 1.
        for (int i = 1; i <= size; ++i)
            w.draws.push_back(drawOf(1000 + i, hitsAt.count(i) ? std::array<qint64, 5>{1, 2, 3, 4, 5}
                                                                : std::array<qint64, 5>{6, 7, 8, 9, 10}));
        return w;
    };
    const Mask one = combinations(1).front();
    struct Case {
        const char *what;
        int size;
        std::set<int> hits;
        Figures expected;  // current, average, previous, longest, total
    };
    // First case: hits at 10, 20 and 23 of 500. Current = 500 - 23 = 477, average = 500/3 rounded
    // = 167, previous = 23 - 20 - 1 = 2, longest = 20 - 10 - 1 = 9. The empty window reports a
    // current gap of 1, since it counts as one draw.
    const std::vector<Case> cases = {
        {"hits at the 10th, 20th and 23rd draw", 500, {10, 20, 23}, {"01", 477, 167, 2, 9, 3}},
        {"only the latest draw", 500, {500}, {"01", 0, 500, 0, 0, 1}},
        {"never", 500, {}, {"01", 500, 0, 0, 0, 0}},
        {"first and last of 3,001", 3001, {1, 3001}, {"01", 0, 1500, 2999, 2999, 2}},
        {"two draws running at the end", 50, {10, 49, 50}, {"01", 0, 17, 0, 38, 3}},
        {"current gap longer than every earlier one", 50, {1, 3, 10}, {"01", 40, 17, 6, 6, 3}},
        {"empty window", 0, {}, {"01", 1, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Figures f = figuresOf(one, 1, windowWithHits(c.size, c.hits));
        EXPECT_EQ(f.haoma, c.expected.haoma);
        EXPECT_EQ(f.current, c.expected.current);
        EXPECT_EQ(f.average, c.expected.average);
        EXPECT_EQ(f.previous, c.expected.previous);
        EXPECT_EQ(f.longest, c.expected.longest);
        EXPECT_EQ(f.total, c.expected.total);
    }
}

TEST(ComboStatisticsRules, SetsOfSixAndMoreNeedAllFiveNumbers)
{
    Window w;
    // The first draw lies wholly in 06..11 and hits. The second holds 1. The third holds 0, a
    // broken number.
    w.draws = {drawOf(1, {6, 7, 8, 9, 10}), drawOf(2, {1, 7, 8, 9, 10}), drawOf(3, {6, 7, 8, 9, 0})};
    const Mask set = combinations(6).back();  // 06..11
    EXPECT_EQ(haoma(set), QStringLiteral("06,07,08,09,10,11"));
    const Figures f = figuresOf(set, 6, w);
    // Draw 3 holds four numbers of the set and a broken one: no hit.
    EXPECT_EQ(f.total, 1);
    // The second and third draws follow the only hit, so the current gap is 2.
    EXPECT_EQ(f.current, 2);
    // k = 10: a draw is a hit exactly when it does not hold the missing number.
    for (Mask m : combinations(10)) {
        const Figures g = figuresOf(m, 10, w);
        // Bit n stands for number n, and 0xFFE keeps bits 1..11. A set of ten lacks exactly one of
        // them, and ctz finds it.
        const int missing = __builtin_ctz(~m & 0xFFE);
        int expected = 0;
        for (const ComboStatistics::WindowDraw &d : w.draws)
            expected += d.valid == 5 && !(d.numbers & (1u << missing));
        EXPECT_EQ(g.total, expected) << g.haoma.toStdString();
    }
}

// ---------------------------------------------------------------------------
// Against the plain computation

struct HistoryCase {
    const char *what;
    int draws;
};

TEST_F(ComboStatisticsTest, ResultRowsMatchThePlainComputation)
{
    const std::vector<HistoryCase> histories = {
        {"3,200 draws: full windows", 3200}, {"120 draws", 120}, {"two draws", 2}, {"one draw", 1}, {"no draw", 0}};
    for (const HistoryCase &h : histories) {
        SCOPED_TRACE(h.what);
        TestEnv::clearHistory();
        // The seed follows the history size, so each case always gets the same draws.
        const std::vector<StoredDraw> history = insertRandomDraws(h.draws, unsigned(h.draws) + 5);
        for (int k : {1, 3, 5, 6, 10}) {
            SCOPED_TRACE(k);
            // Sizes up to five rebuild the 3001-draw window table; sets use the 500-draw window.
            const Window w = k <= 5 ? statistics.buildTBLhmYLTJfenbu() : statistics.setWindow();
            statistics.writeResults(k, w);
            const std::vector<PlainRow> expected = plainRows(history, k);
            const std::vector<PlainRow> stored = storedRows();
            ASSERT_EQ(stored.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(stored[i], expected[i]) << "row " << i;
            if (k <= 5) {
                EXPECT_EQ(windowTable(), plainWindowTable(history));
                int sum = 0;
                for (const PlainRow &r : stored)
                    sum += r.total;
                const int w5 = std::min(3001, h.draws);
                // A draw of five numbers holds C(5,k) combinations: 5 singles, 10 triples, 1 set
                // of five. So 120 draws give 1200 hits summed over all triples.
                const std::map<int, int> perDraw = {{1, 5}, {3, 10}, {5, 1}};
                EXPECT_EQ(sum, w5 * perDraw.at(k)) << "every draw holds five numbers";
            }
        }
    }
}

TEST_F(ComboStatisticsTest, WindowStartsAndTheirIssues)
{
    const std::vector<StoredDraw> history = insertRandomDraws(5000, 9);
    const Window shortCombos = statistics.buildTBLhmYLTJfenbu();
    EXPECT_EQ(shortCombos.draws.size(), 3001u);
    // The window's start issue is its oldest draw, history[1999], and is included.
    EXPECT_EQ(state.TongJiStartQiHao, history[5000 - 3001].issue);
    EXPECT_EQ(windowTable().size(), 3001);

    const Window sets = statistics.setWindow();
    EXPECT_EQ(sets.draws.size(), 500u);
    // For sets the start issue, history[4499], is excluded, so the window begins one draw later.
    EXPECT_EQ(state.TongJiStartQiHao, history[5000 - 501].issue);
    EXPECT_EQ(sets.draws.front().issue, history[5000 - 500].issue);

    TestEnv::clearHistory();
    const std::vector<StoredDraw> few = insertRandomDraws(100, 9);
    EXPECT_EQ(statistics.buildTBLhmYLTJfenbu().draws.size(), 100u);
    EXPECT_EQ(state.TongJiStartQiHao, few.front().issue);
    const Window allButOldest = statistics.setWindow();
    EXPECT_EQ(allButOldest.draws.size(), 99u);
    EXPECT_EQ(allButOldest.size(), 99);

    TestEnv::clearHistory();
    const Window none = statistics.buildTBLhmYLTJfenbu();
    EXPECT_TRUE(none.draws.empty());
    // size() reports at least 1, the same floor the plain computation uses for w.
    EXPECT_EQ(none.size(), 1);
    EXPECT_EQ(state.TongJiStartQiHao, 2003001);
    EXPECT_TRUE(windowTable().isEmpty());
}

TEST_F(ComboStatisticsTest, MarksOfTheLastSetInTheWindowOnly)
{
    const std::vector<StoredDraw> history = insertRandomDraws(600, 4);
    // Every mark is set to 7 first, so draws outside the window can be seen to keep it.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 遗漏数据=7"));
    DataChanges::working().wholeHistoryWritten();
    const Window w = statistics.setWindow();
    statistics.writeResults(6, w);
    // Inside the window: 1 exactly on the draws within 6..11; outside untouched.
    int expectedMarks = 0;
    for (size_t i = 0; i < history.size(); ++i) {
        const int mark = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 遗漏数据 FROM 历史记录 WHERE 期号=?"),
                                     {history[i].issue})
                             .toInt();
        // The first 100 of 600 draws lie before the 500-draw set window.
        if (i < 100) {
            EXPECT_EQ(mark, 7) << i;
            continue;
        }
        // The marks come from the last set written, 06..11: a draw is marked when all its numbers
        // are 6 or more.
        const bool inSet = std::all_of(history[i].numbers.begin(), history[i].numbers.end(), [](int n) { return n >= 6; });
        EXPECT_EQ(mark, inSet ? 1 : 0) << i;
        expectedMarks += inSet;
    }
    EXPECT_EQ(marked(), expectedMarks);
}

// The marks of a set of six and more are written over what the omission
// analysis leaves in 遗漏数据: the copy of the draws is told, and the next
// analysis puts the scratch columns of exactly those draws back.
TEST_F(ComboStatisticsTest, TheMarksItLeavesAreToldToTheHistorysCopy)
{
    insertRandomDraws(600, 5);
    OmissionAnalysis analysis;
    // Run over the whole history, the analysis leaves each draw's 遗漏数据 equal to its 号码5, as the
    // final check shows. IS NOT compares NULLs too.
    analysis.calc_YiLouFenXi(std::numeric_limits<qint32>::max());
    statistics.writeResults(6, statistics.setWindow());
    const int overwritten =
        Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 遗漏数据 IS NOT 号码5")).toInt();
    ASSERT_GT(overwritten, 0);
    // The second analysis must rewrite exactly the draws whose marks the set statistic changed, no
    // more.
    EXPECT_EQ(TestEnv::rowsWrittenBy([&] { analysis.calc_YiLouFenXi(std::numeric_limits<qint32>::max()); }),
              overwritten);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 遗漏数据 IS NOT 号码5")).toInt(),
              0);
}

TEST_F(ComboStatisticsTest, BrokenStoredNumbersAreIgnored)
{
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    // 0 and 12 lie outside 1..11 and are dropped, leaving 2 3 5. In the next draw NULL and -5 are
    // dropped, leaving 2 3 4.
    TestEnv::insertDraw(26010102, 0, 2, 3, 12, 5);
    Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (26010103,NULL,2,3,4,-5)"));
    DataChanges::working().historyWritten({26010103});
    statistics.writeResults(1, statistics.buildTBLhmYLTJfenbu());
    EXPECT_EQ(windowTable(), (QStringList{"26010101: 1 2 3 4 5", "26010102: 2 3 5", "26010103: 2 3 4"}));
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM TBLhmYLTJfenbu WHERE 期号=0")).toInt(), 0);
    const std::vector<PlainRow> rows = storedRows();
    ASSERT_EQ(rows.size(), 11u);
    // Number 1 is hit only in the first of three draws: current 2, average 3/1 = 3, total 1.
    // Number 4 is hit in the first and third: average 3/2 = 1.5 rounds to 2, previous and longest
    // 1.
    EXPECT_EQ(rows[0], (PlainRow{"01", 2, 3, 0, 0, 1}));
    EXPECT_EQ(rows[1], (PlainRow{"02", 0, 1, 0, 0, 3}));
    EXPECT_EQ(rows[3], (PlainRow{"04", 0, 2, 1, 1, 2}));
    // A set of six never holds a draw with a broken number.
    statistics.writeResults(6, statistics.setWindow());
    // C(11,6) = 462 rows.
    ASSERT_EQ(storedRows().size(), 462u);
    for (const PlainRow &r : storedRows())
        EXPECT_EQ(r.total, 0) << r;
}

// ---------------------------------------------------------------------------
// The run

TEST_F(ComboStatisticsTest, ARunAsksCountsAndShowsTheWindow)
{
    insertRandomDraws(40, 1);
    prompter.answerMessage(PromptAnswer::Ok);
    run(2);
    EXPECT_EQ(windowCalls, (QStringList{"unload", "show"}));
    ASSERT_EQ(prompter.records().size(), 1);
    const PromptRecord &q = prompter.records().front();
    EXPECT_EQ(q.text, QStringLiteral("由于计算的数据量比较大，点击'确定'按钮后请耐心等待一会！"));
    EXPECT_EQ(q.buttons, PromptButtons::OkCancel);
    EXPECT_EQ(q.icon, PromptIcon::None);
    EXPECT_TRUE(q.title.isEmpty());
    EXPECT_EQ(storedRows().size(), 165u);
    // The main window is disabled once and enabled once.
    EXPECT_EQ(services.enabled, (QStringList{"0", "1"}));
    EXPECT_FALSE(services.progress.shown);
    // Opening reports two steps and then the 40 draws. Counting then covers 165 combinations, with
    // stop kept off throughout.
    EXPECT_EQ(services.progress.calls,
              (QStringList{"正在打开，请稍候．．．", "start 2", "stop 0", "start 40", "stop 0", "finish",
                           "正在统计，请稍候．．．", "start 165", "stop 0", "finish"}));
    EXPECT_FALSE(state.operations.lock().busy());
}

TEST_F(ComboStatisticsTest, CancelKeepsTheOldResultsAndLeavesNoBusyState)
{
    insertRandomDraws(600, 1);
    statistics.writeResults(6, statistics.setWindow());
    const std::vector<PlainRow> before = storedRows();
    ASSERT_EQ(before.size(), 462u);
    const qint32 earlierStart = state.TongJiStartQiHao;
    // Removing the 50 oldest draws means a finished run would store different rows; a cancelled
    // one must leave them as before.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录 WHERE 期号 IN (SELECT 期号 FROM 历史记录 ORDER BY 期号 LIMIT 50)"));
    DataChanges::working().wholeHistoryWritten();
    prompter.answerMessage(PromptAnswer::Cancel);
    run(7);
    EXPECT_EQ(storedRows(), before);
    // The result window is unloaded but not shown again, and the main window is never disabled.
    EXPECT_EQ(windowCalls, (QStringList{"unload"}));
    EXPECT_TRUE(services.enabled.isEmpty());
    EXPECT_EQ(state.TongJiStartQiHao, earlierStart);
}

TEST_F(ComboStatisticsTest, AQuestionLeftWithoutAButtonKeepsTheOldResults)
{
    insertRandomDraws(600, 1);
    statistics.writeResults(6, statistics.setWindow());
    const std::vector<PlainRow> before = storedRows();
    ASSERT_FALSE(before.empty());
    // A question closed without a button counts as a cancel.
    prompter.answerMessage(PromptAnswer::Unanswered);
    run(5);
    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(windowCalls, (QStringList{"unload"}));
    EXPECT_TRUE(services.enabled.isEmpty());
    EXPECT_FALSE(state.operations.lock().busy());
}

TEST_F(ComboStatisticsTest, SetsLeaveTheWindowTableAlone)
{
    insertRandomDraws(30, 1);
    prompter.answerMessage(PromptAnswer::Ok);
    run(0);
    const QStringList table = windowTable();
    // This draw is added after the table was built, so a set run that rebuilt it would show the
    // difference.
    TestEnv::insertDraw(27010101, 1, 2, 3, 4, 5);
    for (int index = 5; index <= 9; ++index) {
        prompter.answerMessage(PromptAnswer::Ok);
        run(index);
        EXPECT_EQ(windowTable(), table) << index;
    }
}

TEST_F(ComboStatisticsTest, AFailedRunIsShownAndTheMainWindowComesBack)
{
    insertRandomDraws(30, 1);
    // Aborts the insert of the row "02,05" partway through a run of pairs.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TBLyilouZhuhe "
                                            "WHEN NEW.Haoma='02,05' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    prompter.answerMessage(PromptAnswer::Ok);
    run(1);
    // The question, then the error message with the database's text.
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("disk full")));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Exclamation);
    EXPECT_EQ(services.enabled, (QStringList{"0", "1"}));
    EXPECT_FALSE(services.progress.shown);
    EXPECT_EQ(windowCalls, (QStringList{"unload"}));
    // Nothing half-written.
    EXPECT_TRUE(storedRows().empty());
    EXPECT_FALSE(state.operations.lock().busy());
}

TEST_F(ComboStatisticsTest, AFailedRunKeepsTheOldResults)
{
    insertRandomDraws(30, 1);
    prompter.answerMessage(PromptAnswer::Ok);
    run(0);
    const std::vector<PlainRow> before = storedRows();
    ASSERT_EQ(before.size(), 11u);
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TBLyilouZhuhe "
                                            "WHEN NEW.Haoma='02,05' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    prompter.answerMessage(PromptAnswer::Ok);
    run(1);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("disk full")));
    // The singles from the earlier run survive the failed run of pairs.
    EXPECT_EQ(storedRows(), before);
}

TEST_F(ComboStatisticsTest, ASecondStartWhileOneRunsIsRefused)
{
    insertRandomDraws(30, 1);
    // Holding the guard keeps the lock busy, so the run must stop before asking anything.
    OperationGuard busy(state.operations.lock(), QStringLiteral("another"));
    run(0);
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_TRUE(windowCalls.isEmpty());
    // Out-of-range buttons do nothing.
    run(10);
    run(-1);
    EXPECT_TRUE(windowCalls.isEmpty());
}

}  // namespace
