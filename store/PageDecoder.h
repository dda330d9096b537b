#pragma once
// Turns the bytes of a web page into text by the charset the page declares:
// the Content-Type header first, then a meta tag near the top of the page,
// else GBK (what the results sites of this game mostly use). QtCore only.

#include <QByteArray>
#include <QString>

class PageDecoder {
public:
    static QString decode(const QByteArray &body, const QByteArray &contentType);
    // The charset named by a Content-Type value ("text/html; charset=gb2312"), lower case; "" when none.
    static QByteArray charsetOfContentType(const QByteArray &contentType);
    // The charset of the first meta tag that declares one in the page's first 4096 bytes; "" when none.
    static QByteArray charsetOfMeta(const QByteArray &body);
    static QString decodeAs(const QByteArray &body, const QByteArray &charset);
};
