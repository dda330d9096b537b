#pragma once
// The bet list as text files: the export writes the bets of one issue into a
// file of the program folder (GBK, CR LF); the import reads the bets of a text
// file and stores them in one batch.

#include "bets/BetText.h"

#include <QString>

#include <vector>

class Progress;

class BetTextFiles {
public:
    // Writes the bets of options.issue, in 序号 order, to path (put in place
    // whole at the end) and returns how many were written; an issue without
    // bets gives an empty file and 0. Throws AppError when the file cannot be
    // written, leaving an older file as it was.
    static int exportRiZhi(const BetExportOptions &options, const QString &path, Progress &progress);

    // The bets of the lines of a text file in the layout; *issueOutOfRange
    // counts the lines left out for an issue above the store's range. Throws
    // AppError when the file cannot be read.
    static std::vector<BetLine> readBets(const QString &path, BetLayout layout, Progress &progress,
                                         int *issueOutOfRange = nullptr);

    // Stores bets as rows of 日志表 in one transaction and returns how many:
    // with keepOld the rows continue after the largest 序号 and ID; without it
    // every old row is deleted first. The issue of a row is the line's own
    // (layout 1) or options.issue.
    static int storeBets(const std::vector<BetLine> &bets, const BetImportOptions &options, bool keepOld);
};
