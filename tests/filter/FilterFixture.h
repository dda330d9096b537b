#pragma once
// A working database as delivered with every condition switched off, the
// filter run over it, and recorders for what the run shows: the busy
// display, the questions and messages, the grid refreshes and tab switches.

#include "conditions/ConditionStore.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "store/AppState.h"
#include "store/DataChanges.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "tests/filter/FollowBetList.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <array>
#include <functional>
#include <vector>

using Combo = std::array<int, 5>;

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class BusyRecorder : public Progress {
public:
    bool shown = false;
    int maximum = 0;
    int value = 0;
    int starts = 0;
    int finishes = 0;
    void start(int m) override
    {
        shown = true;
        maximum = m;
        value = 0;
        ++starts;
    }
    void setValue(int v) override { value = v; }
    void finish() override
    {
        shown = false;
        ++finishes;
    }
};

// What the windows hear of a run: the grid refreshes, the user switch, the
// pick tip and the tab switches to the number-pick page.
class RunServices {
public:
    int gridRefreshes = 0;
    QList<int> topTabs, conditionTabs;
    QStringList tips;
    QList<bool> userSwitch;
    void refreshGrid_RZ() { ++gridRefreshes; }
    // The row counts the grid was told (an operation that knows them).
    QList<int> toldRows;
    void refreshGridOfRows(int rows)
    {
        toldRows << rows;
        refreshGrid_RZ();
    }
    void setUserSwitchEnabled(bool enabled) { userSwitch << enabled; }
    void selectTopTab(int index) { topTabs << index; }
    void selectConditionTab(int index) { conditionTabs << index; }
};

// As the bets page hears the expansion: the number-pick page is main tab 2,
// condition tab 1.
inline void followPicks(FilterRun &run, RunServices &services)
{
    QObject::connect(&run, &FilterRun::pickTipChanged, [&services](const QString &tip) { services.tips << tip; });
    QObject::connect(&run, &FilterRun::picksWanted, [&services] {
        services.selectTopTab(2);
        services.selectConditionTab(1);
    });
}

// Lets events through and calls a hook at every pump (0, 1, 2 ...), so a
// test can press the stop button in the middle of a walk.
class HookedPump : public EventPump {
public:
    std::function<void(int)> onPump;
    int pumps = 0;
    HookedPump() { Seams::setEvents(this); }
    ~HookedPump() override { Seams::setEvents(nullptr); }
    void pump() override
    {
        if (onPump)
            onPump(pumps);
        ++pumps;
    }
    // With nowToo, an immediate pump calls the hook as well.
    bool nowToo = false;
    void pumpNow() override
    {
        if (nowToo)
            pump();
    }
};

class FilterFixture : public ::testing::Test {
protected:
    static constexpr qint32 kIssue = 26030101;

    TestEnv env;
    AppState state;
    RunServices services;
    OperationLog log;
    BusyRecorder progress;
    ScriptedPrompter prompter;
    HookedPump pump;
    ConditionStore store{state};
    FilterRun run{state, log, progress};

    FilterFixture()
    {
        followBetList(run, services);
        followPicks(run, services);
    }

    void SetUp() override
    {
        TestEnv::clearHistory();
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=0"));
        store.writeHistoryMatchInUse(0);
    }

    // The run of the issue as the bets page starts it, over the conditions
    // the test put in use; the rows of the issue it leaves.
    int runIssue(qint32 issue = kIssue)
    {
        run.runGuoLuShuoSui(issue);
        return rowCount(issue);
    }
    // The log's entries, in order.
    QStringList entries() const
    {
        QStringList out = log.text().split(OperationLog::kGap);
        out.removeAll(QString());
        return out;
    }
    // The entries of a run of the issue that ends without a stop: its own
    // around those of the steps.
    static QStringList runEntries(int before, const QStringList &steps, int left, qint32 issue = kIssue)
    {
        return QStringList{QStringLiteral("正读取数据[") + fw(issue) + QStringLiteral("期]．．．"),
                           QStringLiteral("过滤缩水之前共：") + fw(before) + QStringLiteral("注．")} +
               steps +
               QStringList{QStringLiteral("[保五型]缩水后余：") + fw(left) + QStringLiteral(" 注"),
                           QStringLiteral("全部过滤缩水完成,余：") + fw(left) + QStringLiteral(" 注")};
    }

