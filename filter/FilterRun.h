#pragma once
// The filter run of the bets page: the expansion of the picks into the
// candidate combinations of an issue, and the run that passes them through
// every condition in use, one step per condition in a fixed order, then the
// tolerance, positional and history-match steps and the wheel, writing its
// operation log as it goes.
//
// A run takes one copy of the condition set when it starts, reads the issue's
// rows a slice at a time (the busy display and the log's start entry come
// first), lets every step work on them in memory and writes the outcome in
// one transaction, a slice at a time, when it ends: only the rows whose
// stored 序号 or marks change. A stop is seen within an event interval at
// any moment. It leaves the list either as it was before the run (a stop
// while reading, or while writing the outcome, which is rolled back) or as
// the run leaves it (a stop during a step, when what the steps did so far is
// quickly written); the log's last entry says which. What is stored when a
// run starts is what it applies, and a failure leaves the table as it was.
// The steps run only inside a run, on its rows.
//
// One object lives as long as the bets page: the one-time notes of the
// history-dependent steps are remembered here.

#include "conditions/ConditionSnapshot.h"
#include "conditions/ConditionStore.h"
#include "filter/BusyDisplay.h"
#include "filter/CombinationTable.h"
#include "filter/FilterSteps.h"
#include "filter/OperationLog.h"
#include "store/Outcome.h"
#include "store/Sql.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Progress;
struct AppState;

class FilterRun : public QObject {
    Q_OBJECT
public:
    // After a stop during a step, the outcome so far is written when it
    // takes at most these row writes (a few hundredths of a second); a
    // longer write would hold the stop, and the list stays as it was.
    static constexpr qint64 kStopRowWrites = 32768;

    // busy shows the bets page's busy display (bar, workflow buttons off,
    // stop button shown) while it is started and hides it when finished.
    // Works on MainConnection, looked up at each call (the page that owns
    // this exists before the connection opens).
    FilterRun(AppState &state, OperationLog &log, Progress &busy);
    ~FilterRun();
    FilterRun(const FilterRun &) = delete;
    FilterRun &operator=(const FilterRun &) = delete;

    OperationLog &log() { return m_log; }
    BusyDisplay &busy() { return m_busy; }

    // --- Expansion of the picks ----------------------------------------

    // True when the picks 1..11 give at least one combination; otherwise
    // (with showMessage) says so and asks for the number-pick page
    // (picksWanted). Counts the picks again first (pickTipChanged).
    bool checkChoseNumber(bool showMessage);
    // How an expansion ended, and the issue's row count after it.
    struct Expansion {
        Outcome outcome;
        int rows = 0;
    };
    // Writes every combination of the picks that holds all bank numbers as
    // rows of the issue, after deleting the rows of every other issue. Done
    // with the issue's row count, or with 0 when it did nothing (no issue,
    // no picks, the question left without an answer); Stopped with the rows
    // made before the stop, which are kept and not said; Failed with 0 when
    // nothing could be stored, which it has said.
    Expansion initChoseNumber(qint32 issue);

    // --- The run -------------------------------------------------------

    // The run of the issue with the tolerance AppState::GuoLuRongCuo. Done
    // when it ran to its end, or found no rows of the issue (the log says
    // so); Stopped when a stop ended it, whichever list it left; Failed when
    // it kept nothing for an error, which it has said. The log's last entry
    // says each.
    Outcome runGuoLuShuoSui(qint32 issue);
    // The stop button: the running operation stops at its next test.
    void cmm_stop_setUserStop();

    // Counted conditions in use (使用情况 = 1): every one but the positions
    // 30..36, 38..41 and 45, which no counted step applies.
    int getUsedTiaoJianCount() const;

signals:
    // The bet list changed: its row count when the run knows it (the grid
    // then does not count it again), else nothing.
    void betListChanged(std::optional<int> rows);
    // A run that rewrites the bet list began (true) or ended (false); the
    // user switch waits for its end.
    void betListWriting(bool writing);
    // The picks were counted again: the number-pick page's tip reads tip.
    void pickTipChanged(const QString &tip);
    // There is nothing to expand: the number-pick page should come into view.
    void picksWanted();

private:
    struct Session;
    struct StepPlan;

    // Removes the rows that failed more than tolerance counted conditions.
    void GuoLu_RongCuo(qint32 issue, int tolerance);

    // --- Condition steps: each returns the rows that passed ---------------

