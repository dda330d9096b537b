#include "indicators/HistoryIndicatorPass.h"

#include "indicators/NumberClasses.h"
#include "store/DataChanges.h"
#include "store/SqliteStatement.h"
#include "store/HistoryStore.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

namespace {

// Whole-number columns written by the pass, in binding order.
enum IntSlot {
    HeZhi, JiShuHeZhi, OuShuHeZhi, KuaDu, JianJuMax, ACZhi, JiShuGeShu, OuShuGeShu,
    DaShuGeShu, XiaoShuGeShu, DiWeiMaGeShu, GaoWeiMaGeShu, CongDie, XieWeiMa,
    Zone1, TouShuHeZhi = Zone1 + 4, WeiShuHeZhi, WenDu5, WenDu10, Group1,
    IntSlotCount = Group1 + 10
};
// Text columns, bound after the whole numbers.
enum TextSlot { LianHao, WeiShuXingShi, TouShuXingShi, YiWanCheng, TextSlotCount };

QStringList intColumnNames()
{
    QStringList names{QStringLiteral("和值"),     QStringLiteral("奇数和值"),   QStringLiteral("偶数和值"),
                      QStringLiteral("跨度"),     QStringLiteral("最大间距"),   QStringLiteral("AC值"),
                      QStringLiteral("奇数个数"), QStringLiteral("偶数个数"),   QStringLiteral("大数个数"),
                      QStringLiteral("小数个数"), QStringLiteral("低尾码个数"), QStringLiteral("高尾码个数"),
                      QStringLiteral("重叠号"),   QStringLiteral("斜位码")};
    for (int k = 1; k <= 4; ++k)
        names << QStringLiteral("区间%1").arg(k);
    names << QStringLiteral("头数和值") << QStringLiteral("尾数和值") << QStringLiteral("温度值5")
          << QStringLiteral("温度值10");
    for (int g = 1; g <= 10; ++g)
        names << QStringLiteral("自定义组%1").arg(g);
    Q_ASSERT(names.size() == IntSlotCount);
    return names;
}

const QStringList kTextColumnNames{QStringLiteral("连号"), QStringLiteral("尾数形式"), QStringLiteral("头数形式"),
                                   QStringLiteral("已完成")};

// "UPDATE 历史记录 SET a=?,b=?,... WHERE 期号=?": the issue is the last parameter.
QString updateSql(const QStringList &columns)
{
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    return QStringLiteral("UPDATE 历史记录 SET %1 WHERE 期号=?").arg(sets.join(u','));
}

bool isValidDraw(const DrawNumbers &d)
{
    return std::all_of(d.begin(), d.end(), [](int n) { return n >= 1 && n <= 11; });
}

AppError badDraw(qint32 issue)
{
    return AppError(QStringLiteral("第%1期的开奖号码有误(应为01到11),无法计算各项指标!").arg(issue));
}

// Stored numbers as read (an empty field comes as -1); a value far out of
// range becomes -1 too, which belongs to no number.
int storedNumber(const SqliteStatement &st, int column)
{
    const qint64 v = st.columnInt(column);
    return v < -1 || v > 1000 ? -1 : int(v);
}

// 期号 and the five numbers, an empty number as -1.
const QString kDrawColumns = QStringLiteral("期号,ifnull(号码1,-1),ifnull(号码2,-1),ifnull(号码3,-1),"
                                            "ifnull(号码4,-1),ifnull(号码5,-1)");

void readDraws(SqliteStatement &st, std::vector<qint32> &issues, std::vector<DrawNumbers> &draws)
{
    while (st.step()) {
        issues.push_back(qint32(st.columnInt(0)));
        DrawNumbers d;
        for (int j = 0; j < 5; ++j)
            d[size_t(j)] = storedNumber(st, j + 1);
        draws.push_back(d);
    }
}

// The draws a slice of a long pass reads, counts or marks between two turns
// of the events.
constexpr int kSliceDraws = 16384;

// The stored draws of the issues fromIssue .. toIssue, counted a slice at a
// time with the events going through between two.
qint64 countDraws(const QSqlDatabase &db, qint64 fromIssue, qint64 toIssue)
{
    SqliteStatement sliceEnd(db, QStringLiteral("SELECT 期号 FROM 历史记录 WHERE 期号>=?1 AND 期号<=?2 "
                                                "ORDER BY 期号 LIMIT 1 OFFSET ?3"));
    sliceEnd.bindInt(2, toIssue);
    sliceEnd.bindInt(3, kSliceDraws);
    qint64 counted = 0;
    for (sliceEnd.bindInt(1, fromIssue); sliceEnd.step(); sliceEnd.bindInt(1, fromIssue)) {
        fromIssue = sliceEnd.columnInt(0);
        sliceEnd.reset();
        counted += kSliceDraws;
        Seams::events().pump();
    }
    SqliteStatement rest(db, QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号>=?1 AND 期号<=?2"));
    rest.bindInt(1, fromIssue);
    rest.bindInt(2, toIssue);
    return counted + (rest.step() ? rest.columnInt(0) : 0);
}

// Hit counts of the draws of one window, kept up to date as the window slides.
void addMask(HitCounts &hits, NumberMask m, int sign)
{
    while (m) {
        hits[size_t(std::countr_zero(m))] += sign;
        m &= m - 1;
    }
}

// The columns that depend on the draw alone.
struct OwnValues {
    std::array<int, IntSlotCount> v{};
    std::array<const char *, TextSlotCount> t{};
    // "尾数" or "头数" when the classes put the draw outside that form table.
    const char *formError = nullptr;
};

OwnValues ownValues(const NumberClasses &classes, const DrawNumbers &a)
{
    OwnValues o;
    auto &v = o.v;
    v[HeZhi] = DrawIndicators::sum(a);
    v[JiShuHeZhi] = DrawIndicators::oddSum(a);
    v[OuShuHeZhi] = DrawIndicators::evenSum(a);
    v[JiShuGeShu] = DrawIndicators::oddCount(a);
    v[OuShuGeShu] = DrawIndicators::evenCount(a);
    v[DaShuGeShu] = DrawIndicators::countIn(classes.big, a);
    v[XiaoShuGeShu] = DrawIndicators::countIn(classes.small, a);
    v[GaoWeiMaGeShu] = DrawIndicators::countIn(classes.highTail, a);
    v[DiWeiMaGeShu] = DrawIndicators::countIn(classes.lowTail, a);
    for (int k = 0; k < 4; ++k)
        v[size_t(Zone1 + k)] = DrawIndicators::countIn(classes.zones[size_t(k)], a);
    for (int g = 0; g < 10; ++g)
        v[size_t(Group1 + g)] = DrawIndicators::countIn(classes.groups[size_t(g)], a);
    v[KuaDu] = DrawIndicators::calc_KuaDu(a);
    v[JianJuMax] = DrawIndicators::calc_JianJuMax(a);
    v[ACZhi] = DrawIndicators::calc_AC(a);
    v[TouShuHeZhi] = DrawIndicators::headSum(a);
    v[WeiShuHeZhi] = DrawIndicators::tailSum(a);
    const int tailForm = DrawIndicators::tailFormCode(DrawIndicators::formShape(classes.tails, a));
    const int headForm = DrawIndicators::headFormCode(DrawIndicators::formShape(classes.heads, a));
    if (tailForm < 0)
        o.formError = "尾数";
    else if (headForm < 0)
        o.formError = "头数";
    o.t[LianHao] = DrawIndicators::lianHaoUtf8(DrawIndicators::calc_LianHaoMax(a));
    o.t[WeiShuXingShi] = DrawIndicators::tailFormUtf8(tailForm);
    o.t[TouShuXingShi] = DrawIndicators::headFormUtf8(headForm);
    o.t[YiWanCheng] = "Y";
    return o;
}

// A draw stored in ascending order without repeats is told by its number mask
// alone, and there are only 462 of them: work out each one's own values once.
// Anything else (typed out of order, a number twice) is worked out each time.
class OwnValuesCache {
public:
    explicit OwnValuesCache(const NumberClasses &classes) : m_classes(classes), m_byMask(size_t(1) << 11) {}
    const OwnValues &get(const DrawNumbers &a, NumberMask mask)
    {
        if (!(a[0] < a[1] && a[1] < a[2] && a[2] < a[3] && a[3] < a[4])) {
            m_other = ownValues(m_classes, a);
            return m_other;
        }
        std::optional<OwnValues> &slot = m_byMask[mask >> 1];
        if (!slot)
            slot = ownValues(m_classes, a);
        return *slot;
    }

private:
    const NumberClasses &m_classes;
    std::vector<std::optional<OwnValues>> m_byMask;
    OwnValues m_other;
};

// The status text is made every so many rows (and at the last), not per row:
// making it costs more than the row. The display shows it at its own pace.
constexpr size_t kDisplayEvery = 256;

}  // namespace

HistoryIndicatorPass::HistoryIndicatorPass(Progress &progress, QSqlDatabase db)
    : m_progress(progress), m_db(std::move(db))
{
}

QString HistoryIndicatorPass::wenDuStatusText(qint32 issue)
{
    return QStringLiteral("   正在统计 %1 期号码的温度值。。。。。。  ").arg(issue);
}

QString HistoryIndicatorPass::zoneRecountMessage()
{
    return QStringLiteral("区间重新划分之后，各区间的开出号码个数需要重新计算。。。");
}

HistoryIndicatorPass::Range HistoryIndicatorPass::readRange(qint32 fromIssue, qint32 toIssue, bool withBefore) const
{
    Range r;
    if (withBefore) {
        // The draws before the range: the previous draw and the temperature window.
        SqliteStatement st(m_db, QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT 10")
                                     .arg(kDrawColumns));
        st.bindInt(1, fromIssue);
        readDraws(st, r.beforeIssues, r.before);
        std::reverse(r.beforeIssues.begin(), r.beforeIssues.end());
        std::reverse(r.before.begin(), r.before.end());
    }
    // A slice of draws at a time, the events going through between two: a
    // whole history is read with the window answering. Room for them all from
    // the start: copies grown slice by slice would be moved whole into new
    // memory now and then, in one slice, and new memory is slow to come by
    // the first time.
    const size_t rows = size_t(countDraws(m_db, fromIssue, toIssue));
    r.issues.reserve(rows);
    r.draws.reserve(rows);
    SqliteStatement st(m_db, QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号>=?1 AND 期号<=?2 ORDER BY 期号 ASC "
                                            "LIMIT ?3")
                                 .arg(kDrawColumns));
    st.bindInt(2, toIssue);
    st.bindInt(3, kSliceDraws);
    for (qint64 from = fromIssue;;) {
        st.bindInt(1, from);
        const size_t before = r.issues.size();
        readDraws(st, r.issues, r.draws);
        st.reset();
        if (r.issues.size() - before < size_t(kSliceDraws) || r.issues.back() >= toIssue)
            return r;
        from = qint64(r.issues.back()) + 1;
        Seams::events().pump();
    }
}

