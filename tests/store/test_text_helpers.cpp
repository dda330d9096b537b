/*
 * Checks the small text helpers, the GBK codec and the date form by comparing each call's result
 * with a fixed expected value. The combination table, the digit and character checks and the
 * scramble round trip each run over a list of inputs, with SCOPED values or streamed arguments
 * telling which one failed. The file dialog test reads back what the scripted prompter recorded
 * for each call. The two-thread test runs the same decode and encode on both threads at once and
 * counts any result that differs from the single-threaded one.
 */
#include "store/Gbk.h"
#include "store/TextHelpers.h"
#include "ScriptedPrompter.h"


#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

using namespace TextHelpers;

TEST(TextHelpers, CombinationsWithFixedNumbers)
{
    struct Case {
        int n, k, m, expected;
    };
    // The table fits C(n−m, k−m): {11,5,2} gives C(9,3) = 84, {8,5,4} gives C(4,1) = 4, and
    // {4,5,0} gives 0 because five cannot be drawn from four; with more fixed numbers than picks,
    // {11,5,6}, the expected count is 1.
    const Case cases[] = {{11, 5, 0, 462}, {11, 5, 2, 84}, {8, 5, 4, 4}, {4, 5, 0, 0},
                          {5, 5, 3, 1},    {9, 5, 5, 1},   {11, 5, 6, 1}, {40, 5, 0, 658008}};
    for (const Case &c : cases)
        EXPECT_EQ(countCombosWithFixed(c.n, c.k, c.m), c.expected) << c.n << "," << c.k << "," << c.m;
}

TEST(TextHelpers, FullWidthDigits)
{
    EXPECT_EQ(toFullWidthDigits(QStringLiteral("共12注 ab")), QStringLiteral("共１２注 ab"));
    EXPECT_EQ(toFullWidthDigits(QStringLiteral("0123456789")), QStringLiteral("０１２３４５６７８９"));
    // An empty string stays empty.
    EXPECT_EQ(toFullWidthDigits(QString()), QString());
}

TEST(TextHelpers, CharacterTests)
{
    // An empty text passes against any set, even an empty one.
    EXPECT_TRUE(allCharsIn(QString(), QString()));
    EXPECT_TRUE(allCharsIn(QString(), QStringLiteral("0123")));
    EXPECT_TRUE(allCharsIn(QStringLiteral("3,5"), QStringLiteral("0123456789,")));
    EXPECT_FALSE(allCharsIn(QStringLiteral("3;5"), QStringLiteral("0123456789,")));
}

TEST(TextHelpers, ScrambleRoundTrip)
{
    const QString key8 = QStringLiteral("12345678");
    for (const QString &plain : {QStringLiteral("pravik.dat"), QStringLiteral("数据文件 丢失!"), QString()}) {
        // Mode 1 with no key scrambles; mode 0 with the eight-character key reverses it, and the
        // empty string must survive the round trip too.
        const QString scrambled = descrambleText(plain, 1, QString());
        EXPECT_EQ(descrambleText(scrambled, 0, key8), plain);
        if (!plain.isEmpty()) {
            EXPECT_NE(scrambled, plain);
        }
    }
    // A key that is not the eight-character one gives an empty string instead of the plain text.
    EXPECT_EQ(descrambleText(descrambleText(QStringLiteral("abc"), 1, QString()), 0, QStringLiteral("short")),
              QString());
}

