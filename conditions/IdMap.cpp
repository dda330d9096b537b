/*
 * Holds the fixed tables the key map is built from: the 63 conditions with the ID blocks their
 * filter steps load, and the column runs that expand into the names of 号码特性. Condition lookups
 * scan the table by number. The column list and the yes/no set are each built once, on first use,
 * into function-local statics.
 */
#include "conditions/IdMap.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace {

// Shorthand for the conditions that have no value block.
constexpr std::optional<IdRange> none = std::nullopt;

// The rows of 过滤条件使用情况 in key order, with the IDs each step loads.
const std::array<ConditionDef, 63> kConditions = {{
    {1, u"和值", IdRange{1000, 1170}},
    {2, u"奇数和值", IdRange{2000, 2170}},
    {3, u"偶数和值", IdRange{3000, 3170}},
    {4, u"跨度", IdRange{3300, 3340}},
    {5, u"最大间距", IdRange{3400, 3440}},
    {6, u"连号", IdRange{3450, 3460}},
    {7, u"重叠号", IdRange{3470, 3480}},
    {8, u"斜位码", IdRange{3490, 3500}},
    {9, u"AC值", IdRange{3600, 3630}},
    {10, u"奇数个数", IdRange{3640, 3649}},
    {11, u"偶数个数", IdRange{3650, 3659}},
    {12, u"大数个数", IdRange{3660, 3669}},
    {13, u"小数个数", IdRange{3670, 3679}},
    {14, u"高尾码个数", IdRange{3680, 3689}},
    {15, u"低尾码个数", IdRange{3690, 3699}},
    {16, u"区间1", IdRange{3700, 3709}},
    {17, u"区间2", IdRange{3710, 3719}},
    {18, u"区间3", IdRange{3720, 3729}},
    {19, u"区间4", IdRange{3730, 3739}},
    {20, u"自定义组1", IdRange{3800, 3809}},
    {21, u"自定义组2", IdRange{3810, 3819}},
    {22, u"自定义组3", IdRange{3820, 3829}},
    {23, u"自定义组4", IdRange{3830, 3839}},
    {24, u"自定义组5", IdRange{3840, 3849}},
    {25, u"自定义组6", IdRange{3850, 3859}},
    {26, u"自定义组7", IdRange{3860, 3869}},
    {27, u"自定义组8", IdRange{3870, 3879}},
    {28, u"自定义组9", IdRange{3880, 3889}},
    {29, u"自定义组10", IdRange{3890, 3899}},
    {30, u"第1位", none},
    {31, u"第2位", none},
    {32, u"第3位", none},
    {33, u"第4位", none},
    {34, u"第5位", none},
    {35, u"第6位", none},
    {36, u"第7位", none},
    {37, u"尾数形式", IdRange{4000, 4009}},
    {38, u"间距九", IdRange{4010, 4019}},
    {39, u"间距七", IdRange{4020, 4029}},
    {40, u"间距十一", IdRange{4030, 4040}},
    {41, u"间距十二", IdRange{4050, 4069}},
    {42, u"头数形式", IdRange{4070, 4079}},
    {43, u"头数和值", IdRange{4080, 4099}},
    {44, u"尾数和值", IdRange{4100, 4159}},
    {45, u"智能优化", none},
    {46, u"温度值5", IdRange{4160, 4179}},
    {47, u"温度值10", IdRange{4180, 4209}},
    {51, u"自定义组11", IdRange{4500, 4509}},
    {52, u"自定义组12", IdRange{4510, 4519}},
    {53, u"自定义组13", IdRange{4520, 4529}},
    {54, u"自定义组14", IdRange{4530, 4539}},
    {55, u"自定义组15", IdRange{4540, 4549}},
    {56, u"自定义组16", IdRange{4550, 4559}},
    {57, u"自定义组17", IdRange{4560, 4569}},
    {58, u"自定义组18", IdRange{4570, 4579}},
    {59, u"自定义组19", IdRange{4580, 4589}},
    {60, u"自定义组20", IdRange{4590, 4599}},
    {70, u"排除上期单双", IdRange{5001, 5005}},
    {71, u"排除单双组合1", IdRange{5011, 5015}},
    {72, u"排除单双组合2", IdRange{5021, 5025}},
    {73, u"排除单双组合3", IdRange{5031, 5035}},
    {74, u"排除单双组合4", IdRange{5041, 5045}},
    {75, u"排除单双组合5", IdRange{5051, 5055}},
}};

