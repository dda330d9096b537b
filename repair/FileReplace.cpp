#include "FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tollisk::FileReplace {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The temporary name starts with a dot and ends in random letters, so it can
// never be taken for the finished file.
QString temporaryTemplate(const QString &target)
{
    const QFileInfo fi(target);
    return fi.absolutePath() + QLatin1String("/.") + fi.fileName() + QLatin1String(".XXXXXX");
}

// Feeds the temporary file, flushes it to disk and renames it over target.
template <typename Fill>
bool replaceWith(const QString &target, QFileDevice::Permissions perms, QString *error, Fill fill)
{
    if (error)
        error->clear();
    QTemporaryFile tmp(temporaryTemplate(target));
    if (!tmp.open()) {
        setError(error, tmp.errorString());
        return false;
    }
    if (!fill(tmp) || !tmp.flush()) {
        if (error && error->isEmpty())
            setError(error, tmp.errorString());
        return false;
    }
    if (::fsync(tmp.handle()) != 0) {
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    tmp.setPermissions(perms);
    tmp.close();
    // rename() replaces the target entry itself: a link there is not followed.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;  // the temporary file goes away with tmp
    }
    tmp.setAutoRemove(false);
    return true;
}

// A new file lies in the user's data folder: it is the user's alone.
constexpr QFileDevice::Permissions kDefaultPerms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool writeFile(const QString &target, const QByteArray &data, QString *error)
{
    const QFileInfo old(target);
    const QFileDevice::Permissions perms =
        old.isFile() && !old.isSymLink() ? old.permissions() | QFileDevice::WriteOwner : kDefaultPerms;
    return replaceWith(target, perms, error, [&](QTemporaryFile &tmp) {
        return tmp.write(data) == data.size();
    });
}

bool copyFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) {
        setError(error, in.errorString());
        return false;
    }
    const QFileDevice::Permissions perms = in.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return replaceWith(target, perms, error, [&](QTemporaryFile &tmp) {
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = in.read(buffer, sizeof buffer);
            if (n < 0) {
                setError(error, in.errorString());
                return false;
            }
            if (n == 0)
                return true;
            if (tmp.write(buffer, n) != n)
                return false;
        }
    });
}

} // namespace tollisk::FileReplace
