#pragma once
// The draw history as text: the export writes every stored draw as one line
// into a file of the program folder (GBK, CR LF); the import stores one draw
// from each usable line of a text file and then recomputes the indicators of
// the whole history. Both report their progress line by line.
//
// The file to import is checked and read before anything is asked: it must
// be a regular file the user may read (ChosenFile), no larger than any history
// the program holds, with at least one usable line; it is read as a stream,
// twice (once to count its lines, once to store them), never whole. A file
// that changes between the two, or while the import reads it, is no import.

#include "store/AppPaths.h"
#include "store/Outcome.h"
#include "store/TextFilePasses.h"

#include <QString>

#include <optional>

struct AppState;
class HistoryPasses;
class HistoryView;
class Progress;

class HistoryTextFiles {
public:
    // state: the program folder and the session's end; passes: the indicator
    // pass that ends an import; progress: the display of the check, the
    // import and the export, with the stop request.
    HistoryTextFiles(const AppState &state, HistoryPasses &passes, HistoryView &view, Progress &progress);

    // The scratch file of the exports in the program folder.
    static QString exportFileName() { return QStringLiteral("daocuTemp.txt"); }

    // Writes the export file (program folder + fileName) and returns the number
    // of rows written. A file that cannot be written shows a message and gives
    // 0, and leaves an older file as it was. Database errors throw DbError.
    int exportHistoryText(const QString &fileName);
    QString exportPath(const QString &fileName) const { return m_paths.inDataDir(fileName); }

    // A file of more bytes holds more draws than any history the program
    // holds (ten million draws of some fifty bytes a line): it is refused
    // before it is read.
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;

    // A draw file that was checked and can be imported: the import reads the
    // file the check read, or nothing.
    using DrawFile = TextFilePasses::Seen;
    // Checks and reads the file at path: a file that cannot be read (not a
    // regular file, not the user's to read, too large) says why; one without
    // lines, or without one usable draw line, says so; both give nothing.
    // The check lets events through as it reads; one that takes more than a
    // short while shows the progress display with its stop. A stop request
    // (Progress: the stop button or the session's end) ends it with nothing
    // said: Stopped. What is said of a file refused is its outcome's failure.
    struct Checked {
        Outcome outcome;
        // The file when the outcome is Done.
        std::optional<DrawFile> file;
    };
    Checked checkHistoryText(const QString &path, bool showMessages);

    // Imports the draws of a checked file: each usable line is stored (a new
    // issue added, a stored one replaced, with today's date), the indicator
    // pass runs over the whole history (the scratch columns of the omission
    // statistics with the indicators), all in one batch; then the
    // grid reopens. With clearFirst the stored draws are deleted first, in the
    // same batch. A failure anywhere (a full disk too, or a file that is no
    // longer the one checked) keeps nothing, leaves the history as it was and
    // says so: Failed, with what was said. The stop request (Progress) is read
    // after every line, by the indicator pass as it goes (its stop is the
    // import's) and before the batch is kept: a stop keeps nothing and says
    // so, unless the session is ending, when nothing is said: Stopped. A
    // finished import says how many draws it stored.
    Outcome importHistoryText(const DrawFile &file, bool showMessages, bool clearFirst = false);

    // The note on lines whose issue is too large to be stored (their coming
    // issue would not be a 32-bit number).
    static QString outOfRangeText(int lines);
    // The message of a finished import, with the count of the draws stored.
    static QString doneText(int stored);
    // Why a file without one usable line imports nothing.
    static QString noDrawLineText();
    // A stopped import.
    static QString stoppedText();

    // What the last import did (lines of the file, draws stored).
    int lastImportLines() const { return m_importLines; }
    int lastImportStored() const { return m_importStored; }

private:
    const AppState &m_state;
    AppPaths m_paths;
    HistoryPasses &m_passes;
    HistoryView &m_view;
    Progress &m_progress;
    int m_importLines = 0;
    int m_importStored = 0;
};
