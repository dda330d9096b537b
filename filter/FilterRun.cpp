#include "filter/FilterRunSession.h"

#include "store/AppState.h"
#include "store/MainServices.h"
#include "store/Seams.h"

#include <QSqlQuery>

using TextHelpers::toFullWidthDigits;

namespace {

const QString &kGap = OperationLog::kGap;

// Conditions that count for the tolerance: every one with a step that adds a
// pass, so not the positions, the forms without a step, nor the optimisation switch.
bool isCountedCondition(int condition)
{
    return !(condition >= 30 && condition <= 36) && !(condition >= 38 && condition <= 41) && condition != 45;
}

}  // namespace

FilterRun::FilterRun(AppState &state, MainServices &services, OperationLog &log, Progress &busy)
    : m_state(state), m_services(services), m_log(log), m_busy(busy)
{
}

ConditionStore FilterRun::store() const { return ConditionStore(m_state, m_services, db()); }

FilterRun::~FilterRun() = default;

void FilterRun::cmm_stop_setUserStop() { m_state.UserStop = true; }

void FilterRun::showError(const QString &text) { Seams::prompter().message(text); }

// --- Sessions -----------------------------------------------------------------

FilterRun::Session FilterRun::openSession(qint32 issue, bool allRows, Reads reads) const
{
    Session s;
    s.issue = issue;
    if (reads == Reads::Everything)
        s.conditions = store().snapshot();
    else if (reads == Reads::HistoryMatch)
        s.conditions = ConditionSnapshot({}, {}, {}, store().readHistoryMatch());
    s.candidatesOnly = !allRows;
    s.rows = CombinationTable::readIssue(db(), issue, s.candidatesOnly);
    return s;
}

int FilterRun::withSession(qint32 issue, bool allRows, Reads reads, const std::function<int(Session &)> &work)
{
    if (m_run && m_run->issue == issue)
        return work(*m_run);
    Session s = openSession(issue, allRows, reads);
    const int result = work(s);
    if (s.changed())
        CombinationTable::writeBack(db(), issue, s.rows, s.candidatesOnly);
    return result;
}

// --- The run ------------------------------------------------------------------

bool FilterRun::prepareRiZhi(qint32 issue)
{
    return withSession(issue, true, Reads::Nothing, [&](Session &s) {
        if (s.rows.empty()) {
            if (issue > 0)
                m_log.append(QStringLiteral("表格中无[") + toFullWidthDigits(issue) + QStringLiteral("]期数据．"));
            m_log.moveCaretToEnd();
            return 0;
        }
        {
            BusyScope busy(m_busy, int(s.rows.size()));
            // A long log is dropped so that the box shows this run.
            const QString entry = QStringLiteral("正读取数据[") + toFullWidthDigits(issue) + QStringLiteral("期]．．．");
            m_log.setText((m_log.text().size() > 30 ? QString() : m_log.text()) + kGap + entry);
            // A row whose marks are 0 already costs the write back nothing.
            for (BetRow &r : s.rows) {
                r.resetMarks();
                r.judged = 0;
                if (m_state.UserStop)
                    break;
            }
            m_busy.setValue(m_busy.maximum());
        }
        if (!m_state.UserStop)
            m_log.append(QStringLiteral("过滤缩水之前共：") + toFullWidthDigits(qint64(s.rows.size())) + QStringLiteral("注．"));
        m_log.moveCaretToEnd();
        return m_state.UserStop ? 0 : 1;
    }) != 0;
}

void FilterRun::runGuoLuShuoSui(qint32 issue)
{
    OperationGuard guard(m_services.operations(), QStringLiteral("runGuoLuShuoSui"), true);
    // A stop pressed during an earlier operation does not end this run.
    m_state.UserStop = false;
    m_services.setUserSwitchEnabled(false);
    try {
        m_run = std::make_unique<Session>(openSession(issue, true, Reads::Everything));
        m_run->inRun = true;
        // The display stays on from the first step to the last.
        std::optional<BusyScope> outer;
        if (!m_run->rows.empty())
            outer.emplace(m_busy, int(m_run->rows.size()));
        if (prepareRiZhi(issue)) {
            runSteps(issue);
            finishRun(issue);
        }
    } catch (const AppError &e) {
        m_run.reset();
        m_busy.reset();
        showError(e.text());
    } catch (const std::exception &e) {
        m_run.reset();
        m_busy.reset();
        showError(QString::fromLocal8Bit(e.what()));
    }
    m_run.reset();
    m_state.UserStop = false;
    m_services.setUserSwitchEnabled(true);
    m_busy.reset();
}

