#pragma once
// The condition steps of the filter run as a table: each step's label in the
// log, its condition number, what it needs prepared once per call and the
// value it computes from a row's five numbers. One skeleton (FilterRun)
// runs any of them. The measures are those of the draw indicators, taken for
// a candidate combination.

#include "conditions/ConditionSnapshot.h"
#include "indicators/DrawIndicators.h"

#include <QString>

#include <array>

// What a step reads once per call before it walks the rows.
struct StepInputs {
    NumberMask classMask = 0;                // class-count, zone and group steps
    NumberMask previousDraw = 0;             // repeats and diagonal neighbours
    HitCounts hits{};                        // temperatures
    std::array<NumberMask, 10> classes{};    // partition forms
};

using StepValue = int (*)(const StepInputs &, const DrawNumbers &);

enum class StepPreparation {
    None,
    OddNumbers,
    EvenNumbers,
    Big,            // 大数 is Yes
    Small,          // has a row and 大数 is not Yes
    HighTail,       // 高尾码 is Yes
    LowTail,        // has a row and 高尾码 is not Yes
    PreviousDraw,
    Window5,
    Window10,
    TailClasses,    // 尾0..尾9
    HeadClasses,    // 头0..头9
    Column,         // one 号码特性 column chosen per call (zones, custom groups)
};

struct ValueStep {
    const char *method;       // the step's name, as the driver calls it
    int condition;            // 条件 of 过滤条件使用情况
    const char16_t *label;    // with its brackets, written before the log texts
    StepPreparation preparation;
    StepValue value;
};

namespace FilterSteps {

// The value step of a method (zones and groups are built per call).
const ValueStep &valueStep(const char *method);

// The mask of the numbers 1..11 whose 号码特性 column holds Yes.
NumberMask columnMask(const ConditionSnapshot &conditions, const QString &column);
// The numbers 1..11 that have a row in 号码特性.
NumberMask numbersWithRow(const ConditionSnapshot &conditions);
// The fixed and 号码特性 parts of a step's inputs (not the draw history).
NumberMask classMaskOf(const ConditionSnapshot &conditions, StepPreparation preparation);
std::array<NumberMask, 10> formClasses(const ConditionSnapshot &conditions, StepPreparation preparation);

// How many of the five numbers lie in the class mask (zones, groups).
int countInClass(const StepInputs &inputs, const DrawNumbers &a);
// Largest gap between neighbouring numbers of the set (order and repeats do not matter).
int largestGapOfSet(const DrawNumbers &a);

// Form ids of the two form steps; a shape outside the form table is form 0.
int tailFormId(FormShape shape);
int headFormId(FormShape shape);

}  // namespace FilterSteps
