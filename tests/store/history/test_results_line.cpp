// The results-line rule: which page lines carry a draw and what they store.
#include "store/DrawLineRule.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the table: a label streamed with every failure, the line handed to the parser, the
// issue expected or nullopt for a line that gives no draw, and the five numbers expected once
// sorted ascending.
struct LineCase {
    const char *what;
    const char16_t *line;
    std::optional<qint32> issue;  // nothing: the line is skipped
    // Compared whole against the draw's numbers, so a row lists them ascending, as the parser is
    // expected to store them; on rows with no issue they stay empty and are never read.
    std::array<int, 5> numbers;
};

// Rows for the sites' own layout. An eight-digit issue such as 17080684 is stored with its last
// two digits widened to three: 170806 followed by 084 gives 170806084. The rows hold the parser to
// these rules. Fewer than 31 characters is refused. A letter or Chinese character in the last 25
// characters is refused, and so is a comma there, though a comma before them is taken. Any 00, any
// field above 11, a repeat or a sixth number is refused. Words around the issue, and numbers run
// together, are taken.
const LineCase kLines[] = {
    {"plain draw line", u"17080601 01 03 05 07 09 2017-08-06 09:10:00", 170806001, {1, 3, 5, 7, 9}},
    {"numbers out of order are stored ascending", u"17080601 03 01 05 09 07 2017-08-06 09:10:00", 170806001,
     {1, 3, 5, 7, 9}},
    {"table row as text, cells one blank apart", u"17080684 02 04 06 10 11 2017-08-06 22:50:00", 170806084,
     {2, 4, 6, 10, 11}},
    {"issue cell with words around it", u"第17080601期 01 03 05 07 09 2017-08-06 09:10:00", 170806001, {1, 3, 5, 7, 9}},
    {"numbers joined by commas", u"17080602 01,02,03,04,05 2017-08-06 09:20:00", std::nullopt, {}},
    {"comma before the last 25 characters", u"17080602 01,02 03 04 05 2017-08-06 09:20:00", 170806002, {1, 2, 3, 4, 5}},
    // Without the full-width 01 the year's digits move into the numbers.
    {"full-width digits are not digits", u"17080601 ０１ 03 05 07 09 2017-08-06 09:10:00", std::nullopt, {}},
    {"repeated number", u"17080601 01 03 03 07 09 2017-08-06 09:10:00", std::nullopt, {}},
    {"00 among the numbers", u"17080601 00 03 05 07 09 2017-08-06 09:10:00", std::nullopt, {}},
    {"a field above 11 is no number of this game", u"17080601 01 03 05 07 12 2017-08-06 09:10:00", std::nullopt, {}},
    {"30 characters are too few", u"17080601 01 03 05 07 09 2017-0", std::nullopt, {}},
    {"31 characters with a good tail", u"17080601 01 03 05 07 09 08-06 9", 170806001, {1, 3, 5, 7, 9}},
    {"letter in the last 25 characters", u"17080601 01 03 05 07 09 2017-08-06 09:10:0x", std::nullopt, {}},
    {"Chinese in the last 25 characters", u"17080601 01 03 05 07 09 2017年08-06 09:10:00", std::nullopt, {}},
    {"heading line", u"期号 开奖号码 开奖时间", std::nullopt, {}},
    {"date and time only", u"2017-08-06 09:10:00 2017-08-06 09:10:00", std::nullopt, {}},
    {"issue of zeros", u"00000000 01 03 05 07 09 2017-08-06 09:10:00", std::nullopt, {}},
    {"numbers written without blanks", u"17080601 0103050709 2017-08-06 09:10:00", 170806001, {1, 3, 5, 7, 9}},
    {"a time without a date", u"17080601 01 03 05 07 09      09:10:00", 170806001, {1, 3, 5, 7, 9}},
    // The sites' issues are eight digits: a longer one is none of theirs.
    {"ten-digit issue", u"2026121208 01 03 05 07 09 2026-12-12 09:10:00", std::nullopt, {}},
    {"nine-digit issue", u"170806001 01 03 05 07 09 2017-08-06 09:10:00", std::nullopt, {}},
    {"six numbers", u"17080602 01 03 05 07 09 11 2017-08-06 09:20:00", std::nullopt, {}},
    {"one column more", u"17080602 01 03 05 07 09 6 2017-08-06 09:20:00", std::nullopt, {}},
    {"a number split over two fields", u"17080602 0 103 05 07 09 2017-08-06 09:20:00", std::nullopt, {}},
};

