#pragma once
// The bet workflow with a page, services and prompter of the test's own, on
// a working database of its own.
#include "BetsFixture.h"
#include "ScriptedPrompter.h"
#include "bets/BetWorkflow.h"
#include "filter/CombinationTable.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "store/AppState.h"
#include "store/DataChanges.h"
#include "store/LongWrite.h"
#include "store/Gbk.h"
#include "store/Progress.h"
#include "store/SqliteStatement.h"
#include "store/TextHelpers.h"
#include "WatchedPump.h"
#include "tests/filter/FollowBetList.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>


constexpr qint32 kIssue = 26010111;

// The page as the workflow sees it; the plain busy bar and the one with the
// stop button are told apart.
class FakeView : public BetsView {
public:
    struct Bar : Progress {
        explicit Bar(AppState &state) : state(state) {}
        void start(int maximum) override
        {
            shown = true;
            starts << maximum;
            if (journal)
                *journal << QStringLiteral("display");
            if (onStart)
                onStart(maximum);
        }
        void setValue(int v) override { value = v; }
        void finish() override { shown = false; }
        bool stopRequested() const override
        {
            if (onStopAsked)
                onStopAsked();
            return state.UserStop;
        }
        AppState &state;
        bool shown = false;
        int value = 0;
        QList<int> starts;
        QStringList *journal = nullptr;
        std::function<void(int)> onStart;
        // Runs each time the work looks at the stop, before the answer.
        std::function<void()> onStopAsked;
    };

    explicit FakeView(AppState &state) : bar(state), stopBar(state) {}
    QString currentGridIssueText() override { return gridIssue; }
    void showDrawnBalls(qint32 issue, const std::array<bool, 12> &d) override
    {
        ballsIssue = issue;
        drawn = d;
    }
    std::optional<BetExportOptions> askExportOptions(qint32 offered) override
    {
        ++exportWindows;
        exportOffered << offered;
        return exportOptions;
    }
    std::optional<BetImportOptions> askImportOptions() override
    {
        ++importWindows;
        return importOptions;
    }
    void showExportedFile(const QString &path) override { shownTexts << Gbk::decode(readFileBytes(path)); }
    void setButtonsEnabled(bool enabled) override
    {
        buttonsEnabled = enabled;
        if (!enabled)
            ++buttonsOff;
    }
    Progress &busy() override { return bar; }
    Progress &busyWithStop() override { return stopBar; }

    QString gridIssue;
    qint32 ballsIssue = 0;
    std::array<bool, 12> drawn{};
    std::optional<BetExportOptions> exportOptions;
    std::optional<BetImportOptions> importOptions;
    int exportWindows = 0, importWindows = 0;
    QList<qint32> exportOffered;
    QStringList shownTexts;
    bool buttonsEnabled = true;
    int buttonsOff = 0;
    Bar bar, stopBar;
};

class SpyServices {
public:
    void setUserSwitchEnabled(bool enabled) { userSwitch << enabled; }
    void refreshGrid_RZ() { ++refreshes; }
    // A count handed to the grid, which then does not count the rows itself.
    void refreshGridOfRows(int rows)
    {
        knownRows << rows;
        ++refreshes;
    }
    QList<bool> userSwitch;
    int refreshes = 0;
    QList<int> knownRows;
};

class BetWorkflowTest : public BetsFixture {
protected:
    BetWorkflowTest()
    {
        followBetList(m_run, m_services);
        followBetList(m_flow, m_services);
    }
    void SetUp() override
    {
        BetsFixture::SetUp();
        m_state.paths = m_env.paths();
        m_log.setText(QStringLiteral("日志"));
        // No condition in use and no picks.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=0"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID BETWEEN 1 AND 11"));
    }
    void click(int index) { m_flow.cmmTouZhu_Click(index); }
    // n rows of kIssue, 序号 1..n, written by SQLite itself.
    static void storeBets(int n)
    {
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,买中个数,过滤标记,缩水标记,"
                                 "精选标记,临时数据) SELECT i, i, ?, 1+i%7, 2+i%7, 3+i%7, 4+i%7, 5+i%7, 0, 0, 0, 0, 0 FROM k"),
                  {n, kIssue});
        DataChanges::working().betListWritten();
    }
    QString logAfterStart() const { return m_log.text().mid(2); }  // the log minus "日志"

    ScriptedPrompter m_ask;
    AppState m_state;
    SpyServices m_services;
    FakeView m_view{m_state};
    OperationLog m_log;
    FilterRun m_run{m_state, m_log, m_view.busyWithStop()};
    BetWorkflow m_flow{m_state, m_view, m_log, m_run};

    std::vector<StoredBet> twoBetsAndAFileOf3000();
};

// Two stored bets of kIssue and a file of 3,000 bets for the next issue
// ("bets.txt" in the program folder), chosen as the import's layout; gives
// the bets stored.
inline std::vector<StoredBet> BetWorkflowTest::twoBetsAndAFileOf3000()
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    addBet(kIssue, 2, {7, 8, 9, 10, 11});
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "01 02 03 04 06\r\n";
    writeFileBytes(m_env.paths().inDataDir(QStringLiteral("bets.txt")), bytes);
    m_view.importOptions = BetImportOptions{BetLayout::NumbersOnly, kIssue + 1};
    return bets();
}
