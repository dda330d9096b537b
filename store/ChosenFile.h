#pragma once
// Files the user chooses (draw and bet text files, condition and user files)
// pass one check before they are read: a regular file the user may read,
// opened so that the open itself cannot block. A FIFO, a device, a socket, a
// folder or a link to one of them is refused with the reason, and so is a
// file larger than the caller can hold.

#include <QString>

#include <functional>

class QFile;

namespace ChosenFile {

// What a file read more than once must still be at every reading: the same
// file (device and inode), of the same size, last written at the same moment.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const Stamp &) const = default;
};

// Why the file at path cannot be read (empty when it can). maxBytes < 0 sets
// no limit on the size.
QString whyNotReadable(const QString &path, qint64 maxBytes = -1);

// Opens file on path for reading after the check above; *stamp (when
// given) says what was opened. On failure the file stays closed and *why
// (when given) holds the reason.
bool open(QFile &file, const QString &path, Stamp *stamp, QString *why, qint64 maxBytes);

// Why file, open on path, is no longer the file stamped (empty while it is):
// cut, grown or written since, or path names another file now or none. A
// file that changed between two readings, or during one, matches neither
// its old self nor its new one: nothing of it is to be kept.
// A write that grows a file sets its time of change a moment before its
// size. With timeAlone (the looks during one reading, false at its start),
// a look that finds only the time changed passes once, noting it there,
// and the next look says what changed, the size when it has changed by
// then, else the time, even when it was put back meanwhile; the look at
// the end of a reading (without timeAlone) says it at once.
QString whyChanged(const QFile &file, const QString &path, const Stamp &stamp, bool *timeAlone = nullptr);
// The same for a reading that ended after bytesRead bytes: it must have
// read the whole file as it was stamped. timeNoted: a look during the
// reading found the time of change different (see whyChanged).
QString whyNotReadWhole(const QFile &file, const QString &path, const Stamp &stamp, qint64 bytesRead,
                        bool timeNoted = false);
// The reason for a file whose readings found different numbers of lines.
QString linesChangedText(qint64 before, qint64 after);

// Copies the file at path, after the check of open() and in one reading,
// into target (a new file, 0600) and checks that what was copied is the
// file as it was opened. False with *why otherwise (target then removed).
// The copy is what is read from then on: a file read through SQLite, which
// writes its journals beside the file it opens, gets no file beside it.
bool copyPrivately(const QString &path, const QString &target, QString *why, qint64 maxBytes);

// Tests may watch every chunk of a chosen file that is read more than once
// or copied: called with its path and the bytes read so far in this
// reading, before the file is checked for a change (nullptr: no watch).
void setChunkWatch(std::function<void(const QString &path, qint64 bytesRead)> watch);
void watchChunk(const QString &path, qint64 bytesRead);

// The message for a file that cannot be read: names the file and the reason,
// and says that nothing was imported.
QString cannotReadText(const QString &path, const QString &why);

// The files of the program's own (its settings, the lock limit's file) pass
// the same check, and besides are never read through a link, nor when they
// belong to another user: those are not the user's own settings.
enum class Own {
    Ready,     // a regular file of the user's, opened
    Missing,   // nothing lies at the path
    NotOwn,    // a link, or a file of another user
    Unusable,  // no regular file, too large, or it may not be read; *why says which
};
Own openOwn(QFile &file, const QString &path, QString *why = nullptr, qint64 maxBytes = -1);
// The same without keeping the file open.
Own lookAtOwn(const QString &path, QString *why = nullptr, qint64 maxBytes = -1);

} // namespace ChosenFile
