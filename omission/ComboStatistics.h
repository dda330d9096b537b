#pragma once
// Omission statistics of the combinations of k numbers (k = 1..10) over a
// window of the latest draws: for every combination how often it came out,
// how many draws it has stayed away since, before its last hit and at most
// between two hits, and the draws per hit. Draws and combinations are 11-bit
// masks (bit n for number n), so a combination costs one scan of the window.
//
// k = 1..5: a draw is a hit when it holds all the combination's numbers; the
// window is the latest draw and the 3,000 before it, kept in TBLhmYLTJfenbu.
// k = 6..10: a draw is a hit when all five of its numbers lie in the set; the
// window is the 500 draws after the 500th before the latest (all but the
// oldest when fewer are stored), and the draws' 遗漏数据 keep the marks of the
// last set. Gaps count the draws strictly between two hits; the lead-in
// before the first hit and the current gap do not count for the longest one,
// and the average is the window's size over the hits.
//
// Results go to TBLyilouZhuhe, one row per combination in lexicographic order.

#include "store/AppState.h"
#include "store/Progress.h"
#include "store/Sql.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ComboStatistics {

using Mask = std::uint16_t;

// One draw of a window.
struct WindowDraw {
    qint32 issue = 0;
    Mask numbers = 0;  // bit n for each stored number 1..11; others are passed over
    int valid = 0;     // how many of its five stored numbers lie in 1..11
};

struct Window {
    qint32 latest = 0;  // the latest issue of the history, 0 when empty
    qint32 start = 0;   // the start issue the result window's caption shows
    std::vector<WindowDraw> draws;  // ascending issue
    // The window's size as the figures use it: its draws, at least 1.
    int size() const { return draws.empty() ? 1 : int(draws.size()); }
};

struct Figures {
    QString haoma;      // "01,02,03"
    int current = 0;    // YilouQS
    int average = 0;    // YilouAvg
    int previous = 0;   // YilouPre
    int longest = 0;    // YilouLongest
    int total = 0;      // YilouTotal
};

// Draws before the latest one that open the windows.
inline constexpr int kShortComboLookBack = 3000;
inline constexpr int kSetWindow = 500;

// The combinations of k numbers out of 1..11 in lexicographic order.
std::vector<Mask> combinations(int k);
// "01,02,03" for the mask of 1, 2 and 3.
QString haoma(Mask combination);
// W / H rounded to the nearest whole number, an exact half to the even one.
int averageOf(int windowSize, int hits);
// The figures of one combination of k numbers over the window.
Figures figuresOf(Mask combination, int k, const Window &window);
// The mask of five stored numbers; a number outside 1..11 (a Null reads as 0)
// is passed over, so the draw matches fewer combinations.
WindowDraw drawOf(qint32 issue, const std::array<qint64, 5> &numbers);

class Statistics {
public:
    explicit Statistics(AppState &state, QSqlDatabase db = Sql::mainDb());

    // Rebuilds TBLhmYLTJfenbu from the latest draw and the 3,000 before it
    // (its old rows go in the same transaction) and sets TongJiStartQiHao to
    // the window's first issue (2003001 on an empty history). The progress
    // shows one step per draw and is hidden on every way out.
    Window buildTBLhmYLTJfenbu(Progress &progress = noProgress());
    // The window of the sets of 6 to 10 numbers; sets TongJiStartQiHao to its start.
    Window setWindow();

    // Computes every combination of k numbers over the window and writes the
    // result rows in place of the old ones in one transaction, for k >= 6
    // with the marks of the last set in the window's 遗漏数据. One progress
    // step per combination.
    std::vector<Figures> writeResults(int k, const Window &window, Progress &progress = noProgress());

private:
    // The draws from the lookBack-th before the latest one on (itself
    // included or not), that issue recorded as TongJiStartQiHao.
    Window readWindow(int lookBack, bool withStart);

    AppState &m_state;
    QSqlDatabase m_db;
};

// What the run needs of the result window, and what it tells the main window.
struct ResultWindow {
    std::function<void()> unload;
    std::function<void()> show;
    // The count began (true) or ended (false, on every way out): the main
    // window takes no input meanwhile.
    std::function<void(bool)> counting;
};

// The click on statistics button `index` (0..9, k = index + 1): unloads the
// result window; for k <= 5 rebuilds the window table; asks before the long
// count (any answer but OK ends here, the old results kept), then, with the
// window told it is counting and the progress display showing, counts every
// combination, writes the results in place of the old ones and shows the
// result window. One statistic at a time; an error is shown with its text,
// and the end of the count is told and the progress display goes on every
// way out.
void cmmHaomayltj_Click(int index, AppState &state, const ResultWindow &window, QSqlDatabase db = Sql::mainDb());

}  // namespace ComboStatistics
