#include "store/ExportFile.h"

#include "store/DataArchive.h"
#include "store/EventsMeanwhile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

QString errorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有写入的权限");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    default:
        return QString::fromLocal8Bit(strerror(error));
    }
}

}  // namespace

ExportFile::ExportFile(QString path) : m_path(std::move(path)), m_part(m_path + QStringLiteral(".part")) {}

ExportFile::~ExportFile() { discard(); }

bool ExportFile::fail(int error)
{
    m_error = errorText(error);
    discard();
    return false;
}

void ExportFile::discard()
{
    if (m_fd < 0)
        return;
    // Closing and removing a long file frees its blocks: beside the window.
    const int fd = std::exchange(m_fd, -1);
    const QByteArray part = QFile::encodeName(m_part);
    withEventsMeanwhile([fd, part] {
        ::close(fd);
        ::unlink(part.constData());
    });
}

bool ExportFile::open()
{
    const QByteArray part = QFile::encodeName(m_part);
    // A name of its own, made anew: nothing that lies there is written into.
    // One a killed export left is removed on a thread of its own (freeing a
    // long file waits on the disk).
    struct stat left {};
    if (::lstat(part.constData(), &left) == 0)
        withEventsMeanwhile([part] { ::unlink(part.constData()); });
    m_fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return fail(errno);
    // The umask may only take rights away; the mode is set all the same.
    if (::fchmod(m_fd, 0600) != 0)
        return fail(errno);
    return true;
}

bool ExportFile::write(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    if (!DataArchive::writeAll(m_fd, bytes.constData(), bytes.size()))
        return fail(errno);
    return true;
}

bool ExportFile::commit()
{
    if (m_fd < 0)
        return false;
    // A long file's bytes reach the disk, and the rename frees the blocks of
    // the file it replaces, while the window answers.
    const int fd = std::exchange(m_fd, -1);
    const QByteArray part = QFile::encodeName(m_part);
    const QByteArray target = QFile::encodeName(m_path);
    const int error = withEventsMeanwhile([fd, part, target] {
        int failed = ::fdatasync(fd) == 0 ? 0 : errno;
        if (::close(fd) != 0 && failed == 0)
            failed = errno;
        // The rename replaces whatever lay at the path, a link too, in one
        // step.
        if (failed == 0 && std::rename(part.constData(), target.constData()) != 0)
            failed = errno;
        if (failed != 0)
            ::unlink(part.constData());
        return failed;
    });
    if (error != 0) {
        m_error = errorText(error);
        return false;
    }
    return true;
}

void ExportFile::giveUp() { discard(); }

bool ExportFile::writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    ExportFile file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
