#pragma once
// Turns the bytes of a web page into text by the charset the page declares:
// a byte-order mark first (it says the encoding, whatever else is declared),
// then the Content-Type header, then a meta tag near the top of the page,
// else GBK (what the results sites of this game mostly use). A page can be
// read whole or a slice at a time with the same text. QtCore only.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

class PageDecoder {
public:
    static QString decode(const QByteArray &body, const QByteArray &contentType);
    // The charset named by a Content-Type value ("text/html; charset=gb2312"), lower case; "" when none.
    static QByteArray charsetOfContentType(const QByteArray &contentType);
    // The charset of the first meta tag that declares one in the page's first 4096 bytes; "" when none.
    static QByteArray charsetOfMeta(const QByteArray &body);
    // The encoding a byte-order mark at the start of body says ("utf-8",
    // "utf-16le", "utf-16be"), and the mark's length; "" and 0 without one.
    static QByteArray charsetOfMark(const QByteArray &body, qsizetype *markLength = nullptr);

    // A page's text a slice at a time: the slices joined are decode()'s text.
    // The page's bytes are read where they lie, so they must outlive it.
    class Slices {
    public:
        Slices(const QByteArray &body, const QByteArray &contentType);
        Slices(const Slices &) = delete;
        Slices &operator=(const Slices &) = delete;
        bool atEnd() const { return m_at >= m_body.size(); }
        // The bytes of the page read so far.
        qsizetype read() const { return m_at; }
        // The text of the next `bytes` bytes, give or take the few bytes of a
        // character cut there, whatever the page holds.
        QString next(qsizetype bytes);

    private:
        QString nextGbk(qsizetype end);
        QString nextUtf8(qsizetype end);

        const QByteArray &m_body;
        qsizetype m_at = 0;
        // GBK and UTF-8 are cut where a character ends; other encodings go
        // through one decoder that keeps its state.
        bool m_utf8 = false;
        std::optional<QStringDecoder> m_decoder;
    };
};
