/*
 * Holds the table of value steps that the filter run looks up by method name. Each entry pairs a
 * condition number and a log label with a preparation kind and a function that computes one
 * integer from a row's five numbers. The adapters at the top give each draw-indicator measure the
 * common StepValue signature, reading from StepInputs only what their preparation fills. The
 * helpers build the masks of StepInputs from a condition snapshot, with bit n standing for number
 * n, and map form shapes to form ids.
 */
#include "filter/FilterSteps.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

using P = StepPreparation;
using DI = DrawIndicators;

// The adapters that need no prepared inputs ignore the first argument; those below read the one
// field that their entry's preparation fills.
int sumOf(const StepInputs &, const DrawNumbers &a) { return DI::sum(a); }
int oddSumOf(const StepInputs &, const DrawNumbers &a) { return DI::oddSum(a); }
int evenSumOf(const StepInputs &, const DrawNumbers &a) { return DI::evenSum(a); }
int headSumOf(const StepInputs &, const DrawNumbers &a) { return DI::headSum(a); }
int tailSumOf(const StepInputs &, const DrawNumbers &a) { return DI::tailSum(a); }
int spanOf(const StepInputs &, const DrawNumbers &a) { return DI::calc_KuaDu(a); }
int gapOf(const StepInputs &, const DrawNumbers &a) { return FilterSteps::largestGapOfSet(a); }
int lianHaoOf(const StepInputs &, const DrawNumbers &a) { return DI::calc_LianHaoMax(a); }
int acOf(const StepInputs &, const DrawNumbers &a) { return DI::calc_AC(a); }
int classCountOf(const StepInputs &in, const DrawNumbers &a) { return DI::countIn(in.classMask, a); }
int repeatsOf(const StepInputs &in, const DrawNumbers &a) { return DI::countIn(in.previousDraw, a); }
int neighboursOf(const StepInputs &in, const DrawNumbers &a) { return DI::neighbourCount(in.previousDraw, a); }
int temperatureOf(const StepInputs &in, const DrawNumbers &a) { return DI::temperature(in.hits, a); }
int tailFormOf(const StepInputs &in, const DrawNumbers &a) { return FilterSteps::tailFormId(DI::formShape(in.classes, a)); }
int headFormOf(const StepInputs &in, const DrawNumbers &a) { return FilterSteps::headFormId(DI::formShape(in.classes, a)); }

// Searched in order by method name, so each name must appear once; the zone and group steps are
// absent because they are built per call.
constexpr std::array<ValueStep, 21> kSteps = {{
    {"GuoLu_HeZhi", 1, u"[ 和 值 ]", P::None, sumOf},
    {"GuoLu_TouShuHeZhi", 43, u"[头数和值]", P::None, headSumOf},
    {"GuoLu_WeiShuHeZhi", 44, u"[尾数和值]", P::None, tailSumOf},
    {"GuoLu_JiShuHeZhi", 2, u"[奇数和值]", P::None, oddSumOf},
    {"GuoLu_OuShuHeZhi", 3, u"[偶数和值]", P::None, evenSumOf},
    {"GuoLu_JiShuGeShu", 10, u"[奇数个数]", P::OddNumbers, classCountOf},
    {"GuoLu_OuShuGeShu", 11, u"[偶数个数]", P::EvenNumbers, classCountOf},
    {"GuoLu_DaShuGeShu", 12, u"[大数个数]", P::Big, classCountOf},
    {"GuoLu_XiaoShuGeShu", 13, u"[小数个数]", P::Small, classCountOf},
    {"GuoLu_GaoWeiMaGeShu", 14, u"[高尾码个数]", P::HighTail, classCountOf},
    {"GuoLu_DiWeiMaGeShu", 15, u"[低尾码个数]", P::LowTail, classCountOf},
    {"GuoLu_WenDu5", 46, u"[温度值5]", P::Window5, temperatureOf},
    {"GuoLu_WenDu10", 47, u"[温度值10]", P::Window10, temperatureOf},
    {"GuoLu_KuaDu", 4, u"[ 跨 度 ]", P::None, spanOf},
    {"GuoLu_JianJuMax", 5, u"[最大间距]", P::None, gapOf},
    {"GuoLu_LianHao", 6, u"[连号]", P::None, lianHaoOf},
    {"GuoLu_AC", 9, u"[AC值]", P::None, acOf},
    {"GuoLu_CongDie", 7, u"[重叠号]", P::PreviousDraw, repeatsOf},
    {"GuoLu_XieWeiMa", 8, u"[斜位码]", P::PreviousDraw, neighboursOf},
    {"GuoLu_WeiShuXingShi", 37, u"[尾数形式]", P::TailClasses, tailFormOf},
    {"GuoLu_TouShuXingShi", 42, u"[头数形式]", P::HeadClasses, headFormOf},
}};

