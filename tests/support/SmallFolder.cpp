/*
 * Limits one folder's size by defining write, pwrite, fallocate, copy_file_range and ioctl with C
 * linkage, so the program's calls land here; each wrapper finds the C library's version with
 * dlsym(RTLD_NEXT) and calls it unless roomFor refuses. The constructor sets the folder and limit
 * under g_mutex and the destructor switches them off through g_set.
 */
#include "SmallFolder.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// One definition serves both the plain and the 64-bit names, which holds only while off_t is 64
// bits.
static_assert(sizeof(off_t) == 8, "the calls below stand in for their 64-bit forms too");

namespace {

std::mutex g_mutex;
std::string g_folder;  // as the system names it (links resolved)
qint64 g_limit = 0;
// Atomic so the wrappers can test it without taking g_mutex; g_refused counts refusals since the
// last constructor.
std::atomic<bool> g_set{false};
std::atomic<int> g_refused{0};

template <typename Fn>
Fn next(const char *name)
{
    // RTLD_NEXT skips this object's own definitions, so a wrapper never calls itself.
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

qint64 usedBytes(const std::string &folder)
{
    qint64 total = 0;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st {};
        // Only regular files count, and AT_SYMLINK_NOFOLLOW keeps a link's target out of the sum;
        // an unreadable folder counts as 0 bytes.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            total += st.st_size;
    }
    ::closedir(dir);
    return total;
}

// False, with errno ENOSPC, when making fd's file reach `end` would take the
// small folder past its size.
bool roomFor(int fd, off_t end)
{
    if (!g_set.load())
        return true;
    const std::lock_guard<std::mutex> lock(g_mutex);
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return true;
    const std::string file(path, size_t(n));
    const size_t slash = file.rfind('/');
    struct stat st {};
    // The file must sit directly in g_folder: with folder /f, both /f/sub/x and /fo/x pass
    // unchecked, as do descriptors that are not regular files.
    if (slash == std::string::npos || file.compare(0, slash, g_folder) != 0 || slash != g_folder.size() ||
        ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    // Only growth counts, so rewriting inside the current size never fails: with a limit of 100,
    // files holding 90 and a 40-byte file written up to 55, growth is 15 and 105 exceeds 100, so
    // the write is refused.
    const off_t growth = end - st.st_size;
    if (growth <= 0 || usedBytes(g_folder) + growth <= g_limit)
        return true;
    ++g_refused;
    errno = ENOSPC;
    return false;
}

// Where the next plain write to fd lands.
off_t writeOffset(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    struct stat st {};
    // With O_APPEND a write lands at the end whatever the offset, so the size is used; it is also
    // the fallback when lseek fails.
    if (flags >= 0 && !(flags & O_APPEND)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= 0)
            return at;
    }
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

}  // namespace

// The calls that write, standing in for the C library's in this program and
// every library it loads.
extern "C" {

ssize_t write(int fd, const void *buffer, size_t n)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (g_set.load() && !roomFor(fd, writeOffset(fd) + off_t(n)))
        return -1;
    return real(fd, buffer, n);
}

ssize_t pwrite(int fd, const void *buffer, size_t n, off_t at)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (!roomFor(fd, at + off_t(n)))
        return -1;
    return real(fd, buffer, n, at);
}

ssize_t pwrite64(int fd, const void *buffer, size_t n, off_t at)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite64");
    if (!roomFor(fd, at + off_t(n)))
        return -1;
    return real(fd, buffer, n, at);
}

int fallocate(int fd, int mode, off_t at, off_t length)
{
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate");
    if (!roomFor(fd, at + length))
        return -1;
    return real(fd, mode, at, length);
}

int fallocate64(int fd, int mode, off_t at, off_t length)
{
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate64");
    if (!roomFor(fd, at + length))
        return -1;
    return real(fd, mode, at, length);
}

ssize_t copy_file_range(int in, off_t *inAt, int out, off_t *outAt, size_t n, unsigned int flags)
{
    static const auto real = next<ssize_t (*)(int, off_t *, int, off_t *, size_t, unsigned int)>("copy_file_range");
    // A null outAt means the out descriptor's own offset is used, as for write.
    if (g_set.load() && !roomFor(out, (outAt ? *outAt : writeOffset(out)) + off_t(n)))
        return -1;
    return real(in, inAt, out, outAt, n, flags);
}

// A clone of a whole file (FICLONE) takes its source's size here.
int ioctl(int fd, unsigned long request, ...) noexcept
{
    static const auto real = next<int (*)(int, unsigned long, ...)>("ioctl");
    va_list args;
    va_start(args, request);
    // Only the first variadic argument is read and passed on; for FICLONE it carries the source
    // descriptor.
    void *argument = va_arg(args, void *);
    va_end(args);
    struct stat source {};
    if (request == FICLONE && g_set.load() && ::fstat(int(reinterpret_cast<std::intptr_t>(argument)), &source) == 0 &&
        !roomFor(fd, source.st_size))
        return -1;
    return real(fd, request, argument);
}

}  // extern "C"

SmallFolder::SmallFolder(const QString &folder, qint64 bytes)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    // Stored resolved, so it compares equal to the paths readlink gives.
    g_folder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()).toStdString();
    g_limit = bytes;
    g_refused = 0;
    g_set = true;
}

SmallFolder::~SmallFolder() { g_set = false; }

qint64 SmallFolder::used(const QString &folder)
{
    return usedBytes(QFile::encodeName(QFileInfo(folder).canonicalFilePath()).toStdString());
}

int SmallFolder::refusedWrites() const { return g_refused.load(); }
