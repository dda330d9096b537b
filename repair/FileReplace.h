#pragma once
// Replacing a file through a temporary file in the same folder and a rename,
// so readers see either the old file or the whole new one, never a part.
// A symbolic link at the target is replaced itself, not written through.

#include <QByteArray>
#include <QString>

namespace tollisk::FileReplace {

// Writes data as the new content of target (a new file is made 0600, an old
// one keeps its mode). On failure target is unchanged,
// the temporary file is gone and *error (when given) says why, in Chinese.
bool writeFile(const QString &target, const QByteArray &data, QString *error = nullptr);

// Copies the regular file source to target in the same safe way. The copy
// has the source's read and run rights and is writable by its owner only.
bool copyFile(const QString &source, const QString &target, QString *error = nullptr);

} // namespace tollisk::FileReplace
