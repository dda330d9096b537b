#pragma once
// The bet list as text: the export line of a bet in the fields and with the
// separator the user chose, and the import rule that reads a bet from a line
// of one of the three layouts. QtCore only, so the fuzz build can take it.

#include <QString>

#include <array>
#include <optional>

// One bet of the combination table as the text files carry it.
struct BetTextRow {
    qint64 seq = 0;    // 序号
    qint64 issue = 0;  // 期号
    std::array<int, 5> numbers{};
};

// What the export window hands to the export.
struct BetExportOptions {
    enum Field { RunningNumber = 0, Issue = 1, Numbers = 2, GapEveryFive = 3 };
    qint32 issue = 0;
    QString separator = QStringLiteral(",");
    std::array<bool, 4> fields{false, false, true, false};
};

// The line layouts of the import.
enum class BetLayout { NumbersOnly = 0, IssueFirst = 1, RunningNumberFirst = 2 };

// What the import window hands to the import.
struct BetImportOptions {
    BetLayout layout = BetLayout::NumbersOnly;
    qint32 issue = 0;  // the issue of the imported rows (layouts 0 and 2)
};

// A bet read from an import line.
struct BetLine {
    qint32 issue = 0;  // layout 1: the issue the line starts with; otherwise 0
    std::array<int, 5> numbers{};
};

namespace BetText {

// The message for an issue box left empty.
QString issueBoxMessage();

// The issue box of an option window: "" with the issue in *issue when the box
// names an issue the store accepts, else the message that keeps the window open.
QString checkIssueBox(const QString &issueText, qint32 *issue);

// Leading and trailing blanks (only the blank itself) removed.
QString trimBlanks(const QString &text);

// Appends the line of the row-th bet (from 1) with its CR LF, and the empty
// line that follows every fifth row when that option is set. The running
// number stands left-aligned in four characters and always keeps one blank
// after it; the issue is followed by a blank; the numbers are two digits each
// with the separator between them.
void appendExportRow(QString &text, const BetExportOptions &options, int rowIndex, const BetTextRow &row);

// Lines shorter than this (after their blanks are trimmed) are skipped.
int minLineLength(BetLayout layout);
// The bet of an import line, its numbers ascending, or nothing: the line is
// too short, has no issue the store accepts in front (layout 1; one above its
// range sets *issueOutOfRange), gives fewer than five numbers, a number
// outside 1..11 or one number twice. Blanks, "-", "+", "，" and "　" separate
// like ","; a line with more than five numbers gives the first five. Layout 2
// drops the first number of the line, whatever stands before it, as the
// running number.
std::optional<BetLine> parseImportLine(const QString &line, BetLayout layout, bool *issueOutOfRange = nullptr);

}  // namespace BetText
