#pragma once
// What the parts of the filter run share inside it: the session (the rows a
// step or a run works on and the condition set it applies) and the plan of
// one counted condition step. Included only by the filter run's own sources.

#include "filter/FilterRun.h"

#include "store/TextHelpers.h"

#include <algorithm>
#include <map>
#include <optional>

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
    // Whether the write back has work: a row to write or to delete (a row
    // still marked as failed goes then too).
    bool changed() const
    {
        for (const BetRow &r : rows)
            if (r.dirty || r.reset || r.removed || r.mark < 0)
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
