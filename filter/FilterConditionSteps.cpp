// The counted condition steps: the skeleton every one of them follows, the
// walk over a step's rows, and the steps themselves.
#include "filter/FilterRunSession.h"

#include "conditions/ConditionTexts.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/SqliteStatement.h"
#include "store/AppState.h"
#include "store/Seams.h"

#include <QSqlQuery>

#include <cstdlib>

using TextHelpers::toFullWidthDigits;

namespace {

const QString &kGap = OperationLog::kGap;

QString noteText(const QString &stepName)
{
    return QStringLiteral("注意，本次过滤使用了[") + stepName + QStringLiteral("]这个过滤条件,[") + stepName +
           QStringLiteral("]的设置与历史开奖记录相关！") + kGap +
           QStringLiteral("在不同的期号中由于对应的历史记录不同,有可能得出不同的结果。这是正常情况。") + kGap +
           QStringLiteral("[下次不再提示！]");
}

}  // namespace

// --- The step skeleton ----------------------------------------------------------

int FilterRun::conditionStep(Session &s, const StepPlan &plan)
{
    // The log text before the step; the progress and result lines are each written as this text
    // plus one entry, so the result replaces the progress line instead of following it.
    const QString t0 = m_log.text();
    // A condition that is not in use skips the step and returns 0, leaving the rows and the log
    // untouched.
    if (!s.conditions.isInUse(plan.condition))
        return 0;
    // This runs before the candidate check, so a hook set here fires even when the issue has no
    // rows left; onCandidates below fires only when rows exist.
    if (plan.onInUse)
        plan.onInUse();
    const ValueBlock block = s.conditions.conditionBlock(plan.condition);
    const std::vector<BetRow *> rows = s.candidates();
    if (rows.empty())
        return 0;
    if (plan.onCandidates)
        plan.onCandidates();

    // The busy bar spans the rows, and walkRows advances it by one per row judged.
    BusyScope busy(m_busy, int(rows.size()));
    // The inputs are built once before the walk, so the history queries behind them run once per
    // step and not once per row.
    const StepInputs inputs = prepareInputs(s, plan);
    m_log.setText(t0 + kGap + plan.label + QStringLiteral("过滤正在进行中．．．"));

    // Marking::Count raises each row's judged counter and, on a pass, its mark. A plan's judge
    // replaces the default test, under which a row passes only when it is in the game and the
    // block allows its computed value.
    const int passed = walkRows(rows, Marking::Count, [&](const BetRow &r) {
        return plan.judge ? plan.judge(r) : r.inGame && block.allows(plan.value(inputs, r.numbers()));
    });

    // After a stop the progress line stays, and the partial count is returned without a result
    // entry.
    if (!m_state.UserStop)
        m_log.setText(t0 + kGap + (plan.finalLabel ? plan.finalLabel() : plan.label) + QStringLiteral("过滤后余：") +
                      toFullWidthDigits(passed) + QStringLiteral(" 注"));
    return passed;
}

// Fills only the StepInputs member that the plan's preparation needs. Any preparation without its
// own case is read as a class mask.
StepInputs FilterRun::prepareInputs(const Session &s, const StepPlan &plan) const
{
    StepInputs in;
    switch (plan.preparation) {
    case StepPreparation::None:
        break;
    case StepPreparation::PreviousDraw: {
        // No earlier draw: an empty previous draw, which every row shares nothing with.
        const std::vector<DrawNumbers> draws = drawsBefore(s.issue, 1);
        // Only the newest draw below the issue is used, because drawsBefore returns draws newest
        // first.
        in.previousDraw = draws.empty() ? 0 : DrawIndicators::numberMask(draws.front());
        break;
    }
    case StepPreparation::Window5:
    case StepPreparation::Window10:
        // The hit counts come from the 5 or 10 draws directly below the issue.
        in.hits = HistoryIndicatorPass(noProgress(), db())
                      .hitCountsBefore(s.issue, plan.preparation == StepPreparation::Window5 ? 5 : 10);
        break;
    case StepPreparation::TailClasses:
    case StepPreparation::HeadClasses:
        in.classes = FilterSteps::formClasses(s.conditions, plan.preparation);
        break;
    case StepPreparation::Column:
        // plan.column is set only by classStep, which is also the only place that selects this
        // preparation.
        in.classMask = FilterSteps::columnMask(s.conditions, plan.column);
        break;
    default:
        in.classMask = FilterSteps::classMaskOf(s.conditions, plan.preparation);
        break;
    }
    return in;
}

