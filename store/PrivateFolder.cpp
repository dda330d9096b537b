#include "store/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

// What a folder or a file of the user's may keep: the owner's own rights.
constexpr mode_t kOwnerRights = 0700;

// Takes the rights of others away from path, a file of the user's (never
// through a link, never a folder).
void tightenFile(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    const mode_t rights = st.st_mode & 07777;
    if ((rights & ~kOwnerRights) != 0)
        ::chmod(path.constData(), rights & kOwnerRights);
}

}  // namespace

State look(const QString &dir)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return errno == ENOENT ? State::Ready : State::CannotMake;
    if (S_ISLNK(st.st_mode) || (S_ISDIR(st.st_mode) && st.st_uid != ::geteuid()))
        return State::NotOwn;
    return S_ISDIR(st.st_mode) ? State::Ready : State::CannotMake;
}

State prepare(const QString &dir)
{
    const QByteArray name = QFile::encodeName(dir);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            return State::CannotMake;
        const QString parent = QFileInfo(dir).absolutePath();
        if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
            return State::CannotMake;
        if ((::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) || ::lstat(name.constData(), &st) != 0)
            return State::CannotMake;
    }
    const State seen = look(dir);
    if (seen != State::Ready)
        return seen;
    const mode_t rights = st.st_mode & 07777;
    // On a read-only disk nothing can be tightened, and nothing will be
    // written there either: the folder is used as it is (the start says that
    // it cannot be written).
    if ((rights & ~kOwnerRights) != 0 && ::chmod(name.constData(), rights & kOwnerRights) != 0 && errno != EROFS)
        return State::CannotTighten;
    return State::Ready;
}

void tightenFiles(const QString &dir, const std::function<bool(const QString &)> &ours)
{
    const QByteArray folder = QFile::encodeName(dir);
    DIR *d = ::opendir(folder.constData());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)
            continue;
        if (!ours || ours(QFile::decodeName(e->d_name)))
            tightenFile(folder + '/' + e->d_name);
    }
    ::closedir(d);
}

bool canWriteIn(const QString &dir)
{
    // Asked of the system, not tried: nothing is written into the folder (a
    // read-only disk answers EROFS, missing rights EACCES).
    return ::faccessat(AT_FDCWD, QFile::encodeName(dir).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace PrivateFolder
