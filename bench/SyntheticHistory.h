#pragma once
// A deterministic synthetic draw history for benchmarks: for a seed, always
// the same draws, five distinct numbers 1..11 in ascending order, under
// consecutive issues in the yymmddNN style (84 draws a day).

#include <QDate>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

struct SyntheticDraw {
    std::int32_t issue;
    QDate date;
    std::array<int, 5> numbers;
};

inline std::vector<SyntheticDraw> makeSyntheticHistory(std::size_t count, std::uint32_t seed = 20261212)
{
    constexpr int kDrawsPerDay = 84;
    std::mt19937 rng(seed);
    std::vector<SyntheticDraw> out;
    out.reserve(count);
    QDate day(2010, 1, 1);
    int k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (++k > kDrawsPerDay) {
            k = 1;
            day = day.addDays(1);
        }
        std::array<int, 11> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        for (int j = 0; j < 5; ++j) {
            std::uniform_int_distribution<int> pick(j, 10);
            std::swap(pool[j], pool[pick(rng)]);
        }
        std::array<int, 5> n{pool[0], pool[1], pool[2], pool[3], pool[4]};
        std::sort(n.begin(), n.end());
        const std::int32_t issue = (day.year() % 100) * 1000000 + day.month() * 10000 + day.day() * 100 + k;
        out.push_back({issue, day, n});
    }
    return out;
}

// The 462 combinations of five of the numbers 1..11, ascending, in lexical order.
inline std::vector<std::array<int, 5>> allFiveNumberCombinations()
{
    std::vector<std::array<int, 5>> out;
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 8; ++b)
            for (int c = b + 1; c <= 9; ++c)
                for (int d = c + 1; d <= 10; ++d)
                    for (int e = d + 1; e <= 11; ++e)
                        out.push_back({a, b, c, d, e});
    return out;
}
