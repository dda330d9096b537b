#include "bets/BetText.h"

#include "store/DrawLineRule.h"
#include "store/IssueInput.h"

#include <algorithm>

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

QString exportLine(const BetExportOptions &options, const BetTextRow &row)
{
    // The blanks of the leading fields are held as "#" while the blanks
    // between the numbers become the separator; so the field blanks stay
    // blanks whatever the separator is.
    QString line;
    if (options.fields[BetExportOptions::RunningNumber]) {
        const QString seq = QString::number(row.seq);
        // A running number of four digits or more still gets its blank, so the
        // next field does not run into it.
        line += seq.leftJustified(std::max<qsizetype>(4, seq.size() + 1), QLatin1Char(' '));
    }
    if (options.fields[BetExportOptions::Issue])
        line += QString::number(row.issue) + QLatin1Char(' ');
    line.replace(QLatin1Char(' '), QLatin1Char('#'));
    if (options.fields[BetExportOptions::Numbers])
        for (int n : row.numbers)
            line += QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0'));
    line = trimBlanks(line);
    line.replace(QLatin1Char(' '), options.separator);
    line.replace(QLatin1Char('#'), QLatin1Char(' '));
    return trimBlanks(line);
}

void appendExportRow(QString &text, const BetExportOptions &options, int rowIndex, const BetTextRow &row)
{
    text += exportLine(options, row);
    text += QStringLiteral("\r\n");
    if (options.fields[BetExportOptions::GapEveryFive] && rowIndex % 5 == 0)
        text += QStringLiteral("\r\n");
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
