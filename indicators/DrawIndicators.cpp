/*
 * Computes each indicator from the five numbers with pair loops or bit masks, then maps pattern
 * shapes to stored codes through constant tables. calc_LianHaoMax indexes its table by total run
 * length and longest run, and formShape feeds tailFormCode or headFormCode, whose codes the Utf8
 * functions turn into stored text.
 */
#include "indicators/DrawIndicators.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// 连号 code at cell T + 6 * M (numbers in runs, longest run); every other cell is 0.
constexpr std::array<int, 36> kLianHaoCells = [] {
    // Cell is total + 6 * longest; e.g. 3,4,5,8,9 gives total 5 and longest 3, so cell 23 holds
    // code 4.
    std::array<int, 36> t{};
    t[2 + 6 * 2] = 1;   // one pair
    t[4 + 6 * 2] = 2;   // two pairs
    t[3 + 6 * 3] = 3;   // run of three
    t[5 + 6 * 3] = 4;   // run of three and a pair
    t[4 + 6 * 4] = 5;   // run of four
    t[5 + 6 * 5] = 6;   // five in a row
    return t;
}();
constexpr std::array<const char *, 11> kLianHaoTexts = {"0", "2", "2+2", "3", "3+2", "4", "5", "", "", "", ""};

// Tail form code at cell (largest - 1) + 5 * (hit - 1); head form at
// (largest - 1) + 6 * (hit - 1). Cells not listed hold 0.
constexpr std::array<int, 30> kTailCells = [] {
    // E.g. five numbers in five different classes give largest 1 and hit 5, cell 20, which holds
    // 0, the text "1,1,1,1,1".
    std::array<int, 30> t{};
    t[(2 - 1) + 5 * (4 - 1)] = 1;  // 2,1,1,1
    t[(2 - 1) + 5 * (3 - 1)] = 2;  // 2,2,1
    t[(3 - 1) + 5 * (3 - 1)] = 3;  // 3,1,1
    t[(3 - 1) + 5 * (2 - 1)] = 4;  // 3,2
    t[(4 - 1) + 5 * (2 - 1)] = 5;  // 4,1
    t[(5 - 1) + 5 * (1 - 1)] = 6;  // 5
    return t;
}();
constexpr std::array<int, 36> kHeadCells = [] {
    std::array<int, 36> t{};
    t[(2 - 1) + 6 * (3 - 1)] = 1;  // 2,2,1
    t[(3 - 1) + 6 * (3 - 1)] = 2;  // 3,1,1
    t[(3 - 1) + 6 * (2 - 1)] = 3;  // 3,2
    t[(4 - 1) + 6 * (2 - 1)] = 4;  // 4,1
    t[(5 - 1) + 6 * (1 - 1)] = 5;  // 5
    return t;
}();
constexpr std::array<const char *, 10> kTailTexts = {"1,1,1,1,1", "2,1,1,1", "2,2,1", "3,1,1", "3,2",
                                                     "4,1",       "5",       "",      "",      ""};
// Only the head partitions the shipped classes can give have a text.
constexpr std::array<const char *, 10> kHeadTexts = {"", "", "", "3,2", "4,1", "5", "", "", "", ""};

// Codes outside the table, including the -1 of an unlisted form, give an empty text.
const char *textAt(const std::array<const char *, 10> &texts, int code)
{
    return code >= 0 && code < int(texts.size()) ? texts[size_t(code)] : "";
}

}  // namespace

int DrawIndicators::calc_KuaDu(const DrawNumbers &a)
{
    int best = 0;
    // Compares every pair, so the input order does not matter.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 5; ++j)
            best = std::max(best, std::abs(a[i] - a[j]));
    return best;
}

int DrawIndicators::calc_JianJuMax(const DrawNumbers &a)
{
    int best = 0;
    // Compares only neighbouring positions; e.g. 1,5,6,9,11 gives 4.
    for (int i = 0; i < 4; ++i)
        best = std::max(best, std::abs(a[i] - a[i + 1]));
    return best;
}

