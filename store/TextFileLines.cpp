#include "store/TextFileLines.h"

#include "store/Gbk.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

// A whole chunk unless the device ends first: both passes over a text see
// the same chunks, whatever pieces the device hands out.
QByteArray readChunkOf(QIODevice &device, qint64 maxBytes, qint64 &bytesRead)
{
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < chunk.size()) {
        const qint64 n = device.read(chunk.data() + filled, chunk.size() - filled);
        if (n < 0)
            throw TextFileLines::ReadFailed(QStringLiteral("读取时出错（%1）").arg(device.errorString()));
        if (n == 0)
            break;
        filled += n;
    }
    chunk.truncate(filled);
    bytesRead += filled;
    if (maxBytes >= 0 && bytesRead > maxBytes)
        throw TextFileLines::ReadFailed(QStringLiteral("文件在读取时变大了，超过了程序能处理的大小"));
    return chunk;
}

// Whether bytes are UTF-8, fed a chunk at a time.
class Utf8Check {
public:
    void feed(const char *p, qsizetype n)
    {
        for (qsizetype i = 0; i < n && !m_bad; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if (m_need == 0) {
                if (b < 0x80)
                    continue;
                m_beyondAscii = true;
                m_lo = 0x80;
                m_hi = 0xBF;
                if (b >= 0xC2 && b <= 0xDF) {
                    m_need = 1;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    m_need = 2;
                    if (b == 0xE0)
                        m_lo = 0xA0;
                    else if (b == 0xED)
                        m_hi = 0x9F;  // no surrogates
                } else if (b >= 0xF0 && b <= 0xF4) {
                    m_need = 3;
                    if (b == 0xF0)
                        m_lo = 0x90;
                    else if (b == 0xF4)
                        m_hi = 0x8F;
                } else {
                    m_bad = true;
                }
            } else {
                if (b < m_lo || b > m_hi) {
                    m_bad = true;
                    continue;
                }
                m_lo = 0x80;
                m_hi = 0xBF;
                --m_need;
            }
        }
    }
    // Valid to its end and holding characters beyond ASCII.
    bool isUtf8Text() const { return !m_bad && m_need == 0 && m_beyondAscii; }

private:
    int m_need = 0;
    unsigned char m_lo = 0x80, m_hi = 0xBF;
    bool m_bad = false;
    bool m_beyondAscii = false;
};

// Counts lines as the reader splits them, a character at a time.
class LineCount {
public:
    void add(char16_t c)
    {
        if (c == u'\r') {
            ++m_breaks;
        } else if (c == u'\n') {
            if (!m_afterCr)
                ++m_breaks;
        }
        m_afterCr = c == u'\r';
        m_afterBreak = c == u'\r' || c == u'\n';
        m_any = true;
    }
    qint64 lines() const { return m_breaks + (m_any && !m_afterBreak ? 1 : 0); }

private:
    qint64 m_breaks = 0;
    bool m_afterCr = false;
    bool m_afterBreak = false;
    bool m_any = false;
};

QString fromAsciiOrGbk(const QByteArray &bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? QString::fromLatin1(bytes) : Gbk::decode(bytes);
}

}  // namespace

