/*
 * Opens files named by the user or the program for reading and copies them, giving user-facing
 * reasons when a file is refused or changed. Every open goes through openChecked, which opens
 * without blocking, checks kind, size and, for the program's own files, owner and link on the
 * descriptor, then restores blocking reads. open records a Stamp of device, inode, size and
 * modification time. whyChanged and whyNotReadWhole compare the file and its name against that
 * Stamp, and copyPrivately uses both around a chunked copy into a new 0600 file, calling a
 * process-wide chunk watch after each chunk.
 */
#include "store/ChosenFile.h"

#include "store/DataArchive.h"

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
    // One decimal in the 1024-based traditional format, so sizes close together can print alike;
    // openChecked handles that case.
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString bytesText(qint64 bytes) { return QLocale(QLocale::Chinese, QLocale::China).toString(bytes); }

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
        // Any other errno is shown with the system's own message, decoded from the local encoding.
        return QStringLiteral("无法打开（%1）").arg(QString::fromLocal8Bit(strerror(error)));
    }
}

// Opens without blocking and checks what was opened; returns the descriptor,
// or -1 with *why set. With own, a link is not followed and a file of
// another user is refused; *notOwn then tells those two apart.
int openChecked(const QString &path, qint64 maxBytes, QString *why, bool own = false, bool *notOwn = nullptr,
                struct stat *opened = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    // A path that encodes to nothing is refused before any system call.
    if (native.isEmpty()) {
        *why = QStringLiteral("没有选择文件");
        return -1;
    }
    // O_NONBLOCK: the open of a FIFO without a writer returns at once instead
    // of waiting for one; the descriptor is then refused by its kind.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (own ? O_NOFOLLOW : 0));
    if (fd < 0) {
        // With own, ELOOP comes from O_NOFOLLOW meeting a link at the last component, so it is
        // reported as not own.
        if (own && errno == ELOOP) {
            *notOwn = true;
            *why = QStringLiteral("这是一个链接");
            return -1;
        }
        *why = openErrorText(errno);
        return -1;
    }
    struct stat st {};
    // Kind, owner and size are taken from the opened descriptor, not the name, so they describe
    // the very file later read.
    if (::fstat(fd, &st) != 0) {
        *why = openErrorText(errno);
        ::close(fd);
        return -1;
    }
    // Owner is checked before kind, so another user's FIFO or device counts as not own.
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
    // A negative maxBytes means no limit.
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        QString size = sizeText(st.st_size), limit = sizeText(maxBytes);
        // A file just past the limit would read as large as the limit.
        if (size == limit) {
            size = bytesText(st.st_size) + QStringLiteral(" 字节");
            limit = bytesText(maxBytes) + QStringLiteral(" 字节");
        }
        *why = QStringLiteral("文件太大（%1），超过了程序能处理的大小（%2）").arg(size, limit);
        ::close(fd);
        return -1;
    }
    // Clearing the non-blocking flag makes later reads wait for data as usual; if F_GETFL fails
    // the flag stays set.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (opened)
        *opened = st;
    return fd;
}

ChosenFile::Stamp stampOf(const struct stat &st)
{
    // The modification time becomes nanoseconds since the epoch: 5 s and 250 ns give 5000000250.
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::function<void(const QString &, qint64)> &chunkWatch()
{
    // One watch for the whole process, empty until setChunkWatch gives one.
    static std::function<void(const QString &, qint64)> watch;
    return watch;
}

QString writeErrorText(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("磁盘空间不足");
    return QString::fromLocal8Bit(strerror(error));
}

} // namespace

