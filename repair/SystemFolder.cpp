#include "SystemFolder.h"

#include "ComponentTable.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace tollisk {

QString getSystemDir(const QString &home, QString *error)
{
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        *error = QStringLiteral("无法确定系统文件夹：没有设置用户主目录。");
        return QString();
    }
    const QString dir = QDir::cleanPath(home + QStringLiteral("/.local/lib/pravik-system"));
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        *error = QStringLiteral("无法建立系统文件夹：") + dir;
        return QString();
    }
    return dir;
}

QString getSystemDir(QString *error)
{
    return getSystemDir(qEnvironmentVariable("HOME"), error);
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString ToolPaths::iniPath() const
{
    return joinPath(toolDir, QLatin1String(kIniFileName));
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
