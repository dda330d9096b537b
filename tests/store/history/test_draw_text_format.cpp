// Draw text lines: the export line and the import rule.
#include "store/DrawTextFormat.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(DrawTextFormat, ExportLine)
{
    // Each number is written as two digits and the issue as it is, with single spaces between
    // fields.
    EXPECT_EQ(DrawTextFormat::exportLine(11031510, {2, 5, 6, 9, 11}), QStringLiteral("11031510 02 05 06 09 11"));
    EXPECT_EQ(DrawTextFormat::exportLine(7, {1, 2, 3, 4, 5}), QStringLiteral("7 01 02 03 04 05"));
}

// An empty issue means the line must be refused, and the numbers are then not compared.
struct ImportCase {
    const char *what;
    const char16_t *line;
    std::optional<qint32> issue;
    std::array<int, 5> numbers;
};

// Separators may be spaces, commas, full-width commas, ideographic spaces, minus or plus signs, in
// any run, but a tab refuses the line; numbers come back in rising order, the first field is the
// issue, and where more fields follow, the last five are the numbers, so a date between them is
// skipped. For example, 1 1 2 3 4 5 gives issue 1 and numbers 1 to 5.
const ImportCase kImport[] = {
    {"export line", u"11031510 02 05 06 09 11", 11031510, {2, 5, 6, 9, 11}},
    {"full-width commas", u"11031510，2，5，6，9，11", 11031510, {2, 5, 6, 9, 11}},
    {"descending numbers", u"11031510 11 09 06 05 02", 11031510, {2, 5, 6, 9, 11}},
    {"repeated number", u"11031510 01 02 03 04 04", std::nullopt, {}},
    {"12 sets no flag", u"11031510-01-02-03-04-12", std::nullopt, {}},
    {"ten characters", u"1103151 12", std::nullopt, {}},
    {"eleven characters of a draw", u"1 1 2 3 4 5", 1, {1, 2, 3, 4, 5}},
    {"mixed separators", u"11031510 - 1+2,3　4 ,  5", 11031510, {1, 2, 3, 4, 5}},
    {"blanks around the line", u"   11031510 02 05 06 09 11   ", 11031510, {2, 5, 6, 9, 11}},
    {"fields between issue and numbers are ignored", u"11031510 2011-03-15 02 05 06 09 11", 11031510,
     {2, 5, 6, 9, 11}},
    {"zero issue", u"0 01 02 03 04 05", std::nullopt, {}},
    {"issue beyond 32 bits", u"99999999999 01 02 03 04 05", std::nullopt, {}},
    {"issue with words", u"第11031510期 01 02 03 04 05", std::nullopt, {}},
    {"no issue field", u",01,02,03,04,05,06", std::nullopt, {}},
    {"a minus before the issue", u"-5 01 02 03 04 06", std::nullopt, {}},
    // Only three numbers: the pieces must not reach into the issue.
    {"three numbers after the issue", u"1103150403 03 02 01", std::nullopt, {}},
    {"four numbers after the issue", u"11031510 01 02 03 04", std::nullopt, {}},
    {"numbers only, no separator", u"110315100102030405", std::nullopt, {}},
    {"single-digit fields", u"11031510 1 2 3 4 5", 11031510, {1, 2, 3, 4, 5}},
    {"tab is no separator", u"11031510\t01 02 03 04 05", std::nullopt, {}},
};

TEST(DrawTextFormat, ImportLines)
{
    for (const ImportCase &c : kImport) {
        const auto d = DrawTextFormat::parseImportLine(QString::fromUtf16(c.line));
        // ASSERT ends the test at the first row whose acceptance is wrong, so d is only read when
        // the row expects a draw.
        ASSERT_EQ(d.has_value(), c.issue.has_value()) << c.what;
        if (d) {
            EXPECT_EQ(d->issue, *c.issue) << c.what;
            // The numbers are compared as a whole array, so their order counts.
            EXPECT_EQ(d->numbers, c.numbers) << c.what;
        }
    }
}

TEST(DrawTextFormat, EveryExportLineImports)
{
    // A round trip at issue 1, an ordinary issue and DrawLineRule::kMaxIssue, with the lowest and
    // the highest five numbers: every line that exportLine writes must parse back to the same
    // issue and numbers.
    for (qint32 issue : {1, 11031509, DrawLineRule::kMaxIssue})
        for (const auto &n : {std::array<int, 5>{1, 2, 3, 4, 5}, std::array<int, 5>{7, 8, 9, 10, 11}}) {
            const auto d = DrawTextFormat::parseImportLine(DrawTextFormat::exportLine(issue, n));
            ASSERT_TRUE(d.has_value()) << issue;
            EXPECT_EQ(d->issue, issue);
            EXPECT_EQ(d->numbers, n);
        }
}

// An issue whose coming issue would not be a 32-bit number is no draw the
// history can take: it is refused, and the caller learns why.
TEST(DrawTextFormat, IssuesAboveTheRangeAreRefusedAndNamed)
{
    // draw is whether a draw comes back, and tooLarge is what the flag must say afterwards.
    struct Case {
        const char *line;
        bool draw;
        bool tooLarge;
    } cases[] = {
        {"2147483646 01 02 03 04 05", true, false},
        {"2147483647 01 02 03 04 05", false, true},
        {"9999999999 01 02 03 04 05", false, true},
        {"2147483647 01 02 03 04 04", false, false},  // no draw anyway: a repeated number
        {"99999999999 01 02 03 04 05", false, false},  // no whole issue field
    };
    for (const Case &c : cases) {
        // The flag starts at the opposite of the expected answer, so each row proves that
        // parseImportLine writes it, whether to true or to false.
        bool tooLarge = !c.tooLarge;
        const auto d = DrawTextFormat::parseImportLine(QString::fromLatin1(c.line), &tooLarge);
        EXPECT_EQ(d.has_value(), c.draw) << c.line;
        EXPECT_EQ(tooLarge, c.tooLarge) << c.line;
    }
}

}  // namespace