// ASSERT_EQ on presence returns from the test at the first row that disagrees, so later rows are
// not reached in that run; the EXPECTs on issue and numbers let the loop go on.
TEST(ResultsLine, TableOfLines)
{
    for (const LineCase &c : kLines) {
        // fromUtf16 keeps the full-width digits, ideographic characters and Chinese exactly as
        // written in the u"" literals.
        const auto d = DrawLineRule::parseDrawLine(QString::fromUtf16(c.line));
        ASSERT_EQ(d.has_value(), c.issue.has_value()) << c.what;
        // Issue and numbers are looked at only when a draw came back, so a row expecting none is
        // judged by presence alone.
        if (d) {
            EXPECT_EQ(d->issue, *c.issue) << c.what;
            EXPECT_EQ(d->numbers, c.numbers) << c.what;
        }
    }
}

// A results page holds more than draws: rows of page numbers, tables with one
// more column, dates. Only a line that is exactly a draw, in the plain layout
// or the sites' own, gives one.
TEST(ResultsLine, APageLineIsADrawOnlyWhenItIsExactlyOne)
{
    // Rows for parseResultsLine. It takes an issue then exactly five two-digit ASCII numbers from
    // 01 to 11, all different. Between them may stand blanks, tabs, ideographic blanks, commas
    // (full-width too), dashes or plus signs. It also takes the sites' layout, which here accepts
    // nine- and ten-digit issues with a date. The issue must lie in 1..2147483646, so 2147483647
    // is refused. A minus straight before the issue refuses the line, while dashes after it are
    // separators.
    const LineCase cases[] = {
        {"the plain layout", u"2026121241 01 02 03 04 05", 2026121241, {1, 2, 3, 4, 5}},
        {"numbers out of order, stored ascending", u"2026121242 11 10 09 08 07", 2026121242, {7, 8, 9, 10, 11}},
        {"eight-digit issue", u"11041510 02 05 06 09 11", 11041510, {2, 5, 6, 9, 11}},
        {"blanks around and between", u"  2026121241   01\t02 03 04 05  ", 2026121241, {1, 2, 3, 4, 5}},
        {"full-width commas", u"2026121242，11，10，09，08，07", 2026121242, {7, 8, 9, 10, 11}},
        {"ideographic blanks", u"2026121241　01　02　03　04　05", 2026121241, {1, 2, 3, 4, 5}},
        {"commas, dashes and plus signs", u"2026121241,01-02+03,04,05", 2026121241, {1, 2, 3, 4, 5}},
        {"the largest issue the store takes", u"2147483646 01 02 03 04 05", 2147483646, {1, 2, 3, 4, 5}},
        {"the sites' own layout", u"17080601 01 03 05 07 09 2017-08-06 09:10:00", 170806001, {1, 3, 5, 7, 9}},
        {"a ten-digit issue with date and time", u"2026121208 01 03 05 07 09 2026-12-12 09:10:00", 2026121208,
         {1, 3, 5, 7, 9}},
        {"a nine-digit issue with date and time", u"170806001 03 01 05 09 07 2017-08-06 09:10:00", 170806001,
         {1, 3, 5, 7, 9}},
        {"a ten-digit issue with a time", u"2026121208 01 03 05 07 09      09:10:00", 2026121208,
         {1, 3, 5, 7, 9}},
        {"the sites' line with six numbers", u"17080602 01 03 05 07 09 11 2017-08-06 09:20:00", std::nullopt, {}},
        {"a ten-digit issue with six numbers and a date", u"2026121208 01 03 05 07 09 11 2026-12-12 09:10:00",
         std::nullopt, {}},
        {"a ten-digit issue with a word and a date", u"第2026121208期 01 03 05 07 09 2026-12-12 09:10:00", std::nullopt,
         {}},
        {"a ten-digit issue, a repeated number and a date", u"2026121208 01 03 03 07 09 2026-12-12 09:10:00",
         std::nullopt, {}},
        {"an eleven-digit issue with a date", u"20261212080 01 03 05 07 09 2026-12-12 09:10:00", std::nullopt, {}},
        {"a ten-digit issue above the store's range", u"2147483647 01 03 05 07 09 2026-12-12 09:10:00", std::nullopt,
         {}},

        {"a row of page numbers", u"1 2 3 4 5 6 7 8 9 10 11", std::nullopt, {}},
        {"one column more", u"2026121202 01 03 05 07 09 6", std::nullopt, {}},
        {"six numbers", u"2026121202 01 03 05 07 09 11", std::nullopt, {}},
        {"four numbers", u"2026121202 01 03 05 07", std::nullopt, {}},
        {"one-digit numbers", u"2026121242，11，10，9，8，7", std::nullopt, {}},
        {"one one-digit number", u"2026121202 01 3 05 07 09", std::nullopt, {}},
        {"a three-digit number", u"2026121202 001 03 05 07 09", std::nullopt, {}},
        {"a repeated number", u"2026121202 01 03 03 07 09", std::nullopt, {}},
        {"00 among the numbers", u"2026121202 00 03 05 07 09", std::nullopt, {}},
        {"12 among the numbers", u"2026121202 01 03 05 07 12", std::nullopt, {}},
        {"99 among the numbers", u"2026121202 01 03 05 07 99", std::nullopt, {}},
        {"full-width digits", u"2026121241 ０１ 02 03 04 05", std::nullopt, {}},
        {"a word before the issue", u"第2026121241期 01 02 03 04 05", std::nullopt, {}},
        {"a word after the numbers", u"2026121241 01 02 03 04 05 期", std::nullopt, {}},
        {"issue 0", u"0 01 02 03 04 05", std::nullopt, {}},
        {"an issue above the store's range", u"2147483647 01 02 03 04 05", std::nullopt, {}},
        {"an issue of eleven digits", u"20261212410 01 02 03 04 05", std::nullopt, {}},
        {"a date", u"2026-12-12", std::nullopt, {}},
        {"an empty line", u"", std::nullopt, {}},
        {"blanks only", u"      ", std::nullopt, {}},
        // A minus before the issue makes it no issue: the line is no draw.
        {"a minus before the issue", u"-5 01 02 03 04 06", std::nullopt, {}},
        {"a minus before a ten-digit issue", u"-2026121241 01 02 03 04 05", std::nullopt, {}},
        {"blanks, then a minus before the issue", u"  -2026121241 01 02 03 04 05", std::nullopt, {}},
        {"a minus before an issue with date and time", u"-2026121208 01 03 05 07 09 2026-12-12 09:10:00", std::nullopt,
         {}},
        {"a minus before the sites' issue", u"-17080601 01 03 05 07 09 2017-08-06 09:10:00", std::nullopt, {}},
        {"dashes between the issue and the numbers", u"2026121241-01-02-03-04-05", 2026121241, {1, 2, 3, 4, 5}},
    };
    // The same check as the first table, but through parseResultsLine.
    for (const LineCase &c : cases) {
        const auto d = DrawLineRule::parseResultsLine(QString::fromUtf16(c.line));
        ASSERT_EQ(d.has_value(), c.issue.has_value()) << c.what;
        if (d) {
            EXPECT_EQ(d->issue, *c.issue) << c.what;
            EXPECT_EQ(d->numbers, c.numbers) << c.what;
        }
    }
}

TEST(ResultsLine, DrawLineTest)
{
    // A line with letters where the issue would be and only three numbers still passes isDrawLine,
    // while a line holding only a date and time does not.
    EXPECT_TRUE(DrawLineRule::isDrawLine(QStringLiteral("xxxxxxxxxx 01 02 03 2017-08-06 09:10:00")));
    EXPECT_FALSE(DrawLineRule::isDrawLine(QStringLiteral("2017-08-06 09:10:00")));
}

}  // namespace
