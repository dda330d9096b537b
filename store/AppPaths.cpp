#include "store/AppPaths.h"

#include "store/ChosenFile.h"
#include "store/DataArchive.h"
#include "store/Errors.h"
#include "store/PrivateFolder.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kNameKey = QStringLiteral("Kestrane");
// The file names are kept scrambled, as all the program's fixed names are.
const QString kArchiveNameScrambled = QStringLiteral("wdg1nlydus");   // pravik.dat
const QString kSecondMemberPlain = QStringLiteral("l`f+hfs^om");      // pravik.ico, scrambled at run time
const QString kCopyNameScrambled = QStringLiteral("eg1|srfbnlydus");  // pravik_copy.db
const QString kWorkingNameScrambled = QStringLiteral("eg1nurzbnlydus");  // pravik_work.db
}  // namespace

AppPaths::AppPaths(QString dataDir, QString tempDir, QString shippedDir)
    : m_dataDir(QDir::cleanPath(dataDir)), m_tempDir(QDir::cleanPath(tempDir)),
      m_shippedDir(shippedDir.isEmpty() ? QString() : QDir::cleanPath(shippedDir))
{
}

QString AppPaths::archiveName() { return TextHelpers::descrambleText(kArchiveNameScrambled, 0, kNameKey); }

QString AppPaths::secondMemberName()
{
    // This one name is produced by scrambling a stored text.
    return TextHelpers::descrambleText(kSecondMemberPlain, 1, QString());
}

QString AppPaths::databaseCopyName() { return TextHelpers::descrambleText(kCopyNameScrambled, 0, kNameKey); }

QString AppPaths::workingDatabaseName() { return TextHelpers::descrambleText(kWorkingNameScrambled, 0, kNameKey); }

QString AppPaths::templateName() { return QStringLiteral("TJmode.tjmod"); }

bool AppPaths::isProgramFileName(const QString &name)
{
    // Each with what is made beside it: the temporary name of a write (.part),
    // a journal, the dated names a start keeps states under.
    static const QStringList starts = {archiveName(),
                                       databaseCopyName(),
                                       templateName(),
                                       QStringLiteral("Temp_fuOrvane.mdb"),
                                       QStringLiteral("daocuTemp.txt"),
                                       QStringLiteral("Dunmarsk.ini"),
                                       QStringLiteral("QtProject.conf")};
    for (const QString &start : starts)
        if (name.startsWith(start))
            return true;
    // The users' condition files, "<user>.uOrvane".
    return name.endsWith(QStringLiteral(".uOrvane")) || name.endsWith(QStringLiteral(".uOrvane.part"));
}

QString AppPaths::settingsFileProblem(const QString &file)
{
    // Refused by its size before anything reads it, so that no look for an
    // address holds the window for long.
    QString why;
    switch (ChosenFile::lookAtOwn(file, &why, kMaxSettingsFileBytes)) {
    case ChosenFile::Own::Ready:
    case ChosenFile::Own::Missing:
        return QString();
    case ChosenFile::Own::NotOwn:
        return QStringLiteral("设置文件夹不安全（是链接或属于其他用户），拒绝使用：") + file;
    case ChosenFile::Own::Unusable:
        break;
    }
    return QStringLiteral("设置文件无法读取，已忽略：%1\r\n原因：%2。").arg(file, why);
}

QString AppPaths::getTempPathStr() const { return m_tempDir.isEmpty() ? QString() : m_tempDir + QLatin1Char('/'); }

