#pragma once
// The draw history as text: the export writes every stored draw as one line
// into a file of the program folder (GBK, CR LF); the import stores one draw
// from each usable line of a text file and then recomputes the indicators of
// the whole history. Both report their progress line by line.

#include "store/AppPaths.h"

#include <QString>

class HistoryView;
class MainServices;
class Progress;

class HistoryTextFiles {
public:
    HistoryTextFiles(AppPaths paths, MainServices &services, HistoryView &view, Progress &progress);

    // The scratch file of the exports in the program folder.
    static QString exportFileName() { return QStringLiteral("daocuTemp.txt"); }

    // Writes the export file (program folder + fileName) and returns the number
    // of rows written. A file that cannot be written shows a message and gives
    // 0, and leaves an older file as it was. Database errors throw DbError.
    int exportHistoryText(const QString &fileName);
    QString exportPath(const QString &fileName) const { return m_paths.inProgramDir(fileName); }

    // Imports the draws of the file at path: each usable line is stored (a new
    // issue added, a stored one replaced, with today's date) and the indicator
    // pass runs over the whole history, all in one batch; then the grid
    // reopens. With clearFirst the stored draws are deleted first, in the same
    // batch. A failure anywhere (a full disk too), or a file without one
    // usable line, keeps nothing, leaves the history as it was and says so.
    // A finished import says how many draws it stored.
    void importHistoryText(const QString &path, bool showMessages, bool clearFirst = false);

    // The note on lines whose issue is too large to be stored (their coming
    // issue would not be a 32-bit number).
    static QString outOfRangeText(int lines);
    // The message of a finished import, with the count of the draws stored.
    static QString doneText(int stored);
    // Why a file without one usable line imports nothing.
    static QString noDrawLineText();

    // What the last import did (lines of the file, draws stored).
    int lastImportLines() const { return m_importLines; }
    int lastImportStored() const { return m_importStored; }

private:
    AppPaths m_paths;
    MainServices &m_services;
    HistoryView &m_view;
    Progress &m_progress;
    int m_importLines = 0;
    int m_importStored = 0;
};