TEST(TextHelpers, FileDialogModeAndCancel)
{
    ScriptedPrompter prompter;
    // The mode is matched without regard to case; with no file answer scripted the dialog returns
    // an empty path, as a cancel does.
    for (const QString &mode : {QStringLiteral("open"), QStringLiteral("OPEN"), QStringLiteral("Open")}) {
        EXPECT_EQ(showFileDialog(mode, QStringLiteral("选择文件"), QStringLiteral("txt"), QStringLiteral("文本"), QString()),
                  QString());
        EXPECT_EQ(prompter.records().last().dialog.mode, FileDialogMode::Open);
    }
    prompter.answerFile(QStringLiteral("/tmp/x.txt"));
    EXPECT_EQ(showFileDialog(QStringLiteral("save"), QStringLiteral("保存文件"), QStringLiteral("txt"),
                             QStringLiteral("文本"), QStringLiteral("a.txt")),
              QStringLiteral("/tmp/x.txt"));
    // The record keeps the dialog's mode, title and default name as passed.
    const PromptRecord &r = prompter.records().last();
    EXPECT_EQ(r.dialog.mode, FileDialogMode::Save);
    EXPECT_EQ(r.dialog.title, QStringLiteral("保存文件"));
    EXPECT_EQ(r.dialog.defaultName, QStringLiteral("a.txt"));
}

TEST(Gbk, RoundTripAndBadBytes)
{
    const QString text = QStringLiteral("11031510 01 02 03 04 05 历史开奖\r\n");
    const QByteArray bytes = Gbk::encode(text);
    // "历" is two bytes in GBK: C0 FA.
    EXPECT_TRUE(bytes.contains(QByteArray("\xC0\xFA")));
    EXPECT_EQ(Gbk::decode(bytes), text);
    // An invalid lead byte and a cut-off double byte decode to U+FFFD.
    EXPECT_EQ(Gbk::decode(QByteArray("a\xFF" "b")), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(Gbk::decode(QByteArray("ab\xC0")), QStringLiteral("ab\uFFFD"));
    // Characters GBK cannot hold become '?'.
    EXPECT_EQ(Gbk::encode(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    // Every ASCII character, NUL too, stands for itself; one character past
    // ASCII takes the whole text through GBK.
    QByteArray ascii;
    // All 128 ASCII codes from 0 through 0x7F, NUL included, must encode to the same single byte.
    for (int c = 0; c < 0x80; ++c)
        ascii.append(char(c));
    EXPECT_EQ(Gbk::encode(QString::fromLatin1(ascii)), ascii);
    EXPECT_EQ(Gbk::encode(QString::fromLatin1(ascii) + QStringLiteral("历")), ascii + QByteArray("\xC0\xFA"));
}

// A page is decoded beside the window while the window decodes the lines it
// paints: two threads at once each get what one alone gets.
TEST(Gbk, TwoThreadsConvertAtOnceAsEachWouldAlone)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("第%1期 开奖号码 01 03 05 07 09 广东十一选五\r\n").arg(i);
    // Bytes that are no GBK among them, each decoded to U+FFFD.
    const QByteArray bytes = Gbk::encode(text) + QByteArray("\xFF\xFF", 2) + Gbk::encode(text);
    const QString decoded = Gbk::decode(bytes);
    // The two invalid bytes between the copies each decode to one U+FFFD, and the text on both
    // sides decodes unchanged.
    ASSERT_TRUE(decoded == text + QStringLiteral("\uFFFD\uFFFD") + text);
    constexpr int kRounds = 8;
    // The latch holds each thread until both have arrived, so the conversions overlap instead of
    // running one after the other.
    std::latch together(2);
    // Atomic, since both threads may add to it.
    std::atomic<int> wrong{0};
    const auto convert = [&] {
        together.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
            if (Gbk::decode(bytes) != decoded)
                ++wrong;
            // With E bytes per encoded copy the whole array is 2E + 2 bytes, so size / 2 − 1 is E,
            // the first copy alone.
            if (Gbk::encode(text) != bytes.left(bytes.size() / 2 - 1))
                ++wrong;
        }
    };
    std::thread beside(convert);
    // The test's own thread runs the same conversions as the second one.
    convert();
    beside.join();
    EXPECT_EQ(wrong, 0);
}

TEST(TextHelpers, ShortDateIsTheChineseShortForm)
{
    // Month and day carry no leading zero.
    EXPECT_EQ(shortDateText(QDate(2026, 3, 9)), QStringLiteral("2026/3/9"));
    EXPECT_EQ(shortDateText(QDate(2026, 12, 12)), QStringLiteral("2026/12/12"));
}
