#pragma once
// Files the user chooses (draw and bet text files, condition and user files)
// pass one check before they are read: a regular file the user may read,
// opened so that the open itself cannot block. A FIFO, a device, a socket, a
// folder or a link to one of them is refused with the reason, and so is a
// file larger than the caller can hold.

#include <QString>

class QFile;

namespace ChosenFile {

// Why the file at path cannot be read (empty when it can). maxBytes < 0 sets
// no limit on the size.
QString whyNotReadable(const QString &path, qint64 maxBytes = -1);

// Opens file on path for reading after the check above. On failure the file
// stays closed and *why (when given) holds the reason.
bool open(QFile &file, const QString &path, QString *why = nullptr, qint64 maxBytes = -1);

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
