#pragma once
// How a line of a results page's text is read: which lines carry a draw, and
// the issue and numbers of such a line. Also the small digit readers that the
// page-reading helpers share. QtCore only, so the fuzz build can take it.

#include <QDate>
#include <QString>

#include <array>
#include <limits>
#include <optional>

// One draw: its issue and its five numbers, ascending. The results pages,
// the draw text files and the draw store all pass draws this way.
struct Draw {
    qint32 issue = 0;
    std::array<int, 5> numbers{};
};

class DrawLineRule {
public:
    // The largest issue a draw may carry: the coming issue, one more, must
    // still be a 32-bit number.
    static constexpr qint32 kMaxIssue = std::numeric_limits<qint32>::max() - 1;
    static constexpr bool issueInRange(qint64 issue) { return issue >= 1 && issue <= kMaxIssue; }

    // The characters the last 25 characters of a draw line are made of (a date and time).
    static const QString &lineTail();

    // Longer than 30 characters and its last 25 characters all from lineTail().
    static bool isDrawLine(const QString &line);
    // The draw of a line in the results sites' own layout: a draw line whose
    // first run of digits is the page issue, exactly eight digits yymmddNN
    // (stored as yymmdd0NN), then the five numbers as two digits each (ten
    // digits, no number split over two runs), then nothing but the date and
    // time. A line with a longer or shorter issue, a "-" right before it, a
    // sixth number or a further column before the date, a number field of 00
    // or above 11, a repeated number or an issue of 0 gives nothing.
    static std::optional<Draw> parseDrawLine(const QString &line);
    // A draw line in the plain layout with the date and time after it
    // ("2026121208 01 03 05 07 09 2026-12-12 09:10:00"): the issue as it
    // stands, for issues that are not the sites' eight digits.
    static std::optional<Draw> parseTimedPlainLine(const QString &line);

    // A draw line in the plain layout: the issue, then the five numbers, and
    // nothing else ("2026121241 01 02 03 04 05"). Fields stand apart by blanks
    // (any white space), ",", "，", "-" or "+", in any mix and number; a "-"
    // right before the issue is its sign, and the line no draw. The
    // issue is a whole number of at most ten digits in the store's range, each
    // number exactly two digits from 01 to 11, the five distinct; anything
    // else on the line (a sixth number, a one-digit field, 00, 12, a word)
    // gives nothing.
    static std::optional<Draw> parsePlainDrawLine(const QString &line);
    // What stands between two fields of the plain layout.
    static bool isFieldSeparator(QChar c);
    // The draw of a results page's line: the plain layout, else the results
    // sites' own (parseDrawLine), else the plain layout with a date and time.
    // Every other line of a page gives nothing.
    static std::optional<Draw> parseResultsLine(const QString &line);


    // The five numbers marked in flags (index 1..11), ascending; nothing
    // unless exactly five are marked.
    static std::optional<std::array<int, 5>> fiveMarked(const std::array<bool, 12> &flags);

    // The leading whole number of a text as the old Val() read it: blanks
    // skipped, then digits; 0 when there are none. Saturates instead of overflowing.
    static qint64 leadingNumber(const QString &text);
};
