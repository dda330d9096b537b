#include "bets/TextFileLines.h"

#include "store/ChosenFile.h"
#include "store/Errors.h"
#include "store/Gbk.h"
#include "store/Progress.h"
#include "store/Seams.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <climits>

namespace {

constexpr qint64 kPieceBytes = 64 * 1024;

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// Whether bytes are valid UTF-8, piece after piece: overlong forms,
// surrogates and values past U+10FFFF are not.
class Utf8Check {
public:
    // False once an invalid sequence was seen.
    bool feed(QByteArrayView bytes)
    {
        for (const char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            if (m_need == 0) {
                if (b < 0x80)
                    continue;
                m_lo = 0x80;
                m_hi = 0xBF;
                if (b >= 0xC2 && b <= 0xDF) {
                    m_need = 1;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    m_need = 2;
                    if (b == 0xE0)
                        m_lo = 0xA0;
                    else if (b == 0xED)
                        m_hi = 0x9F;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    m_need = 3;
                    if (b == 0xF0)
                        m_lo = 0x90;
                    else if (b == 0xF4)
                        m_hi = 0x8F;
                } else {
                    return m_valid = false;
                }
                continue;
            }
            if (b < m_lo || b > m_hi)
                return m_valid = false;
            m_lo = 0x80;
            m_hi = 0xBF;
            --m_need;
        }
        return true;
    }
    // True when everything fed was valid and no sequence was left open.
    bool valid() const { return m_valid && m_need == 0; }

private:
    int m_need = 0;
    unsigned char m_lo = 0x80, m_hi = 0xBF;
    bool m_valid = true;
};

enum class Encoding { Undecided, Utf8, Gbk, Utf16LE, Utf16BE };

class Reader {
public:
    Reader(QFile &file, Progress &progress, const std::function<void(const QString &)> &onLine)
        : m_file(file), m_progress(progress), m_onLine(onLine), m_size(file.size())
    {
    }

    bool run()
    {
        m_progress.start(int(std::min<qint64>(m_size, INT_MAX)));
        m_piece.resize(kPieceBytes);
        if (!readPiece(0))
            return false;
        QByteArrayView first(m_piece.constData(), m_pieceSize);
        if (first.startsWith("\xFF\xFE") || first.startsWith("\xFE\xFF"))
            return readUtf16(first.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE);
        const qsizetype skip = first.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        return readBytes(skip);
    }

private:
    // Reads the next piece from the file's position (offset at) into
    // m_piece and shows how far the reading is; false at a stop.
    bool readPiece(qint64 at)
    {
        const qint64 n = m_file.read(m_piece.data(), kPieceBytes);
        if (n < 0)
            fail();
        m_pieceSize = qsizetype(n);
        m_progress.setValue(int(std::min<qint64>(m_shownBase + at + n, INT_MAX)));
        Seams::events().pump();
        return !m_progress.stopRequested();
    }

    [[noreturn]] void fail() const
    {
        throw AppError(ChosenFile::cannotReadText(m_file.fileName(), m_file.errorString()));
    }

    void seek(qint64 at)
    {
        if (!m_file.seek(at))
            fail();
    }

    void emitLine(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_encoding == Encoding::Undecided ||
            std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            m_onLine(QString::fromLatin1(bytes));
        else if (m_encoding == Encoding::Utf8)
            m_onLine(QString::fromUtf8(bytes));
        else
            m_onLine(Gbk::decode(bytes.toByteArray()));
    }

