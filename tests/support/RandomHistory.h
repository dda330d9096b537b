#pragma once
// A deterministic random draw history for tests: five distinct numbers 1..11
// per draw, ascending, under issues with gaps between them (issues missing
// from the history must not count as draws). Returned as stored.

#include "TestEnv.h"
#include "store/Sql.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

struct StoredDraw {
    qint32 issue;
    std::array<int, 5> numbers;
};

inline std::vector<StoredDraw> insertRandomDraws(int count, unsigned seed, qint32 firstIssue = 26010101)
{
    std::mt19937 rng(seed);
    std::vector<StoredDraw> draws;
    qint32 issue = firstIssue;
    Transaction t(Sql::mainDb());
    for (int i = 0; i < count; ++i) {
        std::array<int, 11> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::shuffle(pool.begin(), pool.end(), rng);
        std::array<int, 5> n{pool[0], pool[1], pool[2], pool[3], pool[4]};
        std::sort(n.begin(), n.end());
        TestEnv::insertDraw(issue, n[0], n[1], n[2], n[3], n[4]);
        draws.push_back({issue, n});
        issue += 1 + int(rng() % 3);
    }
    t.commit();
    return draws;
}
