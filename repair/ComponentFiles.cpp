/*
 * Checks and copies component files between the source and target paths that m_paths gives. A
 * component is present when its target entry is a regular file, not a link, owned by the effective
 * user. It is the tool's own copy when it is also not writable by group or others and matches the
 * source byte for byte. copyIn hands the copy to FileReplace.
 */
#include "ComponentFiles.h"

#include "FileReplace.h"
#include "RepairError.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tollisk {

namespace {

// The entry itself (never what a link points to), when it is an ordinary
// file of this user's.
bool userFile(const QString &path, struct stat *st)
{
    // lstat stats the entry itself, so a link at the target path is never followed.
    return ::lstat(QFile::encodeName(path).constData(), st) == 0 && S_ISREG(st->st_mode)
           && st->st_uid == ::geteuid();
}

bool sameBytes(QFile &a, QFile &b)
{
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    for (;;) {
        const QByteArray x = a.read(64 * 1024), y = b.read(64 * 1024);
        if (x != y)
            return false;
        // Equal sizes make both reads run dry together; a read error must not count as a match.
        if (x.isEmpty())
            return !a.error() && !b.error();
    }
}

} // namespace

bool FolderComponentFiles::isPresent(const QString &fileName) const
{
    struct stat st {};
    return userFile(m_paths.targetPath(fileName), &st);
}

bool FolderComponentFiles::isOwnCopy(const QString &fileName) const
{
    struct stat st {};
    // A file that others can write could change after this check.
    if (!userFile(m_paths.targetPath(fileName), &st) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    QFile copy(m_paths.targetPath(fileName)), source(m_paths.sourcePath(fileName));
    return sameBytes(copy, source);
}

void FolderComponentFiles::copyIn(const QString &fileName)
{
    const QString source = m_paths.sourcePath(fileName);
    const QString target = m_paths.targetPath(fileName);
    // A missing source throws RepairError, which the repair pass does not catch, so the pass ends
    // here. A failed copy throws CopyFailed and is reported.
    if (!QFileInfo(source).isFile())
        throw RepairError(QStringLiteral("组件文件夹中找不到文件：") + source);
    QString why;
    if (!FileReplace::copyFile(source, target, &why))
        throw CopyFailed(QStringLiteral("无法把组件复制到系统文件夹：") + target
                          + QStringLiteral("（") + why + QStringLiteral("）"));
}

} // namespace tollisk
