/*
 * Checks the DrawIndicators functions on five-number draws against hand-worked tables: span,
 * largest gap, AC value, the run code and its text, repeats and neighbours against a previous
 * draw's mask, sums and counts, tail and head form shapes and codes, and temperatures from
 * per-number hit counts. Each table loop wraps its checks in SCOPED_TRACE with the input shown by
 * show(), so a failing case names its draw. A separate fixture loads NumberClasses from the test
 * database's 号码特性 table and checks the shipped masks, a number with no row, and a number 12 that
 * makes both loaders throw AppError.
 */
#include "indicators/DrawIndicators.h"
#include "indicators/NumberClasses.h"
#include "store/Sql.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Formats the five entries in stored order as "(a,b,c,d,e)", used only as a trace label.
QString show(const DrawNumbers &a)
{
    return QStringLiteral("(%1,%2,%3,%4,%5)").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]).arg(a[4]);
}

TEST(DrawIndicators, ShapeOfFiveNumbers)
{
    struct Case {
        DrawNumbers a;
        int span, gap, ac, code;
        const char *text;
    };
    // The expected values follow from the draws: for {1,2,3,10,11} the span is 11-1=10, the
    // largest step between neighbours is 10-3=7, and the pairwise differences {1,2,7,8,9,10} are
    // six distinct values, less four, giving AC 2. The run codes seen here rank from 0 for "0" up
    // to 6 for "5".
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 4, 1, 0, 6, "5"},
        {{7, 8, 9, 10, 11}, 4, 1, 0, 6, "5"},
        {{1, 2, 3, 10, 11}, 10, 7, 2, 4, "3+2"},  // the pair 10,11 closes the walk
        {{1, 2, 3, 4, 11}, 10, 7, 3, 5, "4"},
        {{1, 2, 4, 5, 7}, 6, 2, 2, 2, "2+2"},
        {{1, 2, 4, 8, 11}, 10, 4, 4, 1, "2"},
        {{1, 3, 5, 7, 9}, 8, 2, 0, 0, "0"},
        {{1, 2, 3, 5, 6}, 5, 2, 1, 4, "3+2"},
        {{2, 3, 6, 9, 11}, 9, 3, 5, 1, "2"},
        {{1, 3, 6, 10, 11}, 10, 4, 5, 1, "2"},
        {{11, 1, 2, 3, 4}, 10, 10, 3, 5, "4"},  // unsorted: the largest jump, not the largest gap
        {{1, 1, 2, 3, 5}, 4, 2, 1, 3, "3"},     // the zero difference counts for AC
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.a).toStdString());
        EXPECT_EQ(DrawIndicators::calc_KuaDu(c.a), c.span);
        EXPECT_EQ(DrawIndicators::calc_JianJuMax(c.a), c.gap);
        EXPECT_EQ(DrawIndicators::calc_AC(c.a), c.ac);
        const int code = DrawIndicators::calc_LianHaoMax(c.a);
        EXPECT_EQ(code, c.code);
        // The text is checked through the code, so each code's label is pinned as well as the
        // code.
        EXPECT_EQ(QString::fromUtf8(DrawIndicators::lianHaoUtf8(code)), QString::fromUtf8(c.text));
    }
}

