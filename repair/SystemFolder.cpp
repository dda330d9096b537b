#include "SystemFolder.h"

#include "ComponentTable.h"
#include "ErrorText.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace tollisk {

namespace {

const char kDataDirVariable[] = "PRAVIK_DATA_DIR";

// Makes the folder with its missing parents (the parents as the umask
// gives them); 0, or the errno of the step that failed.
int makeFolders(const QByteArray &path, mode_t mode)
{
    if (::mkdir(path.constData(), mode) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return ENOENT;
    if (const int errnum = makeFolders(path.left(slash), 0777))
        return errnum;
    return ::mkdir(path.constData(), mode) == 0 || errno == EEXIST ? 0 : errno;
}

// A folder that is the user's alone, looked at as pravik looks at its data
// folder: made 0700 (with its parents) when missing; else the folder itself,
// never what a link there points to, must be this user's, and the rights of
// others are taken away from it. what names it in the messages.
QString privateFolder(const QString &dir, const QString &what, QString *error)
{
    const QByteArray name = QFile::encodeName(dir);
    struct stat st {};
    int made = 0;
    if (::lstat(name.constData(), &st) != 0 && errno == ENOENT)
        made = makeFolders(name, 0700);
    const bool there = ::lstat(name.constData(), &st) == 0;
    if (!there || (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))) {
        // Something else lies in the folder's place: it is no folder.
        const int errnum = made != 0 ? made : there ? ENOTDIR : errno;
        *error = QStringLiteral("无法建立") + what + QStringLiteral("：") + dir + QStringLiteral("\r\n原因：") +
                 systemErrorText(errnum) + QStringLiteral("。");
        return QString();
    }
    if (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) {
        *error = what + QStringLiteral("不安全（是链接或属于其他用户），拒绝使用：") + dir;
        return QString();
    }
    // On a read-only disk nothing can be tightened, and nothing is written
    // there either.
    const mode_t rights = st.st_mode & 07777;
    if ((rights & ~mode_t(0700)) != 0 && ::chmod(name.constData(), rights & 0700) != 0 && errno != EROFS) {
        *error = what + QStringLiteral("不安全（其他用户可以访问，且无法更改其权限），拒绝使用：") + dir;
        return QString();
    }
    return dir;
}

QString makeSystemDir(const QString &dir, QString *error)
{
    return privateFolder(dir, QStringLiteral("系统文件夹"), error);
}

} // namespace

void makeDataDirAbsolute()
{
    const QString dir = qEnvironmentVariable(kDataDirVariable);
    if (!dir.isEmpty() && QDir::isRelativePath(dir))
        qputenv(kDataDirVariable, QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(dir))));
}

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
    // A portable install writes nothing outside its own folder, and only
    // into a data folder that passes the same look as pravik's.
    if (!qEnvironmentVariableIsEmpty(kDataDirVariable)) {
        const QString data = getDataDir(error);
        return data.isEmpty() ? QString() : makeSystemDir(joinPath(data, QStringLiteral("pravik-system")), error);
    }
    return getSystemDir(qEnvironmentVariable("HOME"), error);
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString getDataDir(QString *error)
{
    QString dir = qEnvironmentVariable(kDataDirVariable);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pravik");
    return privateFolder(QDir::cleanPath(QDir(dir).absolutePath()), QStringLiteral("数据文件夹"), error);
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
