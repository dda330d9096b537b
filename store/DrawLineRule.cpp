#include "store/DrawLineRule.h"

#include "store/TextHelpers.h"

#include <algorithm>
#include <vector>

namespace {
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

const QString &DrawLineRule::lineTail()
{
    static const QString tail = QStringLiteral("0123456789- :");
    return tail;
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

namespace {

// A run of ASCII digits of a line: [start, end).
struct DigitRun {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - start; }
};

std::vector<DigitRun> digitRuns(QStringView line)
{
    std::vector<DigitRun> runs;
    qsizetype i = 0;
    while (i < line.size()) {
        if (!isAsciiDigit(line[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && isAsciiDigit(line[i]))
            ++i;
        runs.push_back({start, i});
    }
    return runs;
}

// The run after the five numbers: the date or the time that closes a line
// (a field a "-" or ":" follows, or a year), never a further number or column.
bool opensDateOrTime(QStringView line, const DigitRun &run)
{
    if (run.size() >= 4)
        return true;
    return run.end < line.size() && (line[run.end] == QLatin1Char('-') || line[run.end] == QLatin1Char(':'));
}

// Five two-digit numbers from 01 to 11, distinct, ascending.
std::optional<std::array<int, 5>> numbersOf(QStringView digits)
{
    std::array<bool, 12> flag{};
    for (int k = 0; k < 5; ++k) {
        const int n = digits.mid(2 * k, 2).toInt();
        if (n < 1 || n > 11 || flag[size_t(n)])
            return std::nullopt;
        flag[size_t(n)] = true;
    }
    return DrawLineRule::fiveMarked(flag);
}

}  // namespace

std::optional<Draw> DrawLineRule::parseDrawLine(const QString &line)
{
    if (!isDrawLine(line))
        return std::nullopt;
    const QStringView text(line);
    const std::vector<DigitRun> runs = digitRuns(text);
    // The sites' issue is eight digits, yymmddNN; a longer or shorter one is
    // no issue of theirs, and one with a minus before it no issue at all.
    if (runs.empty() || runs[0].size() != 8 || (runs[0].start > 0 && text[runs[0].start - 1] == QLatin1Char('-')))
        return std::nullopt;
    // The ten digits of the five numbers follow, two to a number, and end
    // where a run of digits ends.
    QString numbersText;
    size_t k = 1;
    for (; k < runs.size() && numbersText.size() < 10; ++k) {
        if (runs[k].size() % 2 != 0)
            return std::nullopt;
        numbersText += text.mid(runs[k].start, runs[k].size());
    }
    if (numbersText.size() != 10)
        return std::nullopt;
    // A sixth number or a further column is not this layout.
    if (k < runs.size() && !opensDateOrTime(text, runs[k]))
        return std::nullopt;
    const auto numbers = numbersOf(numbersText);
    // The page's yymmddNN becomes yymmdd0NN.
    const QStringView issueText = text.mid(runs[0].start, 8);
    const qint64 issue = issueText.left(6).toLongLong() * 1000 + issueText.mid(6, 2).toLongLong();
    if (!numbers || issue < 1)
        return std::nullopt;
    return Draw{qint32(issue), *numbers};
}

std::optional<Draw> DrawLineRule::parseTimedPlainLine(const QString &line)
{
    if (!isDrawLine(line))
        return std::nullopt;
    const QStringView text(line);
    const std::vector<DigitRun> runs = digitRuns(text);
    // The sites' own issues are read by their layout alone.
    if (runs.size() < 6 || runs[0].size() == 8 || runs[0].size() > 10)
        return std::nullopt;
    for (size_t k = 1; k <= 5; ++k)
        if (runs[k].size() != 2)
            return std::nullopt;
    // The issue and the numbers as the plain layout has them, then the date
    // and time, and nothing else.
    const qsizetype tail = runs.size() > 6 ? runs[6].start : text.size();
    if (runs.size() > 6 && !opensDateOrTime(text, runs[6]))
        return std::nullopt;
    if (!TextHelpers::allCharsIn(line.mid(runs[5].end), lineTail()))
        return std::nullopt;
    return parsePlainDrawLine(line.left(tail));
}

bool DrawLineRule::isFieldSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char(',') || c == QChar(u'，') || c == QLatin1Char('-') || c == QLatin1Char('+');
}

std::optional<Draw> DrawLineRule::parsePlainDrawLine(const QString &line)
{
    // Six fields at most are looked at: a seventh refuses the line.
    std::array<QStringView, 6> fields;
    int count = 0;
    const QStringView text(line);
    qsizetype i = 0;
    while (i < text.size()) {
        if (isFieldSeparator(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !isFieldSeparator(text[end]))
            ++end;
        if (count == 6)
            return std::nullopt;
        // A minus before the issue makes it a negative number, not a
        // separator: the line is no draw.
        if (count == 0 && i > 0 && text[i - 1] == QLatin1Char('-'))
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
    // The layouts exclude each other: a sites' line ends with a time, which
    // is no field of the plain layout, and its issue is eight digits.
    if (const auto draw = parsePlainDrawLine(line))
        return draw;
    if (const auto draw = parseDrawLine(line))
        return draw;
    return parseTimedPlainLine(line);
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
