#pragma once
// The draw text files: one export line per draw ("11031510 02 05 06 09 11")
// and the import rule that reads a draw from a line of any of the usual
// layouts. QtCore only, so the fuzz build can take it.

#include "store/DrawLineRule.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class DrawTextFormat {
public:
    // Lines shorter than this are skipped by the import.
    static constexpr int kMinImportLine = 11;

    // The issue in decimal, then each number as two digits after one blank.
    static QString exportLine(qint32 issue, const std::array<int, 5> &numbers);

    // The draw of an import line: the leading field is the issue, the five
    // numbers are read from the end of the line in pieces of two characters.
    // Separators may be blanks, "-", "+", ",", "，" or "　" in any mix. Nothing
    // for a short line, an issue that is not a whole number of 1 or more,
    // fewer than five number pieces after the issue, or pieces that do not give
    // five distinct numbers 1..11. A line that is a draw but for an issue above
    // DrawLineRule::kMaxIssue gives nothing either and sets *issueTooLarge.
    static std::optional<Draw> parseImportLine(const QString &line, bool *issueTooLarge = nullptr);
};
