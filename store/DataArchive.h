#pragma once
// The data archive: two files packed behind two 32-bit little-endian lengths,
// member 1 (the working database) then member 2. No signature, no checksum;
// bytes after the second member are ignored.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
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

// Every file written here is private to the user (0600), is written beside its
// target under a temporary name and replaces the target in one rename, and
// takes the stale journals of an old database at that path away with it.
// Bytes move by the kernel's copy where the file system allows it.

// A finished file under its temporary name beside its target, flushed to the
// disk, waiting to take the target's place: the exit writes both archives
// before either replaces its old one. One that is never put in place is
// removed with it.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(QString part, QString target) : m_part(std::move(part)), m_target(std::move(target)) {}
    StagedFile(StagedFile &&other) noexcept;
    StagedFile &operator=(StagedFile &&other) noexcept;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;
    ~StagedFile() { discard(); }

    // False when writing it failed: there is nothing to put in place.
    bool ready() const { return !m_part.isEmpty(); }
    const QString &part() const { return m_part; }
    // Renames it over its target; false (and nothing left) when that fails.
    bool putInPlace();
    // The same, swapping it with the target in one step where the file
    // system can: the old file is then left under the temporary name, in
    // this object's keeping, and goes with discard() or the destructor.
    // Freeing a large file's blocks takes time on some file systems; this
    // lets the caller spend it after what the user waits for.
    bool swapInPlace();
    void discard();

private:
    QString m_part;
    QString m_target;
};

// Writes the archive for dst from src1 and src2, flushed to the disk; not
// ready when a source is missing or empty or a write fails.
StagedFile stagePack(const QString &src1, const QString &src2, const QString &dst);
// Writes an independent copy of src for dst, flushed to the disk: a file of
// its own (a shared-extent clone where the file system offers one, else a
// kernel copy), never a second name of src, so damage to one is no damage to
// the other.
StagedFile stageCopy(const QString &src, const QString &dst);

// Writes the archive dst from src1 and src2 and flushes it to the disk before
// it replaces dst. False when a source is missing or empty or a write fails;
// dst is then untouched.
bool packTwoFiles(const QString &src1, const QString &src2, const QString &dst);

// What an unpack met.
enum class Unpack {
    Done,
    NoArchive,    // there is no file at the archive's path
    Broken,       // the archive is no archive: too short, cut off, its lengths wrong
    Unreadable,   // the file is there but may not be read (its rights, no file handles left)
    WriteFailed,  // a sound archive whose members could not be written
    NoRoom,       // the same, for want of room (a full disk, the quota reached)
};
// Writes member 1 to dst1 and member 2 to dst2 (note the order). The archive
// is checked and both members are written in full to temporary names before
// either target is replaced, so a bad archive or a failed write leaves both
// targets as they were. The two renames are separate steps: when the second
// one fails, dst1 has already been replaced. The members are working files:
// they are not flushed to the disk.
Unpack unpackArchive(const QString &archive, const QString &dst2, const QString &dst1);
// Writes member 2 alone to dst2, as a working file.
Unpack unpackSecondMember(const QString &archive, const QString &dst2);

// Writes the n bytes at p to fd, going on after a signal or a short write.
// False with errno set when it could not (ENOSPC for a file that takes no
// more).
bool writeAll(int fd, const char *p, qint64 n);

// Writes bytes as the whole file dst, flushed to the disk before the rename.
bool writeFileAtomically(const QString &dst, const QByteArray &bytes);

// Copies src over dst, flushed to the disk before the rename. On false,
// errno says why (ENOSPC for a full disk).
bool replaceFileAtomically(const QString &src, const QString &dst);
// The same for a working file that is made again at every start: not
// flushed, and the old file goes just before the new one takes its place.
bool replaceWorkingFile(const QString &src, const QString &dst);

// Renames from to to, replacing to in one step (rename(2)), after removing
// the journals an old database at to may have left. False when it failed.
bool renameOver(const QString &from, const QString &to);
// The same for a working file made again at every start: the old file goes
// first, so the file system does not write the new one back for replacing it.
bool moveWorkingFile(const QString &from, const QString &to);

// The temporary name a file for target is written under before it takes
// target's place.
QString stagedName(const QString &target);

// Keeps a file under a name of its own that nothing else writes: the first
// of base, base-2, base-3, ... that is free, never over a file that is there.
// copyAside writes an independent copy of src there, flushed to the disk,
// with src's own file times (what a choice between kept states rests on);
// moveAside renames from there. Both return the name, or "" when it could
// not be done (nothing is left then).
QString copyAside(const QString &src, const QString &base);
QString moveAside(const QString &from, const QString &base);

// Flushes the entries of a folder to the disk: the renames into it outlive a
// power cut. False when it failed. Tests may watch or replace the flush
// (nullptr: the disk's again).
bool syncFolder(const QString &dir);
void setFolderSync(std::function<bool(const QString &dir)> sync);
// The same for the flush of a durable file's data (fdatasync), given the
// open file and its temporary name.
void setFileSync(std::function<bool(int fd, const QString &path)> sync);

// Removes path-journal, path-wal and path-shm: left by a database that was
// cut off mid-write, they would be played into whatever file is put at path.
void removeJournals(const QString &path);

}  // namespace DataArchive
