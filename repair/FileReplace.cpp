#include "FileReplace.h"

#include "ErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollisk::FileReplace {

namespace {

// The calls below say why they failed by errno; the reason is kept as its
// number and said in Chinese only at the end.
bool fail(QString *error, int errnum)
{
    if (error)
        *error = systemErrorText(errnum);
    return false;
}

// The temporary name starts with a dot and ends in random letters, so it can
// never be taken for the finished file.
QByteArray temporaryTemplate(const QString &target)
{
    const QFileInfo fi(target);
    return QFile::encodeName(fi.absolutePath() + QLatin1String("/.") + fi.fileName() + QLatin1String(".XXXXXX"));
}

// 0, or the errno of the write that failed (a full disk, a broken medium).
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Feeds a temporary file in target's folder (fill returns 0 or an errno),
// flushes it to disk, gives it mode and renames it over target.
template <typename Fill>
bool replaceWith(const QString &target, mode_t mode, QString *error, Fill fill)
{
    if (error)
        error->clear();
    QByteArray temporary = temporaryTemplate(target);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, errno);
    int errnum = fill(fd);
    if (errnum == 0 && ::fsync(fd) != 0)
        errnum = errno;
    if (errnum == 0 && ::fchmod(fd, mode) != 0)
        errnum = errno;
    if (::close(fd) != 0 && errnum == 0)
        errnum = errno;
    // rename() replaces the target entry itself: a link there is not followed.
    if (errnum == 0 && std::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        errnum = errno;
    if (errnum != 0) {
        ::unlink(temporary.constData());
        return fail(error, errnum);
    }
    return true;
}

// A new file lies in the user's data folder: it is the user's alone.
constexpr mode_t kDefaultMode = S_IRUSR | S_IWUSR;

} // namespace

bool writeFile(const QString &target, const QByteArray &data, QString *error)
{
    struct stat old {};
    const bool keep = ::lstat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = keep ? (old.st_mode & 0777) | S_IWUSR : kDefaultMode;
    return replaceWith(target, mode, error, [&](int fd) { return writeAll(fd, data.constData(), data.size()); });
}

bool copyFile(const QString &source, const QString &target, QString *error)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(error, errno);
    struct stat st {};
    const int unfit = ::fstat(in, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (unfit != 0) {
        ::close(in);
        return fail(error, unfit);
    }
    // The copy keeps the source's read and run rights, but nobody else may
    // change it: it is loaded as it lies.
    const mode_t mode = (st.st_mode & 0755) | S_IRUSR | S_IWUSR;
    const bool copied = replaceWith(target, mode, error, [&](int out) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : 0;
            if (const int errnum = writeAll(out, buffer, n))
                return errnum;
        }
    });
    ::close(in);
    return copied;
}

} // namespace tollisk::FileReplace
