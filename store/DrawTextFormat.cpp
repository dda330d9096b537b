/*
 * Writes each draw as its decimal issue followed by five zero-padded two-digit numbers, and reads
 * such lines back by a looser rule that accepts mixed separators and takes the numbers from the
 * line's end.
 */
#include "store/DrawTextFormat.h"

#include "store/DrawLineRule.h"

QString DrawTextFormat::exportLine(qint32 issue, const std::array<int, 5> &numbers)
{
    QString line = QString::number(issue);
    for (int n : numbers)
        line += QLatin1Char(' ') + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return line;
}

std::optional<Draw> DrawTextFormat::parseImportLine(const QString &raw, bool *issueTooLarge)
{
    if (issueTooLarge)
        *issueTooLarge = false;
    if (raw.size() < kMinImportLine)
        return std::nullopt;
    QString line = raw.trimmed();
    // Every separator becomes a comma, so the first comma ends the issue field.
    for (QChar sep : {QChar(u' '), QChar(u'-'), QChar(u'+'), QChar(u'，'), QChar(u'　')})
        line.replace(sep, QLatin1Char(','));

    // The issue: the whole leading field, which must be a whole number.
    const qsizetype firstSep = line.indexOf(QLatin1Char(','));
    const QString issueField = firstSep < 0 ? line : line.left(firstSep);
    if (issueField.isEmpty() || issueField.size() > 10)
        return std::nullopt;
    for (QChar c : issueField)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 issue = issueField.toLongLong();
    if (issue < 1 || firstSep < 0)
        return std::nullopt;

    // The numbers come only from what follows the issue field, so a short line
    // can never borrow digits of the issue.
    QString rest = line.mid(firstSep + 1);
    rest.replace(QLatin1Char(','), QLatin1Char(' '));
    std::array<bool, 12> flag{};
    for (int k = 0; k < 5; ++k) {
        while (!rest.isEmpty() && rest.back().isSpace())
            rest.chop(1);
        if (rest.isEmpty())
            return std::nullopt;
        // Each piece is the last two characters. leadingNumber skips a blank, so " 5" reads as 5.
        // Pieces outside 1..11 are dropped, and duplicates collapse into one flag, so fiveMarked
        // refuses such a line.
        const qint64 n = DrawLineRule::leadingNumber(rest.right(2));
        if (n >= 1 && n <= 11)
            flag[size_t(n)] = true;
        rest.chop(2);
    }
    const auto numbers = DrawLineRule::fiveMarked(flag);
    if (!numbers)
        return std::nullopt;
    // The range is checked last so that issueTooLarge is set only for a line that is otherwise a
    // valid draw.
    if (!DrawLineRule::issueInRange(issue)) {
        if (issueTooLarge)
            *issueTooLarge = true;
        return std::nullopt;
    }
    return Draw{qint32(issue), *numbers};
}

