#pragma once
// What the process itself has open, as /proc shows it: a state a test waits
// for when the program reads a file with nothing else to show for it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Whether this process has file open and has read past its start.
inline bool readingFile(const QString &file)
{
    const QString want = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() != want)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = info.readAll();
        const int at = text.indexOf("pos:");
        if (at >= 0 && text.mid(at + 4, text.indexOf('\n', at) - at - 4).trimmed().toLongLong() > 0)
            return true;
    }
    return false;
}