namespace ChosenFile {

QString whyNotReadable(const QString &path, qint64 maxBytes)
{
    QString why;
    // Opens and closes at once only to run the same checks as a real open; an empty reason means
    // readable.
    const int fd = openChecked(path, maxBytes, &why);
    if (fd >= 0)
        ::close(fd);
    return why;
}

bool open(QFile &file, const QString &path, Stamp *stamp, QString *why, qint64 maxBytes)
{
    QString reason;
    struct stat st {};
    const int fd = openChecked(path, maxBytes, &reason, false, nullptr, &st);
    if (stamp)
        *stamp = stampOf(st);
    if (fd < 0) {
        if (why)
            *why = reason;
        return false;
    }
    file.setFileName(path);
    // The QFile takes over the descriptor and closes it itself; only when that adoption fails is
    // it closed here.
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
        // Missing only when lstat finds nothing at the name; any other failure, such as a wrong
        // kind, a size past the limit or no read right, is Unusable.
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
    // The local QFile closes the file again on return, so only the verdict and the reason remain.
    QFile file;
    return openOwn(file, path, why, maxBytes);
}

QString cannotReadText(const QString &path, const QString &why)
{
    return QStringLiteral("无法读取文件，没有导入任何数据！\r\n%1\r\n原因：%2。").arg(path, why);
}

namespace {
const QString &againLater()
{
    static const QString text = QStringLiteral("，请在文件不再变动后重新导入");
    return text;
}
}  // namespace

QString whyChanged(const QFile &file, const QString &path, const Stamp &stamp, bool *timeAlone)
{
    struct stat st {};
    // A closed handle, or one fstat cannot read, is reported with errno's message.
    if (file.handle() < 0 || ::fstat(file.handle(), &st) != 0)
        return QStringLiteral("文件在读取期间无法再读取（%1）").arg(QString::fromLocal8Bit(strerror(errno)));
    const Stamp now = stampOf(st);
    // A file opened again may be another one by now.
    if (now.device != stamp.device || now.inode != stamp.inode)
        return QStringLiteral("文件在读取期间被另一个文件替换了") + againLater();
    // Size is compared before time, so a grown or shrunk file is reported with both byte counts.
    if (now.size != stamp.size)
        return QStringLiteral("文件在读取期间被改动了（大小由 %1 字节变为 %2 字节）")
                   .arg(bytesText(stamp.size), bytesText(now.size)) +
               againLater();
    // A change noted by an earlier look stays a change, even when the time
    // was put back since.
    const bool noted = timeAlone && *timeAlone;
    // Given timeAlone, a time-only change is passed over once by setting *timeAlone; any later
    // call with *timeAlone true reports a change even when the times agree again.
    if (now.modifiedNs != stamp.modifiedNs || noted) {
        if (timeAlone && !noted) {
            *timeAlone = true;
            return QString();
        }
        return QStringLiteral("文件在读取期间被改动了（修改时间变了）") + againLater();
    }
    // The file read is unchanged; the name must still lead to it.
    struct stat there {};
    // stat follows links, so the name passes as long as it resolves to the stamped device and
    // inode.
    if (::stat(QFile::encodeName(path).constData(), &there) != 0)
        return QStringLiteral("文件在读取期间被删除或改名了") + againLater();
    if (quint64(there.st_dev) != stamp.device || quint64(there.st_ino) != stamp.inode)
        return QStringLiteral("文件在读取期间被另一个文件替换了") + againLater();
    return QString();
}

QString whyNotReadWhole(const QFile &file, const QString &path, const Stamp &stamp, qint64 bytesRead, bool timeNoted)
{
    // noted starts true, so with timeNoted set, whyChanged reports a time change even when the
    // times now agree.
    bool noted = true;
    if (QString why = whyChanged(file, path, stamp, timeNoted ? &noted : nullptr); !why.isEmpty())
        return why;
    // Fewer bytes than stamped means the read ended early: 65536 bytes read of a 70000-byte file
    // fails here.
    if (bytesRead != stamp.size)
        return QStringLiteral("文件在读取期间被改动了（读到 %1 字节，文件是 %2 字节）")
                   .arg(bytesText(bytesRead), bytesText(stamp.size)) +
               againLater();
    return QString();
}

QString linesChangedText(qint64 before, qint64 after)
{
    return QStringLiteral("文件在读取期间被改动了（行数由 %1 变为 %2）").arg(bytesText(before), bytesText(after)) +
           againLater();
}

bool copyPrivately(const QString &path, const QString &target, QString *why, qint64 maxBytes)
{
    QFile file;
    Stamp stamp;
    QString reason;
    if (!open(file, path, &stamp, &reason, maxBytes)) {
        if (why)
            *why = reason;
        return false;
    }
    const QByteArray name = QFile::encodeName(target);
    ::unlink(name.constData());
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        if (why)
            *why = QStringLiteral("无法建立临时文件（%1）").arg(writeErrorText(errno));
        return false;
    }
    // 64 KiB per read; the buffer is reused and left uninitialised, since only its first n bytes
    // are written.
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 copied = 0;
    bool ok = true;
    bool timeAlone = false;
    for (;;) {
        const qint64 n = file.read(chunk.data(), kChunk);
        if (n < 0) {
            reason = QStringLiteral("读取时出错（%1）").arg(file.errorString());
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!DataArchive::writeAll(out, chunk.constData(), n)) {
            reason = QStringLiteral("无法写入临时文件（%1）").arg(writeErrorText(errno));
            ok = false;
            break;
        }
        copied += n;
        // The watch sees the running total after each chunk: 65536, then 131072.
        watchChunk(path, copied);
        // Checked after every chunk, so a replacement or a change of size stops the copy at once.
        if (reason = whyChanged(file, path, stamp, &timeAlone); !reason.isEmpty()) {
            ok = false;
            break;
        }
    }
    // close runs even after a failure, so the descriptor is always released, and its own failure
    // also fails the copy.
    ok = ::close(out) == 0 && ok;
    if (ok) {
        // Only a copy that ended cleanly is checked against the stamp as a whole, carrying in a
        // time change seen during the loop.
        reason = whyNotReadWhole(file, path, stamp, copied, timeAlone);
        ok = reason.isEmpty();
    }
    if (ok)
        return true;
    ::unlink(name.constData());
    if (why)
        *why = reason;
    return false;
}

void setChunkWatch(std::function<void(const QString &path, qint64 bytesRead)> watch)
{
    // The watch applies to every later copy in the process; an empty function turns it off.
    chunkWatch() = std::move(watch);
}

void watchChunk(const QString &path, qint64 bytesRead)
{
    if (chunkWatch())
        chunkWatch()(path, bytesRead);
}

} // namespace ChosenFile