    // Lines of a file in a byte encoding (ASCII, UTF-8, GBK), from offset
    // skip of the piece in hand. Neither UTF-8 nor GBK uses CR or LF inside a
    // character, so the bytes split into lines before they are decoded.
    bool readBytes(qsizetype skip)
    {
        // Offsets in the file of the piece in hand and of the line being read.
        qint64 pieceAt = 0;
        qint64 lineAt = skip;
        QByteArray line;
        bool cut = false;  // the line reached kMaxLineBytes: the rest of it is skipped
        while (m_pieceSize > 0) {
            const char *p = m_piece.constData();
            qsizetype i = skip;
            skip = 0;
            while (i < m_pieceSize) {
                // The next break, and whether a byte beyond ASCII comes before it.
                qsizetype end = i;
                bool beyondAscii = false;
                while (end < m_pieceSize && !isBreak(p[end])) {
                    beyondAscii |= static_cast<unsigned char>(p[end]) >= 0x80;
                    ++end;
                }
                if (beyondAscii && m_encoding == Encoding::Undecided) {
                    // Every line before this one was ASCII, which every
                    // encoding reads alike: this line is read again once
                    // the encoding is known.
                    if (!decide(pieceAt + i))
                        return false;
                    m_shownBase = m_size - lineAt;
                    m_progress.start(int(std::min<qint64>(m_shownBase + m_size, INT_MAX)));
                    seek(lineAt);
                    pieceAt = lineAt;
                    line.clear();
                    cut = false;
                    if (!readPiece(pieceAt))
                        return false;
                    p = m_piece.constData();
                    i = 0;
                    continue;
                }
                const bool ends = end < m_pieceSize;
                if (!cut) {
                    const qsizetype take = std::min(TextFileLines::kMaxLineBytes - line.size(), end - i);
                    if (line.isEmpty() && ends && take == end - i) {
                        // The whole line lies in this piece.
                        emitLine(QByteArrayView(p + i, take));
                    } else {
                        line.append(p + i, take);
                        cut = take < end - i;
                    }
                }
                if (ends) {
                    emitLine(line);
                    line.truncate(0);
                    cut = false;
                    i = end + 1;
                    lineAt = pieceAt + i;
                } else {
                    i = end;
                }
            }
            pieceAt += m_pieceSize;
            if (!readPiece(pieceAt))
                return false;
        }
        emitLine(line);
        return true;
    }

    // From the first byte beyond ASCII at offset from to the end: UTF-8 when
    // every such byte forms valid UTF-8, else GBK. False at a stop.
    bool decide(qint64 from)
    {
        seek(from);
        Utf8Check utf8;
        qint64 at = from;
        for (;;) {
            if (!readPiece(at))
                return false;
            if (m_pieceSize == 0)
                break;
            at += m_pieceSize;
            if (!utf8.feed(QByteArrayView(m_piece.constData(), m_pieceSize)))
                break;
        }
        m_encoding = utf8.valid() ? Encoding::Utf8 : Encoding::Gbk;
        return true;
    }

    // Lines of a UTF-16 file behind its byte-order mark.
    bool readUtf16(Encoding encoding)
    {
        QStringDecoder decoder(encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        constexpr qsizetype kMaxChars = TextFileLines::kMaxLineBytes / 2;
        qint64 at = 0;
        qsizetype skip = 2;
        QString line;
        bool cut = false;
        while (m_pieceSize > 0) {
            const QString text = decoder.decode(QByteArrayView(m_piece.constData() + skip, m_pieceSize - skip));
            skip = 0;
            const qsizetype n = text.size();
            qsizetype i = 0;
            while (i < n) {
                qsizetype end = i;
                while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
                    ++end;
                if (!cut) {
                    const qsizetype take = std::min(kMaxChars - line.size(), end - i);
                    line.append(QStringView(text).mid(i, take));
                    cut = take < end - i;
                }
                if (end < n) {
                    if (!line.isEmpty())
                        m_onLine(line);
                    line.truncate(0);
                    cut = false;
                    i = end + 1;
                } else {
                    i = end;
                }
            }
            at += m_pieceSize;
            if (!readPiece(at))
                return false;
        }
        if (!line.isEmpty())
            m_onLine(line);
        return true;
    }

    QFile &m_file;
    Progress &m_progress;
    const std::function<void(const QString &)> &m_onLine;
    const qint64 m_size;
    Encoding m_encoding = Encoding::Undecided;
    QByteArray m_piece;
    qsizetype m_pieceSize = 0;
    // What the display adds to a file offset: the first pass, once made.
    qint64 m_shownBase = 0;
};

}  // namespace

namespace TextFileLines {

bool read(QFile &file, Progress &progress, const std::function<void(const QString &line)> &onLine)
{
    return Reader(file, progress, onLine).run();
}

}  // namespace TextFileLines
