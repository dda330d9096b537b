// Text files read as a stream: the same lines as the whole text read at once,
// whatever falls on the edge of a chunk (a two-byte character, CR LF, a UTF-16
// unit), and an over-long line passed over without being kept.
#include "TestEnv.h"
#include "store/DrawTextFormat.h"
#include "store/Gbk.h"
#include "store/TextFileLines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

struct Read {
    TextFileLines::Survey survey;
    QStringList lines;
};

Read readStreamed(const QString &path, qint64 maxBytes = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open");
    Read r;
    r.survey = TextFileLines::survey(file, maxBytes);
    file.seek(0);
    TextFileLines lines(file, r.survey.encoding, maxBytes);
    QString line;
    while (lines.next(line))
        r.lines << line;
    EXPECT_EQ(lines.linesRead(), r.lines.size());
    return r;
}

// A text of many lines of every kind of break and width, long enough to
// cross many chunk edges at every offset.
QString mixedText(int lines)
{
    QString text;
    const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    for (int i = 0; i < lines; ++i) {
        text += QString::number(2026000000 + i);
        text += i % 3 == 0 ? QStringLiteral("，开奖号码：") : QStringLiteral(" ");
        text += QStringLiteral("01 02 03 04 ") + QString::number(5 + i % 7).rightJustified(2, u'0');
        if (i % 11 == 0)
            text += QString(i % 37, u'期');
        if (i % 13 == 0)
            text += breaks[0];  // an empty line after it
        text += breaks[i % 3];
    }
    return text;
}

TEST(TextFileLines, StreamedLinesAreTheLinesOfTheWholeText)
{
    QTemporaryDir dir;
    const QString text = mixedText(20000);
    const struct {
        const char *what;
        QByteArray bytes;
        TextFileLines::Encoding encoding;
    } cases[] = {
        {"GBK", Gbk::encode(text), TextFileLines::Encoding::Gbk},
        {"UTF-8", text.toUtf8(), TextFileLines::Encoding::Utf8},
        {"UTF-8 with mark", QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::WriteBom)(text),
         TextFileLines::Encoding::Utf8},
        {"UTF-16 LE", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(text),
         TextFileLines::Encoding::Utf16LE},
        {"UTF-16 BE", QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)(text),
         TextFileLines::Encoding::Utf16BE},
        {"ASCII, last line without a break", QByteArray("11031510 02 05 06 09 11\r\n11031511 01 02 03 04 05"),
         TextFileLines::Encoding::Gbk},
        {"a break at the very end", QByteArray("a\r\n\r\nb\r"), TextFileLines::Encoding::Gbk},
        {"UTF-8 cut off at its end: GBK", text.toUtf8() + "\xE4\xB8", TextFileLines::Encoding::Gbk},
        {"empty", QByteArray(), TextFileLines::Encoding::Gbk},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("lines.txt"));
        writeFileBytes(path, c.bytes);
        const Read r = readStreamed(path);
        EXPECT_EQ(r.survey.encoding, c.encoding);
        const QStringList whole = DrawTextFormat::splitLines(Gbk::decodeTextFile(c.bytes));
        EXPECT_EQ(r.survey.lines, whole.size());
        ASSERT_EQ(r.lines.size(), whole.size());
        EXPECT_TRUE(r.lines == whole);
    }
}

TEST(TextFileLines, AnOverLongLineIsPassedOverNotKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QByteArray bytes = "11031510 02 05 06 09 11\r\n";
    bytes += QByteArray(10 << 20, '7');  // ten megabytes without a break
    bytes += "\r\n11031511 01 02 03 04 05\r\n";
    bytes += QByteArray(TextFileLines::kMaxLineChars, '8');  // at the limit: kept
    bytes += "\n";
    bytes += QByteArray(3 << 20, '9');  // the last line, over-long, without a break
    writeFileBytes(path, bytes);
    const Read r = readStreamed(path);
    EXPECT_EQ(r.survey.lines, 5);
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("11031510 02 05 06 09 11"), QString(),
                                    QStringLiteral("11031511 01 02 03 04 05"),
                                    QString(TextFileLines::kMaxLineChars, u'8'), QString()}));
}

TEST(TextFileLines, AFileThatGrowsPastItsLimitIsAFailedRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grown.txt"));
    writeFileBytes(path, QByteArray(200000, '1'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_THROW(TextFileLines::survey(file, 100000), TextFileLines::ReadFailed);
    file.seek(0);
    TextFileLines lines(file, TextFileLines::Encoding::Gbk, 100000);
    QString line;
    EXPECT_THROW(while (lines.next(line)){}, TextFileLines::ReadFailed);
}

}  // namespace
