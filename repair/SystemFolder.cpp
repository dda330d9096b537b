#include "SystemFolder.h"

#include "ComponentTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace tollisk {

namespace {

QString makeSystemDir(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        *error = QStringLiteral("无法建立系统文件夹：") + dir;
        return QString();
    }
    return dir;
}

} // namespace

QString getSystemDir(const QString &home, QString *error)
{
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        *error = QStringLiteral("无法确定系统文件夹：没有设置用户主目录。");
        return QString();
    }
    return makeSystemDir(QDir::cleanPath(home + QStringLiteral("/.local/lib/pravik-system")), error);
}

QString getSystemDir(QString *error)
{
    // A portable install writes nothing outside its own folder.
    const QString data = qEnvironmentVariable("PRAVIK_DATA_DIR");
    if (!data.isEmpty())
        return makeSystemDir(QDir::cleanPath(QDir(data).absolutePath() + QStringLiteral("/pravik-system")), error);
    return getSystemDir(qEnvironmentVariable("HOME"), error);
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString getDataDir(QString *error)
{
    QString dir = qEnvironmentVariable("PRAVIK_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pravik");
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    const QByteArray native = QFile::encodeName(dir);
    QFileInfo info(dir);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        ::mkdir(native.constData(), 0700);
    }
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("无法建立数据文件夹：") + dir;
        return QString();
    }
    if (st.st_uid == ::geteuid() && (st.st_mode & 0077) != 0)
        ::chmod(native.constData(), 0700);
    return dir;
}

QString ToolPaths::iniPath() const
{
    return joinPath(dataDir.isEmpty() ? toolDir : dataDir, QLatin1String(kIniFileName));
}

QString ToolPaths::settingsFile() const
{
    return joinPath(dataDir.isEmpty() ? toolDir : dataDir, QStringLiteral("pravik/pravik.conf"));
}

QString ToolPaths::mainProgram() const
{
    return joinPath(toolDir, QLatin1String(kMainProgramName));
}

QString ToolPaths::sourcePath(const QString &fileName) const
{
    return joinPath(toolDir, QLatin1String(kComponentFolder)) + QLatin1Char('/') + fileName;
}

QString ToolPaths::targetPath(const QString &fileName) const
{
    return joinPath(systemDir, fileName);
}

} // namespace tollisk
