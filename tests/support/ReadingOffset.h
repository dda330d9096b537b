#pragma once
// Where this process stands in reading a file, as the system tells it
// (/proc/self/fdinfo): a test that changes a file while the program reads
// it picks its moment by what was read, not by how often events went through.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

class ReadingOffset {
public:
    explicit ReadingOffset(const QString &path) : m_target(QFileInfo(path).canonicalFilePath()) {}

    // The offset of a descriptor of this process open on the file, -1 when
    // none is. The descriptor found last is looked at first.
    qint64 now()
    {
        if (!m_fd.isEmpty() && opensTheFile(m_fd))
            return offsetOf(m_fd);
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (opensTheFile(fd)) {
                m_fd = fd;
                return offsetOf(fd);
            }
        }
        m_fd.clear();
        return -1;
    }

private:
    bool opensTheFile(const QString &fd) const
    {
        return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + fd) == m_target;
    }
    static qint64 offsetOf(const QString &fd)
    {
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("pos:"))
                return line.mid(4).trimmed().toLongLong();
        return -1;
    }

    QString m_target;
    QString m_fd;
};

// Whether this process has file open and has read past its start: a state a
// test waits for when the program reads a file with nothing else to show.
inline bool readingFile(const QString &file) { return ReadingOffset(file).now() > 0; }