TEST(DrawIndicators, RepeatsAndNeighboursOfThePreviousDraw)
{
    struct Case {
        DrawNumbers prev, cur;
        int repeats, neighbours;
    };
    // Neighbours count each current entry with n-1 or n+1 in the previous draw: for {1,2,3,4,5}
    // then {5,6,7,8,9}, 6 sits by 5 and 5 by 4, so two, while 5 is also the one repeat.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, {5, 6, 7, 8, 9}, 1, 2},
        {{2, 4, 6, 8, 10}, {1, 3, 5, 7, 11}, 0, 5},
        {{0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, 0, 1},  // 1 counts against a marked 0
        {{3, 4, 5, 6, 7}, {1, 2, 3, 10, 11}, 1, 2},
        {{1, 3, 5, 7, 9}, {1, 2, 3, 4, 5}, 3, 2},
        {{1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}, 0, 5},
        {{1, 3, 5, 7, 9}, {1, 3, 5, 7, 9}, 5, 0},
        {{1, 3, 5, 7, 9}, {1, 2, 3, 10, 11}, 2, 2},  // 11 has no neighbour in the draw
        {{1, 2, 3, 4, 5}, {1, 1, 2, 6, 6}, 3, 5},    // an entry given twice counts twice
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((show(c.prev) + QStringLiteral(" -> ") + show(c.cur)).toStdString());
        const NumberMask prevMask = DrawIndicators::numberMask(c.prev);
        EXPECT_EQ(DrawIndicators::countIn(prevMask, c.cur), c.repeats);
        // So the all-zero previous draw checks only its repeat count; its neighbour value in the
        // table is not asserted.
        if (c.prev[0] != 0) {  // the mask form knows only the numbers 1..11
            EXPECT_EQ(DrawIndicators::neighbourCount(prevMask, c.cur), c.neighbours);
        }
    }
}

TEST(DrawIndicators, ValuesOutsideTheirRangeFail)
{
    // calc_LianHaoMax rejects entries 0 and 12, and calc_AC rejects a draw whose differences reach
    // 11 but takes one reaching 10, while calc_KuaDu returns max minus min of whatever it is
    // given.
    EXPECT_THROW(DrawIndicators::calc_LianHaoMax({1, 2, 3, 4, 12}), IndicatorRangeError);
    EXPECT_THROW(DrawIndicators::calc_LianHaoMax({0, 2, 3, 4, 5}), IndicatorRangeError);
    EXPECT_THROW(DrawIndicators::calc_AC({1, 2, 3, 4, 12}), IndicatorRangeError);  // a difference of 11
    EXPECT_NO_THROW(DrawIndicators::calc_AC({1, 2, 3, 4, 11}));
    EXPECT_EQ(DrawIndicators::calc_KuaDu({40, 1, 2, 3, 4}), 39);  // no range of its own
}

TEST(DrawIndicators, SumsAndCounts)
{
    struct Case {
        DrawNumbers a;
        int sum, odd, even, oddN, evenN, head, tail;
    };
    // Head and tail sums split each number by ten: for {1,2,3,10,11} the heads give 0+0+0+1+1=2
    // and the tails 1+2+3+0+1=7, while the odd sum 1+3+11=15 and the even sum 2+10=12 add up to
    // 27. A repeated entry counts each time, as {1,1,2,3,5} shows.
    const Case cases[] = {
        {{1, 3, 5, 7, 9}, 25, 25, 0, 5, 0, 0, 25},
        {{2, 4, 6, 8, 10}, 30, 0, 30, 0, 5, 1, 20},
        {{3, 5, 7, 9, 11}, 35, 35, 0, 5, 0, 1, 25},
        {{1, 2, 3, 10, 11}, 27, 15, 12, 3, 2, 2, 7},
        {{5, 6, 7, 8, 9}, 35, 21, 14, 3, 2, 0, 35},
        {{1, 1, 2, 3, 5}, 12, 10, 2, 4, 1, 0, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.a).toStdString());
        EXPECT_EQ(DrawIndicators::sum(c.a), c.sum);
        EXPECT_EQ(DrawIndicators::oddSum(c.a), c.odd);
        EXPECT_EQ(DrawIndicators::evenSum(c.a), c.even);
        EXPECT_EQ(DrawIndicators::oddCount(c.a), c.oddN);
        EXPECT_EQ(DrawIndicators::evenCount(c.a), c.evenN);
        EXPECT_EQ(DrawIndicators::headSum(c.a), c.head);
        EXPECT_EQ(DrawIndicators::tailSum(c.a), c.tail);
    }
}

