#pragma once
// The lines of a text file the user chose, read as a stream: a few chunks in
// memory at a time whatever the file's size. The text is read as people save
// it: UTF-16 behind its byte-order mark, UTF-8 with or without its mark when
// the file is valid UTF-8 through to its end, anything else as GBK. The mark
// is passed over, and so are its repeats right behind it (a tool that puts a
// mark before a text that already has one); a mark further on is a character
// of the text. A UTF-16 text of an odd length ends in U+FFFD for its last
// byte. A line ends at CR LF, LF or a lone CR; a break at the very end starts
// no further line. A line longer than kMaxLineChars characters is no line of a
// draw or a bet: it is handed on empty (and counted), its bytes passed over
// without being kept. The count of the survey and the lines of the reading
// agree on every input.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <functional>
#include <memory>
#include <stdexcept>

class QIODevice;

class TextFileLines {
public:
    static constexpr int kMaxLineChars = 4096;

    enum class Encoding { Gbk, Utf8, Utf16LE, Utf16BE };

    // A read that failed midway (the file's error text), or a file that grew
    // past the size it was checked at.
    class ReadFailed : public std::runtime_error {
    public:
        explicit ReadFailed(const QString &why) : std::runtime_error(why.toStdString()), m_why(why) {}
        const QString &why() const { return m_why; }

    private:
        QString m_why;
    };

    // What one look over the whole file found: its encoding and its lines.
    struct Survey {
        Encoding encoding = Encoding::Gbk;
        qint64 lines = 0;
        qint64 bytes = 0;  // read to the end
    };
    // Reads device (open, at its start) to its end, at most maxBytes of it
    // (ReadFailed past them; no limit when negative). Leaves it at its end.
    // Throws ReadFailed.
    // afterChunk, when given, hears the bytes read so far after every chunk;
    // a false answer ends the look early (the survey is then incomplete).
    static Survey survey(QIODevice &device, qint64 maxBytes,
                         const std::function<bool(qint64 bytesRead)> &afterChunk = {});

    // Reads the lines of device (open, at its start) in the encoding its
    // survey found. afterChunk, when given, hears the bytes read so far after
    // every chunk; a false answer ends the reading (next() gives false).
    TextFileLines(QIODevice &device, Encoding encoding, qint64 maxBytes,
                  std::function<bool(qint64 bytesRead)> afterChunk = {});
    ~TextFileLines();
    TextFileLines(const TextFileLines &) = delete;
    TextFileLines &operator=(const TextFileLines &) = delete;

    // The next line; false at the end. Throws ReadFailed.
    bool next(QString &line);
    // Lines handed on so far.
    qint64 linesRead() const { return m_lines; }
    // Bytes of the file read so far.
    qint64 bytesRead() const { return m_bytesRead; }

private:
    // Decodes more of the file into m_text; false at its end.
    bool refill();
    QByteArray readChunk();
    QString decodeBytes(const QByteArray &bytes);

    QIODevice &m_device;
    Encoding m_encoding;
    qint64 m_maxBytes;
    std::function<bool(qint64 bytesRead)> m_afterChunk;
    // The reading was ended by afterChunk.
    bool m_ended = false;
    qint64 m_bytesRead = 0;
    bool m_atEnd = false;
    // The byte-order marks at the start, passed over.
    class LeadingMarks;
    std::unique_ptr<LeadingMarks> m_marks;
    // Bytes of text after the marks (a UTF-16 text of an odd length ends in U+FFFD).
    qint64 m_textBytes = 0;
    QStringDecoder m_decoder;
    // Bytes of a GBK line not complete yet.
    QByteArray m_pendingBytes;
    // Decoded text not handed on yet, from m_pos.
    QString m_text;
    qsizetype m_pos = 0;
    // The rest of an over-long line is being passed over.
    bool m_skipping = false;
    qint64 m_lines = 0;
};
