#include "store/PageDecoder.h"

#include "store/Gbk.h"

#include <algorithm>

namespace {

// The value after "charset=" in text, without quotes, lower case.
QByteArray charsetAfter(const QByteArray &lower, qsizetype from)
{
    qsizetype i = lower.indexOf("charset", from);
    if (i < 0)
        return QByteArray();
    i += 7;
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t'))
        ++i;
    if (i >= lower.size() || lower[i] != '=')
        return QByteArray();
    ++i;
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '"' || lower[i] == '\''))
        ++i;
    const qsizetype start = i;
    while (i < lower.size()) {
        const char c = lower[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':'))
            break;
        ++i;
    }
    return lower.mid(start, i - start);
}

bool isGbkFamily(const QByteArray &cs)
{
    return cs == "gbk" || cs == "gb2312" || cs == "gb18030" || cs == "x-gbk" || cs == "cp936" ||
           cs == "windows-936" || cs == "euc-cn" || cs == "csgb2312" || cs == "gb_2312-80";
}

bool isUtf8(const QByteArray &cs) { return cs == "utf-8" || cs == "utf8"; }

// The charset the page is read in, and where its text starts (past a byte-order mark).
QByteArray charsetOf(const QByteArray &body, const QByteArray &contentType, qsizetype *start)
{
    QByteArray cs = PageDecoder::charsetOfMark(body, start);
    if (cs.isEmpty())
        cs = PageDecoder::charsetOfContentType(contentType);
    if (cs.isEmpty())
        cs = PageDecoder::charsetOfMeta(body);
    return cs;
}

}  // namespace

QByteArray PageDecoder::charsetOfContentType(const QByteArray &contentType)
{
    return charsetAfter(contentType.toLower(), 0);
}

QByteArray PageDecoder::charsetOfMeta(const QByteArray &body)
{
    const QByteArray head = body.left(4096).toLower();
    qsizetype i = 0;
    while ((i = head.indexOf("<meta", i)) >= 0) {
        qsizetype end = head.indexOf('>', i);
        if (end < 0)
            end = head.size();
        const QByteArray tag = head.mid(i, end - i);
        const QByteArray cs = charsetAfter(tag, 0);
        if (!cs.isEmpty())
            return cs;
        i = end;
    }
    return QByteArray();
}

QByteArray PageDecoder::charsetOfMark(const QByteArray &body, qsizetype *markLength)
{
    const struct {
        QByteArrayView mark;
        const char *charset;
    } marks[] = {{"\xEF\xBB\xBF", "utf-8"}, {"\xFF\xFE", "utf-16le"}, {"\xFE\xFF", "utf-16be"}};
    for (const auto &m : marks)
        if (body.startsWith(m.mark)) {
            if (markLength)
                *markLength = m.mark.size();
            return m.charset;
        }
    if (markLength)
        *markLength = 0;
    return QByteArray();
}

QString PageDecoder::decode(const QByteArray &body, const QByteArray &contentType)
{
    Slices slices(body, contentType);
    return slices.next(body.size());
}

PageDecoder::Slices::Slices(const QByteArray &body, const QByteArray &contentType) : m_body(body)
{
    const QByteArray cs = charsetOf(body, contentType, &m_at);
    if (isUtf8(cs)) {
        m_utf8 = true;
    } else if (cs == "utf-16le" || cs == "utf-16be") {
        m_decoder.emplace(cs == "utf-16le" ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    } else if (!cs.isEmpty() && !isGbkFamily(cs)) {
        m_decoder.emplace(cs.constData());
        if (!m_decoder->isValid())
            m_decoder.reset();
    }
}

QString PageDecoder::Slices::next(qsizetype bytes)
{
    const qsizetype size = m_body.size();
    if (m_at >= size)
        return QString();
    qsizetype end = m_at + std::max<qsizetype>(1, std::min(bytes, size - m_at));
    if (m_utf8)
        return nextUtf8(end);
    if (!m_decoder)
        return nextGbk(end);
    // Whole pairs of bytes, for UTF-16; the decoder keeps what a slice cuts.
    if (end < size && (end - m_at) % 2)
        ++end;
    const QByteArrayView part = QByteArrayView(m_body).sliced(m_at, end - m_at);
    m_at = end;
    return m_decoder->decode(part);
}

QString PageDecoder::Slices::nextGbk(qsizetype end)
{
    const qsizetype size = m_body.size();
    for (;;) {
        QString text = Gbk::decode(QByteArray::fromRawData(m_body.constData() + m_at, end - m_at));
        // Every character of GBK, and every byte that begins none, gives one
        // character of the text, U+FFFD for such a byte. A cut between the
        // two bytes of a character leaves its first byte alone at the end,
        // which gives U+FFFD too: a last U+FFFD's byte goes with the next
        // slice instead, which reads it as the whole page does.
        if (end == size || text.isEmpty() || text.back() != QChar::ReplacementCharacter) {
            m_at = end;
            return text;
        }
        if (text.size() > 1) {
            text.chop(1);
            m_at = end - 1;
            return text;
        }
        ++end;  // a slice of that one byte: the next one comes with it
    }
}

QString PageDecoder::Slices::nextUtf8(qsizetype end)
{
    const qsizetype size = m_body.size();
    // A slice ends before a byte that begins a character (or is none): a
    // character goes on in at most three bytes of the form 10xxxxxx, which
    // begin none. Past three such bytes in a row the rest are no character's.
    const auto goesOn = [&](qsizetype i) { return (uchar(m_body[i]) & 0xC0) == 0x80; };
    if (end < size && goesOn(end)) {
        qsizetype cut = end;
        while (cut > m_at && cut > end - 3 && goesOn(cut))
            --cut;
        if (cut == m_at)
            for (cut = end; cut < size && cut < end + 3 && goesOn(cut);)
                ++cut;
        else if (goesOn(cut))
            cut = end;
        end = cut;
    }
    const QByteArrayView part = QByteArrayView(m_body).sliced(m_at, end - m_at);
    m_at = end;
    // A byte-order mark inside the page is a character like any other,
    // whichever slice it begins (the page's own mark was passed over).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(part);
}