void FilterRun::runSteps(qint32 issue)
{
    using Step = int (FilterRun::*)(qint32);
    static constexpr Step kFirst[] = {
        &FilterRun::GuoLu_HeZhi,        &FilterRun::GuoLu_TouShuHeZhi,  &FilterRun::GuoLu_WeiShuHeZhi,
        &FilterRun::GuoLu_JiShuHeZhi,   &FilterRun::GuoLu_OuShuHeZhi,   &FilterRun::GuoLu_JiShuGeShu,
        &FilterRun::GuoLu_OuShuGeShu,   &FilterRun::GuoLu_DaShuGeShu,   &FilterRun::GuoLu_XiaoShuGeShu,
        &FilterRun::GuoLu_GaoWeiMaGeShu, &FilterRun::GuoLu_DiWeiMaGeShu, &FilterRun::GuoLu_WenDu5,
        &FilterRun::GuoLu_WenDu10,
    };
    static constexpr Step kSecond[] = {
        &FilterRun::GuoLu_KuaDu,   &FilterRun::GuoLu_JianJuMax,     &FilterRun::GuoLu_LianHao,
        &FilterRun::GuoLu_AC,      &FilterRun::GuoLu_CongDie,       &FilterRun::GuoLu_XieWeiMa,
        &FilterRun::GuoLu_WeiShuXingShi, &FilterRun::GuoLu_TouShuXingShi,
    };
    const auto stopped = [this] { return m_state.UserStop; };

    bool stop = stopped();
    for (Step step : kFirst) {
        if (stop)
            break;
        (this->*step)(issue);
        stop = stopped();
    }
    // The zone and group loops run through; a stopped step makes the rest return at once.
    if (!stop) {
        for (int zone = 1; zone <= IdMap::kZones; ++zone)
            GuoLu_QuJian(issue, zone);
        stop = stopped();
    }
    if (!stop) {
        for (int group = 1; group <= IdMap::kCustomGroups; ++group)
            GuoLu_ZDY(issue, group);
        stop = stopped();
    }
    for (Step step : kSecond) {
        if (stop)
            break;
        (this->*step)(issue);
        stop = stopped();
    }
    if (!stop) {
        for (int index = 0; index < IdMap::kPatternRows; ++index)
            GuoLu_DanShuangZuHe(issue, index);
        stop = stopped();
    }

    // After a stop too, so that the rows judged so far are held to it.
    if (m_state.GuoLuRongCuo > 0)
        GuoLu_RongCuo(issue, m_state.GuoLuRongCuo);

    if (stopped())
        return;
    GuoLu_DingWei(issue);
    if (stopped())
        return;
    GuoLu_LiShiShuJu(issue);
    if (stopped())
        return;
    runShuoSui(m_run->conditions.value(IdMap::kWheelTypeId), issue);
}

void FilterRun::finishRun(qint32 issue)
{
    // Counted in memory: the rows the write below leaves.
    const int left = CombinationTable::countLeft(m_run->rows);
    const bool stopped = m_state.UserStop;
    // A stop is said at once, before the rows are written and the grid
    // refreshed: the user sees that the run heard it.
    if (stopped) {
        m_log.append(QStringLiteral("用户中止,当前记录余：") + toFullWidthDigits(left) + QStringLiteral(" 注"));
        m_log.showNow();
        Seams::events().pumpNow();
    }
    // Only what changed is written: a stop at the first row of a long list
    // writes a row or two, not the list.
    CombinationTable::writeBack(db(), issue, m_run->rows, m_run->candidatesOnly);
    m_run.reset();
    m_services.refreshGrid_RZ();
    if (!stopped)
        m_log.append(QStringLiteral("全部过滤缩水完成,余：") + toFullWidthDigits(left) + QStringLiteral(" 注"));
    Seams::events().pump();
}

// --- Tolerance ----------------------------------------------------------------

int FilterRun::usedConditionCount(const ConditionSnapshot &conditions)
{
    int count = 0;
    for (const auto &[condition, use] : conditions.use())
        if (use == 1 && isCountedCondition(condition))
            ++count;
    return count;
}

int FilterRun::getUsedTiaoJianCount() const
{
    QSqlQuery q = Sql::exec(db(), QStringLiteral("SELECT 条件 FROM 过滤条件使用情况 WHERE 使用情况=1"));
    int count = 0;
    while (q.next())
        count += isCountedCondition(q.value(0).toInt()) ? 1 : 0;
    return count;
}

void FilterRun::GuoLu_RongCuo(qint32 issue, int tolerance)
{
    withSession(issue, false, Reads::Everything, [&](Session &s) {
        const int needed = usedConditionCount(s.conditions) - tolerance;
        int kept = 0;
        for (BetRow &r : s.rows) {
            if (r.removed || r.mark < 0)
                continue;
            // In a run every row is held only to the steps that judged it, so
            // the steps a stop skipped count against nobody; without a stop
            // every row was judged by every counted condition in use.
            const bool keep = s.inRun ? r.judged - r.mark <= tolerance : r.mark >= needed;
            if (keep) {
                ++kept;
            } else {
                r.mark = -1;
                r.removed = true;
            }
        }
        if (!m_state.UserStop)
            m_log.append(QStringLiteral("以上条件容错") + toFullWidthDigits(tolerance) + QStringLiteral("后余：") +
                         toFullWidthDigits(kept) + QStringLiteral(" 注") + kGap);
        return kept;
    });
}
