#include "store/ResultsPageReader.h"

#include "store/HtmlText.h"
#include "store/PageDecoder.h"

#include <QStringView>

#include <algorithm>

namespace {

// A results page's text holds this somewhere in a line.
constexpr QStringView kMark = u"11选5";

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Kept of a long run of digits or of other characters at each of its ends,
// and of a shortened line at its end: more than the 25 characters a date and
// time at the end of a draw line take.
constexpr qsizetype kEnds = 32;

// What stands for the middle of a long run of characters that are no digits:
// one character of each kind it held, the kinds being whether the plain
// layout takes it for a separator of fields and whether the date and time
// that end a draw line may hold it.
QString standInFor(QStringView taken)
{
    const QString &dateAndTime = DrawLineRule::lineTail();
    bool kinds[4] = {};
    for (QChar c : taken)
        kinds[(DrawLineRule::isFieldSeparator(c) ? 0 : 2) + (dateAndTime.contains(c) ? 0 : 1)] = true;
    static constexpr char16_t kOneOfEach[] = u" ,:x";
    QString standIn;
    for (int k = 0; k < 4; ++k)
        if (kinds[k])
            standIn += QChar(kOneOfEach[k]);
    return standIn;
}

// A long line made short, reading as it did whatever follows it: the same
// draw by every layout (DrawLineRule) and the mark where it was. A draw is
// read from the line's runs of digits, the characters next to them, its
// last 25 characters, and whether the rest holds a character that is no
// separator, or none a date and time may hold. So a long run keeps its two
// ends, the middle of one of other characters stood for by each kind it held;
// once the seventh run of digits has ended, nothing of the line can make it
// a draw but its end, or a character no date and time holds: past the
// character after that run, only the line's last characters are kept, and
// what was taken is stood for by the mark when it held one and by one such
// character when it held one.
void shortenLine(QString &line)
{
    const QStringView text(line);
    const qsizetype n = text.size();
    qsizetype afterSeventh = n;
    int runs = 0;
    for (qsizetype i = 0; i < n && runs < 7;) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        while (i < n && isDigit(text[i]))
            ++i;
        if (++runs == 7 && i < n)
            afterSeventh = i + 1;
    }
    const qsizetype headEnd = n - kEnds > afterSeventh ? afterSeventh : n;

    QString shortened;
    for (qsizetype i = 0; i < headEnd;) {
        const bool digits = isDigit(text[i]);
        qsizetype end = i;
        while (end < headEnd && isDigit(text[end]) == digits)
            ++end;
        if (end - i > 2 * kEnds + 8) {
            shortened += text.sliced(i, kEnds);
            if (!digits)
                shortened += standInFor(text.sliced(i + kEnds, end - i - 2 * kEnds));
            shortened += text.sliced(end - kEnds, kEnds);
        } else {
            shortened += text.sliced(i, end - i);
        }
        i = end;
    }
    if (headEnd < n) {
        const qsizetype tail = n - kEnds;
        const QStringView taken = text.sliced(headEnd, tail - headEnd);
        const qsizetype around = std::max<qsizetype>(0, headEnd - (kMark.size() - 1));
        if (text.sliced(around, std::min(n, tail + kMark.size() - 1) - around).contains(kMark))
            shortened += kMark;
        const QString &dateAndTime = DrawLineRule::lineTail();
        const bool foreign = std::any_of(taken.begin(), taken.end(), [&](QChar c) { return !dateAndTime.contains(c); });
        shortened += foreign ? QLatin1Char('x') : QLatin1Char(' ');
        shortened += text.sliced(tail);
    }
    line = shortened;
}

}  // namespace

std::optional<ResultsPageReading> readResultsPage(const QByteArray &body, const QByteArray &contentType,
                                                  const std::function<bool(qsizetype read)> &stopped,
                                                  qsizetype sliceBytes)
{
    ResultsPageReading reading;
    // The mark is in the text when it is in one of its lines: no line holds
    // a line break, and the mark holds none.
    HtmlText::Reader lines(
        [&](const QString &line) {
            if (!reading.hasMark && line.contains(kMark))
                reading.hasMark = true;
            if (const auto draw = DrawLineRule::parseResultsLine(line))
                reading.draws.append(*draw);
        },
        shortenLine);
    PageDecoder::Slices slices(body, contentType);
    while (!slices.atEnd()) {
        if (stopped(slices.read()))
            return std::nullopt;
        lines.feed(slices.next(sliceBytes));
    }
    lines.finish();
    if (stopped(slices.read()))
        return std::nullopt;
    return reading;
}
