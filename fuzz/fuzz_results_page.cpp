// A results page on arbitrary bytes: charset by header or meta tag, the text
// a browser would show, and the results-line rule on every line. Every draw it
// reads must be a real draw under an issue the store takes; one read by the
// sites' own layout has a nine-digit issue, one read by the plain layout
// gives its line back as the export writes it. Read a slice at a time (the
// bytes decoded in slices, the text read in parts) the page gives the same
// text, mark and draws as read whole.
#include "store/DrawLineRule.h"
#include "store/HtmlText.h"
#include "store/PageDecoder.h"
#include "store/ResultsPageReader.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks what the header says.
    static const QByteArray headers[] = {"", "text/html", "text/html; charset=utf-8", "text/html; charset=gb2312",
                                         "text/html; charset=iso-8859-1", "text/html; charset=\"x-unknown\""};
    const QByteArray &header = headers[data[0] % (sizeof headers / sizeof headers[0])];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString html = PageDecoder::decode(body, header);
    const QString text = HtmlText::toText(html);

    // The same text from slices of the bytes and parts of the text.
    const qsizetype slice = 1 + data[0] / 8 % 16;
    PageDecoder::Slices slices(body, header);
    QStringList lines;
    HtmlText::Reader reader([&](const QString &line) { lines << line; });
    QString decoded;
    while (!slices.atEnd()) {
        const QString part = slices.next(slice);
        decoded += part;
        reader.feed(part);
    }
    reader.finish();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (decoded != html || lines.join(QStringLiteral("\r\n")) != text)
        std::abort();
    const auto reading = readResultsPage(body, header, [](qsizetype) { return false; }, slice);
    if (!reading || reading->hasMark != text.contains(QStringLiteral("11选5")))
        std::abort();
    qsizetype drawn = 0;

    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const auto d = DrawLineRule::parseResultsLine(line);
        if (!d)
            continue;
        if (drawn >= reading->draws.size() || reading->draws[drawn].issue != d->issue ||
            reading->draws[drawn].numbers != d->numbers)
            std::abort();
        ++drawn;
        if (!DrawLineRule::issueInRange(d->issue))
            std::abort();
        const auto site = DrawLineRule::parseDrawLine(line);
        if (site && site->issue > 999999999)
            std::abort();
        if (const auto plain = DrawLineRule::parsePlainDrawLine(line)) {
            QString again = QString::number(plain->issue);
            for (int n : plain->numbers)
                again += QStringLiteral(" %1").arg(n, 2, 10, QLatin1Char('0'));
            const auto reread = DrawLineRule::parsePlainDrawLine(again);
            if (!reread || reread->issue != plain->issue || reread->numbers != plain->numbers)
                std::abort();
        }
        for (size_t k = 0; k < 5; ++k)
            if (d->numbers[k] < 1 || d->numbers[k] > 11 || (k > 0 && d->numbers[k - 1] >= d->numbers[k]))
                std::abort();
    }
    if (drawn != reading->draws.size())
        std::abort();
    return 0;
}
