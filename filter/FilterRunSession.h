#pragma once
// What the parts of the filter run share inside it: the session (the rows a
// run works on and the condition set it applies) and the plan of one counted
// condition step. Included only by the filter run's own sources.

#include "filter/FilterRun.h"

#include "store/Seams.h"
#include "store/TextHelpers.h"

#include <algorithm>
#include <map>
#include <optional>

// The rows a run works on, and the condition set it applies.
struct FilterRun::Session {
    qint32 issue = 0;
    ConditionSnapshot conditions;
    // Every row of the issue, read by the run's preparation a slice at a
    // time; removed rows stay here until written back.
    std::vector<BetRow> rows;
    // Rows of the other issues when the run started: the grid's count after it.
    int otherRows = 0;
    // Every row of the issue has been read.
    bool loaded = false;
    // Pattern 0 as refreshed from the draw before the issue in this run.
    std::optional<std::array<int, 5>> patternZero;
    // Display names of the custom groups, read once per run when first needed.
    std::map<int, QString> groupNames;

    // The rows still in the race, in SQLite's order of 序号 and then ID
    // (whatever 序号 holds). A long list lets the events through while it
    // is gathered.
    std::vector<BetRow *> candidates()
    {
        const auto before = [](const BetRow *a, const BetRow *b) {
            const qint64 ka = a->orderKey(), kb = b->orderKey();
            if (ka != kb)
                return ka < kb;
            // The rows lie in the order they were read, SQLite's own.
            return BetRow::byIdWithin(ka) ? a->id < b->id : a < b;
        };
        // The rows keep their places; only the order of the pointers changes.
        std::vector<BetRow *> out;
        out.reserve(rows.size());
        bool sorted = true;
        for (size_t i = 0; i < rows.size(); ++i) {
            BetRow &r = rows[i];
            if (!r.removed && r.mark >= 0) {
                sorted = sorted && (out.empty() || before(out.back(), &r));
                out.push_back(&r);
            }
            if (i % kGatherRows == kGatherRows - 1)
                Seams::events().pump();
        }
        if (!sorted)
            std::sort(out.begin(), out.end(), before);
        return out;
    }
    static constexpr size_t kGatherRows = 65536;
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
