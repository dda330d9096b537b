#include "store/SavedStates.h"

#include "store/DataArchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace SavedStates {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

std::optional<qint64> modifiedAt(const QString &path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

qint64 nowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

Found lookAt(const QString &path, qint32 order)
{
    Found found;
    found.path = path;
    found.look = DatabaseCheck::look(path);
    found.order = order;
    found.modifiedAt = modifiedAt(path);
    return found;
}

// A file kept earlier under a name of its kind (kind and any date) that
// holds the same state as path: the same size, the same file time (kept
// copies carry their state's own) and the same bytes.
QString keptEarlier(const QString &path, const QString &kind)
{
    struct stat src {};
    if (::stat(native(path).constData(), &src) != 0)
        return QString();
    const QFileInfo info(kind);
    const QDir dir = info.absoluteDir();
    for (const QString &name :
         dir.entryList({info.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.endsWith(QStringLiteral(".part")))
            continue;
        const QString kept = dir.filePath(name);
        struct stat st {};
        if (::lstat(native(kept).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == src.st_size &&
            st.st_mtim.tv_sec == src.st_mtim.tv_sec && st.st_mtim.tv_nsec == src.st_mtim.tv_nsec &&
            sameBytes(path, kept))
            return kept;
    }
    return QString();
}

// Takes the rights of others away from what lies at path, a file or folder
// of the user's (never through a link).
void closeToOthers(const QString &path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return;
    const mode_t rights = st.st_mode & 07777;
    if ((rights & ~mode_t(0700)) != 0)
        ::chmod(native(path).constData(), rights & 0700);
}

}  // namespace

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk), y = fb.read(kChunk);
        if (x.isEmpty() || x != y)
            return false;
    }
    return fb.atEnd();
}

QString dateStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")); }

Found lookAtArchive(const QString &path) { return lookAt(path, DatabaseCheck::savedOrderInArchive(path)); }

Found lookAtDatabase(const QString &path) { return lookAt(path, DatabaseCheck::savedOrder(path)); }

Newer newer(const Found &first, const Found &second)
{
    if (first.order != second.order)
        return {second.order > first.order, Evidence::Order};
    if (first.order > 0)
        return {false, Evidence::Order};
    const qint64 now = nowNs();
    const qint64 a = first.modifiedAt.value_or(0), b = second.modifiedAt.value_or(0);
    if (a > now || b > now)
        return {false, Evidence::FutureTime};
    if (a == b)
        return {false, Evidence::EqualTimes};
    return {b > a, Evidence::Time};
}

QString keepAside(const QString &path, const QString &kind, const QString &stamp)
{
    if (const QString earlier = keptEarlier(path, kind); !earlier.isEmpty())
        return earlier;
    // A copy leaves the file where the user knows it; without the room for
    // one, the file itself is moved.
    const QString kept = DataArchive::copyAside(path, kind + stamp);
    return kept.isEmpty() ? moveAside(path, kind + stamp) : kept;
}

QString moveAside(const QString &path, const QString &base)
{
    const QString kept = DataArchive::moveAside(path, base);
    if (!kept.isEmpty())
        closeToOthers(kept);
    return kept;
}

void finishCutShortWrites(const AppPaths &paths)
{
    // The backup first: the exit writes it first, and the archive is a copy of it.
    for (const auto &[target, dir] : {std::pair{paths.exitArchiveFile(), paths.bakDir()},
                                      std::pair{paths.dataArchiveFile(), paths.dataDir()}}) {
        const QString part = DataArchive::stagedName(target);
        if (DatabaseCheck::look(part) != DatabaseCheck::Look::File)
            continue;
        // The old file an exit swapped out holds an earlier order than the
        // new one in its place; a new one that was not put in place a later
        // one, when it was written whole.
        if (DatabaseCheck::savedOrderInArchive(part) <= DatabaseCheck::savedOrderInArchive(target) ||
            DatabaseCheck::checkArchive(part) != DatabaseCheck::Verdict::Sound)
            continue;
        // What lies in its place and is no sound archive is kept as a damaged one is.
        if (DatabaseCheck::look(target) != DatabaseCheck::Look::Missing &&
            DatabaseCheck::checkArchive(target) != DatabaseCheck::Verdict::Sound)
            moveAside(target, target + QStringLiteral(".damaged-") + dateStamp());
        if (DataArchive::renameOver(part, target))
            DataArchive::syncFolder(dir);
    }
    // Whatever else lies under a temporary name beside the states is a write
    // that did not finish: a copy being kept aside, the start's new copy, an
    // exit's old or unfinished archive.
    for (const QString &dir : {paths.dataDir(), paths.bakDir()}) {
        const QStringList names = QDir(dir).entryList(
            {AppPaths::archiveName() + QStringLiteral("*.part"), AppPaths::databaseCopyName() + QStringLiteral("*.part")},
            QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            struct stat st {};
            const QByteArray path = native(dir + QLatin1Char('/') + name);
            if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(path.constData());
        }
    }
}

}  // namespace SavedStates
