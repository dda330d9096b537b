/*
 * Checks HaoMaCounts::count against a plain in-memory tally of random draws stored in the
 * database, over whole, partial, single-draw, reversed and out-of-range issue ranges and over an
 * empty history. plainCount is the reference, and each case compares the two results whole with
 * EXPECT_EQ. A reversed range must give a default-constructed HaoMaCounts, as the reference does.
 */
#include "charts/HaoMaCounts.h"
#include "store/Sql.h"

#include "RandomHistory.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The reference tally counts the draws in the range and, for each number 1 to 11, the draws
// holding it, indexed by the number itself.
HaoMaCounts plainCount(const std::vector<StoredDraw> &draws, qint32 from, qint32 to)
{
    HaoMaCounts c;
    for (const StoredDraw &d : draws) {
        // Both ends are inclusive, so from greater than to matches no draw and leaves the counts
        // empty.
        if (d.issue < from || d.issue > to)
            continue;
        ++c.draws;
        for (int n = 1; n <= 11; ++n)
            if (std::count(d.numbers.begin(), d.numbers.end(), n))
                ++c.counts[size_t(n)];
    }
    return c;
}

TEST(HaoMaCounts, RangesCountWhatAPlainLoopCounts)
{
    TestEnv env;
    TestEnv::clearHistory();
    const std::vector<StoredDraw> draws = insertRandomDraws(60, 42);
    const qint32 first = draws.front().issue, last = draws.back().issue;
    const struct {
        const char *what;
        qint32 from, to;
    } cases[] = {
        {"whole history", first, last},
        {"from 0", 0, last},
        {"tenth newest to newest", draws[50].issue, last},
        {"one draw", draws[17].issue, draws[17].issue},
        {"ends between draws", draws[3].issue + 1, draws[9].issue - 1},
        {"reversed", last, first},
        {"before the first", 0, first - 1},
        {"after the last", last + 1, last + 100},
        {"empty lists", 0, 0},
    };
    for (const auto &c : cases) {
        const HaoMaCounts got = HaoMaCounts::count(Sql::mainDb(), c.from, c.to);
        EXPECT_EQ(got, plainCount(draws, c.from, c.to)) << c.what;
    }
    // Ten draws: each bar's scale is 10 and the values add up to 50.
    const HaoMaCounts ten = HaoMaCounts::count(Sql::mainDb(), draws[50].issue, last);
    EXPECT_EQ(ten.draws, 10);
    int sum = 0;
    for (int n = 1; n <= 11; ++n)
        sum += ten.counts[size_t(n)];
    EXPECT_EQ(sum, 50);
    EXPECT_EQ(HaoMaCounts::count(Sql::mainDb(), last, first), HaoMaCounts());
}

TEST(HaoMaCounts, EmptyHistory)
{
    TestEnv env;
    TestEnv::clearHistory();
    EXPECT_EQ(HaoMaCounts::count(Sql::mainDb(), 0, 99999999), HaoMaCounts());
}

}  // namespace
