#include "OwnFile.h"

#include "ErrorText.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollisk::OwnFile {

namespace {

QString kindText(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("这是一个文件夹，不是文件");
    if (S_ISFIFO(mode))
        return QStringLiteral("这是一个管道，不是普通文件");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("这是一个设备，不是普通文件");
    if (S_ISSOCK(mode))
        return QStringLiteral("这是一个套接字，不是普通文件");
    return QStringLiteral("这不是普通文件");
}

State refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return State::Unusable;
}

} // namespace

State open(QFile &file, const QString &path, qint64 maxBytes, QString *why)
{
    // O_NONBLOCK: the open of a FIFO returns at once instead of waiting for a
    // writer; O_NOFOLLOW: a link fails the open. What was opened is then
    // looked at by its kind.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int errnum = errno;
        if (errnum == ENOENT)
            return State::Missing;
        return refuse(why, errnum == ELOOP ? QStringLiteral("这是一个链接") : systemErrorText(errnum));
    }
    struct stat st {};
    QString reason;
    if (::fstat(fd, &st) != 0)
        reason = systemErrorText(errno);
    else if (st.st_uid != ::geteuid())
        reason = QStringLiteral("文件属于其他用户");
    else if (!S_ISREG(st.st_mode))
        reason = kindText(st.st_mode);
    else if (maxBytes >= 0 && st.st_size > maxBytes)
        reason = tooLargeText(st.st_size, maxBytes);
    if (!reason.isEmpty()) {
        ::close(fd);
        return refuse(why, reason);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(why, file.errorString());
    }
    return State::Ready;
}

QString clearUnusable(const QString &path, const QString &what, qint64 maxBytes, bool *refused)
{
    *refused = false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return QString();
    QFile file;
    QString why;
    if (open(file, path, maxBytes, &why) != State::Unusable)
        return QString();
    // A file of the user's own that is only closed to reading stays: a write
    // then says that it cannot. One past the size of any file the tool
    // writes is none of its own and goes.
    const bool ownFile = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (ownFile && !(maxBytes >= 0 && st.st_size > maxBytes))
        return QString();
    // A folder goes only when it is empty: what lies in one is never
    // removed with it.
    if ((S_ISDIR(st.st_mode) ? ::rmdir(native.constData()) : ::unlink(native.constData())) != 0) {
        const int errnum = errno;
        *refused = true;
        return QStringLiteral("%1无法使用，也无法移除：%2\r\n原因：%3；无法移除：%4。")
            .arg(what, path, why, systemErrorText(errnum));
    }
    return QStringLiteral("%1无法使用，已移除，程序会重新写入：%2\r\n原因：%3。").arg(what, path, why);
}

} // namespace tollisk::OwnFile
