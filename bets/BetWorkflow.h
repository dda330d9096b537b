#pragma once
// The seven workflow buttons of the bets page and the bets menu: expand the
// picks for an issue, filter with a tolerance, keep the best N, export,
// import, delete all and check against the draw. Each action asks its
// questions, calls the operation and reports in messages and the operation
// log. The page supplies what only a window has through BetsView.

#include "bets/BetText.h"
#include "bets/BetTextFiles.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class FilterRun;
class OperationLog;
class Progress;
struct AppState;

// What the workflow needs of the bets page.
class BetsView {
public:
    virtual ~BetsView() = default;
    // The text of the 期号 cell of the grid's current row, "" when none.
    virtual QString currentGridIssueText() = 0;
    // After a check: the issue's rows in the grid show these numbers (1..11) as balls.
    virtual void showDrawnBalls(qint32 issue, const std::array<bool, 12> &drawn) = 0;
    // The option windows; nothing when cancelled or closed. The export's
    // offers the issue `offered`.
    virtual std::optional<BetExportOptions> askExportOptions(qint32 offered) = 0;
    virtual std::optional<BetImportOptions> askImportOptions() = 0;
    // The exported file's text in a window of its own, read from the file.
    virtual void showExportedFile(const QString &path) = 0;
    // The strip of the seven buttons.
    virtual void setButtonsEnabled(bool enabled) = 0;
    // The progress bar of the page; with a stop, the stop button shows beside
    // it while it runs. stopRequested() reads the stop request.
    virtual Progress &busy() = 0;
    virtual Progress &busyWithStop() = 0;
};

class BetWorkflow : public QObject {
    Q_OBJECT
public:
    // run is the filter run of the same page (expansion and run), log its
    // operation log.
    BetWorkflow(AppState &state, BetsView &view, OperationLog &log, FilterRun &run);

    // Button or menu item index 0..6. One bet action at a time (also against
    // the other long operations); errors end the action with a message, and
    // the buttons, the busy display, the menus and the stop request are put back.
    void cmmTouZhu_Click(int index);

    // Deletes the rows of the issue, or every row for 0; refreshes and logs.
    // Every row goes a slice at a time, the display showing it; a stop
    // deletes none of them (said) and gives false.
    bool deleteRiZhi(qint32 issue);
    // Scores the rows of the issue and keeps the topN best.
    void haoMaFenXi(qint32 issue, qint64 topN);
    // Export to the scratch file: -1 when the window was cancelled, else the
    // number of rows of the chosen issue.
    int exportRiZhiNotepad();
    // Import from path: the number of rows written. The grid is left for the
    // caller to refresh, with the list's row count. Lines left out for an
    // issue above the store's range are counted and said with the result.
    // Nothing, and the list as it was, when a stop ended it (said here) or
    // it was cancelled: in the option window, or the question about the old
    // rows left without an answer (nothing said; the grid counts the rows
    // itself). A file that gives no bet throws, before anything is asked.
    std::optional<int> importRiZhiFile(const QString &path);
    // The check against the draw: the best hit count, 0 when it did not run
    // or was stopped (the stop is said; nothing of it is written).
    int checkRiZhiKaiJiang(qint32 issue);

    // The message of a stopped import, of a stopped deletion, and of a
    // stopped keep-best.
    static QString importStoppedText();
    static QString deleteStoppedText();
    static QString keepBestStoppedText();
    // The message of a file that gave no bet: the file and why.
    static QString noBetText(const QString &path, BetLayout layout, const BetFileReport &report);

    // A count or tolerance answer as a number: blanks trimmed, the first nine
    // characters, the number they start with; 0 for anything else. Issues are
    // read whole (IssueInput).
    static qint32 readAnswer(const QString &answer);
    // The question of button 0, with what an issue may be.
    static QString expandPrompt();
    // The explanation in the tolerance question.
    static QString LabelRongcuoTip();
    // The scratch file of the export.
    QString exportPath() const;

signals:
    // The bet list changed: its row count when the workflow knows it (the
    // grid then does not count it again), else nothing.
    void betListChanged(std::optional<int> rows);
    // An action that rewrites the bet list began (true) or ended (false);
    // the user switch waits for its end.
    void betListWriting(bool writing);

private:
    void runAction(int index);
    // The issue answered, offered as the default; nothing after a cancel, an
    // empty answer or a refused one (which says why).
    std::optional<qint32> askIssue(const QString &prompt, qint32 offered);
    qint32 gridIssueDefault();
    // The grid shows the list anew: with its row count when one is known.
    void refreshGrid(std::optional<int> rows);
    // Shows the busy display and lets the events through at once.
    static void showBusyAtOnce(Progress &busy);
    // The message of a stopped action, unless the session is ending: the
    // exit follows then without a box (nor the box of a finished action).
    void sayStopped(const QString &text);
    // Entries go after the log with an empty line between, the caret to the end.
    void appendLog(const QString &entry);
    // The last entry of a long operation whose write failed, which keeps
    // nothing of it: what failed, that the list is as it was and the rows
    // it holds, counted now; without them when they cannot be counted.
    static QString failedEntry(const QString &what, const std::function<int()> &rows);

    AppState &m_state;
    BetsView &m_view;
    OperationLog &m_log;
    FilterRun &m_run;
    int m_importOutOfRange = 0;
    // The list's rows after the import that just stored them; nothing when
    // the last import stored nothing (cancelled, stopped or refused), so that
    // no stale count reaches the grid.
    std::optional<int> m_importTotal;
};
