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

// Every file written here is private to the user (0600), is written beside its
// target under a temporary name and replaces the target in one rename, and
// takes the stale journals of an old database at that path away with it.
// Bytes move by the kernel's copy where the file system allows it.

// Writes the archive dst from src1 and src2 and flushes it to the disk before
// it replaces dst. False when a source is missing or empty or a write fails;
// dst is then untouched.
bool packTwoFiles(const QString &src1, const QString &src2, const QString &dst);

// Writes member 1 to dst1 and member 2 to dst2 (note the order). The archive
// is checked and both members are written in full to temporary names before
// either target is replaced, so a bad archive or a failed write leaves both
// targets as they were. The two renames are separate steps: when the second
// one fails, dst1 has already been replaced. The members are working files:
// they are not flushed to the disk.
bool unpackTwoFiles(const QString &archive, const QString &dst2, const QString &dst1);

// Writes bytes as the whole file dst, flushed to the disk before the rename.
bool writeFileAtomically(const QString &dst, const QByteArray &bytes);

// Copies src over dst, flushed to the disk before the rename.
bool replaceFileAtomically(const QString &src, const QString &dst);
// The same for a working file that is made again at every start: not flushed.
bool replaceWorkingFile(const QString &src, const QString &dst);
// Puts a second name on the finished file src at dst: a hard link where the
// file system has them, else a copy flushed to the disk. src must never be
// changed in place afterwards (every writer here replaces files by rename).
bool placeSecondCopy(const QString &src, const QString &dst);

// Renames from to to, replacing to in one step (rename(2)), after removing
// the journals an old database at to may have left. False when it failed.
bool renameOver(const QString &from, const QString &to);

// Removes path-journal, path-wal and path-shm: left by a database that was
// cut off mid-write, they would be played into whatever file is put at path.
void removeJournals(const QString &path);

// Makes dir (and its parents) when missing and gives dir itself the mode
// 0700. False when it is not a folder afterwards.
bool makePrivateDir(const QString &dir);

}  // namespace DataArchive
