#include "bets/BetText.h"

#include "store/DrawLineRule.h"
#include "store/IssueInput.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

qsizetype firstDigit(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isDigit(text[i]))
            return i;
    return -1;
}

const QString &separators()
{
    static const QString s = QStringLiteral(" -+，　,");
    return s;
}

// An export with both the running number and the issue starts its lines with
// the running number: when the field after the first one is beyond any bet
// number, it is the issue, and the first field is dropped.
void dropRunningNumberBeforeIssue(QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && isDigit(line[n]))
        ++n;
    qsizetype next = n;
    while (next < line.size() && separators().contains(line[next]))
        ++next;
    if (n > 0 && next > n && next < line.size() && isDigit(line[next]) &&
        DrawLineRule::leadingNumber(line.mid(next)) > 11)
        line = line.mid(next);
}

}  // namespace

namespace BetText {

QString issueBoxMessage() { return QStringLiteral("请在文本框中输入期号。(如：11031510)"); }

QString checkIssueBox(const QString &issueText, qint32 *issue)
{
    const IssueReading r = IssueInput::read(issueText);
    if (r.isEmpty())
        return issueBoxMessage();
    if (!r.isIssue())
        return r.message;
    *issue = r.issue;
    return QString();
}

QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

namespace {

void appendDecimal(QString &line, qint64 n)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
    line += QLatin1StringView(digits, end - digits);
}

// A bet number: two digits at least, with a leading 0.
void appendBetNumber(QString &line, int n)
{
    if (n >= 0 && n < 100) {
        line += QLatin1Char(char('0' + n / 10));
        line += QLatin1Char(char('0' + n % 10));
    } else {
        appendDecimal(line, n);
    }
}

// The line of one bet appended to text, without its line end.
void appendExportLine(QString &text, const BetExportOptions &options, const BetTextRow &row)
{
    const qsizetype start = text.size();
    if (options.fields[BetExportOptions::RunningNumber]) {
        // A running number of four digits or more still gets its blank, so the
        // next field does not run into it.
        appendDecimal(text, row.seq);
        const qsizetype width = text.size() - start;
        text.resize(start + std::max<qsizetype>(4, width + 1), QLatin1Char(' '));
    }
    if (options.fields[BetExportOptions::Issue]) {
        appendDecimal(text, row.issue);
        text += QLatin1Char(' ');
    }
    if (options.fields[BetExportOptions::Numbers]) {
        // A "#" in the separator stands for a blank, as it always has.
        QString separator = options.separator;
        separator.replace(QLatin1Char('#'), QLatin1Char(' '));
        for (std::size_t i = 0; i < row.numbers.size(); ++i) {
            if (i > 0)
                text += separator;
            appendBetNumber(text, row.numbers[i]);
        }
    }
    // The blank after the last field when no number follows it.
    qsizetype end = text.size();
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
}

}  // namespace

void appendExportRow(QString &text, const BetExportOptions &options, int rowIndex, const BetTextRow &row)
{
    appendExportLine(text, options, row);
    text += QLatin1StringView("\r\n");
    if (options.fields[BetExportOptions::GapEveryFive] && rowIndex % 5 == 0)
        text += QLatin1StringView("\r\n");
}

int minLineLength(BetLayout layout) { return layout == BetLayout::IssueFirst ? 13 : 11; }

std::optional<BetLine> parseImportLine(const QString &text, BetLayout layout, bool *issueOutOfRange)
{
    QString line = trimBlanks(text);
    if (line.size() < minLineLength(layout))
        return std::nullopt;

    BetLine bet;
    if (layout == BetLayout::IssueFirst) {
        // The issue is the run of digits the line starts with, whatever its
        // width, so the lines this program exports read back.
        dropRunningNumberBeforeIssue(line);
        qsizetype n = 0;
        while (n < line.size() && isDigit(line[n]))
            ++n;
        const qint64 issue = DrawLineRule::leadingNumber(line.left(n));
        if (!DrawLineRule::issueInRange(issue)) {
            // Its bets could not be told apart from another issue's.
            if (issue > DrawLineRule::kMaxIssue && issueOutOfRange)
                *issueOutOfRange = true;
            return std::nullopt;
        }
        bet.issue = qint32(issue);
        while (n < line.size() && separators().contains(line[n]))
            ++n;
        line = line.mid(n);
    }

    for (QChar &c : line)
        if (separators().contains(c))
            c = QLatin1Char(',');

    if (layout == BetLayout::RunningNumberFirst) {
        // The running number is the first field, up to the separator after
        // it. Separators in front of it do not end it: "-5 01,02,03,04,06"
        // would otherwise give an empty field and 5 as the first bet number.
        qsizetype from = 0;
        while (from < line.size() && line[from] == QLatin1Char(','))
            ++from;
        const qsizetype comma = line.indexOf(QLatin1Char(','), from);
        line = line.mid(comma >= 0 ? comma : from);
        const qsizetype d = firstDigit(line);
        line = d < 0 ? QString() : line.mid(d);
        // An export with the issue too puts it after the running number; the
        // bets take the issue of the window.
        if (DrawLineRule::leadingNumber(line) > 11) {
            const qsizetype next = line.indexOf(QLatin1Char(','));
            const qsizetype digit = next < 0 ? -1 : firstDigit(line.mid(next));
            line = digit < 0 ? QString() : line.mid(next + digit);
        }
    }

    std::array<qint64, 5> numbers{};
    QString rest = line;
    for (size_t k = 0; k < 5; ++k) {
        numbers[k] = DrawLineRule::leadingNumber(rest);
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0)
            break;
        rest = rest.mid(comma);
        const qsizetype d = firstDigit(rest);
        if (d < 0)
            break;
        rest = rest.mid(d);
    }

    // A number outside 1..11 or a number twice is no bet: the check would
    // count a repeated number twice.
    std::array<bool, 12> seen{};
    for (size_t k = 0; k < 5; ++k) {
        const qint64 n = numbers[k];
        if (n < 1 || n > 11 || seen[size_t(n)])
            return std::nullopt;
        seen[size_t(n)] = true;
        bet.numbers[k] = int(n);
    }
    // Stored bets are ascending like the expansion's: the check, the scoring
    // and the export read them so.
    std::sort(bet.numbers.begin(), bet.numbers.end());
    return bet;
}

}  // namespace BetText
