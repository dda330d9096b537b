#include "store/DrawEntry.h"

#include "store/IssueInput.h"

#include <algorithm>
#include <cmath>

bool DrawEntry::acceptsKey(QChar c)
{
    return c == QChar(13) || c == QChar(8) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool DrawEntry::acceptsText(const QString &text)
{
    // Enter and Backspace are keys; a box never holds them.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && acceptsKey(c); });
}

double DrawEntry::boxValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    QString number;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            number.append(c);
        else if (c == QLatin1Char('.') && !point)
            point = true, number.append(c);
        else
            break;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

bool DrawEntry::checkInputHistory(Boxes &boxes)
{
    std::array<int, 12> counter{};
    bool result = true;
    for (int k = 1; k <= 5; ++k) {
        const double v = boxValue(boxes[size_t(k)]);
        if (v < 1 || v > 11) {
            result = false;
            break;
        }
        // Rounded half to even, as the whole-number conversion did.
        counter[size_t(std::nearbyint(v))] += 1;
    }
    for (int n = 1; n <= 11; ++n)
        if (counter[size_t(n)] > 1)
            result = false;
    // Any issue the store accepts (the coming issue, one more, must still be a
    // 32-bit number), read whole as every issue box is.
    if (!IssueInput::read(boxes[0]).isIssue())
        result = false;

    size_t box = 1;
    for (int n = 1; n <= 11; ++n)
        if (counter[size_t(n)] > 0)
            boxes[box++] = QString::number(n);
    return result;
}