// Collects up to count draws below the issue, newest first, because the reader never stops early.
std::vector<DrawNumbers> FilterRun::drawsBefore(qint32 issue, qint64 count) const
{
    std::vector<DrawNumbers> draws;
    readDrawsBefore(issue, count, [&draws](const DrawNumbers &d) {
        draws.push_back(d);
        return true;
    });
    return draws;
}

// Passes the draws below the issue to take, newest first, until count rows are read or take
// returns false. GuoLu_LiShiShuJu uses the false return to stop once its window is complete.
void FilterRun::readDrawsBefore(qint32 issue, qint64 count, const std::function<bool(const DrawNumbers &)> &take) const
{
    // A count below 1 runs no query and hands nothing to take.
    if (count < 1)
        return;
    // The window ends below the issue; no stand-in issue bounds it when nothing lies there.
    SqliteStatement st(db(), QStringLiteral(
        "SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT ?"));
    st.bindInt(1, issue);
    st.bindInt(2, count);
    while (st.step()) {
        DrawNumbers d{};
        for (int i = 0; i < 5; ++i)
            d[size_t(i)] = int(st.columnInt(i));  // a Null reads as 0
        if (!take(d))
            break;
    }
}

void FilterRun::showNoteOnce(int note, const QString &stepName)
{
    // Each note slot is shown at most once while its flag stays set, whatever step asks for it.
    // The flag is set only after the message returns.
    if (m_noteShown[size_t(note)])
        return;
    Seams::prompter().message(noteText(stepName), PromptIcon::None, PromptButtons::Ok);
    m_noteShown[size_t(note)] = true;
}

int FilterRun::valueStep(qint32 issue, const char *method)
{
    // The step's condition, label, preparation and value function come from the table entry named
    // by the method.
    const ValueStep &def = FilterSteps::valueStep(method);
    return withSession(issue, [&](Session &s) {
        StepPlan plan;
        plan.condition = def.condition;
        plan.label = QString::fromUtf16(def.label);
        plan.preparation = def.preparation;
        plan.value = def.value;
        // The label without its first and last characters; for example, "[X]" of size 3 gives
        // mid(1, 1), which is "X".
        const QString name = plan.label.mid(1, plan.label.size() - 2);
        switch (def.preparation) {
        case StepPreparation::PreviousDraw: {
            // Condition 7 uses note slot 0, and every other previous-draw step shares slot 1.
            const int note = def.condition == 7 ? 0 : 1;
            // The previous-draw notice appears only when candidates exist, whereas the window
            // notices below are attached to onInUse and so also appear when the issue has no rows.
            plan.onCandidates = [this, note, name] { showNoteOnce(note, name); };
            break;
        }
        case StepPreparation::Window5:
        case StepPreparation::Window10: {
            const int note = def.preparation == StepPreparation::Window5 ? 2 : 3;
            plan.onInUse = [this, note, name] { showNoteOnce(note, name); };
            break;
        }
        default:
            break;
        }
        return conditionStep(s, plan);
    });
}

// Counts each row's numbers inside the class mask of the given column and tests that count against
// the condition's block.
int FilterRun::classStep(qint32 issue, int condition, const QString &column, const QString &name)
{
    return withSession(issue, [&](Session &s) {
        StepPlan plan;
        plan.condition = condition;
        // The brackets match the table labels, which valueStep strips back off for its notes.
        plan.label = QLatin1Char('[') + name + QLatin1Char(']');
        plan.preparation = StepPreparation::Column;
        plan.column = column;
        plan.value = FilterSteps::countInClass;
        return conditionStep(s, plan);
    });
}

// --- The steps ----------------------------------------------------------------

