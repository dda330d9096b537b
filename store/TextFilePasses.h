#pragma once
// A text file the user chose, read in passes: a survey (its encoding and its
// lines), then its lines, maybe through a later open after a question. Every
// pass must read the file the survey read: one written, cut, grown or put in
// its place by another meanwhile, or during a pass, ends the reading with
// TextFileLines::ReadFailed saying what changed (ChosenFile::whyChanged), so
// that nothing is kept of a file that matches neither its old self nor its
// new one. The file is looked at after every chunk and at the end of a pass.

#include "store/ChosenFile.h"
#include "store/TextFileLines.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

class TextFilePasses {
public:
    // What a survey saw: enough to read the same file again later.
    struct Seen {
        QString path;
        ChosenFile::Stamp stamp;
        TextFileLines::Survey survey;
    };

    TextFilePasses() = default;
    ~TextFilePasses();
    TextFilePasses(const TextFilePasses &) = delete;
    TextFilePasses &operator=(const TextFilePasses &) = delete;

    // Opens path (ChosenFile::open) for its survey; false with *why when it
    // cannot be read.
    bool open(const QString &path, qint64 maxBytes, QString *why);
    // Opens the file of an earlier survey for a later pass; false with *why
    // when it cannot be read. Another file there, or this one changed, is
    // found by lines().
    bool reopen(const Seen &seen, qint64 maxBytes, QString *why);

    // The bytes of the file when it was opened (for a survey) or surveyed.
    qint64 size() const { return m_seen.stamp.size; }
    const Seen &seen() const { return m_seen; }

    // The first pass, from the file's start; afterChunk as survey's own.
    // Throws ReadFailed.
    const TextFileLines::Survey &survey(const std::function<bool(qint64 bytesRead)> &afterChunk = {});
    // A later pass, from the file's start; afterChunk as TextFileLines' own.
    // Throws ReadFailed (its next() too).
    TextFileLines &lines(std::function<bool(qint64 bytesRead)> afterChunk = {});
    // After lines() gave its last line: the pass read what the survey read,
    // line for line, and the file is still as it was. Throws ReadFailed.
    void passEnded();

private:
    // Throws ReadFailed when the file is no longer the one stamped.
    void checkUnchanged() const;
    // What goes between the chunks of a pass: the watch, the check, then
    // the caller's own.
    std::function<bool(qint64)> between(std::function<bool(qint64)> afterChunk) const;

    QFile m_file;
    Seen m_seen;
    // A look found only the time of change different (ChosenFile::whyChanged).
    mutable bool m_timeAlone = false;
    qint64 m_maxBytes = -1;
    std::unique_ptr<TextFileLines> m_lines;
};
