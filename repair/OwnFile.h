#pragma once
// The tool's own files in the user's data folder (its ini file) are read only
// when they are a regular file of the user's: never through a link, never a
// FIFO or a device, which would hold the read for good or never end it.

#include <QString>

class QFile;

namespace tollisk::OwnFile {

enum class State {
    Ready,     // a regular file of the user's, opened for reading
    Missing,   // nothing lies at the path
    Unusable,  // anything else; *why says what lies there
};

// Opens path for reading, without waiting and without following a link, when
// it is a regular file of this user's of at most maxBytes (any size when
// maxBytes < 0). On failure the file stays closed and *why (when given) says
// why, in Chinese.
State open(QFile &file, const QString &path, qint64 maxBytes, QString *why = nullptr);

// A file the tool writes that lies there as something it can neither read
// nor write (a link, a FIFO, a device, a socket, another user's file, a file
// of the user's past maxBytes, an empty folder) is removed, so that the next
// write makes it anew; a folder with something in it, or a file of the
// user's that may only not be read, stays. Returns the message that says
// what was done and why ("" when the path is fine or missing); *refused is
// set when it could not be removed, and the message then says why not too.
QString clearUnusable(const QString &path, const QString &what, qint64 maxBytes, bool *refused);

} // namespace tollisk::OwnFile