QString AppPaths::inDataDir(const QString &fileName) const { return m_dataDir + QLatin1Char('/') + fileName; }
QString AppPaths::dataArchiveFile() const { return inDataDir(archiveName()); }
QString AppPaths::bakDir() const { return inDataDir(QStringLiteral("Bak")); }
QString AppPaths::exitArchiveFile() const { return bakDir() + QLatin1Char('/') + archiveName(); }
QString AppPaths::workingDatabase() const { return m_tempDir + QLatin1Char('/') + workingDatabaseName(); }
QString AppPaths::archiveSecondMember() const { return m_tempDir + QLatin1Char('/') + secondMemberName(); }
QString AppPaths::databaseBackupFile() const { return inDataDir(databaseCopyName()); }
QString AppPaths::mainCompactScratch() const { return getTempPathStr() + QStringLiteral("Temp_fu.mdb"); }
QString AppPaths::templateFile() const { return inDataDir(templateName()); }
QString AppPaths::settingsDir() const { return inDataDir(QStringLiteral("pravik")); }
QString AppPaths::settingsFile() const { return settingsDir() + QStringLiteral("/pravik.conf"); }
QString AppPaths::lockLimitFile() const { return settingsDir() + QStringLiteral("/engine.conf"); }
QString AppPaths::qtSettingsFile() const { return inDataDir(QStringLiteral("QtProject.conf")); }
QString AppPaths::instanceLockFile() const { return m_tempDir + QStringLiteral("/pravik.lock"); }
QString AppPaths::shippedArchiveFile() const { return m_shippedDir + QLatin1Char('/') + archiveName(); }
QString AppPaths::shippedTemplateFile() const { return m_shippedDir + QLatin1Char('/') + templateName(); }

namespace {

// Why a file could not be written or a folder made, in the user's words.
QString writeFailureText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EIO:
        return QStringLiteral("读写磁盘时出错");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分是文件，不是文件夹");
    default:
        return QStringLiteral("系统错误 %1").arg(error);
    }
}

// Refuses a folder that PrivateFolder::prepare did not make ready, naming it
// as the user knows it. Called right after the look, while errno still says
// why a folder could not be made.
void requireReady(PrivateFolder::State state, const QString &what, const QString &dir)
{
    const int error = errno;
    switch (state) {
    case PrivateFolder::State::Ready:
        return;
    case PrivateFolder::State::CannotMake: {
        struct stat st {};
        const QString why = ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && !S_ISDIR(st.st_mode)
                                ? QStringLiteral("这里已有一个同名的文件，不是文件夹")
                                : writeFailureText(error);
        throw AppError(QStringLiteral("无法创建%1：%2\r\n原因：%3。").arg(what, dir, why));
    }
    case PrivateFolder::State::NotOwn:
        throw AppError(what + QStringLiteral("不安全（是链接或属于其他用户），拒绝使用：") + dir);
    case PrivateFolder::State::CannotTighten:
        throw AppError(what + QStringLiteral("不安全（其他用户可以访问，且无法更改其权限），拒绝使用：") + dir);
    }
}

}  // namespace

void AppPaths::ensurePrivateDir(const QString &dir)
{
    requireReady(PrivateFolder::prepare(dir), QStringLiteral("临时文件夹"), dir);
}

QString AppPaths::defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pravik");
}

AppPaths AppPaths::resolve(const QString &dataDir, const QString &tempBase, const QString &shippedDir)
{
    const QString data = QDir::cleanPath(QDir(dataDir).absolutePath());
    QString temp = QDir::cleanPath(tempBase) + QStringLiteral("/pravik-") + QString::number(geteuid());
    // Another data folder gets a working folder of its own, so that its run
    // never meets the working database (or the instance lock) of the user's.
    if (data != QDir::cleanPath(defaultDataDir()))
        temp += QLatin1Char('-') +
                QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(data), QCryptographicHash::Sha256)
                                        .toHex()
                                        .left(12));
    return AppPaths(data, temp, shippedDir);
}

AppPaths AppPaths::detect()
{
    QString data = qEnvironmentVariable(dataDirVariable());
    if (data.isEmpty()) {
        data = defaultDataDir();
    } else if (QDir::isRelativePath(data)) {
        // Made absolute once, against the folder of the start, for the whole
        // run and every program it starts.
        data = QDir::cleanPath(QDir::current().absoluteFilePath(data));
        qputenv(dataDirVariable(), QFile::encodeName(data));
    }
    const AppPaths paths = resolve(data, QDir::tempPath(), QCoreApplication::applicationDirPath());
    for (const QString &note : paths.prepareDataDir())
        Seams::prompter().message(note, PromptIcon::Exclamation);
    ensurePrivateDir(paths.tempDir());
    return paths;
}

