// A results page on arbitrary bytes: charset by header or meta tag, the text
// a browser would show, and the results-line rule on every line. Every draw it
// reads must be a real draw under an issue the store takes; one read by the
// sites' own layout has a nine-digit issue, one read by the plain layout
// gives its line back as the export writes it.
#include "store/DrawLineRule.h"
#include "store/HtmlText.h"
#include "store/PageDecoder.h"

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
    const QString text = HtmlText::toText(PageDecoder::decode(body, header));
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const auto d = DrawLineRule::parseResultsLine(line);
        if (!d)
            continue;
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
    return 0;
}
