// A typed issue: every issue the store accepts reads as itself, whatever its
// length; anything else is refused with its reason, never cut to fit.
#include "store/IssueInput.h"

#include <gtest/gtest.h>

namespace {

using Kind = IssueReading::Kind;

// Each case pairs typed text with the issue it must give, with Kind::Issue and an empty message.
// Blanks around the digits are dropped, a tab and a full-width blank included. Leading zeros are
// dropped too, so "0011041510" gives 11041510. The largest case is 2147483646, one below the
// qint32 maximum.
TEST(IssueInput, EveryStorableIssueReadsAsItself)
{
    const struct {
        const char *text;
        qint32 issue;
    } cases[] = {
        {"1", 1},
        {"2003001", 2003001},
        {"11041510", 11041510},
        {"110415100", 110415100},
        {"2026121241", 2026121241},  // ten digits: year, month, day and the draw
        {"2147483646", 2147483646},
        {"  2026121241 ", 2026121241},
        {"\t2026121241　", 2026121241},  // a tab and a full-width blank around it
        {"0011041510", 11041510},
    };
    for (const auto &c : cases) {
        const IssueReading r = IssueInput::read(QString::fromUtf8(c.text));
        EXPECT_EQ(r.kind, Kind::Issue) << c.text;
        EXPECT_EQ(r.issue, c.issue) << c.text;
        EXPECT_TRUE(r.message.isEmpty()) << c.text;
    }
}

// An empty string, a blank-only string or a null QString reads as Kind::Empty with issue 0 and no
// message, not as a refusal.
TEST(IssueInput, NothingTypedIsEmpty)
{
    for (const char *text : {"", " ", "   　 "}) {
        const IssueReading r = IssueInput::read(QString::fromUtf8(text));
        EXPECT_EQ(r.kind, Kind::Empty) << text;
        EXPECT_EQ(r.issue, 0) << text;
        EXPECT_TRUE(r.message.isEmpty()) << text;
    }
    EXPECT_TRUE(IssueInput::read(QString()).isEmpty());
}

// There are two refusal messages. A run of digits outside 1 to 2147483646 gets the range message:
// 2147483647, zero (even written as "000"), and numbers too long for any integer type. Any other
// character gets the quoted-text message with the text as typed: a sign, a point, an inner blank,
// full-width digits or a trailing letter or character.
TEST(IssueInput, AnythingElseIsRefusedWithItsReason)
{
    const QString notANumber = QStringLiteral("不是有效的期号！\r\n期号只能是1至2147483646之间的数字(如,11041510或2026121241)。");
    const struct {
        const char *text;
        QString message;
    } cases[] = {
        {"2147483647", QStringLiteral("期号2147483647超出范围（1至2147483646）！")},
        {"20261212411", QStringLiteral("期号20261212411超出范围（1至2147483646）！")},
        {"99999999999999999999999", QStringLiteral("期号99999999999999999999999超出范围（1至2147483646）！")},
        {"0", QStringLiteral("期号0超出范围（1至2147483646）！")},
        {"000", QStringLiteral("期号000超出范围（1至2147483646）！")},
        {"2026121241x", QStringLiteral("“2026121241x”") + notANumber},
        {"11031510期", QStringLiteral("“11031510期”") + notANumber},
        {"-5", QStringLiteral("“-5”") + notANumber},
        {"+5", QStringLiteral("“+5”") + notANumber},
        {"12.5", QStringLiteral("“12.5”") + notANumber},
        {"11 031510", QStringLiteral("“11 031510”") + notANumber},
        {"２０２６", QStringLiteral("“２０２６”") + notANumber},
        {"%1%2", QStringLiteral("“%1%2”") + notANumber},
        // A long paste is shown shortened.
        {"123456789012345678901234567890", QStringLiteral("期号123456789012345678901234…超出范围（1至2147483646）！")},
    };
    // The message is compared whole. So "%1%2" must appear literally, and a 30-digit paste must
    // show exactly its first 24 digits and an ellipsis. Each refusal leaves issue at 0.
    for (const auto &c : cases) {
        const IssueReading r = IssueInput::read(QString::fromUtf8(c.text));
        EXPECT_EQ(r.kind, Kind::Refused) << c.text;
        EXPECT_EQ(r.issue, 0) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
    }
}

}  // namespace
