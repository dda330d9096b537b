#include "store/DataArchive.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataArchive {

namespace {

constexpr qint64 kChunk = 1 << 20;

qint32 readLe32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
}

void putLe32(char *p, qint32 value)
{
    auto v = quint32(value);
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// A file descriptor that is closed on every way out.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // Closes now, so that a late write error (NFS, a full quota) is seen.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Opens a file to be read without blocking: a FIFO without a writer would
// hold the open for good. What was opened is looked at by the caller (a
// regular file or nothing); reads then block as usual.
int openForReading(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

std::function<bool(int, const QString &)> &fileSync()
{
    static std::function<bool(int, const QString &)> sync;
    return sync;
}

bool flushFile(int fd, const QString &path)
{
    if (fileSync())
        return fileSync()(fd, path);
    return ::fdatasync(fd) == 0;
}

// Copies n bytes from the offset of in to the offset of out: by the kernel
// (no trip through this process, a shared extent where the file system can)
// when both offsets lie alike within a page, else through one buffer, which
// is faster for the archive's members that lie 8 bytes past a page start.
bool copyBytes(int in, int out, qint64 n)
{
    const off_t inAt = ::lseek(in, 0, SEEK_CUR), outAt = ::lseek(out, 0, SEEK_CUR);
    bool kernel = inAt >= 0 && outAt >= 0 && (inAt - outAt) % 4096 == 0;
    std::unique_ptr<char[]> buffer;
    while (n > 0) {
        if (kernel) {
            const ssize_t r = ::copy_file_range(in, nullptr, out, nullptr, size_t(std::min<qint64>(n, 1 << 30)), 0);
            if (r > 0) {
                n -= r;
                continue;
            }
            if (r == 0) {
                errno = ENODATA;  // the source ended early
                return false;
            }
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM)
                return false;
            kernel = false;
        }
        if (!buffer)
            buffer = std::make_unique<char[]>(size_t(kChunk));
        const ssize_t r = ::read(in, buffer.get(), size_t(std::min(n, kChunk)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            errno = ENODATA;
        if (r <= 0 || !writeAll(out, buffer.get(), r))
            return false;
        n -= r;
    }
    return true;
}

// The temporary name beside a target; one program at a time writes there.
QString partName(const QString &target) { return target + QStringLiteral(".part"); }

// Takes the space of a file of size bytes at once: a full disk shows before
// anything is written, and the file system has no blocks left to place when
// the file is renamed over its target (ext4 would start writing it back
// there, before the flush that follows). Where the file system cannot, the
// blocks come as they are written.
bool reserve(int fd, qint64 size)
{
    if (size <= 0 || ::fallocate(fd, 0, 0, off_t(size)) == 0)
        return true;
    return errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
}

// Removes a file that is not to be kept, leaving errno as the failure set it.
void unlinkKeepingErrno(const QByteArray &name)
{
    const int why = errno;
    ::unlink(name.constData());
    errno = why;
}

// Creates the private temporary file beside target and lets fill write it,
// then flushes it when durable. Returns the temporary name, or "" when
// anything failed (nothing is left; errno says why).
QString writePart(const QString &target, bool durable, const std::function<bool(int)> &fill)
{
    const QString part = partName(target);
    const QByteArray name = native(part);
    ::unlink(name.constData());
    Fd out(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!out.ok())
        return QString();
    // The umask may only take rights away; the mode is set all the same.
    bool ok = ::fchmod(out.get(), 0600) == 0 && fill(out.get());
    if (ok && durable)
        ok = flushFile(out.get(), part);
    ok = out.close() && ok;
    if (ok)
        return part;
    unlinkKeepingErrno(name);
    return QString();
}

// Fills out with the whole of in (size bytes, both at offset 0): a clone that
// shares the extents where the file system offers one (a file of its own all
// the same: a later write to either copies the block first), else a copy
// whose blocks are taken first when it is to be durable.
bool copyWhole(int in, int out, qint64 size, bool durable)
{
    if (size > 0 && ::ioctl(out, FICLONE, in) == 0)
        return true;
    return (!durable || reserve(out, size)) && copyBytes(in, out, size);
}

bool putInPlace(const QString &part, const QString &target)
{
    if (renameOver(part, target))
        return true;
    unlinkKeepingErrno(native(part));
    return false;
}

bool putWorkingFileInPlace(const QString &part, const QString &target)
{
    if (moveWorkingFile(part, target))
        return true;
    unlinkKeepingErrno(native(part));
    return false;
}

// Writes a copy of src under the temporary name of dst; "" when it failed.
QString copyToPart(const QString &src, const QString &dst, bool durable)
{
    Fd in(openForReading(src));
    struct stat st {};
    if (!in.ok() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return writePart(dst, durable, [&](int out) { return copyWhole(in.get(), out, st.st_size, durable); });
}

bool copyFile(const QString &src, const QString &dst, bool durable)
{
    const QString part = copyToPart(src, dst, durable);
    return !part.isEmpty() && (durable ? putInPlace(part, dst) : putWorkingFileInPlace(part, dst));
}

}  // namespace

std::optional<Layout> readLayout(const char *header, qint64 available, qint64 fileSize)
{
    if (available < 8)
        return std::nullopt;
    Layout l{readLe32(header), readLe32(header + 4)};
    if (l.len1 < 1 || l.len2 < 1)
        return std::nullopt;
    if (8 + l.len1 + l.len2 > fileSize)
        return std::nullopt;
    return l;
}

StagedFile::StagedFile(StagedFile &&other) noexcept
    : m_part(std::exchange(other.m_part, QString())), m_target(std::move(other.m_target))
{
}

StagedFile &StagedFile::operator=(StagedFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_part = std::exchange(other.m_part, QString());
        m_target = std::move(other.m_target);
    }
    return *this;
}

bool StagedFile::putInPlace()
{
    if (m_part.isEmpty())
        return false;
    return DataArchive::putInPlace(std::exchange(m_part, QString()), m_target);
}

bool StagedFile::swapInPlace()
{
    if (m_part.isEmpty())
        return false;
    removeJournals(m_target);
    if (::renameat2(AT_FDCWD, native(m_part).constData(), AT_FDCWD, native(m_target).constData(), RENAME_EXCHANGE) == 0)
        return true;  // the old file now lies under m_part
    // No target yet, or a file system without the swap.
    return putInPlace();
}

void StagedFile::discard()
{
    if (!m_part.isEmpty())
        ::unlink(native(std::exchange(m_part, QString())).constData());
}

StagedFile stagePack(const QString &src1, const QString &src2, const QString &dst)
{
    Fd in1(openForReading(src1)), in2(openForReading(src2));
    struct stat st1 {}, st2 {};
    if (!in1.ok() || !in2.ok() || ::fstat(in1.get(), &st1) != 0 || ::fstat(in2.get(), &st2) != 0 ||
        !S_ISREG(st1.st_mode) || !S_ISREG(st2.st_mode))
        return {};
    const qint64 len1 = st1.st_size, len2 = st2.st_size;
    if (len1 < 1 || len2 < 1 || len1 > INT32_MAX || len2 > INT32_MAX)
        return {};
    // The archive is the one durable copy of the user's data: on the disk
    // before it takes the old one's place.
    QString part = writePart(dst, true, [&](int out) {
        char header[8];
        putLe32(header, qint32(len1));
        putLe32(header + 4, qint32(len2));
        return reserve(out, 8 + len1 + len2) && writeAll(out, header, 8) && copyBytes(in1.get(), out, len1) &&
               copyBytes(in2.get(), out, len2);
    });
    return part.isEmpty() ? StagedFile() : StagedFile(std::move(part), dst);
}

StagedFile stageCopy(const QString &src, const QString &dst)
{
    QString part = copyToPart(src, dst, true);
    return part.isEmpty() ? StagedFile() : StagedFile(std::move(part), dst);
}

bool packTwoFiles(const QString &src1, const QString &src2, const QString &dst)
{
    return stagePack(src1, src2, dst).putInPlace();
}

namespace {

// Opens an archive for reading and checks its layout; the file is left at
// the start of member 1.
Unpack openArchive(Fd &in, Layout &layout)
{
    if (!in.ok()) {
        if (errno == ENOENT)
            return Unpack::NoArchive;
        // Nothing tells that such a file is damaged: it is not read, not judged.
        if (errno == EACCES || errno == EPERM || errno == EMFILE || errno == ENFILE || errno == ENOMEM)
            return Unpack::Unreadable;
        return Unpack::Broken;
    }
    struct stat st {};
    if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Unpack::Broken;
    char header[8];
    qint64 got = 0;
    while (got < 8) {
        const ssize_t r = ::read(in.get(), header + got, size_t(8 - got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += r;
    }
    const auto found = readLayout(header, got, st.st_size);
    if (!found)
        return Unpack::Broken;
    layout = *found;
    return Unpack::Done;
}

}  // namespace

namespace {

// A write that failed for want of room, or for another reason.
Unpack writeFailure() { return errno == ENOSPC || errno == EDQUOT ? Unpack::NoRoom : Unpack::WriteFailed; }

}  // namespace

Unpack unpackArchive(const QString &archive, const QString &dst2, const QString &dst1)
{
    Fd in(openForReading(archive));
    Layout layout;
    if (const Unpack opened = openArchive(in, layout); opened != Unpack::Done)
        return opened;
    const QString part1 = writePart(dst1, false, [&](int out) { return copyBytes(in.get(), out, layout.len1); });
    if (part1.isEmpty())
        return writeFailure();
    const QString part2 = writePart(dst2, false, [&](int out) { return copyBytes(in.get(), out, layout.len2); });
    if (part2.isEmpty()) {
        unlinkKeepingErrno(native(part1));
        return writeFailure();
    }
    if (!putWorkingFileInPlace(part1, dst1)) {
        unlinkKeepingErrno(native(part2));
        return writeFailure();
    }
    return putWorkingFileInPlace(part2, dst2) ? Unpack::Done : writeFailure();
}

Unpack unpackSecondMember(const QString &archive, const QString &dst2)
{
    Fd in(openForReading(archive));
    Layout layout;
    if (const Unpack opened = openArchive(in, layout); opened != Unpack::Done)
        return opened;
    if (::lseek(in.get(), off_t(8 + layout.len1), SEEK_SET) < 0)
        return Unpack::Broken;
    const QString part = writePart(dst2, false, [&](int out) { return copyBytes(in.get(), out, layout.len2); });
    return !part.isEmpty() && putWorkingFileInPlace(part, dst2) ? Unpack::Done : writeFailure();
}

bool writeFileAtomically(const QString &dst, const QByteArray &bytes)
{
    const QString part = writePart(
        dst, true, [&](int out) { return reserve(out, bytes.size()) && writeAll(out, bytes.constData(), bytes.size()); });
    return !part.isEmpty() && putInPlace(part, dst);
}

bool replaceFileAtomically(const QString &src, const QString &dst) { return copyFile(src, dst, true); }

bool replaceWorkingFile(const QString &src, const QString &dst) { return copyFile(src, dst, false); }

bool renameOver(const QString &from, const QString &to)
{
    removeJournals(to);
    return std::rename(native(from).constData(), native(to).constData()) == 0;
}

bool moveWorkingFile(const QString &from, const QString &to)
{
    // Its old version goes first: ext4 writes a file renamed over another
    // back to the disk at once, which a working file has no need of.
    ::unlink(native(to).constData());
    return renameOver(from, to);
}

namespace {

// Renames from to to unless a file is there already; errno tells why not.
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system without the flag: looked at first, then renamed.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.constData(), to.constData()) == 0;
}

// Renames from to the first free name of base, base-2, ...; "" when it failed.
QString renameToFreeName(const QString &from, const QString &base)
{
    const QByteArray source = native(from);
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (renameNoReplace(source, native(name)))
            return name;
        if (errno != EEXIST)
            break;
    }
    return QString();
}

std::function<bool(const QString &)> &folderSync()
{
    static std::function<bool(const QString &)> sync;
    return sync;
}

}  // namespace

QString stagedName(const QString &target) { return partName(target); }

QString copyAside(const QString &src, const QString &base)
{
    struct stat st {};
    if (::stat(native(src).constData(), &st) != 0)
        return QString();
    const QString part = copyToPart(src, base, true);
    if (part.isEmpty())
        return QString();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, native(part).constData(), times, AT_SYMLINK_NOFOLLOW);
    const QString kept = renameToFreeName(part, base);
    if (kept.isEmpty())
        ::unlink(native(part).constData());
    else
        syncFolder(QFileInfo(kept).absolutePath());
    return kept;
}

QString moveAside(const QString &from, const QString &base)
{
    const QString kept = renameToFreeName(from, base);
    if (!kept.isEmpty()) {
        const QString to = QFileInfo(kept).absolutePath(), left = QFileInfo(from).absolutePath();
        syncFolder(to);
        if (left != to)
            syncFolder(left);
    }
    return kept;
}

bool syncFolder(const QString &dir)
{
    if (folderSync())
        return folderSync()(dir);
    Fd folder(::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.ok() && ::fsync(folder.get()) == 0;
}

void setFolderSync(std::function<bool(const QString &)> sync) { folderSync() = std::move(sync); }

void setFileSync(std::function<bool(int fd, const QString &path)> sync) { fileSync() = std::move(sync); }

void removeJournals(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        ::unlink((native(path) + suffix).constData());
}

bool writeAll(int fd, const char *p, qint64 n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A write that takes nothing without an error has no room left.
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

}  // namespace DataArchive