// Sets bit n for each listed number, so a mask of numbers 1..11 leaves bit 0 clear.
NumberMask bits(std::initializer_list<int> numbers)
{
    NumberMask m = 0;
    for (int n : numbers)
        m |= NumberMask(1) << n;
    return m;
}

// Tail and head classes as shipped.
std::array<NumberMask, 10> shippedTails()
{
    // Tail class k holds the numbers ending in k: 10 goes to class 0, and both 1 and 11 go to
    // class 1.
    std::array<NumberMask, 10> t{};
    t[0] = bits({10});
    t[1] = bits({1, 11});
    for (int k = 2; k <= 9; ++k)
        t[size_t(k)] = bits({k});
    return t;
}
std::array<NumberMask, 10> shippedHeads()
{
    // Only head classes 0 (01..09) and 1 (10, 11) hold numbers; classes 2..9 stay empty.
    std::array<NumberMask, 10> h{};
    h[0] = bits({1, 2, 3, 4, 5, 6, 7, 8, 9});
    h[1] = bits({10, 11});
    return h;
}

TEST(DrawIndicators, TailAndHeadFormsWithTheShippedClasses)
{
    struct Case {
        DrawNumbers a;
        const char *tail, *head;
    };
    // formShape gives the largest count in one class and the number of classes hit: {1,2,3,10,11}
    // puts 1 and 11 in tail class 1 and 2, 3, 10 in classes of their own, so largest 2 over four
    // classes is "2,1,1,1", and the heads split 3 and 2, "3,2".
    const Case cases[] = {
        {{1, 2, 3, 10, 11}, "2,1,1,1", "3,2"},
        {{2, 3, 4, 5, 6}, "1,1,1,1,1", "5"},
        {{1, 3, 5, 7, 11}, "2,1,1,1", "4,1"},
        {{2, 4, 6, 8, 10}, "1,1,1,1,1", "4,1"},
        {{7, 8, 9, 10, 11}, "1,1,1,1,1", "3,2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.a).toStdString());
        const int tail = DrawIndicators::tailFormCode(DrawIndicators::formShape(shippedTails(), c.a));
        const int head = DrawIndicators::headFormCode(DrawIndicators::formShape(shippedHeads(), c.a));
        EXPECT_EQ(QString::fromUtf8(DrawIndicators::tailFormUtf8(tail)), QString::fromUtf8(c.tail));
        EXPECT_EQ(QString::fromUtf8(DrawIndicators::headFormUtf8(head)), QString::fromUtf8(c.head));
    }
}

TEST(DrawIndicators, FormTableCells)
{
    struct Case {
        int largest, hit, tail, head;
        const char *tailText, *headText;
    };
    // Tail codes 0..6 each name a form, while head codes 0..2 have empty text and only 3..5 name
    // one. A largest of 1 gives code 0 whether four, five or six classes are hit; no hit or seven
    // classes give -1, whose text is empty.
    const Case cases[] = {
        {1, 5, 0, 0, "1,1,1,1,1", ""}, {2, 4, 1, 0, "2,1,1,1", ""}, {2, 3, 2, 1, "2,2,1", ""},
        {3, 3, 3, 2, "3,1,1", ""},     {3, 2, 4, 3, "3,2", "3,2"},   {4, 2, 5, 4, "4,1", "4,1"},
        {5, 1, 6, 5, "5", "5"},
        {1, 4, 0, 0, "1,1,1,1,1", ""},  // a number in no class: a cell that names no form
        {1, 6, 0, 0, "1,1,1,1,1", ""},  // six classes still fit the tables
        {0, 0, -1, -1, "", ""},         // no class hit at all
        {1, 7, -1, -1, "", ""},         // more classes than the tables hold
    };
    for (const Case &c : cases) {
        // Traces the shape as one number, e.g. largest 3 with hit 2 as 32.
        SCOPED_TRACE(c.largest * 10 + c.hit);
        const FormShape s{c.largest, c.hit};
        EXPECT_EQ(DrawIndicators::tailFormCode(s), c.tail);
        EXPECT_EQ(DrawIndicators::headFormCode(s), c.head);
        EXPECT_EQ(QString::fromUtf8(DrawIndicators::tailFormUtf8(c.tail)), QString::fromUtf8(c.tailText));
        EXPECT_EQ(QString::fromUtf8(DrawIndicators::headFormUtf8(c.head)), QString::fromUtf8(c.headText));
    }
    // 05 taken out of its tail class: 01..05 hit four classes once each.
    auto tails = shippedTails();
    tails[5] = 0;
    const FormShape s = DrawIndicators::formShape(tails, {1, 2, 3, 4, 5});
    EXPECT_EQ(s.largest, 1);
    EXPECT_EQ(s.hit, 4);
}

TEST(DrawIndicators, TemperatureAddsTheHitsOfEachEntry)
{
    // hits is indexed by number, so index 0 stays 0; temperature adds the hits of each entry:
    // {1,2,3,4,5} gives 4+3+3+2+2=14, and {1,1,1,1,1} counts the four hits of 1 five times, 20.
    HitCounts hits{};
    const int counts[] = {4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1};
    for (int n = 1; n <= 11; ++n)
        hits[size_t(n)] = counts[n - 1];
    EXPECT_EQ(DrawIndicators::temperature(hits, {1, 2, 3, 4, 5}), 14);
    EXPECT_EQ(DrawIndicators::temperature(hits, {1, 2, 3, 6, 11}), 13);
    EXPECT_EQ(DrawIndicators::temperature(hits, {1, 1, 1, 1, 1}), 20);
}

class NumberClassesTest : public ::testing::Test {
protected:
    TestEnv env;
};

TEST_F(NumberClassesTest, ShippedProperties)
{
    const NumberClasses c = NumberClasses::load(Sql::mainDb());
    EXPECT_EQ(c.big, bits({6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(c.small, bits({1, 2, 3, 4, 5}));
    EXPECT_EQ(c.lowTail, bits({1, 2, 3, 4, 10, 11}));
    EXPECT_EQ(c.highTail, bits({5, 6, 7, 8, 9}));
    EXPECT_EQ(c.zones[0], bits({1, 2, 3, 4, 5}));
    EXPECT_EQ(c.zones[1], bits({6, 7, 8, 9, 10, 11}));
    // Zones 3 and 4 and every custom group are empty in the shipped table, and loadZones must read
    // the same four zones as the full load.
    EXPECT_EQ(c.zones[2], 0u);
    EXPECT_EQ(c.zones[3], 0u);
    for (NumberMask g : c.groups)
        EXPECT_EQ(g, 0u);
    EXPECT_EQ(c.tails, shippedTails());
    EXPECT_EQ(c.heads, shippedHeads());
    EXPECT_EQ(NumberClasses::loadZones(Sql::mainDb()), c.zones);
}

TEST_F(NumberClassesTest, NumberWithoutARowIsInNoClass)
{
    // Deleting the row for 5 drops it from every class it was in, rather than making the load
    // fail.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 号码特性 WHERE 号码=5"));
    const NumberClasses c = NumberClasses::load(Sql::mainDb());
    EXPECT_EQ(c.small, bits({1, 2, 3, 4}));
    EXPECT_EQ(c.highTail, bits({6, 7, 8, 9}));
    EXPECT_EQ(c.tails[5], 0u);
}

TEST_F(NumberClassesTest, NumberOutsideTheGameFails)
{
    // A row numbered 12 makes both loaders throw instead of being skipped.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 号码=12 WHERE 号码=11"));
    EXPECT_THROW(NumberClasses::load(Sql::mainDb()), AppError);
    EXPECT_THROW(NumberClasses::loadZones(Sql::mainDb()), AppError);
}

}  // namespace
