// The steps after the tolerance: the positions, the history match and the wheel.
#include "filter/FilterRunSession.h"

#include "filter/HistoryMatch.h"
#include "filter/Wheel.h"
#include "store/AppState.h"
#include "store/Seams.h"

using TextHelpers::toFullWidthDigits;

namespace {
const QString &kGap = OperationLog::kGap;
}  // namespace

// --- Positions ----------------------------------------------------------------------
int FilterRun::GuoLu_DingWei(qint32 issue)
{
    return withSession(issue, [&](Session &s) {
        // errors[p][n]: number n is not allowed at position p (only positions in use).
        std::array<std::array<int, 12>, 5> errors{};
        int used = 0;
        for (int p = 1; p <= 5; ++p) {
            // Positions 1 to 5 are switched on by conditions 30 to 34.
            if (!s.conditions.isInUse(29 + p))
                continue;
            ++used;
            const QString column = QStringLiteral("第") + QString::number(p) + QStringLiteral("位");
            for (int n = 1; n <= 11; ++n)
                errors[size_t(p - 1)][size_t(n)] = s.conditions.numberProperty(n, column) ? 0 : 1;
            errors[size_t(p - 1)][0] = 1;  // a number outside the game is never allowed
        }
        const QString t0 = m_log.text();
        // A tolerance below 0 from a foreign condition file counts as 0.
        const int tolerance = std::max(0, s.conditions.value(IdMap::kPositionalToleranceId));
        // With no position in use, the step returns 0 and writes no log entry.
        if (used == 0)
            return 0;
        const QString label = QStringLiteral("[号码定位,容错值=") + QString::number(tolerance) + QLatin1Char(']');
        // A row has at most `used` wrong positions, so a tolerance of `used` or more would pass
        // every row; for example, used 2 and tolerance 2.
        if (tolerance >= used) {
            m_log.setText(t0 + kGap + label + QStringLiteral(" <容错值太大无法过滤掉号码.>"));
            return 0;
        }
        const std::vector<BetRow *> rows = s.candidates();
        if (rows.empty())
            return 0;
        BusyScope busy(m_busy, int(rows.size()));
        m_log.setText(t0 + kGap + QStringLiteral("[号码定位]过滤正在进行中．．．"));
        // Marking::Once removes every row with more wrong positions than the tolerance, whatever
        // the counted-step tolerance is.
        const int passed = walkRows(rows, Marking::Once, [&errors, tolerance](const BetRow &r) {
            int wrong = 0;
            for (int p = 0; p < 5; ++p)
                wrong += errors[size_t(p)][r.balls[size_t(p)]];
            return wrong <= tolerance;
        });
        if (!m_state.UserStop)
            m_log.setText(t0 + kGap + label + QStringLiteral("过滤后余：") + toFullWidthDigits(passed) +
                          QStringLiteral(" 注"));
        return passed;
    });
}

// --- History match ---------------------------------------------------------------------

int FilterRun::GuoLu_LiShiShuJu(qint32 issue)
{
    return withSession(issue, [&](Session &s) {
        const QString t0 = m_log.text();
        const HistoryMatchSettings settings = s.conditions.historyMatch();
        // Only a stored value of exactly 1 turns the step on.
        if (settings.inUse != 1)
            return 0;
        // The bar has no range while the window is read and gets the row count later.
        BusyScope busy(m_busy, 0);
        // A window below 1 holds no draw; the whole history when it is larger.
        DrawSubsets window;
        readDrawsBefore(s.issue, settings.window, [&window](const DrawNumbers &d) {
            window.addDraw(d);
            // Reading stops as soon as the window reports it is complete.
            return !window.complete();
        });
        const std::vector<BetRow *> rows = s.candidates();
        const QString finalPrefix = QStringLiteral("[历史数据过滤]过滤后余：");
        // An empty window returns the full row count, and no row is judged or marked.
        if (window.empty()) {
            // No draw to compare with: the rows stay as they are.
            m_log.setText(t0 + kGap + finalPrefix + toFullWidthDigits(qint64(rows.size())) + QStringLiteral(" 注"));
            m_log.moveCaretToEnd();
            return int(rows.size());
        }
        m_log.setText(t0 + kGap + QStringLiteral("[历史数据过滤]过滤正进行中．．．"));
        m_log.moveCaretToEnd();
        BusyScope pass(m_busy, int(rows.size()));
        // A row survives only when no draw in the window matches it at the stored threshold.
        const int passed = walkRows(rows, Marking::Once, [&window, &settings](const BetRow &r) {
            return !window.matches(r.numbers(), settings.threshold);
        });
        if (!m_state.UserStop)
            m_log.setText(t0 + kGap + finalPrefix + toFullWidthDigits(passed) + QStringLiteral(" 注"));
        m_log.moveCaretToEnd();
        return passed;
    });
}

// --- Wheel ---------------------------------------------------------------------------

int FilterRun::runShuoSui(int type, qint32 issue)
{
    return withSession(issue, [&](Session &s) {
        const QString t0 = m_log.text();
        // 保六型, 保七型 and types from elsewhere reduce nothing and log as 保五型.
        const int k = type == 3 || type == 4 ? type : 5;
        const QString caption = k == 3 ? QStringLiteral("保三型") : k == 4 ? QStringLiteral("保四型") : QStringLiteral("保五型");
        const QString finalPrefix = QLatin1Char('[') + caption + QStringLiteral("]缩水后余：");

        // In 序号 order: the run's preparation set every score to 0.
        const std::vector<BetRow *> rows = s.candidates();
        // With k 5, all rows are logged as remaining but 0 is returned. With no rows, the entry
        // shows 0.
        if (k == 5 || rows.empty()) {
            m_log.setText(t0 + kGap + finalPrefix + toFullWidthDigits(k == 5 ? qint64(rows.size()) : 0) +
                          QStringLiteral(" 注"));
            return 0;
        }

        BusyScope busy(m_busy, int(rows.size()));
        m_log.setText(t0 + kGap + QLatin1Char('[') + caption + QStringLiteral("]缩水正在进行中．．．"));
        std::vector<DrawNumbers> numbers;
        numbers.reserve(rows.size());
        for (const BetRow *r : rows)
            numbers.push_back(r->numbers());
        int keptSoFar = 0;
        // The callback reports the kept count to the bar, and its return value asks greedyCover to
        // stop when the user has pressed stop.
        const Wheel::Outcome outcome = Wheel::greedyCover(numbers, k, [this](int kept) {
            m_busy.setValue(kept);
            Seams::events().pump();
            return m_state.UserStop;
        });
        for (size_t i = 0; i < rows.size(); ++i) {
            // A removed row gets wheel -1 and is dropped; rows with any other decision are left as
            // they were.
            if (outcome.decisions[i] == Wheel::Removed) {
                rows[i]->wheel = -1;
                rows[i]->removed = true;
            }
        }
        // Kept rows get wheel k and new seq numbers in the order greedyCover kept them, so
        // keptSoFar ends as their count.
        for (int index : outcome.keptOrder) {
            BetRow &r = *rows[size_t(index)];
            r.wheel = qint16(k);
            r.seq = ++keptSoFar;
            r.dirty = true;
        }
        // The bar is filled even after a stop, because the callback only ever sets it to the kept
        // count.
        m_busy.setValue(m_busy.maximum());
        // After a stop the undecided rows stay; the run's last entry counts them.
        if (!m_state.UserStop)
            m_log.setText(t0 + kGap + finalPrefix + toFullWidthDigits(keptSoFar) + QStringLiteral(" 注"));
        return keptSoFar;
    });
}
