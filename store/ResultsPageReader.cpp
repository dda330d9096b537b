#include "store/ResultsPageReader.h"

#include "store/HtmlText.h"
#include "store/PageDecoder.h"

std::optional<ResultsPageReading> readResultsPage(const QByteArray &body, const QByteArray &contentType,
                                                  const std::atomic<bool> &stop, qsizetype sliceBytes)
{
    ResultsPageReading reading;
    // The mark is in the text when it is in one of its lines: no line holds
    // a line break, and the mark holds none.
    const QString mark = QStringLiteral("11选5");
    HtmlText::Reader lines([&](const QString &line) {
        if (!reading.hasMark && line.contains(mark))
            reading.hasMark = true;
        if (const auto draw = DrawLineRule::parseResultsLine(line))
            reading.draws.append(*draw);
    });
    PageDecoder::Slices slices(body, contentType);
    while (!slices.atEnd()) {
        if (stop.load(std::memory_order_relaxed))
            return std::nullopt;
        lines.feed(slices.next(sliceBytes));
    }
    lines.finish();
    if (stop.load(std::memory_order_relaxed))
        return std::nullopt;
    return reading;
}
