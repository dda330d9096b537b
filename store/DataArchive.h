#pragma once
// The data archive: two files packed behind two 32-bit little-endian lengths,
// member 1 (the working database) then member 2. No signature, no checksum;
// bytes after the second member are ignored.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace DataArchive {

struct Layout {
    qint64 len1 = 0;
    qint64 len2 = 0;
};

// Checks the header of an archive of fileSize bytes: both lengths at least one
// byte and both members inside the file.
std::optional<Layout> readLayout(const char *header, qint64 available, qint64 fileSize);

// Splits archive bytes into its two members; nullopt for an archive that
// readLayout refuses.
std::optional<std::pair<QByteArray, QByteArray>> split(const QByteArray &archive);

// Writes the archive dst from src1 and src2 through a temporary file that
// replaces dst only when complete. False when a source is missing or empty or
// a write fails; dst is then untouched.
bool packTwoFiles(const QString &src1, const QString &src2, const QString &dst);

// Writes member 1 to dst1 and member 2 to dst2 (note the order). The archive
// is checked and both members are written in full to temporary names before
// either target is replaced, so a bad archive or a failed write leaves both
// targets as they were. The two renames are separate steps: when the second
// one fails, dst1 has already been replaced.
bool unpackTwoFiles(const QString &archive, const QString &dst2, const QString &dst1);

// Copies src over dst through a temporary file and a rename.
bool replaceFileAtomically(const QString &src, const QString &dst);

// Renames from to to, replacing to in one step (rename(2)). False when it failed.
bool renameOver(const QString &from, const QString &to);

}  // namespace DataArchive