int FilterRun::GuoLu_HeZhi(qint32 issue) { return valueStep(issue, "GuoLu_HeZhi"); }
int FilterRun::GuoLu_TouShuHeZhi(qint32 issue) { return valueStep(issue, "GuoLu_TouShuHeZhi"); }
int FilterRun::GuoLu_WeiShuHeZhi(qint32 issue) { return valueStep(issue, "GuoLu_WeiShuHeZhi"); }
int FilterRun::GuoLu_JiShuHeZhi(qint32 issue) { return valueStep(issue, "GuoLu_JiShuHeZhi"); }
int FilterRun::GuoLu_OuShuHeZhi(qint32 issue) { return valueStep(issue, "GuoLu_OuShuHeZhi"); }
int FilterRun::GuoLu_JiShuGeShu(qint32 issue) { return valueStep(issue, "GuoLu_JiShuGeShu"); }
int FilterRun::GuoLu_OuShuGeShu(qint32 issue) { return valueStep(issue, "GuoLu_OuShuGeShu"); }
int FilterRun::GuoLu_DaShuGeShu(qint32 issue) { return valueStep(issue, "GuoLu_DaShuGeShu"); }
int FilterRun::GuoLu_XiaoShuGeShu(qint32 issue) { return valueStep(issue, "GuoLu_XiaoShuGeShu"); }
int FilterRun::GuoLu_GaoWeiMaGeShu(qint32 issue) { return valueStep(issue, "GuoLu_GaoWeiMaGeShu"); }
int FilterRun::GuoLu_DiWeiMaGeShu(qint32 issue) { return valueStep(issue, "GuoLu_DiWeiMaGeShu"); }
int FilterRun::GuoLu_WenDu5(qint32 issue) { return valueStep(issue, "GuoLu_WenDu5"); }
int FilterRun::GuoLu_WenDu10(qint32 issue) { return valueStep(issue, "GuoLu_WenDu10"); }
int FilterRun::GuoLu_KuaDu(qint32 issue) { return valueStep(issue, "GuoLu_KuaDu"); }
int FilterRun::GuoLu_JianJuMax(qint32 issue) { return valueStep(issue, "GuoLu_JianJuMax"); }
int FilterRun::GuoLu_LianHao(qint32 issue) { return valueStep(issue, "GuoLu_LianHao"); }
int FilterRun::GuoLu_AC(qint32 issue) { return valueStep(issue, "GuoLu_AC"); }
int FilterRun::GuoLu_CongDie(qint32 issue) { return valueStep(issue, "GuoLu_CongDie"); }
int FilterRun::GuoLu_XieWeiMa(qint32 issue) { return valueStep(issue, "GuoLu_XieWeiMa"); }
int FilterRun::GuoLu_WeiShuXingShi(qint32 issue) { return valueStep(issue, "GuoLu_WeiShuXingShi"); }
int FilterRun::GuoLu_TouShuXingShi(qint32 issue) { return valueStep(issue, "GuoLu_TouShuXingShi"); }

// The zone's column serves as both the class column and the name shown in the log.
int FilterRun::GuoLu_QuJian(qint32 issue, int zone)
{
    // After a stop the rest of the zone loop returns here.
    if (m_state.UserStop || zone < 1 || zone > IdMap::kZones)
        return 0;
    const QString column = IdMap::zoneColumn(zone);
    return classStep(issue, IdMap::zoneCondition(zone), column, column);
}

int FilterRun::GuoLu_ZDY(qint32 issue, int group)
{
    if (m_state.UserStop || group < 1 || group > IdMap::kCustomGroups)
        return 0;
    // The alias table is read at most once per session, on the first custom group that needs it.
    return withSession(issue, [&](Session &s) {
        // The group's display name, as stored when the run started.
        if (s.groupNames.empty()) {
            QSqlQuery q = Sql::exec(db(), QStringLiteral("SELECT 序号, 别名 FROM 自定义别名"));
            while (q.next())
                s.groupNames[q.value(0).toInt()] = q.value(1).toString();
        }
        const auto it = s.groupNames.find(group);
        // A group without an alias is logged with an empty name, as "[]".
        const QString name = it == s.groupNames.end() ? QString() : it->second;
        return classStep(issue, IdMap::customGroupCondition(group), IdMap::customGroupColumn(group), name);
    });
}

// --- Odd/even patterns ------------------------------------------------------------

namespace {
// These are indexed by pattern index; entry 0 belongs to the pattern taken from the previous draw.
const char16_t *const kPatternLabels[] = {u"排除掉上期单双组合：", u"排除掉单双组合1：", u"排除掉单双组合2：",
                                          u"排除掉单双组合3：",    u"排除掉单双组合4：", u"排除掉单双组合5："};

// Maps any integer to 0 or 1, negative ones included; for example, -3 % 2 is -1, (-1 + 2) % 2 is
// 1.
int parity(qint32 n) { return int(((n % 2) + 2) % 2); }

QString patternText(const std::array<int, 5> &p) { return ConditionTexts::danShuangText({p.begin(), p.end()}); }
}  // namespace

