#include "filter/FilterRunSession.h"

#include "store/AppState.h"
#include "store/LongWrite.h"
#include "store/MemoryRelease.h"
#include "store/Seams.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

using TextHelpers::toFullWidthDigits;

namespace {

const QString &kGap = OperationLog::kGap;

// Conditions that count for the tolerance: every one with a step that adds a
// pass, so not the positions, the forms without a step, nor the optimisation switch.
bool isCountedCondition(int condition)
{
    return !(condition >= 30 && condition <= 36) && !(condition >= 38 && condition <= 41) && condition != 45;
}

// The rows' memory goes back to the system on a thread of its own when the
// list is long: the kernel's work on its pages would otherwise hold the
// run's end.
void letGo(std::vector<BetRow> &rows) { MemoryRelease::letGo(rows); }

}  // namespace

FilterRun::FilterRun(AppState &state, OperationLog &log, Progress &busy)
    : m_state(state), m_log(log), m_busy(busy)
{
}

ConditionStore FilterRun::store() const { return ConditionStore(m_state, db()); }

FilterRun::~FilterRun() = default;

void FilterRun::cmm_stop_setUserStop() { m_state.UserStop = true; }

void FilterRun::showError(const QString &text) { Seams::prompter().message(text); }

// --- Sessions -----------------------------------------------------------------

int FilterRun::withSession(qint32 issue, const std::function<int(Session &)> &work)
{
    Q_ASSERT(m_run && m_run->issue == issue);
    (void)issue;
    return work(*m_run);
}

// --- The run ------------------------------------------------------------------

QString FilterRun::stopEntry(bool kept, qint64 rows)
{
    return (kept ? QStringLiteral("用户中止,当前记录余：") : QStringLiteral("用户中止,表格未改动,当前记录余：")) +
           toFullWidthDigits(rows) + QStringLiteral(" 注");
}

namespace {
QString readingEntry(const QString &log, qint32 issue)
{
    // A long log is dropped so that the box shows this run.
    const QString entry = QStringLiteral("正读取数据[") + toFullWidthDigits(issue) + QStringLiteral("期]．．．");
    return (log.size() > 30 ? QString() : log) + kGap + entry;
}
}  // namespace

Outcome FilterRun::readRun(Session &s)
{
    const qint32 issue = s.issue;
    if (!CombinationTable::hasIssue(db(), issue)) {
        if (issue > 0)
            m_log.append(QStringLiteral("表格中无[") + toFullWidthDigits(issue) + QStringLiteral("]期数据．"));
        m_log.moveCaretToEnd();
        return Outcome::done();
    }
    // The display (with the stop button) and the start entry are shown
    // before a row is read; the display stays on to the run's end.
    m_busy.on(0);
    m_log.setText(readingEntry(m_log.text(), issue));
    m_log.moveCaretToEnd();
    m_log.showNow();
    Seams::events().pumpNow();
    // Counted after a stop too (the log says how many rows the list keeps),
    // at once: a stop in the count waits for no walk over the list.
    const CombinationTable::IssueRows counted = CombinationTable::countIssueAndOthers(db(), issue);
    const int count = counted.issue;
    s.otherRows = counted.others;
    if (!m_state.UserStop) {
        BusyScope reading(m_busy, count);
        s.rows.reserve(size_t(count));
        CombinationTable::IssueReader reader(db(), issue);
        for (;;) {
            const size_t from = s.rows.size();
            const bool more = reader.readSome(s.rows, CombinationTable::kReadSliceRows);
            // The marks are reset as the rows come in (in memory; the write
            // back stores what differs from the table).
            for (size_t i = from; i < s.rows.size(); ++i) {
                s.rows[i].resetMarks();
                s.rows[i].judged = 0;
            }
            if (!more)
                break;
            m_busy.setValue(std::min(int(s.rows.size()), count));
            Seams::events().pump();
            if (m_state.UserStop)
                break;
        }
    }
    if (m_state.UserStop) {
        letGo(s.rows);
        m_log.append(stopEntry(false, count));
        m_log.showNow();
        return Outcome::stopped();
    }
    s.loaded = true;
    m_log.append(QStringLiteral("过滤缩水之前共：") + toFullWidthDigits(qint64(s.rows.size())) + QStringLiteral("注．"));
    m_log.moveCaretToEnd();
    return Outcome::done();
}