// The byte-order mark a text starts with, and its repeats right behind it,
// taken off the text's first chunks (a repeat may be cut by a chunk's end).
class TextFileLines::LeadingMarks {
public:
    // The mark is told by the text's first chunk.
    explicit LeadingMarks(const QByteArray &first)
    {
        for (const char *mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
            if (first.startsWith(QByteArrayView(mark))) {
                m_mark = QByteArrayView(mark);
                break;
            }
        m_passing = !m_mark.isEmpty();
    }
    // The text of the next chunk, the marks taken off.
    QByteArray text(QByteArray chunk)
    {
        if (!m_passing)
            return chunk;
        if (!m_held.isEmpty())
            chunk.prepend(std::exchange(m_held, QByteArray()));
        qsizetype at = 0;
        while (chunk.size() - at >= m_mark.size() && QByteArrayView(chunk).sliced(at).startsWith(m_mark))
            at += m_mark.size();
        const QByteArrayView rest = QByteArrayView(chunk).sliced(at);
        if (m_mark.startsWith(rest)) {
            // Maybe the first part of one more mark: the next chunk tells.
            m_held = rest.toByteArray();
            return {};
        }
        m_passing = false;
        return chunk.sliced(at);
    }
    // What was held at the end of the text: no mark after all.
    QByteArray end() { return std::exchange(m_held, QByteArray()); }
    QByteArrayView mark() const { return m_mark; }

private:
    QByteArrayView m_mark;
    bool m_passing = false;
    QByteArray m_held;
};

TextFileLines::~TextFileLines() = default;

TextFileLines::Survey TextFileLines::survey(QIODevice &device, qint64 maxBytes,
                                            const std::function<bool(qint64 bytesRead)> &afterChunk)
{
    Survey s;
    qint64 bytesRead = 0;
    QByteArray chunk = readChunkOf(device, maxBytes, bytesRead);
    LeadingMarks marks(chunk);
    const bool utf16 = marks.mark().size() == 2;
    const bool bigEndian = utf16 && marks.mark().at(0) == '\xFE';
    if (utf16)
        s.encoding = bigEndian ? Encoding::Utf16BE : Encoding::Utf16LE;
    Utf8Check utf8;
    LineCount count;
    int oddByte = -1;  // the first byte of a UTF-16 unit cut by the chunk
    const auto add = [&](const QByteArray &text) {
        const char *p = text.constData();
        const qsizetype n = text.size();
        if (utf16) {
            for (qsizetype i = 0; i < n; ++i) {
                const auto b = static_cast<unsigned char>(p[i]);
                if (oddByte < 0) {
                    oddByte = b;
                    continue;
                }
                count.add(bigEndian ? char16_t(oddByte << 8 | b) : char16_t(b << 8 | oddByte));
                oddByte = -1;
            }
        } else {
            // In GBK and UTF-8 a break is a byte of its own, never part of a
            // character; every other byte adds to some character.
            utf8.feed(p, n);
            for (qsizetype i = 0; i < n; ++i)
                count.add(char16_t(static_cast<unsigned char>(p[i])));
        }
    };
    while (!chunk.isEmpty()) {
        add(marks.text(chunk));
        if (afterChunk && !afterChunk(bytesRead))
            return s;
        chunk = readChunkOf(device, maxBytes, bytesRead);
    }
    add(marks.end());
    // The last byte of a UTF-16 text of an odd length reads as U+FFFD.
    if (oddByte >= 0)
        count.add(u'\uFFFD');
    if (!utf16)
        s.encoding = utf8.isUtf8Text() ? Encoding::Utf8 : Encoding::Gbk;
    s.lines = count.lines();
    s.bytes = bytesRead;
    return s;
}

TextFileLines::TextFileLines(QIODevice &device, Encoding encoding, qint64 maxBytes,
                             std::function<bool(qint64 bytesRead)> afterChunk)
    : m_device(device), m_encoding(encoding), m_maxBytes(maxBytes), m_afterChunk(std::move(afterChunk)),
      // The marks are taken off before: a mark the decoder meets is a character.
      m_decoder(encoding == Encoding::Utf16LE   ? QStringDecoder::Utf16LE
                : encoding == Encoding::Utf16BE ? QStringDecoder::Utf16BE
                                                : QStringDecoder::Utf8,
                QStringDecoder::Flag::ConvertInitialBom)
{
}

QByteArray TextFileLines::readChunk() { return readChunkOf(m_device, m_maxBytes, m_bytesRead); }

QString TextFileLines::decodeBytes(const QByteArray &bytes)
{
    if (m_encoding == Encoding::Gbk)
        return fromAsciiOrGbk(bytes);
    return m_decoder.decode(bytes);
}

bool TextFileLines::refill()
{
    if (m_atEnd)
        return false;
    m_text.remove(0, m_pos);
    m_pos = 0;
    QByteArray chunk = readChunk();
    if (!m_marks)
        m_marks = std::make_unique<LeadingMarks>(chunk);
    if (chunk.isEmpty()) {
        m_atEnd = true;
        const QByteArray held = m_marks->end();
        m_textBytes += held.size();
        if (m_encoding != Encoding::Gbk) {
            m_text += decodeBytes(held);
            // The decoder keeps the odd last byte of a UTF-16 text to itself.
            if ((m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE) && m_textBytes % 2 != 0)
                m_text += QChar::ReplacementCharacter;
        } else {
            m_pendingBytes += held;
        }
        if (!m_pendingBytes.isEmpty())
            m_text += decodeBytes(std::exchange(m_pendingBytes, QByteArray()));
        return m_pos < m_text.size();
    }
    if (m_afterChunk && !m_afterChunk(m_bytesRead)) {
        m_ended = true;
        return false;
    }
    chunk = m_marks->text(std::move(chunk));
    m_textBytes += chunk.size();
    if (m_encoding != Encoding::Gbk) {
        m_text += decodeBytes(chunk);
        return true;
    }
    // GBK: only whole lines are decoded (a CR or LF byte is never part of a
    // two-byte character), the rest waits for the next chunk, unless it is
    // already too long to be a line that is kept.
    m_pendingBytes += chunk;
    const qsizetype lastBreak = std::max(m_pendingBytes.lastIndexOf('\n'), m_pendingBytes.lastIndexOf('\r'));
    if (lastBreak >= 0) {
        m_text += decodeBytes(m_pendingBytes.first(lastBreak + 1));
        m_pendingBytes.remove(0, lastBreak + 1);
    }
    if (m_pendingBytes.size() > 2 * kMaxLineChars)
        m_text += decodeBytes(std::exchange(m_pendingBytes, QByteArray()));
    return true;
}

bool TextFileLines::next(QString &line)
{
    for (;;) {
        if (m_ended)
            return false;
        qsizetype at = m_pos;
        const qsizetype size = m_text.size();
        const QChar *text = m_text.constData();
        while (at < size && text[at] != u'\n' && text[at] != u'\r')
            ++at;
        if (at < size) {
            // A CR at the end of what is decoded may be the first half of CR LF.
            if (text[at] == u'\r' && at + 1 == size && !m_atEnd) {
                refill();
                continue;
            }
            const bool tooLong = m_skipping || at - m_pos > kMaxLineChars;
            if (tooLong)
                line.clear();
            else
                line = m_text.mid(m_pos, at - m_pos);
            m_pos = at + (text[at] == u'\r' && at + 1 < size && text[at + 1] == u'\n' ? 2 : 1);
            m_skipping = false;
            ++m_lines;
            return true;
        }
        if (size - m_pos > kMaxLineChars) {
            // Passed over, not kept.
            m_skipping = true;
            m_pos = size;
        }
        if (refill() || m_ended)
            continue;
        // The end of the file: what is left is the last line.
        if (m_pos < m_text.size() || m_skipping) {
            if (m_skipping || m_text.size() - m_pos > kMaxLineChars)
                line.clear();
            else
                line = m_text.mid(m_pos);
            m_pos = m_text.size();
            m_skipping = false;
            ++m_lines;
            return true;
        }
        return false;
    }
}
