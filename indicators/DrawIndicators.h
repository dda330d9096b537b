#pragma once
// The per-draw indicators, computed on plain arrays of five numbers so that the
// history pass and the filter run (millions of candidate rows) share them. No
// database, no allocation: a fixed amount of work per call.

#include "store/Errors.h"

#include <QString>

#include <array>
#include <cstdint>

// 号码1..号码5 of a draw or a candidate, in stored order.
using DrawNumbers = std::array<int, 5>;
// Bit n set for number n; bits 0 and 12 exist for the neighbours of 1 and 11.
using NumberMask = std::uint32_t;
// hits[n] = how many draws of a window hold number n (index 0 unused).
using HitCounts = std::array<int, 12>;

// A value outside the range a function is defined for (a number 12 given to
// calc_LianHaoMax, a difference of 11 given to calc_AC, ...).
class IndicatorRangeError : public AppError {
public:
    IndicatorRangeError() : AppError(QStringLiteral("下标越界")) {}
};

// How five numbers spread over ten classes (tail or head classes): the largest
// class count and the number of classes hit.
struct FormShape {
    int largest = 0;
    int hit = 0;
};

class DrawIndicators {
public:
    // Largest difference between two of the five numbers.
    static int calc_KuaDu(const DrawNumbers &a);
    // Largest difference between neighbouring positions (largest gap when sorted).
    static int calc_JianJuMax(const DrawNumbers &a);
    // Distinct pairwise differences minus 4; a difference of 11 or more throws.
    static int calc_AC(const DrawNumbers &a);
    // Consecutive-number pattern code 0..6; a number outside 1..11 throws.
    static int calc_LianHaoMax(const DrawNumbers &a);

    // Stored text of a 连号 code: "0", "2", "2+2", "3", "3+2", "4", "5".
    static const char *lianHaoUtf8(int code);

    // Value measures of five numbers 1..11; a number given twice counts twice.
    static int sum(const DrawNumbers &a);
    static int oddSum(const DrawNumbers &a);
    static int evenSum(const DrawNumbers &a);
    static int oddCount(const DrawNumbers &a);
    static int evenCount(const DrawNumbers &a);
    static int headSum(const DrawNumbers &a);  // sum of n / 10
    static int tailSum(const DrawNumbers &a);  // sum of n % 10

    // Bits of the numbers 1..11 of a; other values set nothing.
    static NumberMask numberMask(const DrawNumbers &a);
    // How many of the five entries have their bit set in mask.
    static int countIn(NumberMask mask, const DrawNumbers &a)
    {
        return int(((mask >> a[0]) & 1u) + ((mask >> a[1]) & 1u) + ((mask >> a[2]) & 1u) +
                   ((mask >> a[3]) & 1u) + ((mask >> a[4]) & 1u));
    }
    // Entries whose n - 1 or n + 1 is set in prevMask; for numbers 1..11.
    static int neighbourCount(NumberMask prevMask, const DrawNumbers &a)
    {
        int c = 0;
        for (int n : a)
            c += ((prevMask >> (n - 1)) & 5u) != 0;
        return c;
    }

    // Temperature of five numbers 1..11 over a window's hit counts.
    static int temperature(const HitCounts &hits, const DrawNumbers &a)
    {
        return hits[a[0]] + hits[a[1]] + hits[a[2]] + hits[a[3]] + hits[a[4]];
    }

    // Partition forms over ten class masks (tail classes 尾0..尾9 or head classes 头0..头9).
    static FormShape formShape(const std::array<NumberMask, 10> &classes, const DrawNumbers &a);
    // Code of the tail form, or -1 when the shape lies outside the form table
    // (no class hit, or more than six classes).
    static int tailFormCode(FormShape s);
    static int headFormCode(FormShape s);
    // Texts stored in 尾数形式 and 头数形式; head codes other than 3, 4, 5 are empty.
    static const char *tailFormUtf8(int code);
    static const char *headFormUtf8(int code);
};