Outcome HistoryIndicatorPass::writeRange(const Range &range, bool allColumns, bool showProgress, bool omissionScratch,
                                         bool stoppable)
{
    const size_t rows = range.issues.size();
    if (rows == 0)
        return Outcome::done();

    Progress &progress = m_progress;
    if (showProgress)
        progress.start(int(rows));
    // A failed pass changes no row; it should not leave the bar standing either.
    struct HideOnFailure {
        Progress &progress;
        bool armed;
        int exceptionsBefore = std::uncaught_exceptions();
        ~HideOnFailure()
        {
            if (armed && std::uncaught_exceptions() > exceptionsBefore)
                progress.finish();
        }
    } hideOnFailure{progress, showProgress};

    // Read before anything is written, so that bad properties change nothing.
    const NumberClasses classes = allColumns ? NumberClasses::load(m_db) : NumberClasses();
    const DrawNumbers *previous = nullptr;
    if (!range.before.empty()) {
        previous = &range.before.back();
        if (allColumns && !isValidDraw(*previous))
            throw badDraw(range.beforeIssues.back());
    }

    // One mask per draw, those before the range first; the window of row i
    // is the ten (five) masks before its own.
    const size_t nb = range.before.size();
    std::vector<NumberMask> masks;
    masks.reserve(nb + rows);
    for (const DrawNumbers &d : range.before)
        masks.push_back(DrawIndicators::numberMask(d));
    for (size_t i = 0; i < rows; ++i) {
        masks.push_back(DrawIndicators::numberMask(range.draws[i]));
        if (i % kSliceDraws == kSliceDraws - 1)
            Seams::events().pump();
    }
    HitCounts hits5{}, hits10{};
    for (size_t j = nb >= 10 ? nb - 10 : 0; j < nb; ++j)
        addMask(hits10, masks[j], +1);
    for (size_t j = nb >= 5 ? nb - 5 : 0; j < nb; ++j)
        addMask(hits5, masks[j], +1);

    // The progress text (the status bar's panel 2) goes when the pass ends,
    // however it ends.
    struct ClearStatusText {
        Progress &progress;
        bool shown = false;
        ~ClearStatusText()
        {
            if (shown)
                progress.setText(QString());
        }
    } clearStatusText{progress};

    Transaction transaction(m_db);
    const QStringList intColumns = allColumns ? intColumnNames() : QStringList{QStringLiteral("温度值5"), QStringLiteral("温度值10")};
    const QStringList textColumns = allColumns ? kTextColumnNames : QStringList();
    // The rows are rewritten anyway: the omission statistics' scratch columns
    // go with them when asked (each draw's position in the history and its
    // 号码5), so that their first analysis has nothing left to write.
    const bool scratch = allColumns && omissionScratch;
    const QStringList scratchColumns =
        scratch ? QStringList{QStringLiteral("总期号"), QStringLiteral("遗漏数据")} : QStringList();
    const qint64 firstPosition =
        scratch ? countDraws(m_db, std::numeric_limits<qint64>::min(), qint64(range.issues.front()) - 1) : 0;
    SqliteStatement update(m_db, updateSql(intColumns + textColumns + scratchColumns));
    // The scratch columns follow the draws' own: whoever copies them is told
    // these draws were written (once the batch is over).
    if (scratch && DataChanges::speaksFor(m_db))
        DataChanges::working().historyWritten(range.issues);
    const int issueParam = int(intColumns.size() + textColumns.size() + scratchColumns.size()) + 1;

    OwnValuesCache ownCache(classes);
    std::array<int, IntSlotCount> v{};
    std::array<const char *, TextSlotCount> t{};
    for (size_t i = 0; i < rows; ++i) {
        const qint32 issue = range.issues[i];
        const DrawNumbers &a = range.draws[i];
        if (!isValidDraw(a))
            throw badDraw(issue);

        if (allColumns) {
            const OwnValues &own = ownCache.get(a, masks[nb + i]);
            if (own.formError)
                throw AppError(QStringLiteral("号码特性表中的%1分类有误,第%2期无法确定%1形式!")
                                   .arg(QString::fromUtf8(own.formError))
                                   .arg(issue));
            v = own.v;
            t = own.t;
            // The oldest draw has no previous draw: nothing repeats, nothing neighbours.
            v[CongDie] = previous ? DrawIndicators::countIn(masks[nb + i - 1], a) : 0;
            v[XieWeiMa] = previous ? DrawIndicators::neighbourCount(masks[nb + i - 1], a) : 0;
        }
        v[WenDu5] = DrawIndicators::temperature(hits5, a);
        v[WenDu10] = DrawIndicators::temperature(hits10, a);

        int p = 1;
        if (allColumns) {
            for (int value : v)
                update.bindInt(p++, value);
            for (const char *text : t)
                update.bindStaticText(p++, text, int(std::strlen(text)));
            if (scratch) {
                update.bindInt(p++, firstPosition + qint64(i));
                update.bindInt(p++, a[4]);
            }
        } else {
            update.bindInt(p++, v[WenDu5]);
            update.bindInt(p++, v[WenDu10]);
        }
        update.bindInt(issueParam, issue);
        update.step();
        update.reset();

        // Slide the windows past this draw.
        const size_t g = nb + i;
        addMask(hits10, masks[g], +1);
        addMask(hits5, masks[g], +1);
        if (g >= 10)
            addMask(hits10, masks[g - 10], -1);
        if (g >= 5)
            addMask(hits5, masks[g - 5], -1);
        previous = &a;

        const bool last = i + 1 == rows;
        if (last || i % kDisplayEvery == 0) {
            progress.setText(wenDuStatusText(issue));
            clearStatusText.shown = true;
            if (showProgress)
                progress.setValue(int(i + 1));
        }
        if (i % 16 == 0) {
            Seams::events().pump();
            // Stopped: the transaction goes back (or is left to the batch it
            // joined, which its owner gives up).
            if (stoppable && progress.stopRequested()) {
                if (showProgress)
                    progress.finish();
                return Outcome::stopped();
            }
        }
    }
    // The bar stands at its end through the commit, not where the throttle left it.
    if (showProgress)
        progress.showNow();
    transaction.commit();

    if (showProgress)
        progress.finish();
    return Outcome::done();
}

