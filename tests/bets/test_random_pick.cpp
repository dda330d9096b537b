/*
 * Checks RandomPick's ticket draws and answer parsing: numbers stay within 1 to 11, are distinct,
 * keep their draw order, and repeat under the same seed, while ticketCount turns typed text into a
 * count from 0 to 5.
 */
#include "bets/RandomPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(RandomPick, TicketsAreFiveDistinctNumbersInDrawOrder)
{
    RandomPick::seed(7);
    std::set<std::vector<int>> sorted;
    bool someUnsorted = false;
    for (int i = 0; i < 2000; ++i) {
        const RandomPick::Ticket t = RandomPick::drawTicket();
        std::vector<int> v(t.begin(), t.end());
        for (int n : v)
            ASSERT_TRUE(n >= 1 && n <= 11) << n;
        std::vector<int> s = v;
        std::sort(s.begin(), s.end());
        ASSERT_EQ(std::adjacent_find(s.begin(), s.end()), s.end());
        // Sorting changes a ticket only if it was drawn out of order, so one change in 2000 draws
        // shows the draw order is kept.
        someUnsorted = someUnsorted || s != v;
        sorted.insert(s);
    }
    // Kept in the order drawn, and spread over the 462 combinations.
    EXPECT_TRUE(someUnsorted);
    EXPECT_GT(sorted.size(), 400u);
}

TEST(RandomPick, ReproducibleUnderAFixedSeedAndDifferentInOneRun)
{
    RandomPick::seed(12345);
    const auto a = RandomPick::drawTickets(5);
    // Reseeding with the same value must restart the sequence, so b repeats a exactly.
    RandomPick::seed(12345);
    const auto b = RandomPick::drawTickets(5);
    EXPECT_EQ(a, b);
    // Seeded once: tickets drawn one after the other differ.
    EXPECT_NE(a[0], a[1]);
    EXPECT_EQ(RandomPick::drawTickets(3).size(), 3u);
    EXPECT_TRUE(RandomPick::drawTickets(0).empty());
}

TEST(RandomPick, TicketCountFromTheAnswer)
{
    const struct {
        const char *answer;
        int count;
    } cases[] = {
        {"5", 5}, {"3", 3}, {"  2", 2}, {"9", 5}, {"99999999999999", 5}, {"2.5", 2}, {"3.5", 4},
        {"1.4", 1}, {"0.5", 0},          {"0", 0},  {"", 0},  {"abc", 0}, {"-3", 0}, {"4注", 4},
    };
    // Halves round to even (2.5 gives 2, 3.5 gives 4), counts above five become 5, and text after
    // the digits is ignored.
    for (const auto &c : cases)
        EXPECT_EQ(RandomPick::ticketCount(QString::fromUtf8(c.answer)), c.count) << c.answer;
}

}  // namespace
