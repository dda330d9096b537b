#include "store/DrawLineRule.h"

#include "store/TextHelpers.h"

#include <algorithm>

namespace {
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

const QString &DrawLineRule::lineTail()
{
    static const QString tail = QStringLiteral("0123456789- :");
    return tail;
}

QString DrawLineRule::keepDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (isAsciiDigit(c))
            out.append(c);
    return out;
}

bool DrawLineRule::isDrawLine(const QString &line)
{
    return line.size() > 30 && TextHelpers::allCharsIn(line.right(25), lineTail());
}

qint64 DrawLineRule::leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    qint64 v = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > (qint64(1) << 40))
            return qint64(1) << 40;  // far beyond any issue; callers range-check
    }
    return v;
}

std::optional<Draw> DrawLineRule::parseDrawLine(const QString &line)
{
    if (!isDrawLine(line))
        return std::nullopt;
    const QString digits = keepDigits(line);
    const QString numbersText = digits.mid(8, 10);
    std::array<bool, 12> flag{};
    for (int k = 0; k < 5; ++k) {
        const qint64 n = leadingNumber(numbersText.mid(2 * k, 2));
        // No page of this game has a number above 11: such a line is not a draw
        // (read as 11, digits shifted by a stray one would make fake draws).
        if (n > 11)
            return std::nullopt;
        if (n > 0)
            flag[size_t(n)] = true;
    }
    const auto numbers = fiveMarked(flag);
    // The page's yymmddNN becomes yymmdd0NN.
    const QString issueText = digits.left(6) + QLatin1Char('0') + digits.mid(6, 2);
    const qint64 issue = leadingNumber(issueText.right(9));
    if (!numbers || issue < 1)
        return std::nullopt;
    return Draw{qint32(issue), *numbers};
}

std::optional<Draw> DrawLineRule::parsePlainDrawLine(const QString &line)
{
    const auto isSeparator = [](QChar c) {
        return c.isSpace() || c == QLatin1Char(',') || c == QChar(u'，') || c == QLatin1Char('-') ||
               c == QLatin1Char('+');
    };
    // Six fields at most are looked at: a seventh refuses the line.
    std::array<QStringView, 6> fields;
    int count = 0;
    const QStringView text(line);
    qsizetype i = 0;
    while (i < text.size()) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        if (count == 6)
            return std::nullopt;
        fields[size_t(count++)] = text.mid(i, end - i);
        i = end;
    }
    if (count != 6)
        return std::nullopt;
    const auto allDigits = [](QStringView f) { return std::all_of(f.begin(), f.end(), isAsciiDigit); };

    const QStringView issueField = fields[0];
    if (issueField.size() > 10 || !allDigits(issueField))
        return std::nullopt;
    const qint64 issue = issueField.toLongLong();
    if (!issueInRange(issue))
        return std::nullopt;

    std::array<bool, 12> flag{};
    for (int k = 1; k <= 5; ++k) {
        const QStringView f = fields[size_t(k)];
        if (f.size() != 2 || !allDigits(f))
            return std::nullopt;
        const int n = f.toInt();
        if (n < 1 || n > 11 || flag[size_t(n)])
            return std::nullopt;
        flag[size_t(n)] = true;
    }
    const auto numbers = fiveMarked(flag);
    if (!numbers)
        return std::nullopt;
    return Draw{qint32(issue), *numbers};
}

std::optional<Draw> DrawLineRule::parseResultsLine(const QString &line)
{
    // The two layouts exclude each other: a sites' line ends with a time,
    // which is no field of the plain layout.
    if (const auto draw = parsePlainDrawLine(line))
        return draw;
    return parseDrawLine(line);
}

std::optional<std::array<int, 5>> DrawLineRule::fiveMarked(const std::array<bool, 12> &flags)
{
    std::array<int, 5> numbers{};
    int count = 0;
    for (int n = 1; n <= 11; ++n)
        if (flags[size_t(n)]) {
            if (count == 5)
                return std::nullopt;
            numbers[size_t(count++)] = n;
        }
    if (count != 5)
        return std::nullopt;
    return numbers;
}

QString DrawLineRule::toDigitTokens(const QString &text)
{
    static const QString kept = QStringLiteral("0123456789/");
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (QChar c : text) {
        if (kept.contains(c)) {
            out.append(c);
            inRun = false;
        } else if (!inRun) {
            out.append(QLatin1Char('#'));
            inRun = true;
        }
    }
    return out;
}

std::optional<DigitRecord> DrawLineRule::parseDigitRecord(qint32 issue, const QString &text)
{
    // Positions as 1-based text positions: p is where "#" + issue starts.
    const qsizetype found = text.indexOf(QLatin1Char('#') + QString::number(issue));
    if (found < 0)
        return std::nullopt;
    const qsizetype p = found + 1;
    const QString dateText = text.mid(p + 8 - 1, 10);
    DigitRecord r;
    for (const char *format : {"yyyy/MM/dd", "yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d"}) {
        r.date = QDate::fromString(dateText.trimmed(), QLatin1String(format));
        if (r.date.isValid())
            break;
    }
    if (!r.date.isValid())
        return std::nullopt;
    for (int k = 0; k < 5; ++k)
        r.numbers[size_t(k)] = int(leadingNumber(text.mid(p + 19 + 3 * k - 1, 2)) % 12);
    return r;
}

int DrawLineRule::findQiHaoInChartLine(const QString &line)
{
    const QString lower = line.toLower();
    const qsizetype marker = lower.indexOf(QLatin1String("chart-bg-qh"));
    if (marker < 0)
        return 8;
    const qsizetype gt = lower.indexOf(QLatin1Char('>'), marker);
    if (gt < 0)
        return 8;
    const QString rest = lower.mid(gt + 1);
    const qsizetype lt = rest.indexOf(QLatin1Char('<'));
    // "<" at position 7 to 11 of the rest: a cell text of 6 to 10 characters.
    if (lt < 6 || lt > 10)
        return 8;
    const QString cell = rest.left(lt);
    if (!std::all_of(cell.begin(), cell.end(), isAsciiDigit))
        return 8;
    return int(cell.size());
}
