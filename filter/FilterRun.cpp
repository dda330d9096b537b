#include "filter/FilterRun.h"

#include "conditions/ConditionTexts.h"
#include "filter/HistoryMatch.h"
#include "filter/Wheel.h"
#include "indicators/HistoryIndicatorPass.h"
#include "indicators/SqliteStatement.h"
#include "store/AppState.h"
#include "store/MainServices.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>
#include <map>

using TextHelpers::toFullWidthDigits;

namespace {

const QString &kGap = OperationLog::kGap;

// Conditions that count for the tolerance: every one with a step that adds a
// pass, so not the positions, the forms without a step, nor the optimisation switch.
bool isCountedCondition(int condition)
{
    return !(condition >= 30 && condition <= 36) && !(condition >= 38 && condition <= 41) && condition != 45;
}

QString noteText(const QString &stepName)
{
    return QStringLiteral("注意，本次过滤使用了[") + stepName + QStringLiteral("]这个过滤条件,[") + stepName +
           QStringLiteral("]的设置与历史开奖记录相关！") + kGap +
           QStringLiteral("在不同的期号中由于对应的历史记录不同,有可能得出不同的结果。这是正常情况。") + kGap +
           QStringLiteral("[下次不再提示！]");
}

}  // namespace

// The rows one step or one run works on, and the condition set it applies.
struct FilterRun::Session {
    qint32 issue = 0;
    ConditionSnapshot conditions;
    // Every row read for the issue (all, or the candidates only); removed
    // rows stay here until written back.
    bool candidatesOnly = false;
    std::vector<BetRow> rows;
    // True inside a run: passes are counted per row for the tolerance.
    bool inRun = false;
    // Pattern 0 as refreshed from the draw before the issue in this run.
    std::optional<std::array<int, 5>> patternZero;
    // Display names of the custom groups, read once per run when first needed.
    std::map<int, QString> groupNames;

    // The rows still in the race, in 序号 and then ID order.
    std::vector<BetRow *> candidates()
    {
        // The rows keep their places; only the order of the pointers changes.
        std::vector<BetRow *> out;
        out.reserve(rows.size());
        for (BetRow &r : rows)
            if (!r.removed && r.mark >= 0)
                out.push_back(&r);
        const auto before = [](const BetRow *a, const BetRow *b) {
            return a->seq != b->seq ? a->seq < b->seq : a->id < b->id;
        };
        if (!std::is_sorted(out.begin(), out.end(), before))
            std::sort(out.begin(), out.end(), before);
        return out;
    }
    bool changed() const
    {
        for (const BetRow &r : rows)
            if (r.dirty || r.removed)
                return true;
        return false;
    }
};

// One condition step for the skeleton: its condition, its label, how it
// judges a row and the few places where a step adds something.
struct FilterRun::StepPlan {
    int condition = 0;
    QString label;
    StepPreparation preparation = StepPreparation::None;
    StepValue value = nullptr;
    QString column;  // for StepPreparation::Column
    // When set, judges a row instead of value + block.
    std::function<bool(const BetRow &)> judge;
    // Right after the in-use test, and once the issue is known to have candidates.
    std::function<void()> onInUse;
    std::function<void()> onCandidates;
    // The label of the final entry, when it differs from the start entry's.
    std::function<QString()> finalLabel;
};

FilterRun::FilterRun(AppState &state, MainServices &services, OperationLog &log, Progress &busy)
    : m_state(state), m_services(services), m_log(log), m_busy(busy)
{
}

ConditionStore FilterRun::store() const { return ConditionStore(m_state, m_services, db()); }

FilterRun::~FilterRun() = default;

void FilterRun::cmm_stop_setUserStop() { m_state.UserStop = true; }

void FilterRun::showError(const QString &text) { Seams::prompter().message(text); }

// --- Expansion --------------------------------------------------------------

namespace {
struct Picks {
    std::vector<int> picked;  // ascending
    std::array<int, 12> bank{};
    int banks = 0;
    qint64 total() const { return ConditionStore::comboTotal(int(picked.size()) - banks, banks); }
};

Picks readPicks(const ConditionStore &store)
{
    // Only the numbers of this game count, bank numbers included.
    const ValueBlock block = store.valueBlock(1, IdMap::kGameNumbers);
    Picks p;
    for (int n = 1; n <= IdMap::kGameNumbers; ++n) {
        const int v = block.slot(n);
        if (v > 0)
            p.picked.push_back(n);
        if (v == ConditionStore::kDanMa) {
            p.bank[size_t(n)] = 1;
            ++p.banks;
        }
    }
    return p;
}
}  // namespace