    // Presses stop once the step whose start entry ends the log (any, when
    // empty) has done `rows` rows, as its bar shows them. The bar's value at
    // the press, -1 until then.
    int pressedAt = -1;
    void stopInStep(const QString &startEntry, int rows)
    {
        pressedAt = -1;
        pump.onPump = [this, startEntry, rows](int) {
            if (pressedAt < 0 && progress.shown && progress.value >= rows && log.text().endsWith(startEntry)) {
                pressedAt = progress.value;
                state.UserStop = true;
            }
        };
    }
    // The rows the stopped step had judged: the one it was on when the stop
    // came ends the walk.
    int judgedAtStop() const { return pressedAt + 1; }

    void use(int condition, int value = 1) { ASSERT_TRUE(store.writeUse(condition, value)) << condition; }
    // Allows exactly the given values of a condition's block.
    void allow(int condition, std::initializer_list<int> values)
    {
        const IdRange ids = *IdMap::blockOfCondition(condition);
        store.setTiaoJianValues(ids.first, ids.last, 0);
        for (int v : values)
            ASSERT_TRUE(store.writeValue(ids.first + v, 1)) << condition << " " << v;
    }
    void allowRange(int condition, int from, int to)
    {
        const IdRange ids = *IdMap::blockOfCondition(condition);
        store.setTiaoJianValues(ids.first, ids.last, 0);
        store.setTiaoJianValues(ids.first + from, ids.first + to, 1);
    }
    void setMembers(const QString &column, std::initializer_list<int> numbers)
    {
        store.clearNumberProperties({column});
        for (int n : numbers)
            ASSERT_TRUE(store.writeNumberProperty(n, column, true));
    }
    // Picks: number -> 1 drag, 2 bank; the others unpicked.
    void setPicks(const std::map<int, int> &picks)
    {
        store.clearQianQuPick();
        for (const auto &[n, v] : picks)
            ASSERT_TRUE(store.writeValue(n, v));
    }
    void pickAll() { store.selectAllQianQu(); }

    // The rows of an issue in the grid's order, numbers only.
    static std::vector<Combo> combos(qint32 issue = kIssue)
    {
        std::vector<Combo> out;
        QSqlQuery q = Sql::exec(Sql::mainDb(),
                                QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 日志表 WHERE 期号=? "
                                               "ORDER BY 序号, ID"),
                                {issue});
        while (q.next())
            out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                           q.value(4).toInt()});
        return out;
    }
    static QList<int> column(const QString &name, qint32 issue = kIssue)
    {
        QList<int> out;
        QSqlQuery q = Sql::exec(Sql::mainDb(),
                                QStringLiteral("SELECT %1 FROM 日志表 WHERE 期号=? ORDER BY 序号, ID").arg(name), {issue});
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    static int rowCount(qint32 issue = kIssue)
    {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=?"), {issue}).toInt();
    }
    // Every 5-number combination of 1..11 in lexicographic order.
    static std::vector<Combo> allCombos()
    {
        std::vector<Combo> out;
        for (int a = 1; a <= 7; ++a)
            for (int b = a + 1; b <= 8; ++b)
                for (int c = b + 1; c <= 9; ++c)
                    for (int d = c + 1; d <= 10; ++d)
                        for (int e = d + 1; e <= 11; ++e)
                            out.push_back({a, b, c, d, e});
        return out;
    }
    // Stores rows of an issue as the bet import would: given numbers, 序号 1.., marks 0.
    static void storeRows(const std::vector<Combo> &rows, qint32 issue = kIssue)
    {
        qint64 id = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT coalesce(max(ID),0) FROM 日志表")).toLongLong();
        int seq = 0;
        Transaction tx(Sql::mainDb());
        for (const Combo &c : rows)
            Sql::exec(Sql::mainDb(),
                      QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,"
                                     "精选标记,临时数据) VALUES (?,?,?,?,?,?,?,?,0,0,0,0)"),
                      {++id, ++seq, issue, c[0], c[1], c[2], c[3], c[4]});
        DataChanges::working().betListWritten();
        tx.commit();
    }
    // Stores draws (issue, numbers) in the history.
    static void storeDraws(const std::vector<std::pair<qint32, Combo>> &draws)
    {
        for (const auto &[issue, n] : draws)
            TestEnv::insertDraw(issue, n[0], n[1], n[2], n[3], n[4]);
    }
    // Full-width digits, as the log writes counts.
    static QString fw(qint64 n);
};

inline QString FilterFixture::fw(qint64 n)
{
    QString s = QString::number(n);
    for (QChar &c : s)
        c = QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
    return s;
}