int DrawIndicators::calc_AC(const DrawNumbers &a)
{
    unsigned marks = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 5; ++j) {
            const int d = std::abs(a[i] - a[j]);
            if (d > 10)
                throw IndicatorRangeError();
            // Duplicate differences set the same bit, so only distinct ones count; e.g. 1,2,3,4,5
            // has differences 1..4, four bits, AC 0.
            marks |= 1u << d;
        }
    return std::popcount(marks) - 4;
}

int DrawIndicators::calc_LianHaoMax(const DrawNumbers &a)
{
    unsigned marks = 0;
    for (int n : a) {
        if (n < 1 || n > 11)
            throw IndicatorRangeError();
        marks |= 1u << n;
    }
    // run is the length of the current run of marked numbers; a run of two or more is added to
    // total when it ends.
    int run = 0, longest = 0, total = 0;
    for (int n = 1; n <= 11; ++n) {
        if (marks & (1u << n)) {
            if (++run > longest)
                longest = run;
        } else {
            if (run >= 2)
                total += run;
            run = 0;
        }
    }
    // A longest run of 1 becomes 0, so a draw without neighbours such as 1,3,5,7,9 lands on cell
    // 0, code 0.
    if (longest < 2)
        longest = 0;
    // The loop adds a run only at the first unmarked number after it, which a run ending at 11
    // never reaches.
    if (run >= 2)  // a run that ends at 11
        total += run;
    return kLianHaoCells[size_t(total + 6 * longest)];
}

const char *DrawIndicators::lianHaoUtf8(int code)
{
    return code >= 0 && code < int(kLianHaoTexts.size()) ? kLianHaoTexts[size_t(code)] : "";
}

int DrawIndicators::sum(const DrawNumbers &a) { return a[0] + a[1] + a[2] + a[3] + a[4]; }

int DrawIndicators::oddSum(const DrawNumbers &a)
{
    int s = 0;
    for (int n : a)
        s += (n & 1) ? n : 0;
    return s;
}

int DrawIndicators::evenSum(const DrawNumbers &a)
{
    int s = 0;
    for (int n : a)
        s += (n & 1) ? 0 : n;
    return s;
}

int DrawIndicators::oddCount(const DrawNumbers &a)
{
    int c = 0;
    for (int n : a)
        c += n & 1;
    return c;
}

int DrawIndicators::evenCount(const DrawNumbers &a) { return 5 - oddCount(a); }

int DrawIndicators::headSum(const DrawNumbers &a)
{
    int s = 0;
    // n / 10 is 1 only for 10 and 11 among 1..11.
    for (int n : a)
        s += n / 10;
    return s;
}

int DrawIndicators::tailSum(const DrawNumbers &a)
{
    int s = 0;
    for (int n : a)
        s += n % 10;
    return s;
}

NumberMask DrawIndicators::numberMask(const DrawNumbers &a)
{
    NumberMask m = 0;
    // A number given twice sets one bit, so the popcount falls below 5 when entries repeat.
    for (int n : a)
        if (n >= 1 && n <= 11)
            m |= NumberMask(1) << n;
    return m;
}

FormShape DrawIndicators::formShape(const std::array<NumberMask, 10> &classes, const DrawNumbers &a)
{
    FormShape s;
    for (NumberMask c : classes) {
        // countIn counts a repeated entry twice, so a duplicate raises largest.
        const int count = countIn(c, a);
        s.largest = std::max(s.largest, count);
        s.hit += count > 0;
    }
    return s;
}

int DrawIndicators::tailFormCode(FormShape s)
{
    // E.g. largest 3 with three classes hit gives cell 2 + 10 = 12, code 3; no class hit gives a
    // negative cell and -1.
    const int cell = (s.largest - 1) + 5 * (s.hit - 1);
    return cell >= 0 && cell < int(kTailCells.size()) ? kTailCells[size_t(cell)] : -1;
}

int DrawIndicators::headFormCode(FormShape s)
{
    const int cell = (s.largest - 1) + 6 * (s.hit - 1);
    return cell >= 0 && cell < int(kHeadCells.size()) ? kHeadCells[size_t(cell)] : -1;
}

const char *DrawIndicators::tailFormUtf8(int code) { return textAt(kTailTexts, code); }
const char *DrawIndicators::headFormUtf8(int code) { return textAt(kHeadTexts, code); }
