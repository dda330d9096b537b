#pragma once
// The history page's import of a draw file without its question about the
// stored draws: the file's check, then the import of a file that passed it.

#include "store/HistoryTextFiles.h"

inline void importDrawFile(HistoryTextFiles &files, const QString &path, bool showMessages, bool clearFirst = false)
{
    if (const auto checked = files.checkHistoryText(path, showMessages))
        files.importHistoryText(*checked, showMessages, clearFirst);
}