    int GuoLu_HeZhi(qint32 issue);
    int GuoLu_TouShuHeZhi(qint32 issue);
    int GuoLu_WeiShuHeZhi(qint32 issue);
    int GuoLu_JiShuHeZhi(qint32 issue);
    int GuoLu_OuShuHeZhi(qint32 issue);
    int GuoLu_JiShuGeShu(qint32 issue);
    int GuoLu_OuShuGeShu(qint32 issue);
    int GuoLu_DaShuGeShu(qint32 issue);
    int GuoLu_XiaoShuGeShu(qint32 issue);
    int GuoLu_GaoWeiMaGeShu(qint32 issue);
    int GuoLu_DiWeiMaGeShu(qint32 issue);
    int GuoLu_WenDu5(qint32 issue);
    int GuoLu_WenDu10(qint32 issue);
    int GuoLu_QuJian(qint32 issue, int zone);
    int GuoLu_ZDY(qint32 issue, int group);
    int GuoLu_KuaDu(qint32 issue);
    int GuoLu_JianJuMax(qint32 issue);
    int GuoLu_LianHao(qint32 issue);
    int GuoLu_AC(qint32 issue);
    int GuoLu_CongDie(qint32 issue);
    int GuoLu_XieWeiMa(qint32 issue);
    int GuoLu_WeiShuXingShi(qint32 issue);
    int GuoLu_TouShuXingShi(qint32 issue);
    // Odd/even pattern 0 (the draw before the issue, refreshed first) to 5.
    int GuoLu_DanShuangZuHe(qint32 issue, int index);

    // --- Steps after the tolerance; each removes its failures whatever the tolerance

    // Per-position number lists, with their own tolerance (ID 3901).
    int GuoLu_DingWei(qint32 issue);
    // Combinations sharing the match value or more with a draw of the window.
    int GuoLu_LiShiShuJu(qint32 issue);
    // The wheel of type K (3 or 4 reduce; anything else runs as 5, no
    // reduction); returns the rows kept.
    int runShuoSui(int type, qint32 issue);

    // The rows a step works on: those of the run of the issue.
    int withSession(qint32 issue, const std::function<int(Session &)> &work);

    int conditionStep(Session &s, const StepPlan &plan);
    // The walk over a step's rows in order: a passing row gets the next
    // number and one more pass (Count, the counted conditions) or the mark 1
    // (Once, the steps after the tolerance); a failing one goes, except in a
    // counted step with a tolerance. Returns the rows that passed. The caller
    // shows the busy display with the rows' count.
    enum class Marking { Count, Once };
    int walkRows(const std::vector<BetRow *> &rows, Marking marking, const std::function<bool(const BetRow &)> &passes);
    int valueStep(qint32 issue, const char *method);
    int classStep(qint32 issue, int condition, const QString &column, const QString &name);
    StepInputs prepareInputs(const Session &s, const StepPlan &plan) const;
    void showNoteOnce(int note, const QString &stepName);
    std::array<int, 5> pattern(const Session &s, int index) const;
    void refreshPatternZero(Session &s);

    // The numbers of up to count draws with 期号 below issue, newest first.
    std::vector<DrawNumbers> drawsBefore(qint32 issue, qint64 count) const;
    // The same one by one, until take returns false.
    void readDrawsBefore(qint32 issue, qint64 count, const std::function<bool(const DrawNumbers &)> &take) const;

    // The run's preparation: reads the issue's rows while the events go
    // through. Stopped when the user stopped the reading; Done otherwise,
    // with the session loaded only when the issue has rows.
    Outcome readRun(Session &s);
    // Stopped when a stop came during the steps.
    Outcome runSteps(qint32 issue);
    // Writes what the steps left, after steps that ended as given; the run's end.
    Outcome finishRun(qint32 issue, const Outcome &steps);
    // Writes the outcome in one transaction, a slice at a time; Stopped when
    // a stop rolled it back.
    Outcome writeOutcome(CombinationTable::OutcomeWriter &writer);
    // The run's last entry after a stop: the list as the run leaves it
    // (kept) or as it was before the run, with its rows.
    static QString stopEntry(bool kept, qint64 rows);
    void showError(const QString &text);

    static QSqlDatabase db() { return Sql::mainDb(); }
    ConditionStore store() const;

    AppState &m_state;
    OperationLog &m_log;
    BusyDisplay m_busy;
    std::unique_ptr<Session> m_run;
    // Notes of 重叠号, 斜位码, 温度值5 and 温度值10 already shown in this program run.
    std::array<bool, 4> m_noteShown{};
};
