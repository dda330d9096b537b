// Text files read as a stream: the same lines as the whole text read at once,
// whatever falls on the edge of a chunk (a two-byte character, CR LF, a UTF-16
// unit), an over-long line passed over without being kept, and a count of the
// first look that is the lines of the reading, whatever the bytes.
#include "TestEnv.h"
#include "TextLines.h"
#include "store/Gbk.h"
#include "store/TextFileLines.h"

#include <gtest/gtest.h>

#include <QBuffer>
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
        const QStringList whole = wholeTextLines(Gbk::decodeTextFile(c.bytes));
        EXPECT_EQ(r.survey.lines, whole.size());
        ASSERT_EQ(r.lines.size(), whole.size());
        EXPECT_TRUE(r.lines == whole);
    }
}

// A line ends at CR LF, LF or a lone CR; a break at the very end starts no
// other line, so an empty file has none.
TEST(TextFileLines, LineBreaks)
{
    struct Case {
        const char *what;
        const char *text;
        QStringList lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed with empty lines", "a\r\n\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"empty text", "", {}},
        {"only a break", "\r\n", {""}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("breaks.txt"));
        writeFileBytes(path, QByteArray(c.text));
        EXPECT_EQ(readStreamed(path).lines, c.lines);
        EXPECT_EQ(wholeTextLines(QString::fromUtf8(c.text)), c.lines);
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

// Hands out a few bytes a read, as a pipe or a slow disk may.
class Trickle : public QBuffer {
public:
    using QBuffer::QBuffer;

protected:
    qint64 readData(char *data, qint64 maxSize) override { return QBuffer::readData(data, std::min<qint64>(maxSize, 5)); }
};

// Both looks over bytes in memory: the survey's count and the lines read.
Read readDevice(QIODevice &device)
{
    Read r;
    r.survey = TextFileLines::survey(device, -1);
    device.seek(0);
    TextFileLines lines(device, r.survey.encoding, -1);
    QString line;
    while (lines.next(line))
        r.lines << line;
    EXPECT_EQ(lines.linesRead(), r.lines.size());
    return r;
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding) { return QStringEncoder(encoding)(text); }

TEST(TextFileLines, BothLooksAgreeOnTheMarksAndTheOddByte)
{
    const QString draw = QStringLiteral("11031510 01 02 03 04 05");
    const QByteArray utf8Mark("\xEF\xBB\xBF"), le("\xFF\xFE"), be("\xFE\xFF");
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        // The mark is passed over with its repeats right behind it.
        {"UTF-16 BE, the mark twice", be + be, {}},
        {"UTF-8, the mark twice", utf8Mark + utf8Mark, {}},
        {"UTF-8, the mark three times before a draw", utf8Mark.repeated(3) + draw.toUtf8(), {draw}},
        {"UTF-16 LE, the mark twice before a draw", le + le + utf16(draw, QStringConverter::Utf16LE), {draw}},
        {"UTF-16 BE, the marks across a chunk's end", be.repeated(40000) + utf16(draw, QStringConverter::Utf16BE),
         {draw}},
        {"UTF-8, the marks across a chunk's end", utf8Mark.repeated(30000) + draw.toUtf8(), {draw}},
        // Only the same mark repeats; a mark further on is a character.
        {"UTF-16 LE behind a UTF-16 BE mark", be + le + utf16(QStringLiteral("a"), QStringConverter::Utf16BE),
         {QStringLiteral("\uFFFEa")}},
        {"UTF-8, a mark in the text",
         utf8Mark + QStringLiteral("期\r\n").toUtf8() + utf8Mark + QByteArray("b"), {QStringLiteral("期"), QStringLiteral("\uFEFFb")}},
        {"UTF-8, half a mark behind the mark: GBK", utf8Mark + QByteArray("\xEF\xBB"), {Gbk::decode("\xEF\xBB")}},
        // The odd last byte of a UTF-16 text reads as U+FFFD.
        {"UTF-16 LE of an odd length", le + utf16(QStringLiteral("a\r\n"), QStringConverter::Utf16LE) + "b",
         {QStringLiteral("a"), QStringLiteral("\uFFFD")}},
        {"UTF-16 BE of an odd length", be + QByteArray("\x00" "a\x00", 3), {QStringLiteral("a\uFFFD")}},
        {"UTF-16, the mark and one byte", be + QByteArray("\x00", 1), {QStringLiteral("\uFFFD")}},
        {"UTF-16, the mark alone", le, {}},
        {"UTF-16 of an odd length past a chunk",
         le + utf16(QString(40000, u'8') + QStringLiteral("\n") + draw, QStringConverter::Utf16LE) + QByteArray(1, '\0'),
         {QString(), draw + QChar::ReplacementCharacter}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = c.bytes;
        QBuffer whole(&bytes);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const Read r = readDevice(whole);
        EXPECT_EQ(r.survey.lines, r.lines.size()) << "the count of the first look";
        EXPECT_EQ(r.lines, c.lines);
        // The same lines however the device hands out its bytes.
        Trickle trickle(&bytes);
        ASSERT_TRUE(trickle.open(QIODevice::ReadOnly));
        const Read t = readDevice(trickle);
        EXPECT_EQ(t.survey.lines, r.survey.lines);
        EXPECT_EQ(t.lines, r.lines);
    }
}

// A reading that its caller ends after a chunk hands on nothing more, not
// even the part of a line it holds.
TEST(TextFileLines, AReadingEndedAfterAChunkHandsOnNothingMore)
{
    QByteArray bytes = QByteArray("11031510 01 02 03 04 05\r\n").repeated(10000);
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QList<qint64> heard;
    TextFileLines lines(device, TextFileLines::Encoding::Gbk, -1, [&](qint64 bytesRead) {
        heard << bytesRead;
        return heard.size() < 2;
    });
    QString line;
    qint64 count = 0;
    while (lines.next(line)) {
        EXPECT_EQ(line, QStringLiteral("11031510 01 02 03 04 05"));
        ++count;
    }
    EXPECT_EQ(heard, (QList<qint64>{65536, 131072}));
    // The whole lines of the first chunk, and no more.
    EXPECT_EQ(count, 65536 / 25);
    EXPECT_FALSE(lines.next(line));
}

}  // namespace