void HistoryIndicatorPass::calc_HistoryZhiBiao(qint32 fromIssue, qint32 toIssue, bool showProgress,
                                               bool omissionScratch)
{
    writeRange(readRange(fromIssue, toIssue, true), true, showProgress, omissionScratch);
}

Outcome HistoryIndicatorPass::calcImportedHistory(qint32 toIssue, bool showProgress)
{
    return writeRange(readRange(1, toIssue, true), true, showProgress, true, true);
}

HitCounts HistoryIndicatorPass::hitCountsBefore(qint32 issue, int window) const
{
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 "
                                           "WHERE 期号<? ORDER BY 期号 DESC LIMIT ?"),
                            {issue, std::max(window, 1)});
    HitCounts hits{};
    while (q.next()) {
        DrawNumbers d;
        for (int j = 0; j < 5; ++j)
            d[size_t(j)] = q.value(j).isNull() ? -1 : q.value(j).toInt();
        addMask(hits, DrawIndicators::numberMask(d), +1);
    }
    return hits;
}

void HistoryIndicatorPass::calc_QuJianGeShu(qint32 fromIssue, qint32 toIssue)
{
    const Range range = readRange(fromIssue, toIssue, false);
    const size_t rows = range.issues.size();
    if (rows == 0)
        return;

    Progress &progress = m_progress;
    progress.start(int(rows));
    try {
        const std::array<NumberMask, 4> zones = NumberClasses::loadZones(m_db);
        Transaction transaction(m_db);
        SqliteStatement update(m_db, QStringLiteral("UPDATE 历史记录 SET 区间1=?,区间2=?,区间3=?,区间4=? WHERE 期号=?"));
        for (size_t i = 0; i < rows; ++i) {
            const DrawNumbers &a = range.draws[i];
            if (!isValidDraw(a))
                throw badDraw(range.issues[i]);
            for (int k = 0; k < 4; ++k)
                update.bindInt(k + 1, DrawIndicators::countIn(zones[size_t(k)], a));
            update.bindInt(5, range.issues[i]);
            update.step();
            update.reset();
            if (i + 1 == rows || i % kDisplayEvery == 0)
                progress.setValue(int(i + 1));
            if (i % 16 == 0)
                Seams::events().pump();
        }
        transaction.commit();
    } catch (...) {
        // Nothing was changed; the bar goes before whoever called says why.
        progress.finish();
        throw;
    }
    progress.finish();
}

int HistoryIndicatorPass::drawCount(qint32 fromIssue, qint32 toIssue) const
{
    return Sql::scalar(m_db, QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号>=? AND 期号<=?"),
                       {fromIssue, toIssue})
        .toInt();
}

void HistoryIndicatorPass::recomputeAfterChange(qint32 issue)
{
    const IssueQueries q(m_db);
    // Nothing comes after the latest draw.
    if (issue >= q.getMaxQiHao())
        return;
    // getNextQiHao counts from the issue itself when it is stored.
    const bool stored = HistoryStore(m_db).hasIssue(issue);
    const qint32 last = q.getNextQiHao(issue, stored ? 10 : 9);
    calc_HistoryZhiBiao(issue, last, false);
}