constexpr NumberMask kAllNumbers = 0xFFEu;  // bits 1..11
constexpr NumberMask kOddNumbers = 0xAAAu;  // 1, 3, 5, 7, 9, 11
constexpr NumberMask kEvenNumbers = kAllNumbers & ~kOddNumbers;

}  // namespace

namespace FilterSteps {

const ValueStep &valueStep(const char *method)
{
    for (const ValueStep &s : kSteps)
        if (std::strcmp(s.method, method) == 0)
            return s;
    // An unknown name is a programming error, thrown with the name as its message rather than
    // returning an empty step.
    throw std::logic_error(method);
}

// Numbers outside 1..11 are dropped, so bit 0 and bits above 11 stay clear; for example, the
// numbers {2, 5} give (1<<2)|(1<<5) = 36.
NumberMask columnMask(const ConditionSnapshot &conditions, const QString &column)
{
    NumberMask m = 0;
    for (int n : conditions.numbersWith(column))
        if (n >= 1 && n <= 11)
            m |= NumberMask(1) << n;
    return m;
}

// Sets the bit of every number 1..11 that has an entry in the snapshot's properties, whatever its
// columns hold.
NumberMask numbersWithRow(const ConditionSnapshot &conditions)
{
    NumberMask m = 0;
    for (const auto &entry : conditions.properties())
        if (entry.first >= 1 && entry.first <= 11)
            m |= NumberMask(1) << entry.first;
    return m;
}

NumberMask classMaskOf(const ConditionSnapshot &conditions, StepPreparation preparation)
{
    // The classes defined by "not Yes" are taken from the numbers that have a row, so a number
    // missing from 号码特性 falls in neither class; for example, rows for 1..11 with 大数 on 6..11 give
    // Small = {1..5}.
    switch (preparation) {
    case P::OddNumbers:
        return kOddNumbers;
    case P::EvenNumbers:
        return kEvenNumbers;
    case P::Big:
        return columnMask(conditions, QStringLiteral("大数"));
    case P::Small:
        return numbersWithRow(conditions) & ~columnMask(conditions, QStringLiteral("大数"));
    // The run reads the high-tail column for both tail counts (the indicator
    // pass reads the low-tail column); with the shipped rows they agree.
    case P::HighTail:
        return columnMask(conditions, QStringLiteral("高尾码"));
    case P::LowTail:
        return numbersWithRow(conditions) & ~columnMask(conditions, QStringLiteral("高尾码"));
    // Any other preparation gets an empty mask here; its inputs come from elsewhere or are not
    // needed.
    default:
        return 0;
    }
}

std::array<NumberMask, 10> formClasses(const ConditionSnapshot &conditions, StepPreparation preparation)
{
    std::array<NumberMask, 10> classes{};
    // Any preparation other than HeadClasses reads the tail columns 尾0..尾9.
    const QString prefix = preparation == P::HeadClasses ? QStringLiteral("头") : QStringLiteral("尾");
    for (int k = 0; k < 10; ++k)
        classes[size_t(k)] = columnMask(conditions, prefix + QString::number(k));
    return classes;
}

// Exposes the class-count adapter so that the zone and group steps built per call can use it.
int countInClass(const StepInputs &in, const DrawNumbers &a) { return classCountOf(in, a); }

int largestGapOfSet(const DrawNumbers &a)
{
    // On the set of numbers, as the presence table gives it: an imported
    // row need not be in ascending order, where neighbouring positions would
    // give another value.
    NumberMask m = DrawIndicators::numberMask(a);
    int best = 0, previous = -1;
    // Walks the set bits from low to high: countr_zero gives the lowest number left, and m &= m -
    // 1 clears it. For example, {1,4,5,9,11} gives gaps 3, 1, 4 and 2, so the result is 4; a set
    // of one number gives 0.
    while (m != 0) {
        const int n = std::countr_zero(m);
        if (previous >= 0)
            best = std::max(best, n - previous);
        previous = n;
        m &= m - 1;
    }
    return best;
}

int tailFormId(FormShape s)
{
    // Tail table: (largest, hit) over 1..5 x 1..5; unnamed cells hold 0. The
    // indicator pass uses the same table.
    if (s.largest < 1 || s.largest > 5 || s.hit < 1 || s.hit > 5)
        return 0;
    // A negative code from the shared table counts as form 0.
    return std::max(0, DrawIndicators::tailFormCode(s));
}

int headFormId(FormShape s)
{
    // Head table: "3,2" 0, "4,1" 1, "5" 2; every other cell 0.
    if (s.largest == 3 && s.hit == 2)
        return 0;
    if (s.largest == 4 && s.hit == 2)
        return 1;
    if (s.largest == 5 && s.hit == 1)
        return 2;
    // Shapes that match none of the cells share id 0 with the first cell.
    return 0;
}

}  // namespace FilterSteps
