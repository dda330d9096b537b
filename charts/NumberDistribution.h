#pragma once
// The number-distribution table 号码分布: one row per draw of a window of the
// latest draws and, last, the pick row of the coming issue. In a draw's row
// the column of each drawn number holds its letter ("A" for 1 ... "K" for 11)
// and every other number the count of draws since it last came inside the
// window; the pick row holds "*" for a drag number, "+" for a bank number and
// "" for none. The grid of the history page shows this table; a click in its
// pick row picks a number the way the condition store keeps picks.

#include "store/AppState.h"
#include "store/Progress.h"
#include "store/Sql.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

struct DistributionRow {
    qint32 issue = 0;
    // The cells of the numbers 1..11 (index 0 unused); a null QString is a
    // cell left unset (Null in the table).
    std::array<QString, 12> cells;
};

class NumberDistribution {
public:
    // Draws before the latest one in the window: "最近100期" and "显示全部";
    // the window holds one more draw than that.
    static constexpr int kLatestWindow = 100;
    static constexpr int kAllWindow = 10000;
    static int windowSize(bool latest100) { return latest100 ? kLatestWindow : kAllWindow; }

    // "01".."15": the table's column of number n.
    static QString column(int number);
    // The letter of a drawn number: character code 64 + n.
    static QString hitLetter(int number);
    // The pick-row cell of a stored pick: "*" for 1, "+" for 2, "" for 0, unset otherwise.
    static QString pickCell(int value);

    explicit NumberDistribution(AppState &state, QSqlDatabase db = Sql::mainDb());

    enum class Outcome {
        NoHistory,    // lastIssue below 1: the table keeps its rows
        EmptyWindow,  // no draw in the window: the table is emptied
        Built,
    };
    struct Result {
        Outcome outcome = Outcome::NoHistory;
        // The rows written, in the order of the grid: the draws by ascending
        // issue, the pick row last.
        std::vector<DistributionRow> rows;
    };

    // Rebuilds the table for the window of `windowSize` draws before lastIssue
    // and lastIssue itself (all of them when fewer are stored), with the pick
    // row from the stored picks (loaded into TiaoJianValue 1..11). Only the
    // window's draws are read. The old rows go and the new ones come in one
    // transaction: on an error (DbError) the table keeps its old rows. The
    // progress shows one step per draw and is hidden on every way out.
    Result rebuild(qint32 lastIssue, int windowSize, Progress &progress = noProgress());

    // A click on the cell of `column` in the row of `rowIssue`: on the pick
    // row (the coming issue) and a number column 1..15, an empty cell becomes
    // "*" and 拖码 with the left button, "+" and 胆码 with any other; a marked
    // cell becomes "" and unpicked. The cell and the pick (condition ID
    // `column`, or 100 + column - 11 from column 12 on) are written in one
    // transaction. Returns the cell's new text, or nothing when the click
    // changes nothing; after a change the page shows the picks again (the
    // pick buttons and the pick tip).
    // Throws DbError or AppError (a pick that has no row): nothing is stored then.
    struct PickChange {
        int column = 0;
        QString cell;
        int value = 0;
    };
    std::optional<PickChange> pickNumberByMouse(int column, qint32 rowIssue, bool leftButton);

private:
    // Whether the issue's cell of a column shows nothing; nothing when the row is missing.
    std::optional<bool> cellIsEmpty(const QString &cellColumn, qint32 issue) const;

    AppState &m_state;
    QSqlDatabase m_db;
};

// A rebuild asked for while one runs (the rebuild lets events through, so a
// user action can ask for another) is not started inside it: it is kept and
// run once more at the end, with the latest issue asked for and the tip when
// any of the folded requests wanted it.
class RebuildFold {
public:
    struct Request {
        qint32 lastIssue = 0;
        bool showTip = false;
    };
    // Runs build(request) now, or keeps the request when a build is running.
    // A build that throws ends the fold; kept requests are dropped with it.
    void request(Request request, const std::function<void(const Request &)> &build);
    bool running() const { return m_running; }

private:
    bool m_running = false;
    std::optional<Request> m_pending;
};
