#pragma once
// The bet list as text files: the export writes the bets of one issue into a
// file of the program folder (GBK, CR LF); the import reads the bets of a text
// file and stores them in one batch.

#include "bets/BetText.h"
#include "store/Outcome.h"

#include <QString>

#include <vector>

class Progress;

// The bets of an import as parseImportLine gives them (five distinct numbers
// 1..11, ascending), held as a set of numbers and an issue: eight bytes a bet.
class BetList {
public:
    BetList() = default;
    void reserve(std::size_t count);
    void push_back(const BetLine &bet);
    std::size_t size() const { return m_bets.size(); }
    bool empty() const { return m_bets.empty(); }
    BetLine operator[](std::size_t i) const;
    // Empties the list; a long one's memory goes back beside the window.
    void letGo();

private:
    struct Packed {
        qint32 issue;
        quint16 numbers;  // bit n for number n
    };
    std::vector<Packed> m_bets;
};

// What the reading of a bet file met besides the bets.
struct BetFileReport {
    int lines = 0;            // lines that were not empty
    int issueOutOfRange = 0;  // lines left out for an issue above the store's range
    Outcome outcome;          // Stopped when the reading ended at a stop
};

// How an export ended and how many bets it wrote.
struct BetExport {
    Outcome outcome;
    int bets = 0;
};

class BetTextFiles {
public:
    // Writes the bets of options.issue, in 序号 order, to path (put in place
    // whole at the end): Done with how many were written; an issue without
    // bets gives an empty file and 0. Throws AppError when the file cannot be
    // written, leaving an older file as it was; Stopped when a stop (the end
    // of the session) ended it, which leaves an older file as it was too.
    // The rows are read and written a block at a time.
    static BetExport exportRiZhi(const BetExportOptions &options, const QString &path, Progress &progress);
    static constexpr int kExportBlockRows = 8192;
    // Rows between two looks at the display and the events.
    static constexpr int kExportTurnRows = 256;

    // The most bets one list may hold, and the largest file the import reads:
    // no list it could hold takes more (a line of every field, with separators
    // of two characters, in UTF-16).
    static constexpr qsizetype kMaxBets = 10'000'000;
    static constexpr qint64 kMaxFileBytes = qint64(kMaxBets) * 96;

    // The bets of the lines of a text file in the layout, read piece by piece
    // (the file is opened as a file the user chose: ChosenFile). The display
    // shows the reading; a stop ends it early, report->outcome Stopped.
    // Throws AppError when the file cannot be read (saying why) or holds more
    // bets than a list may.
    static BetList readBets(const QString &path, BetLayout layout, Progress &progress,
                            BetFileReport *report = nullptr);

    // Stores bets as rows of 日志表 in one transaction, every one of them when
    // Done: with keepOld the rows continue after the largest 序号 and ID;
    // without it every old row is deleted first. The issue of a row is the
    // line's own (layout 1) or options.issue. The display shows the rows
    // stored, a slice of them at a time, and the stop is read after each
    // slice; a stop rolls the whole batch back (the table stays as it was):
    // Stopped.
    static constexpr int kStoreSliceRows = 4096;
    static Outcome storeBets(const BetList &bets, const BetImportOptions &options, bool keepOld,
                             Progress &progress);
};
