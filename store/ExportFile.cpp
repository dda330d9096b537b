#include "store/ExportFile.h"

#include "store/EventsMeanwhile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    ::close(m_fd);
    m_fd = -1;
    ::unlink(QFile::encodeName(m_part).constData());
}

bool ExportFile::open()
{
    const QByteArray part = QFile::encodeName(m_part);
    // A name of its own, made anew: nothing that lies there is written into.
    ::unlink(part.constData());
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
    const char *p = bytes.constData();
    qint64 n = bytes.size();
    while (n > 0) {
        if (m_fd < 0)
            return false;
        const ssize_t w = ::write(m_fd, p, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return fail(w < 0 ? errno : ENOSPC);
        p += w;
        n -= w;
    }
    return m_fd >= 0;
}

bool ExportFile::commit()
{
    if (m_fd < 0)
        return false;
    // A long file's bytes reach the disk while the window answers.
    const int fd = m_fd;
    const int synced = withEventsMeanwhile([fd] { return ::fdatasync(fd) == 0 ? 0 : errno; });
    if (synced != 0)
        return fail(synced);
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(m_part).constData());
        m_error = errorText(error);
        return false;
    }
    // The rename replaces whatever lay at the path, a link too, in one step.
    if (std::rename(QFile::encodeName(m_part).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(m_part).constData());
        m_error = errorText(error);
        return false;
    }
    return true;
}

bool ExportFile::writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    ExportFile file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