// Pattern 0 comes from the session once refreshPatternZero has set it; otherwise slots 1 to 5 of
// the pattern's row block give positions 0 to 4.
std::array<int, 5> FilterRun::pattern(const Session &s, int index) const
{
    if (index == 0 && s.patternZero)
        return *s.patternZero;
    const ValueBlock block = s.conditions.block(IdMap::patternRow(index));
    std::array<int, 5> p{};
    for (int j = 1; j <= 5; ++j)
        p[size_t(j - 1)] = block.slot(j);
    return p;
}

void FilterRun::refreshPatternZero(Session &s)
{
    // Without an earlier draw the stored pattern 0 stays as it is.
    const std::vector<DrawNumbers> draws = drawsBefore(s.issue, 1);
    if (draws.empty())
        return;
    // For example, a previous draw 3, 8, 5, 10, 11 gives the pattern 1, 0, 1, 0, 1.
    std::array<int, 5> p{};
    for (int j = 0; j < 5; ++j)
        p[size_t(j)] = parity(draws.front()[size_t(j)]);
    ConditionStore conditions = store();
    // The five writes are committed together, so the stored pattern never ends up half updated.
    Transaction tx(db());
    for (int j = 0; j < 5; ++j)
        conditions.writeValue(IdMap::patternRow(0).first + j, p[size_t(j)]);
    tx.commit();
    // The cached copy lets pattern(s, 0) return the new values without reading the store again.
    s.patternZero = p;
}

int FilterRun::GuoLu_DanShuangZuHe(qint32 issue, int index)
{
    // After a stop the rest of the pattern loop returns here.
    if (m_state.UserStop || index < 0 || index >= IdMap::kPatternRows)
        return 0;
    return withSession(issue, [&](Session &s) {
        // Pattern 0 follows the draw before the issue, whether or not it is in use.
        if (index == 0)
            refreshPatternZero(s);
        const std::array<int, 5> p = pattern(s, index);
        const QString label = QLatin1Char('[') + QString::fromUtf16(kPatternLabels[index]) + QLatin1Char(']');
        // The hooks below capture label and p by reference; this holds only because conditionStep
        // runs and returns inside this lambda.
        StepPlan plan;
        plan.condition = IdMap::patternCondition(index);
        plan.label = label;
        // Shown when the issue has no candidates; the start entry replaces it otherwise.
        plan.onInUse = [this, &label, &p] { m_log.append(label + QLatin1Char(' ') + patternText(p)); };
        // A row fails when its parity equals the pattern at every position ("*" matches both).
        plan.judge = [&p](const BetRow &r) {
            // A wildcard position (2) sets have to 2 and adds nothing. For example, pattern
            // 1,0,2,1,1 against a row with parities 1,0,0,1,1 gives 0 differences, so the row
            // fails.
            int differences = 0;
            for (int j = 0; j < 5; ++j) {
                const int want = p[size_t(j)];
                const int have = want == 2 ? 2 : int(r.oddAt(j));
                differences += std::abs(want - have);
            }
            return differences >= 1;
        };
        plan.finalLabel = [&label, &p] { return label + patternText(p) + kGap; };
        return conditionStep(s, plan);
    });
}

// --- The walk over a step's rows ------------------------------------------------------

int FilterRun::walkRows(const std::vector<BetRow *> &rows, Marking marking,
                        const std::function<bool(const BetRow &)> &passes)
{
    // A counted step with a tolerance leaves a failing row its mark and its old number.
    const bool removeFailures = marking == Marking::Once || m_state.GuoLuRongCuo <= 0;
    // Rows that fail while keeping their mark also keep their old seq; only passing rows are
    // renumbered, from 1 in walk order.
    int passed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        BetRow &r = *rows[i];
        if (marking == Marking::Count)
            ++r.judged;
        if (passes(r)) {
            // Count adds one pass to the row's tally, while Once sets the mark to 1 whatever it
            // held before.
            r.mark = marking == Marking::Count ? qint16(r.mark + 1) : qint16(1);
            r.seq = ++passed;
            r.dirty = true;
        } else if (removeFailures) {
            r.mark = -1;
            r.removed = true;
        }
        // Events are pumped after every row so a stop can set UserStop. The check follows the
        // row's update, so the row in progress is always judged in full.
        Seams::events().pump();
        m_busy.setValue(int(i + 1));
        if (m_state.UserStop)
            break;
    }
    return passed;
}