// Column groups of 号码特性 in table order: prefix, first and last index, suffix.
struct ColumnRun {
    // UTF-16 literals, turned into QString only when the column list is built.
    const char16_t *prefix;
    int from;
    int to;  // below from: the prefix alone is the column name
    const char16_t *suffix;
};
// The runs expand to 100 names: 6 single names, then 4+10+10+10+10+12+11+20+7 numbered ones.
// {u"第", 1, 7, u"位"} yields "第1位" to "第7位".
constexpr std::array<ColumnRun, 15> kPropertyColumns = {{
    {u"INDEX", 0, -1, u""},
    {u"号码", 0, -1, u""},
    {u"大数", 0, -1, u""},
    {u"小数", 0, -1, u""},
    {u"低尾码", 0, -1, u""},
    {u"高尾码", 0, -1, u""},
    {u"区间", 1, 4, u""},
    {u"头", 0, 9, u""},
    {u"尾", 0, 9, u""},
    {u"九", 0, 9, u""},
    {u"七", 0, 9, u""},
    {u"十二", 0, 11, u""},  // the twelve classes come before the eleven
    {u"十一", 0, 10, u""},
    {u"自定义组", 1, 20, u""},
    {u"第", 1, 7, u"位"},
}};

}  // namespace

// Condition numbers have gaps (48..50 and 61..69 are absent), so rows are found by their number,
// not their index; an absent number gives nullptr.
const ConditionDef *IdMap::condition(int number)
{
    const auto it = std::find_if(kConditions.begin(), kConditions.end(),
                                 [number](const ConditionDef &c) { return c.number == number; });
    return it == kConditions.end() ? nullptr : &*it;
}

// An unknown number and a condition without a block both give nullopt.
std::optional<IdRange> IdMap::blockOfCondition(int number)
{
    const ConditionDef *c = condition(number);
    return c ? c->block : std::nullopt;
}

// Groups 1..10 start at 3800 and groups 11..20 at 4500, ten IDs apart; group 12 gives 4510. The
// group number is not range-checked.
int IdMap::customGroupBase(int group) { return group <= 10 ? 3800 + 10 * (group - 1) : 4500 + 10 * (group - 11); }

// Matches the gaps in the condition table: group 3 gives 22 and group 12 gives 52.
int IdMap::customGroupCondition(int group) { return group <= 10 ? group + 19 : group + 40; }

QString IdMap::customGroupColumn(int group) { return QStringLiteral("自定义组") + QString::number(group); }

QString IdMap::zoneColumn(int zone) { return QStringLiteral("区间") + QString::number(zone); }

const QStringList &IdMap::numberPropertyColumns()
{
    static const QStringList columns = [] {
        QStringList out;
        for (const ColumnRun &run : kPropertyColumns) {
            const QString prefix = QString::fromUtf16(run.prefix), suffix = QString::fromUtf16(run.suffix);
            if (run.to < run.from)
                out << prefix;
            for (int i = run.from; i <= run.to; ++i)
                out << prefix + QString::number(i) + suffix;
        }
        return out;
    }();
    return columns;
}

bool IdMap::isPropertyColumn(const QString &column)
{
    static const QSet<QString> yesNo = [] {
        const QStringList all = numberPropertyColumns();
        // Dropping the first two names, INDEX and 号码, leaves the 98 yes/no columns.
        return QSet<QString>(all.begin() + 2, all.end());
    }();
    return yesNo.contains(column);
}
