#pragma once
// The text of a fuzz input read as an import reads a chosen file: the
// streamed line reader over it in memory, both passes. The first byte shapes
// the text from the rest: the byte-order mark put before it (none, UTF-16 LE
// or BE, UTF-8), and how many times the rest is repeated, so that short
// inputs give lines past the longest kept line and texts of many chunks.
// Whatever the text, the count of the first pass is the lines of the second,
// no line handed on is longer than the longest kept line, and a device that
// hands out its bytes a few at a time gives the same lines.
#include "store/TextFileLines.h"

#include <QBuffer>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace FuzzTextLines {

// Hands out its bytes in pieces, as a pipe or a slow disk may.
class Trickle : public QBuffer {
public:
    using QBuffer::QBuffer;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Pieces of uneven sizes, none a whole chunk.
        m_piece = m_piece % 997 + 389;
        return QBuffer::readData(data, std::min<qint64>(maxSize, m_piece));
    }

private:
    qint64 m_piece = 0;
};

inline QByteArray shapedText(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const uint8_t shape = data[0];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    static const char *const marks[] = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
    static const int repeats[] = {1, 1, 1, 1, 2, 3, 700, 70000};
    QByteArray text(marks[shape & 3]);
    const int times = rest.isEmpty() ? 1 : std::min(repeats[(shape >> 2) & 7], int((1 << 18) / rest.size()) + 1);
    text += rest.repeated(times);
    return text;
}

// The lines of text, both passes checked.
inline QStringList readLines(QIODevice &device)
{
    const TextFileLines::Survey survey = TextFileLines::survey(device, -1);
    if (!device.seek(0))
        std::abort();
    TextFileLines reader(device, survey.encoding, -1);
    QStringList lines;
    QString line;
    while (reader.next(line)) {
        if (line.size() > TextFileLines::kMaxLineChars)
            std::abort();
        lines << line;
    }
    if (survey.lines != lines.size() || reader.linesRead() != lines.size())
        std::abort();
    return lines;
}

inline QStringList linesOf(const uint8_t *data, size_t size)
{
    QByteArray text = shapedText(data, size);
    QBuffer whole(&text);
    whole.open(QIODevice::ReadOnly);
    const QStringList lines = readLines(whole);
    if (text.size() <= 150000) {
        Trickle trickle(&text);
        trickle.open(QIODevice::ReadOnly);
        if (readLines(trickle) != lines)
            std::abort();
    }
    return lines;
}

}  // namespace FuzzTextLines
