/*
 * Each added draw marks its own number set and every subset of it, so matches tests a
 * combination's parts against the whole window at once instead of scanning draws; until addDraw
 * has run at least once, matches answers false.
 */
#include "filter/HistoryMatch.h"

#include <array>
#include <bit>

void DrawSubsets::addDraw(const DrawNumbers &draw)
{
    ++m_draws;
    const NumberMask m = DrawIndicators::numberMask(draw);
    if (m_seen.test(m))
        return;
    m_seen.set(m);
    if (std::popcount(m) == 5)
        ++m_combinations;
    // Every part of the draw, the empty one included.
    for (NumberMask s = m;; s = (s - 1) & m) {
        m_within.set(s);
        if (s == 0)
            break;
    }
}

bool DrawSubsets::matches(const DrawNumbers &combination, int threshold) const
{
    if (threshold < 1 || m_draws == 0)
        return false;
    // The distinct numbers with how often each stands in the five fields.
    std::array<int, 5> number{};
    std::array<int, 5> times{};
    int distinct = 0;
    for (int n : combination) {
        if (n < 1 || n > 11)
            continue;
        int i = 0;
        while (i < distinct && number[size_t(i)] != n)
            ++i;
        if (i == distinct)
            number[size_t(distinct++)] = n;
        ++times[size_t(i)];
    }
    // Each non-empty part of the distinct numbers; weight counts repeated entries, so 4,4,6 with
    // threshold 3 matches any draw holding both 4 and 6.
    for (unsigned part = 1; part < (1u << distinct); ++part) {
        NumberMask key = 0;
        int weight = 0;
        for (int i = 0; i < distinct; ++i)
            if (part & (1u << i)) {
                key |= NumberMask(1) << number[size_t(i)];
                weight += times[size_t(i)];
            }
        if (weight >= threshold && m_within.test(key))
            return true;
    }
    return false;
}