Outcome FilterRun::runGuoLuShuoSui(qint32 issue)
{
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("runGuoLuShuoSui"), true);
    // A stop pressed during an earlier operation does not end this run.
    m_state.UserStop = false;
    emit betListWriting(true);
    // A run that fails (a full disk at its write-back) keeps nothing: the log
    // says that the list is as it was, as a stop's entry does, before the box
    // says why.
    const auto failed = [this](const QString &text) {
        m_log.append(m_run && m_run->loaded ? QStringLiteral("过滤缩水失败,表格未改动,当前记录余：") +
                                                  toFullWidthDigits(qint64(m_run->rows.size())) + QStringLiteral(" 注")
                                            : QStringLiteral("过滤缩水失败,表格未改动．"));
        m_log.showNow();
        m_run.reset();
        m_busy.reset();
        showError(text);
        // Said already.
        return Outcome::failed();
    };
    Outcome outcome;
    try {
        m_run = std::make_unique<Session>();
        m_run->issue = issue;
        m_run->conditions = store().snapshot();
        outcome = readRun(*m_run);
        if (outcome.isDone() && m_run->loaded)
            outcome = finishRun(issue, runSteps(issue));
    } catch (const AppError &e) {
        outcome = failed(e.text());
    } catch (const std::exception &e) {
        outcome = failed(QString::fromLocal8Bit(e.what()));
    }
    m_run.reset();
    m_state.UserStop = false;
    emit betListWriting(false);
    m_busy.reset();
    return outcome;
}

Outcome FilterRun::runSteps(qint32 issue)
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
        return Outcome::stopped();
    GuoLu_DingWei(issue);
    if (stopped())
        return Outcome::stopped();
    GuoLu_LiShiShuJu(issue);
    if (stopped())
        return Outcome::stopped();
    runShuoSui(m_run->conditions.value(IdMap::kWheelTypeId), issue);
    return stopped() ? Outcome::stopped() : Outcome::done();
}

Outcome FilterRun::finishRun(qint32 issue, const Outcome &steps)
{
    const bool stoppedInSteps = steps.isStopped();
    const int before = int(m_run->rows.size());
    const int otherRows = m_run->otherRows;
    CombinationTable::OutcomeWriter writer(issue, m_run->rows);
    const int left = writer.rowsLeft();
    // After a stop the run ends at once: what the steps did so far is
    // written when that is quick, else the list stays as it was. Either way
    // the stop is said before anything is written.
    const bool write = !stoppedInSteps || writer.rowWrites() <= kStopRowWrites;
    const QString t0 = m_log.text();
    if (stoppedInSteps) {
        m_log.append(stopEntry(write, write ? left : before));
        m_log.showNow();
        Seams::events().pumpNow();
    }
    bool written = false;
    if (write) {
        // A press from here on stops the write itself.
        m_state.UserStop = false;
        written = writeOutcome(writer).isDone();
        if (!written) {
            // Rolled back, then said: the list is as it was before the run.
            m_log.setText(t0 + kGap + stopEntry(false, before));
            m_log.showNow();
        }
    }
    letGo(m_run->rows);
    m_run.reset();
    emit betListChanged(otherRows + (written ? left : before));
    if (written && !stoppedInSteps)
        m_log.append(QStringLiteral("全部过滤缩水完成,余：") + toFullWidthDigits(left) + QStringLiteral(" 注"));
    Seams::events().pump();
    return written && !stoppedInSteps ? Outcome::done() : Outcome::stopped();
}

Outcome FilterRun::writeOutcome(CombinationTable::OutcomeWriter &writer)
{
    // A write still ending beside the window goes first; a stop meanwhile
    // ends the run with nothing written.
    if (!LongWrite::waitForEarlierWrites([this] { return bool(m_state.UserStop); }))
        return Outcome::stopped();
    // On a connection of its own: a stop drops what was written at once.
    LongWrite write;
    // A write of more than one slice shows its own progress; a short one
    // leaves the bar where the last step left it.
    const auto bar = [](qint64 rows) { return int(std::min<qint64>(rows, std::numeric_limits<int>::max())); };
    std::optional<BusyScope> busy;
    if (writer.rowWrites() > CombinationTable::kWriteSliceRows)
        busy.emplace(m_busy, bar(writer.rowWrites()));
    // A slice at a time, the rows written so far handed back with each.
    bool stopped = false;
    write.runSlices(
        [&writer](sqlite3 *handle) {
            const bool over = writer.writeSome(handle, CombinationTable::kWriteSliceRows);
            return std::pair<bool, qint64>(over, writer.rowsWritten());
        },
        [&](const std::pair<bool, qint64> &ran) {
            if (ran.first)
                return false;
            if (busy)
                m_busy.setValue(bar(ran.second));
            Seams::events().pump();
            stopped = m_state.UserStop;
            return !stopped;
        });
    // The write is given up as it goes out of scope.
    if (stopped)
        return Outcome::stopped();
    write.commit();
    if (busy)
        m_busy.setValue(m_busy.maximum());
    return Outcome::done();
}

// --- Tolerance ----------------------------------------------------------------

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
    withSession(issue, [&](Session &s) {
        int kept = 0;
        for (BetRow &r : s.rows) {
            if (r.removed || r.mark < 0)
                continue;
            // Every row is held only to the steps that judged it, so the
            // steps a stop skipped count against nobody.
            if (r.judged - r.mark <= tolerance) {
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