namespace {

// A file the programs write that lies there as something they cannot write
// (a link, a FIFO, a device, another user's file) goes: it is written again.
// Returns the note that says so, or "".
QString clearOwnFile(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    QString why;
    if (ChosenFile::lookAtOwn(path, &why) == ChosenFile::Own::Ready)
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("设置文件无法使用，已忽略：%1\r\n原因：%2。").arg(path, why);
    if (!S_ISLNK(st.st_mode) && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        return QString();  // the user's own, only not readable: written over in one rename
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("设置文件无法使用，已忽略：%1\r\n原因：%2。").arg(path, why);
    return QStringLiteral("设置文件无法使用，已移除，程序会重新写入：%1\r\n原因：%2。").arg(path, why);
}

// Whether anything lies at path: a link, a FIFO or a file of another user too.
bool isThere(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

QStringList AppPaths::prepareDataDir() const
{
    // Both folders are looked at before either is changed. Bak/ is made by
    // the first exit; one that is there already is looked at now, not first
    // when the run's changes are to be saved into it.
    // The settings' folder likewise: the lock limit is written there and the
    // outside addresses are read from there, never through a link.
    const QString data = QStringLiteral("数据文件夹"), bak = QStringLiteral("备份文件夹"),
                  settings = QStringLiteral("设置文件夹");
    requireReady(PrivateFolder::look(m_dataDir), data, m_dataDir);
    requireReady(PrivateFolder::look(bakDir()), bak, bakDir());
    requireReady(PrivateFolder::look(settingsDir()), settings, settingsDir());
    requireReady(PrivateFolder::prepare(m_dataDir), data, m_dataDir);
    for (const auto &[what, dir] : {std::pair{bak, bakDir()}, std::pair{settings, settingsDir()}})
        if (QFileInfo::exists(dir))
            requireReady(PrivateFolder::prepare(dir), what, dir);
    // Addresses are read from the settings file: never through a link, nor
    // from another user's file.
    QStringList notes;
    const QString settingsProblem = settingsFileProblem(settingsFile());
    if (ChosenFile::lookAtOwn(settingsFile()) == ChosenFile::Own::NotOwn)
        throw AppError(settingsProblem);
    if (!settingsProblem.isEmpty())
        notes << settingsProblem;
    for (const QString &file : {lockLimitFile(), qtSettingsFile()})
        if (const QString note = clearOwnFile(file); !note.isEmpty())
            notes << note;
    // The programs' files an older build (or the user) left open to others;
    // whatever else the user keeps in the data folder is the user's business.
    PrivateFolder::tightenFiles(m_dataDir, isProgramFileName);
    PrivateFolder::tightenFiles(bakDir());
    PrivateFolder::tightenFiles(settingsDir());
    if (m_shippedDir.isEmpty() || m_shippedDir == m_dataDir)
        return notes;
    // Only a first start is seeded: a data folder that lost its archive but
    // holds the user's copy or backup falls back to one of them, never to the
    // factory data; a damaged one ends the start rather than be replaced.
    if (!isThere(dataArchiveFile()) && !isThere(databaseBackupFile()) && !isThere(exitArchiveFile()) &&
        QFile::exists(shippedArchiveFile()) &&
        !DataArchive::replaceFileAtomically(shippedArchiveFile(), dataArchiveFile())) {
        // Without it the start would find no data at all and say the
        // installation lost it.
        if (errno == ENOSPC || errno == EDQUOT)
            throw AppError(QStringLiteral("磁盘空间不足，无法把数据文件复制到数据文件夹：") + m_dataDir);
        throw AppError(QStringLiteral("无法把数据文件复制到数据文件夹：%1\r\n原因：%2。").arg(m_dataDir, writeFailureText(errno)));
    }
    if (!QFile::exists(templateFile()) && QFile::exists(shippedTemplateFile()))
        DataArchive::replaceFileAtomically(shippedTemplateFile(), templateFile());
    return notes;
}

bool AppPaths::dataDirWritable() const { return PrivateFolder::canWriteIn(m_dataDir); }
