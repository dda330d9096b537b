#include "store/ChosenFile.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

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

QString openErrorText(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取这个文件的权限");
    case ELOOP:
        return QStringLiteral("链接指向自身，找不到文件");
    default:
        return QStringLiteral("无法打开（%1）").arg(QString::fromLocal8Bit(strerror(error)));
    }
}

// Opens without blocking and checks what was opened; returns the descriptor,
// or -1 with *why set. With own, a link is not followed and a file of
// another user is refused; *notOwn then tells those two apart.
int openChecked(const QString &path, qint64 maxBytes, QString *why, bool own = false, bool *notOwn = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty()) {
        *why = QStringLiteral("没有选择文件");
        return -1;
    }
    // O_NONBLOCK: the open of a FIFO without a writer returns at once instead
    // of waiting for one; the descriptor is then refused by its kind.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (own ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (own && errno == ELOOP) {
            *notOwn = true;
            *why = QStringLiteral("这是一个链接");
            return -1;
        }
        *why = openErrorText(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *why = openErrorText(errno);
        ::close(fd);
        return -1;
    }
    if (own && st.st_uid != ::geteuid()) {
        *notOwn = true;
        *why = QStringLiteral("文件属于其他用户");
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = kindText(st.st_mode);
        ::close(fd);
        return -1;
    }
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        *why = QStringLiteral("文件太大（%1），超过了程序能处理的大小（%2）")
                   .arg(sizeText(st.st_size), sizeText(maxBytes));
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

namespace ChosenFile {

QString whyNotReadable(const QString &path, qint64 maxBytes)
{
    QString why;
    const int fd = openChecked(path, maxBytes, &why);
    if (fd >= 0)
        ::close(fd);
    return why;
}

bool open(QFile &file, const QString &path, QString *why, qint64 maxBytes)
{
    QString reason;
    const int fd = openChecked(path, maxBytes, &reason);
    if (fd < 0) {
        if (why)
            *why = reason;
        return false;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

Own openOwn(QFile &file, const QString &path, QString *why, qint64 maxBytes)
{
    QString reason;
    bool notOwn = false;
    const int fd = openChecked(path, maxBytes, &reason, true, &notOwn);
    if (fd < 0) {
        if (why)
            *why = reason;
        if (notOwn)
            return Own::NotOwn;
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT ? Own::Missing : Own::Unusable;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why)
            *why = file.errorString();
        return Own::Unusable;
    }
    return Own::Ready;
}

Own lookAtOwn(const QString &path, QString *why, qint64 maxBytes)
{
    QFile file;
    return openOwn(file, path, why, maxBytes);
}

QString cannotReadText(const QString &path, const QString &why)
{
    return QStringLiteral("无法读取文件，没有导入任何数据！\r\n%1\r\n原因：%2。").arg(path, why);
}

} // namespace ChosenFile
