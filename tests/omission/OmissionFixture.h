#pragma once
// Draw histories for the omission tests, and the figures of one number worked
// out the long way (hit list, then gap list) to check the analysis against.

#include "TestEnv.h"
#include "omission/NumberOmission.h"
#include "store/DataChanges.h"
#include "store/Sql.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

using Five = std::array<int, 5>;

// Issues with gaps between them, so that there are unstored issues in between.
inline qint32 issueAt(int position) { return 26010100 + 2 * position; }

inline void storeHistory(const std::vector<Five> &draws)
{
    TestEnv::clearHistory();
    Transaction t(Sql::mainDb());
    QSqlQuery q = Sql::prepare(Sql::mainDb(), QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,"
                                                             "号码4,号码5) VALUES (?,'2026-01-01',?,?,?,?,?)"));
    for (size_t p = 0; p < draws.size(); ++p) {
        Five sorted = draws[p];
        std::sort(sorted.begin(), sorted.end());
        q.addBindValue(issueAt(int(p)));
        for (int n : sorted)
            q.addBindValue(n);
        Sql::exec(q);
    }
    // Written as the program's writers write: said.
    DataChanges::working().wholeHistoryWritten();
    t.commit();
}

// count draws in which `number` comes up exactly at the given positions; the
// other numbers fill the draws from the rest.
inline std::vector<Five> drawsWithHits(int count, int number, const std::vector<int> &positions)
{
    std::vector<Five> draws;
    for (int p = 0; p < count; ++p) {
        const bool hit = std::find(positions.begin(), positions.end(), p) != positions.end();
        Five d{};
        int k = 0;
        if (hit)
            d[size_t(k++)] = number;
        for (int n = 1 + (p % 6); k < 5; n = n % 11 + 1)
            if (n != number && std::find(d.begin(), d.begin() + k, n) == d.begin() + k)
                d[size_t(k++)] = n;
        draws.push_back(d);
    }
    return draws;
}

inline std::vector<Five> randomDraws(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Five> draws;
    for (int p = 0; p < count; ++p) {
        std::array<int, 11> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::shuffle(pool.begin(), pool.end(), rng);
        draws.push_back({pool[0], pool[1], pool[2], pool[3], pool[4]});
    }
    return draws;
}

// a / b rounded to the nearest whole number, an exact half to the even one.
inline int roundHalfEven(long a, long b)
{
    const long q = a / b, r = a % b;
    if (2 * r > b || (2 * r == b && q % 2 == 1))
        return int(q + 1);
    return int(q);
}

// The figures of number n over draws[0 .. last], from the list of its hits and
// the list of its gaps.
inline NumberOmission plainFigures(const std::vector<Five> &draws, int last, int n)
{
    std::vector<int> hits;
    for (int p = 0; p <= last; ++p)
        if (std::count(draws[size_t(p)].begin(), draws[size_t(p)].end(), n) > 0)
            hits.push_back(p);
    NumberOmission o;
    o.hits = int(hits.size());
    if (hits.empty()) {
        o.current = last + 1;
        return o;
    }
    std::vector<int> gaps{hits[0]};
    for (size_t j = 1; j < hits.size(); ++j)
        gaps.push_back(hits[j] - hits[j - 1] - 1);
    o.longest = *std::max_element(gaps.begin(), gaps.end());
    o.last = gaps.back();
    o.current = last - hits.back();
    const long sum = std::accumulate(gaps.begin(), gaps.end(), 0L);
    o.average = hits.size() == 1 ? gaps[0] : roundHalfEven(sum, long(hits.size()) - 1);
    return o;
}