bool FilterRun::checkChoseNumber(bool showMessage)
{
    store().showChoseNumberTip();
    const bool ok = readPicks(store()).total() > 0;
    if (!ok) {
        if (showMessage)
            Seams::prompter().message(QStringLiteral("号码还没有选取,或者已选的号码个数太少!请先选取号码！"),
                                      PromptIcon::Information, PromptButtons::Ok);
        m_services.selectTopTab(2);
        m_services.selectConditionTab(1);
    }
    return ok;
}

int FilterRun::initChoseNumber(qint32 issue)
{
    if (issue < 1)
        return 0;
    OperationGuard guard(m_services.operations(), QStringLiteral("initChoseNumber"), true);
    // A stop pressed during an earlier operation does not end this one.
    m_state.UserStop = false;
    if (!checkChoseNumber(true))
        return 0;
    m_services.setUserSwitchEnabled(false);

    int count = 0;
    try {
        const Picks picks = readPicks(store());
        // The rows of other issues go first, so the new IDs follow the
        // largest ID of this issue's rows (1 up on a table holding no other).
        const qint64 lastId = CombinationTable::maxId(db(), issue);
        count = CombinationTable::countIssue(db(), issue);
        bool replace = false;
        if (count > 0) {
            const PromptAnswer a = Seams::prompter().message(
                QStringLiteral("该期数已有记录存在日志表中!要删除它吗？\r\n按'是',删除它;按'否'保留它!"),
                PromptIcon::Information, PromptButtons::YesNo, QStringLiteral("信息提示"));
            if (a == PromptAnswer::Yes) {
                Seams::events().pump();
                replace = true;
                count = 0;
            }
        }

        std::vector<BetRow> rows;
        rows.reserve(size_t(picks.total()));
        {
            BusyScope busy(m_busy, int(picks.total()));
            const std::vector<int> &p = picks.picked;
            const size_t n = p.size();
            qint64 id = lastId;
            qint32 seq = 1;
            bool stop = false;
            for (size_t a = 0; a < n && !stop; ++a)
                for (size_t b = a + 1; b < n && !stop; ++b)
                    for (size_t c = b + 1; c < n && !stop; ++c)
                        for (size_t d = c + 1; d < n && !stop; ++d)
                            for (size_t e = d + 1; e < n && !stop; ++e) {
                                const auto &bank = picks.bank;
                                if (bank[size_t(p[a])] + bank[size_t(p[b])] + bank[size_t(p[c])] + bank[size_t(p[d])] +
                                        bank[size_t(p[e])] >=
                                    picks.banks) {
                                    Seams::events().pump();
                                    BetRow r;
                                    r.id = ++id;
                                    r.seq = seq++;
                                    r.setStored({p[a], p[b], p[c], p[d], p[e]});
                                    rows.push_back(r);
                                    ++count;
                                }
                                m_busy.setValue(count);
                                stop = m_state.UserStop;
                            }
            // All rows in one transaction: a row that cannot be stored leaves
            // the table as it was.
            Transaction tx(db());
            CombinationTable::deleteOtherIssues(db(), issue);
            if (replace)
                CombinationTable::deleteIssue(db(), issue);
            CombinationTable::insertRows(db(), issue, rows);
            tx.commit();
        }
        if (!m_state.UserStop) {
            const QString text = toFullWidthDigits(QStringLiteral("初始化选号完成!共 ") + QString::number(count) +
                                                   QStringLiteral(" 注！"));
            Seams::prompter().message(text, PromptIcon::Information, PromptButtons::Ok);
            m_services.refreshGrid_RZ();
            m_log.addChaoZuoTip(OperationLog::kCrLf + text, false);
        }
    } catch (const AppError &e) {
        m_busy.reset();
        showError(e.text());
        count = 0;
    }
    m_state.UserStop = false;
    m_services.setUserSwitchEnabled(true);
    return count;
}

// --- Sessions -----------------------------------------------------------------

FilterRun::Session FilterRun::openSession(qint32 issue, bool allRows) const
{
    Session s;
    s.issue = issue;
    s.conditions = store().snapshot();
    s.candidatesOnly = !allRows;
    s.rows = CombinationTable::readIssue(db(), issue, s.candidatesOnly);
    return s;
}

