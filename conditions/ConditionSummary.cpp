/*
 * Builds the plain-text summary of a whole condition set from a ConditionSnapshot and the
 * custom-group names. text writes the sections in a fixed order: the drag and bank picks, the five
 * positional lists, the sum-like ranges from kRangeLines, the value lists from kValueLines, the
 * custom groups, the history match, the odd/even exclusions, and the wheel and optimisation
 * switches. Each section checks its condition's use switch in the snapshot and writes " 未 使 用"
 * when that switch is off. showTiaoJianList takes a fresh snapshot and alias list from the store,
 * so the text shows the rows as they are at that moment.
 */
#include "conditions/ConditionSummary.h"

#include "conditions/ConditionLists.h"
#include "conditions/ConditionSnapshot.h"
#include "conditions/ConditionStore.h"
#include "conditions/ConditionTexts.h"
#include "store/TextHelpers.h"

#include <array>

using ConditionTexts::twoDigits;
using TextHelpers::toFullWidthDigits;

namespace ConditionSummary {

namespace {

// Every line ends with an empty line after it, which takes two CRLF pairs.
const QString kLineEnd = QStringLiteral("\r\n\r\n");
const QString kNotUsed = QStringLiteral(" 未 使 用");

// The section rule is 59 dashes with one blank on each side.
QString separator() { return QLatin1Char(' ') + QString(59, QLatin1Char('-')) + QLatin1Char(' '); }

// The summary shows numbers in full-width digits, so 12 becomes "１２".
QString fw(int n) { return toFullWidthDigits(QString::number(n)); }

// The heading, the condition whose use switch gates the line, and the kind that valueRangeText
// maps to a row block.
struct RangeLine {
    const char *heading;
    int condition;
    int kind;
};
constexpr std::array<RangeLine, 9> kRangeLines = {{
    {" 和值取值范围： ", 1, 1},
    {" 头数和值范围： ", 43, 22},
    {" 尾数和值范围： ", 44, 23},
    {" 奇数和值取值范围： ", 2, 2},
    {" 偶数和值取值范围： ", 3, 3},
    {" 跨度取值范围： ", 4, 4},
    {" 最大间距取值范围： ", 5, 5},
    {" 温度值５取值范围： ", 46, 24},
    {" 温度值１０取值范围： ", 47, 25},
}};

// Chooses how a code is printed: Value prints the number, and the other kinds print a form text in
// full-width brackets.
enum class ItemKind { Value, LianHao, TailForm, HeadForm };

// Codes 0..lastCode are tested against the block. For example, block 3450..3460 with lastCode 6
// prints at most seven items.
struct ValueLine {
    const char *heading;
    int condition;
    IdRange ids;
    int lastCode;
    ItemKind kind;
};
constexpr std::array<ValueLine, 16> kValueLines = {{
    {" 连号取值范围： ", 6, {3450, 3460}, 6, ItemKind::LianHao},
    {" 重叠号取值范围： ", 7, {3470, 3480}, 5, ItemKind::Value},
    {" 斜位码取值范围： ", 8, {3490, 3500}, 5, ItemKind::Value},
    {" ＡＣ值取值范围： ", 9, {3600, 3630}, 10, ItemKind::Value},
    {" 奇数个数取值范围： ", 10, {3640, 3649}, 5, ItemKind::Value},
    {" 偶数个数取值范围： ", 11, {3650, 3659}, 5, ItemKind::Value},
    {" 大数个数取值范围： ", 12, {3660, 3669}, 5, ItemKind::Value},
    {" 小数个数取值范围： ", 13, {3670, 3679}, 5, ItemKind::Value},
    {" 高尾码个数取值范围： ", 14, {3680, 3689}, 5, ItemKind::Value},
    {" 低尾码个数取值范围： ", 15, {3690, 3699}, 5, ItemKind::Value},
    {" 区间1开出号码个数取值范围： ", 16, {3700, 3709}, 5, ItemKind::Value},
    {" 区间2开出号码个数取值范围： ", 17, {3710, 3719}, 5, ItemKind::Value},
    {" 区间3开出号码个数取值范围： ", 18, {3720, 3729}, 5, ItemKind::Value},
    {" 区间4开出号码个数取值范围： ", 19, {3730, 3739}, 5, ItemKind::Value},
    {" 尾数形式： ", 37, {4000, 4009}, 9, ItemKind::TailForm},
    {" 头数形式： ", 42, {4070, 4079}, 4, ItemKind::HeadForm},
}};

// The form texts by code; a code past the list has an empty text.
QString formText(ItemKind kind, int code)
{
    const QStringList &texts = kind == ItemKind::LianHao    ? ConditionLists::lianHaoForms()
                               : kind == ItemKind::TailForm ? ConditionLists::tailForms()
                                                            : ConditionLists::headForms();
    // QStringList::value gives an empty string for an index past the list, which produces the
    // empty text for such a code.
    return toFullWidthDigits(texts.value(code));
}

QString item(ItemKind kind, int code)
{
    switch (kind) {
    case ItemKind::Value: return fw(code) + QStringLiteral("  ");
    // LianHao items end with two blanks, while tail and head forms end with three.
    case ItemKind::LianHao: return QStringLiteral("（") + formText(kind, code) + QStringLiteral("）  ");
    case ItemKind::TailForm:
    case ItemKind::HeadForm: return QStringLiteral("（") + formText(kind, code) + QStringLiteral("）   ");
    }
    // Reached only for a value outside the enum, so the function returns on every path.
    return QString();
}

}  // namespace

// Types 3..7 map to indices 0..4. For example, type 5 gives "保五型".
QString wheelCaption(int type)
{
    static const QStringList captions = {QStringLiteral("保三型"), QStringLiteral("保四型"), QStringLiteral("保五型"),
                                         QStringLiteral("保六型"), QStringLiteral("保七型")};
    return type >= 3 && type <= 7 ? captions[type - 3] : QString();
}

QString text(const ConditionSnapshot &s, const QStringList &aliases)
{
    // The use switches come from the snapshot; the history match uses its own inUse field instead.
    auto used = [&s](int condition) { return s.isInUse(condition); };
    QString t = QStringLiteral("\r\n");

    // Drag and bank numbers.
    for (const auto &[heading, state] : {std::pair{" 已选“拖码”： ", ConditionStore::kTuoMa},
                                         std::pair{" 已选“胆码”： ", ConditionStore::kDanMa}}) {
        t += QString::fromUtf8(heading);
        // Only rows 1..kGameNumbers hold picks of the game's numbers, so higher pick rows never
        // appear here.
        for (int n = 1; n <= IdMap::kGameNumbers; ++n)
            if (s.value(n) == state)
                t += twoDigits(n) + QStringLiteral("  ");
        t += kLineEnd;
    }

    // Positional lists.
    t += separator() + kLineEnd;
    // The tolerance line is written only when at least one position is in use.
    bool anyPosition = false;
    for (int k = 1; k <= 5; ++k) {
        t += QStringLiteral(" 第 ") + fw(k) + QStringLiteral(" 位允许开出的号码： ");
        // Position k is gated by condition 29+k, so positions 1..5 use conditions 30..34.
        if (used(29 + k)) {
            anyPosition = true;
            // Members outside 1..kGameNumbers are skipped.
            for (int n : s.numbersWith(QStringLiteral("第%1位").arg(k)))
                if (n >= 1 && n <= IdMap::kGameNumbers)
                    t += twoDigits(n) + QStringLiteral("   ");
        } else {
            t += kNotUsed;
        }
        t += kLineEnd;
    }
    if (anyPosition)
        t += QStringLiteral(" 定位过滤容错条件个数： ") + fw(s.value(IdMap::kPositionalToleranceId)) + kLineEnd;
    t += separator() + kLineEnd;

    // A range line lists the runs of allowed values, for example "[１９-４０]", computed from the
    // snapshot's whole value map.
    for (const RangeLine &r : kRangeLines)
        t += QString::fromUtf8(r.heading) + (used(r.condition) ? ConditionTexts::valueRangeText(s.values(), r.kind) : kNotUsed) +
             kLineEnd;

    for (const ValueLine &v : kValueLines) {
        t += QString::fromUtf8(v.heading);
        if (used(v.condition)) {
            const ValueBlock block = s.block(v.ids);
            for (int code = 0; code <= v.lastCode; ++code)
                if (block.allows(code))
                    t += item(v.kind, code);
        } else {
            t += kNotUsed;
        }
        t += kLineEnd;
    }

    // Every custom group has its line, in use or not.
    for (int g = 1; g <= IdMap::kCustomGroups; ++g) {
        // Members are read only for a group in use; zdyListLine ignores members and block for an
        // unused group.
        const bool inUse = used(IdMap::customGroupCondition(g));
        t += QLatin1Char(' ') +
             ConditionTexts::zdyListLine(g, aliases.value(g - 1), inUse,
                                         inUse ? s.numbersWith(IdMap::customGroupColumn(g)) : QList<int>(),
                                         s.block(IdMap::customGroupBlock(g))) +
             kLineEnd;
    }

    const HistoryMatchSettings &h = s.historyMatch();
    t += QStringLiteral(" 历史数据过滤： ");
    // Only exactly 1 counts as on, the same rule as isInUse.
    if (h.inUse == 1)
        t += QStringLiteral("  过滤掉最近: ") + fw(h.window) + QStringLiteral(" 期内，匹配值为: ") + fw(h.threshold) +
             QStringLiteral(" 及以上的号码.");
    else
        t += kNotUsed;
    t += kLineEnd;

    t += separator() + kLineEnd;
    // Rows 1..kPatternRows-1 each print an exclusion line from the first five cells of their
    // block. Row 0 is handled separately below.
    for (int r = 1; r < IdMap::kPatternRows; ++r)
        if (used(IdMap::patternCondition(r)))
            t += QStringLiteral(" √ 排除掉单双组合： ") + ConditionTexts::danShuangText(s.block(IdMap::patternRow(r)).rowValues()) +
                 kLineEnd;
    // This line has no line end of its own; the kLineEnd after it closes the section whether or
    // not the line was written.
    if (used(IdMap::patternCondition(0)))
        t += QStringLiteral(" √ 【排除掉上一期的单双组合形式】");
    t += kLineEnd;
    t += separator() + kLineEnd;

    // A stored wheel type with no option button (a file edited elsewhere) is named as not set.
    const QString wheel = wheelCaption(s.value(IdMap::kWheelTypeId));
    // A wheel type outside 3..7 makes wheelCaption return an empty string, which is shown as not
    // set.
    t += QStringLiteral(" 缩 水 类 型： ") + (wheel.isEmpty() ? QStringLiteral("未 设 置") : wheel) + kLineEnd;
    t += QStringLiteral(" 缩水智能优化： ") + (used(45) ? QStringLiteral("★☆★☆★ 使 用 ★☆★☆★") : QStringLiteral("未 使 用")) +
         kLineEnd;
    return t;
}

// The snapshot and aliases are read at call time, and nothing is written back.
QString showTiaoJianList(const ConditionStore &store) { return text(store.snapshot(), store.zdyAliases()); }

}  // namespace ConditionSummary
