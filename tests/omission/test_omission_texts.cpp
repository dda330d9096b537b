/*
 * Checks the texts OmissionTexts builds from one number's omission figures: a full multi-line
 * summary and group tip when the number has more than three hits, one-line short forms at three
 * hits or fewer, and the one-line tip of each bar.
 */
#include "omission/OmissionTexts.h"

#include <gtest/gtest.h>

namespace {

// The two differ only in hits, so four hits against three alone picks the long or the short form.
const NumberOmission kFour{4, 12, 7, 3, 9};   // hits, longest, average, last, current
const NumberOmission kThree{3, 12, 7, 3, 9};

TEST(OmissionTexts, SummaryWithMoreThanThreeHits)
{
    // Numbers are written as two full-width digits, lines end in CRLF, and the count line keeps a
    // space before its line break.
    EXPECT_EQ(OmissionTexts::summary(4, QStringLiteral("26010188"), kFour, true),
              QStringLiteral("号码 ０４ (截止 26010188 期)\r\n"
                             "_____________________\r\n"
                             "\r\n"
                             "总共开出：4 期 \r\n"
                             "\r\n"
                             "历史遗漏最大值：12 期\r\n"
                             "\r\n"
                             "历史遗漏平均值：7 期\r\n"
                             "\r\n"
                             "最近一次的遗漏值：3 期\r\n"
                             "\r\n"
                             "第26010188期遗漏值：9 期"));
    // Before the item is chosen the head has no brackets.
    EXPECT_TRUE(OmissionTexts::summary(11, QStringLiteral("26010188"), kFour, false)
                    .startsWith(QStringLiteral("号码 １１ 截止 26010188 期\r\n____")));
}

// Zero hits, from a default NumberOmission, also takes the short form.
TEST(OmissionTexts, ShortFormsWithThreeHitsOrFewer)
{
    const struct {
        int n;
        NumberOmission f;
        bool selected;
        const char *summary;
        const char *tip;
    } cases[] = {
        {1, kThree, true, "(号码 ０１ (截止 x 期))  总共开出：3 期", "(号码 ０１)  总共开出：3 期"},
        {10, kThree, false, "(号码 １０ 截止 x 期)  总共开出：3 期", "(号码 １０)  总共开出：3 期"},
        {7, NumberOmission{}, true, "(号码 ０７ (截止 x 期))  总共开出：0 期", "(号码 ０７)  总共开出：0 期"},
    };
    for (const auto &c : cases) {
        // Being selected only adds brackets around the cutoff inside the summary's head, while the
        // tip leaves the issue out.
        EXPECT_EQ(OmissionTexts::summary(c.n, QStringLiteral("x"), c.f, c.selected), QString::fromUtf8(c.summary));
        EXPECT_EQ(OmissionTexts::groupTip(c.n, QStringLiteral("x"), c.f), QString::fromUtf8(c.tip));
    }
}

TEST(OmissionTexts, GroupTipWithMoreThanThreeHits)
{
    // The group tip drops the cutoff from its head but still names the issue in its last line.
    EXPECT_EQ(OmissionTexts::groupTip(6, QStringLiteral("123"), kFour),
              QStringLiteral("号码 ０６\r\n"
                             "\r\n"
                             "总共开出：4 期 \r\n"
                             "\r\n"
                             "历史遗漏最大值：12 期\r\n"
                             "\r\n"
                             "历史遗漏平均值：7 期\r\n"
                             "\r\n"
                             "最近一次的遗漏值：3 期\r\n"
                             "\r\n"
                             "第123期遗漏值：9 期"));
}

TEST(OmissionTexts, BarTips)
{
    using OmissionTexts::Bar;
    // Only the current bar's tip names the issue; the longest and average tips ignore the 5 passed
    // in.
    EXPECT_EQ(OmissionTexts::barTip(Bar::Longest, QStringLiteral("5"), 14), QStringLiteral("历史遗漏最大值：14 期"));
    EXPECT_EQ(OmissionTexts::barTip(Bar::Average, QStringLiteral("5"), 0), QStringLiteral("历史遗漏平均值：0 期"));
    EXPECT_EQ(OmissionTexts::barTip(Bar::Current, QStringLiteral("26010101"), 3),
              QStringLiteral("第26010101期遗漏值：3 期"));
    // The issue box's text goes in as it stands, placeholders and all.
    EXPECT_EQ(OmissionTexts::barTip(Bar::Current, QStringLiteral("%1"), 3), QStringLiteral("第%1期遗漏值：3 期"));
}

}  // namespace
