#pragma once
// The lines of a text file read in pieces, so that a file of any size costs
// the memory of one piece and one line. The encoding is the one the whole
// file would be read in (Gbk::decodeTextFile): UTF-16 behind its byte-order
// mark, UTF-8 when every byte beyond ASCII forms valid UTF-8, GBK otherwise;
// deciding it takes a first pass over the bytes when there are any beyond
// ASCII. CR, LF and CR LF end a line; empty lines are not handed on. A line
// longer than kMaxLineBytes is cut there: the rest of it is skipped unread.

#include <QString>

#include <functional>

class Progress;
class QFile;

namespace TextFileLines {

// The most of one line that is kept (bytes of the file; UTF-16 characters count two).
inline constexpr qsizetype kMaxLineBytes = 16 * 1024;

// Reads file (open for reading, at its start) and hands each line to onLine.
// The display shows the bytes read (0 to the file's size, twice that when a
// first pass decides the encoding), events are let through after every piece,
// and reading ends early when the display's stop is requested: the result is
// then false. Throws AppError when the file cannot be read to its end.
bool read(QFile &file, Progress &progress, const std::function<void(const QString &line)> &onLine);

}  // namespace TextFileLines
