// The typed draw: allowed keys and the check that rewrites the number boxes.
#include "store/DrawEntry.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One row of the check: the issue goes in box 0 and the five typed texts in boxes 1 to 5, valid is
// what checkInputHistory must return, and after is what boxes 1 to 5 must hold afterwards, which
// even for a refused row can differ from what was typed.
struct EntryCase {
    const char *issue;
    std::array<const char *, 5> typed;
    bool valid;
    std::array<const char *, 5> after;
};

// The first row traces the rewrite: 7, 3, 11, 1, 5 come back in rising order as 1, 3, 5, 7, 11,
// and 01 to 05 lose their leading zeros; an empty box, a zero, a 12 or 15, a repeated number, or
// an issue that is empty, 0 or above 2147483646 makes the row invalid.
const EntryCase kEntries[] = {
    {"11031510", {"7", "3", "11", "1", "5"}, true, {"1", "3", "5", "7", "11"}},
    {"11031510", {"3", "3", "5", "7", "9"}, false, {"3", "5", "7", "9", "9"}},
    {"11031510", {"5", "3", "15", "2", "1"}, false, {"3", "5", "15", "2", "1"}},
    {"11031510", {"", "3", "5", "7", "9"}, false, {"", "3", "5", "7", "9"}},
    {"11031510", {"01", "02", "03", "04", "05"}, true, {"1", "2", "3", "4", "5"}},
    {"11031510", {"0", "2", "3", "4", "5"}, false, {"0", "2", "3", "4", "5"}},
    {"11031510", {"11", "10", "9", "8", "12"}, false, {"8", "9", "10", "11", "12"}},
    {"", {"1", "2", "3", "4", "5"}, false, {"1", "2", "3", "4", "5"}},
    {"0", {"1", "2", "3", "4", "5"}, false, {"1", "2", "3", "4", "5"}},
    {"99999999999", {"1", "2", "3", "4", "5"}, false, {"1", "2", "3", "4", "5"}},
    // The coming issue, one more, must still be a 32-bit number.
    {"2147483646", {"1", "2", "3", "4", "5"}, true, {"1", "2", "3", "4", "5"}},
    {"2026121241", {"1", "2", "3", "4", "5"}, true, {"1", "2", "3", "4", "5"}},
    {"2147483647", {"1", "2", "3", "4", "5"}, false, {"1", "2", "3", "4", "5"}},
    // A pasted decimal is rounded half to even, as the whole-number conversion did.
    {"11031510", {"2.5", "1", "3", "4", "5"}, true, {"1", "2", "3", "4", "5"}},
};

TEST(DrawEntry, CheckInputHistoryRewritesTheBoxes)
{
    for (const EntryCase &c : kEntries) {
        DrawEntry::Boxes boxes{QString::fromUtf8(c.issue)};
        for (int k = 0; k < 5; ++k)
            boxes[size_t(k + 1)] = QString::fromUtf8(c.typed[size_t(k)]);
        // A label such as 11031510:7,3,11,1,5 names the failing row in each message.
        const QString label = boxes[0] + QLatin1Char(':') + QStringList(boxes.begin() + 1, boxes.end()).join(u',');
        EXPECT_EQ(DrawEntry::checkInputHistory(boxes), c.valid) << label.toStdString();
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(boxes[size_t(k + 1)], QString::fromUtf8(c.after[size_t(k)])) << label.toStdString() << " box " << k + 1;
        // The check reads the issue but never rewrites box 0, even when it refuses it.
        EXPECT_EQ(boxes[0], QString::fromUtf8(c.issue));
    }
}

TEST(DrawEntry, OnlyDigitsEnterAndBackspace)
{
    for (QChar c : QStringLiteral("0123456789"))
        EXPECT_TRUE(DrawEntry::acceptsKey(c));
    // Carriage return (13) and backspace (8) are let through besides the ten ASCII digits, while a
    // full-width digit and the full-width comma are refused like letters.
    EXPECT_TRUE(DrawEntry::acceptsKey(QChar(13)));
    EXPECT_TRUE(DrawEntry::acceptsKey(QChar(8)));
    for (QChar c : QStringLiteral("a -.,'，１"))
        EXPECT_FALSE(DrawEntry::acceptsKey(c)) << int(c.unicode());
    EXPECT_FALSE(DrawEntry::acceptsKey(QChar(22)));  // Ctrl+V
}

TEST(DrawEntry, BoxesHoldDigitsOnly)
{
    // Empty text and leading zeros are held, but any blank, sign, point, non-ASCII digit or
    // control character refuses the whole text.
    const struct {
        const char *text;
        bool held;
    } cases[] = {
        {"", true},       {"0", true},        {"11031510", true}, {"07", true},
        {"1a", false},    {" 5", false},      {"5 ", false},      {"2.5", false},
        {"-3", false},    {"１２", false},    {"一", false},      {"1\t2", false},
        {"\r", false},   {"\b", false},     {"\x7f", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DrawEntry::acceptsText(QString::fromUtf8(c.text)), c.held) << c.text;
}

}  // namespace
