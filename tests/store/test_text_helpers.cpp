#include "store/Gbk.h"
#include "store/TextHelpers.h"
#include "ScriptedPrompter.h"

#include "store/Errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace TextHelpers;

TEST(TextHelpers, LineCountAndLineRead)
{
    const QString ab = QStringLiteral("a\r\nb");
    EXPECT_EQ(CountStringLine(ab), 2);
    EXPECT_EQ(ReadStringLine(ab, 2), QStringLiteral("b"));
    EXPECT_EQ(CountStringLine(ab + QStringLiteral("\r\n")), 3);
    EXPECT_EQ(CountStringLine(QString()), 1);

    struct Case {
        QString text;
        int n;
        QString line;
    };
    const QString acc = QStringLiteral("a\r\n\r\nc");
    const Case cases[] = {
        {acc, 1, QStringLiteral("a")},
        {acc, 2, QString()},
        {acc, 3, QStringLiteral("c")},
        {acc, 4, QString()},
        {acc, 5, QString()},
        {acc, 0, QStringLiteral("a")},
        {acc, -3, QStringLiteral("a")},
        {QString(), 1, QString()},
        {QStringLiteral("x\r\ny\r\n"), 2, QStringLiteral("y")},
        {QStringLiteral("x\r\ny\r\n"), 3, QString()},
        // A lone LF or CR is part of the line.
        {QStringLiteral("p\nq\r\nr"), 1, QStringLiteral("p\nq")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadStringLine(c.text, c.n), c.line) << qPrintable(c.text) << " n=" << c.n;
}

TEST(TextHelpers, SplittingOnCrLfGivesTheSameLines)
{
    // The download reads a page's lines with one split instead of line by line.
    for (const QString &text : {QString(), QStringLiteral("a"), QStringLiteral("a\r\n"), QStringLiteral("a\r\n\r\nc"),
                                QStringLiteral("\r\n\r\n"), QStringLiteral("p\nq\r\r\nr\r\n")}) {
        QStringList lines;
        for (int n = 1; n <= CountStringLine(text); ++n)
            lines << ReadStringLine(text, n);
        EXPECT_EQ(text.split(QStringLiteral("\r\n")), lines) << qPrintable(text);
    }
}

TEST(TextHelpers, CombinationsWithFixedNumbers)
{
    struct Case {
        int n, k, m, expected;
    };
    const Case cases[] = {{11, 5, 0, 462}, {11, 5, 2, 84}, {8, 5, 4, 4}, {4, 5, 0, 0},
                          {5, 5, 3, 1},    {9, 5, 5, 1},   {11, 5, 6, 1}, {40, 5, 0, 658008}};
    for (const Case &c : cases)
        EXPECT_EQ(countCombosWithFixed(c.n, c.k, c.m), c.expected) << c.n << "," << c.k << "," << c.m;
}

TEST(TextHelpers, FullWidthDigits)
{
    EXPECT_EQ(toFullWidthDigits(QStringLiteral("共12注 ab")), QStringLiteral("共１２注 ab"));
    EXPECT_EQ(toFullWidthDigits(QStringLiteral("0123456789")), QStringLiteral("０１２３４５６７８９"));
    EXPECT_EQ(toFullWidthDigits(QString()), QString());
}

TEST(TextHelpers, CharacterTests)
{
    EXPECT_TRUE(allCharsIn(QString(), QString()));
    EXPECT_TRUE(allCharsIn(QString(), QStringLiteral("0123")));
    EXPECT_TRUE(allCharsIn(QStringLiteral("3,5"), QStringLiteral("0123456789,")));
    EXPECT_FALSE(allCharsIn(QStringLiteral("3;5"), QStringLiteral("0123456789,")));
    EXPECT_TRUE(strContains(QStringLiteral("abc"), QString()));
    EXPECT_TRUE(strContains(QStringLiteral("历史记录"), QStringLiteral("记录")));
    EXPECT_FALSE(strContains(QStringLiteral("Abc"), QStringLiteral("a")));
}

TEST(TextHelpers, ScrambleRoundTrip)
{
    const QString key8 = QStringLiteral("12345678");
    for (const QString &plain : {QStringLiteral("pravik.dat"), QStringLiteral("数据文件 丢失!"), QString()}) {
        const QString scrambled = descrambleText(plain, 1, QString());
        EXPECT_EQ(descrambleText(scrambled, 0, key8), plain);
        if (!plain.isEmpty()) {
            EXPECT_NE(scrambled, plain);
        }
    }
    EXPECT_EQ(descrambleText(descrambleText(QStringLiteral("abc"), 1, QString()), 0, QStringLiteral("short")),
              QString());
}

TEST(TextHelpers, FileDialogModeAndCancel)
{
    ScriptedPrompter prompter;
    for (const QString &mode : {QStringLiteral("open"), QStringLiteral("OPEN"), QStringLiteral("Open")}) {
        EXPECT_EQ(showFileDialog(mode, QStringLiteral("选择文件"), QStringLiteral("txt"), QStringLiteral("文本"), QString()),
                  QString());
        EXPECT_EQ(prompter.records().last().dialog.mode, FileDialogMode::Open);
    }
    prompter.answerFile(QStringLiteral("/tmp/x.txt"));
    EXPECT_EQ(showFileDialog(QStringLiteral("save"), QStringLiteral("保存文件"), QStringLiteral("txt"),
                             QStringLiteral("文本"), QStringLiteral("a.txt")),
              QStringLiteral("/tmp/x.txt"));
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
}

TEST(TextHelpers, ReadFileTextIsGbkAndRaisesOnMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Gbk::encode(QStringLiteral("期号\r\n")));
    f.close();
    EXPECT_EQ(readFileText(path), QStringLiteral("期号\r\n"));
    EXPECT_THROW(readFileText(dir.filePath(QStringLiteral("none.txt"))), AppError);
}

TEST(TextHelpers, ShortDateIsTheChineseShortForm)
{
    EXPECT_EQ(shortDateText(QDate(2026, 3, 9)), QStringLiteral("2026/3/9"));
    EXPECT_EQ(shortDateText(QDate(2026, 12, 12)), QStringLiteral("2026/12/12"));
}