int FilterRun::withSession(qint32 issue, bool allRows, const std::function<int(Session &)> &work)
{
    if (m_run && m_run->issue == issue)
        return work(*m_run);
    Session s = openSession(issue, allRows);
    const int result = work(s);
    if (s.changed())
        CombinationTable::writeBack(db(), issue, s.rows, s.candidatesOnly);
    return result;
}

// --- The run ------------------------------------------------------------------

bool FilterRun::prepareRiZhi(qint32 issue)
{
    return withSession(issue, true, [&](Session &s) {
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
            for (BetRow &r : s.rows) {
                r.mark = 0;
                r.wheel = 0;
                r.chosen = 0;
                r.score = 0;
                r.judged = 0;
                r.dirty = true;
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
        m_run = std::make_unique<Session>(openSession(issue, true));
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
    CombinationTable::writeBack(db(), issue, m_run->rows, m_run->candidatesOnly);
    m_run.reset();
    const int left = CombinationTable::countIssue(db(), issue);
    m_services.refreshGrid_RZ();
    m_log.append((m_state.UserStop ? QStringLiteral("用户中止,当前记录余：") : QStringLiteral("全部过滤缩水完成,余：")) +
                 toFullWidthDigits(left) + QStringLiteral(" 注"));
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
    withSession(issue, false, [&](Session &s) {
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

// --- The step skeleton ----------------------------------------------------------

int FilterRun::conditionStep(Session &s, const StepPlan &plan)
{
    const QString t0 = m_log.text();
    if (!s.conditions.isInUse(plan.condition))
        return 0;
    if (plan.onInUse)
        plan.onInUse();
    const ValueBlock block = s.conditions.conditionBlock(plan.condition);
    const std::vector<BetRow *> rows = s.candidates();
    if (rows.empty())
        return 0;
    if (plan.onCandidates)
        plan.onCandidates();

    BusyScope busy(m_busy, int(rows.size()));
    const StepInputs inputs = prepareInputs(s, plan);
    m_log.setText(t0 + kGap + plan.label + QStringLiteral("过滤正在进行中．．．"));

    const int passed = walkRows(rows, Marking::Count, [&](const BetRow &r) {
        return plan.judge ? plan.judge(r) : r.inGame && block.allows(plan.value(inputs, r.numbers));
    });

    if (!m_state.UserStop)
        m_log.setText(t0 + kGap + (plan.finalLabel ? plan.finalLabel() : plan.label) + QStringLiteral("过滤后余：") +
                      toFullWidthDigits(passed) + QStringLiteral(" 注"));
    return passed;
}

StepInputs FilterRun::prepareInputs(const Session &s, const StepPlan &plan) const
{
    StepInputs in;
    switch (plan.preparation) {
    case StepPreparation::None:
        break;
    case StepPreparation::PreviousDraw: {
        // No earlier draw: an empty previous draw, which every row shares nothing with.
        const std::vector<DrawNumbers> draws = drawsBefore(s.issue, 1);
        in.previousDraw = draws.empty() ? 0 : DrawIndicators::numberMask(draws.front());
        break;
    }
    case StepPreparation::Window5:
    case StepPreparation::Window10:
        in.hits = HistoryIndicatorPass(m_services, db())
                      .hitCountsBefore(s.issue, plan.preparation == StepPreparation::Window5 ? 5 : 10);
        break;
    case StepPreparation::TailClasses:
    case StepPreparation::HeadClasses:
        in.classes = FilterSteps::formClasses(s.conditions, plan.preparation);
        break;
    case StepPreparation::Column:
        in.classMask = FilterSteps::columnMask(s.conditions, plan.column);
        break;
    default:
        in.classMask = FilterSteps::classMaskOf(s.conditions, plan.preparation);
        break;
    }
    return in;
}

std::vector<DrawNumbers> FilterRun::drawsBefore(qint32 issue, qint64 count) const
{
    std::vector<DrawNumbers> draws;
    readDrawsBefore(issue, count, [&draws](const DrawNumbers &d) {
        draws.push_back(d);
        return true;
    });
    return draws;
}

void FilterRun::readDrawsBefore(qint32 issue, qint64 count, const std::function<bool(const DrawNumbers &)> &take) const
{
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
            d[size_t(i)] = st.columnIsNull(i) ? 0 : int(st.columnInt(i));
        if (!take(d))
            break;
    }
}

void FilterRun::showNoteOnce(int note, const QString &stepName)
{
    if (m_noteShown[size_t(note)])
        return;
    Seams::prompter().message(noteText(stepName), PromptIcon::None, PromptButtons::Ok);
    m_noteShown[size_t(note)] = true;
}

int FilterRun::valueStep(qint32 issue, const char *method)
{
    const ValueStep &def = FilterSteps::valueStep(method);
    return withSession(issue, false, [&](Session &s) {
        StepPlan plan;
        plan.condition = def.condition;
        plan.label = QString::fromUtf16(def.label);
        plan.preparation = def.preparation;
        plan.value = def.value;
        const QString name = plan.label.mid(1, plan.label.size() - 2);
        switch (def.preparation) {
        case StepPreparation::PreviousDraw: {
            const int note = def.condition == 7 ? 0 : 1;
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

int FilterRun::classStep(qint32 issue, int condition, const QString &column, const QString &name)
{
    return withSession(issue, false, [&](Session &s) {
        StepPlan plan;
        plan.condition = condition;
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
    return withSession(issue, false, [&](Session &s) {
        // The group's display name, as stored when the run started.
        if (s.groupNames.empty()) {
            QSqlQuery q = Sql::exec(db(), QStringLiteral("SELECT 序号, 别名 FROM 自定义别名"));
            while (q.next())
                s.groupNames[q.value(0).toInt()] = q.value(1).toString();
        }
        const auto it = s.groupNames.find(group);
        const QString name = it == s.groupNames.end() ? QString() : it->second;
        return classStep(issue, IdMap::customGroupCondition(group), IdMap::customGroupColumn(group), name);
    });
}

// --- Odd/even patterns ------------------------------------------------------------

namespace {
const char16_t *const kPatternLabels[] = {u"排除掉上期单双组合：", u"排除掉单双组合1：", u"排除掉单双组合2：",
                                          u"排除掉单双组合3：",    u"排除掉单双组合4：", u"排除掉单双组合5："};

int parity(qint32 n) { return int(((n % 2) + 2) % 2); }

QString patternText(const std::array<int, 5> &p) { return ConditionTexts::danShuangText({p.begin(), p.end()}); }
}  // namespace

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
    std::array<int, 5> p{};
    for (int j = 0; j < 5; ++j)
        p[size_t(j)] = parity(draws.front()[size_t(j)]);
    ConditionStore conditions = store();
    Transaction tx(db());
    for (int j = 0; j < 5; ++j)
        conditions.writeValue(IdMap::patternRow(0).first + j, p[size_t(j)]);
    tx.commit();
    s.patternZero = p;
}

int FilterRun::GuoLu_DanShuangZuHe(qint32 issue, int index)
{
    // After a stop the rest of the pattern loop returns here.
    if (m_state.UserStop || index < 0 || index >= IdMap::kPatternRows)
        return 0;
    return withSession(issue, false, [&](Session &s) {
        // Pattern 0 follows the draw before the issue, whether or not it is in use.
        if (index == 0)
            refreshPatternZero(s);
        const std::array<int, 5> p = pattern(s, index);
        const QString label = QLatin1Char('[') + QString::fromUtf16(kPatternLabels[index]) + QLatin1Char(']');
        StepPlan plan;
        plan.condition = IdMap::patternCondition(index);
        plan.label = label;
        // Shown when the issue has no candidates; the start entry replaces it otherwise.
        plan.onInUse = [this, &label, &p] { m_log.append(label + QLatin1Char(' ') + patternText(p)); };
        // A row fails when its parity equals the pattern at every position ("*" matches both).
        plan.judge = [&p](const BetRow &r) {
            int differences = 0;
            for (int j = 0; j < 5; ++j) {
                const int want = p[size_t(j)];
                const int have = want == 2 ? 2 : parity(r.stored[size_t(j)]);
                differences += std::abs(want - have);
            }
            return differences >= 1;
        };
        plan.finalLabel = [&label, &p] { return label + patternText(p) + kGap; };
        return conditionStep(s, plan);
    });
}

// --- Positions ----------------------------------------------------------------------

int FilterRun::walkRows(const std::vector<BetRow *> &rows, Marking marking,
                        const std::function<bool(const BetRow &)> &passes)
{
    // A counted step with a tolerance leaves a failing row its mark and its old number.
    const bool removeFailures = marking == Marking::Once || m_state.GuoLuRongCuo <= 0;
    int passed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        BetRow &r = *rows[i];
        if (marking == Marking::Count)
            ++r.judged;
        if (passes(r)) {
            r.mark = marking == Marking::Count ? r.mark + 1 : 1;
            r.seq = ++passed;
            r.dirty = true;
        } else if (removeFailures) {
            r.mark = -1;
            r.removed = true;
        }
        Seams::events().pump();
        m_busy.setValue(int(i + 1));
        if (m_state.UserStop)
            break;
    }
    return passed;
}

int FilterRun::GuoLu_DingWei(qint32 issue)
{
    return withSession(issue, false, [&](Session &s) {
        // errors[p][n]: number n is not allowed at position p (only positions in use).
        std::array<std::array<int, 12>, 5> errors{};
        int used = 0;
        for (int p = 1; p <= 5; ++p) {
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
        if (used == 0)
            return 0;
        const QString label = QStringLiteral("[号码定位,容错值=") + QString::number(tolerance) + QLatin1Char(']');
        if (tolerance >= used) {
            m_log.setText(t0 + kGap + label + QStringLiteral(" <容错值太大无法过滤掉号码.>"));
            return 0;
        }
        const std::vector<BetRow *> rows = s.candidates();
        if (rows.empty())
            return 0;
        BusyScope busy(m_busy, int(rows.size()));
        m_log.setText(t0 + kGap + QStringLiteral("[号码定位]过滤正在进行中．．．"));
        const int passed = walkRows(rows, Marking::Once, [&errors, tolerance](const BetRow &r) {
            int wrong = 0;
            for (int p = 0; p < 5; ++p)
                wrong += errors[size_t(p)][size_t(r.numbers[size_t(p)])];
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
    return withSession(issue, false, [&](Session &s) {
        const QString t0 = m_log.text();
        const HistoryMatchSettings settings = s.conditions.historyMatch();
        if (settings.inUse != 1)
            return 0;
        BusyScope busy(m_busy, 0);
        // A window below 1 holds no draw; the whole history when it is larger.
        DrawSubsets window;
        readDrawsBefore(s.issue, settings.window, [&window](const DrawNumbers &d) {
            window.addDraw(d);
            return !window.complete();
        });
        const std::vector<BetRow *> rows = s.candidates();
        const QString finalPrefix = QStringLiteral("[历史数据过滤]过滤后余：");
        if (window.empty()) {
            // No draw to compare with: the rows stay as they are.
            m_log.setText(t0 + kGap + finalPrefix + toFullWidthDigits(qint64(rows.size())) + QStringLiteral(" 注"));
            m_log.moveCaretToEnd();
            return int(rows.size());
        }
        m_log.setText(t0 + kGap + QStringLiteral("[历史数据过滤]过滤正进行中．．．"));
        m_log.moveCaretToEnd();
        BusyScope pass(m_busy, int(rows.size()));
        const int passed = walkRows(rows, Marking::Once, [&window, &settings](const BetRow &r) {
            return !window.matches(r.numbers, settings.threshold);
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
    return withSession(issue, false, [&](Session &s) {
        const QString t0 = m_log.text();
        // 保六型, 保七型 and types from elsewhere reduce nothing and log as 保五型.
        const int k = type == 3 || type == 4 ? type : 5;
        const QString caption = k == 3 ? QStringLiteral("保三型") : k == 4 ? QStringLiteral("保四型") : QStringLiteral("保五型");
        const QString finalPrefix = QLatin1Char('[') + caption + QStringLiteral("]缩水后余：");

        std::vector<BetRow *> rows = s.candidates();
        std::stable_sort(rows.begin(), rows.end(), [](const BetRow *a, const BetRow *b) {
            if (a->score != b->score)
                return a->score < b->score;
            return a->seq != b->seq ? a->seq < b->seq : a->id < b->id;
        });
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
            numbers.push_back(r->numbers);
        int keptSoFar = 0;
        const Wheel::Outcome outcome = Wheel::greedyCover(numbers, k, [this](int kept) {
            m_busy.setValue(kept);
            Seams::events().pump();
            return m_state.UserStop;
        });
        for (size_t i = 0; i < rows.size(); ++i) {
            if (outcome.decisions[i] == Wheel::Removed) {
                rows[i]->wheel = -1;
                rows[i]->removed = true;
            }
        }
        for (int index : outcome.keptOrder) {
            BetRow &r = *rows[size_t(index)];
            r.wheel = k;
            r.seq = ++keptSoFar;
            r.dirty = true;
        }
        m_busy.setValue(m_busy.maximum());
        // After a stop the undecided rows stay; the run's last entry counts them.
        if (!m_state.UserStop)
            m_log.setText(t0 + kGap + finalPrefix + toFullWidthDigits(keptSoFar) + QStringLiteral(" 注"));
        return keptSoFar;
    });
}
