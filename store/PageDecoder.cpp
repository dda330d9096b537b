#include "store/PageDecoder.h"

#include "store/Gbk.h"

#include <QStringDecoder>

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

QString PageDecoder::decodeAs(const QByteArray &body, const QByteArray &charset)
{
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(body);
    if (charset.isEmpty() || isGbkFamily(charset))
        return Gbk::decode(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return Gbk::decode(body);
    return decoder.decode(body);
}

QString PageDecoder::decode(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray cs = charsetOfContentType(contentType);
    if (cs.isEmpty())
        cs = charsetOfMeta(body);
    return decodeAs(body, cs);
}
