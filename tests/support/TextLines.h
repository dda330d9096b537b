#pragma once
// The lines of a whole text split at once, as the tests expect a file's
// lines: a line ends at CR LF, LF or a lone CR, and a break at the very end
// does not start another line (an empty text has no line). The program reads
// its files as a stream (TextFileLines); the tests compare with this.

#include <QString>
#include <QStringList>

inline QStringList wholeTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}
