#include "store/AppPaths.h"

#include "store/Errors.h"
#include "store/TextHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kNameKey = QStringLiteral("Kestrane");
// The file names are kept scrambled, as all the program's fixed names are.
const QString kArchiveNameScrambled = QStringLiteral("wdg1nlydus");   // pravik.dat
const QString kSecondMemberPlain = QStringLiteral("l`f+hfs^om");      // pravik.ico, scrambled at run time
const QString kCopyNameScrambled = QStringLiteral("eg1|srfbnlydus");  // pravik_copy.db
}  // namespace

AppPaths::AppPaths(QString programDir, QString tempDir)
    : m_programDir(QDir::cleanPath(programDir)), m_tempDir(QDir::cleanPath(tempDir))
{
}

QString AppPaths::archiveName() { return TextHelpers::descrambleText(kArchiveNameScrambled, 0, kNameKey); }

QString AppPaths::secondMemberName()
{
    // This one name is produced by scrambling a stored text.
    return TextHelpers::descrambleText(kSecondMemberPlain, 1, QString());
}

QString AppPaths::databaseCopyName() { return TextHelpers::descrambleText(kCopyNameScrambled, 0, kNameKey); }

QString AppPaths::getTempPathStr() const { return m_tempDir.isEmpty() ? QString() : m_tempDir + QLatin1Char('/'); }

QString AppPaths::inProgramDir(const QString &fileName) const { return m_programDir + QLatin1Char('/') + fileName; }
QString AppPaths::dataArchiveFile() const { return inProgramDir(archiveName()); }
QString AppPaths::bakDir() const { return inProgramDir(QStringLiteral("Bak")); }
QString AppPaths::exitArchiveFile() const { return bakDir() + QLatin1Char('/') + archiveName(); }
QString AppPaths::workingDatabase() const { return m_tempDir + QLatin1Char('/') + archiveName(); }
QString AppPaths::archiveSecondMember() const { return m_tempDir + QLatin1Char('/') + secondMemberName(); }
QString AppPaths::databaseBackupFile() const { return inProgramDir(databaseCopyName()); }
QString AppPaths::mainCompactScratch() const { return getTempPathStr() + QStringLiteral("Temp_fu.mdb"); }
QString AppPaths::dataCompactScratch() const { return getTempPathStr() + QStringLiteral("Temp_fuOrvane.mdb"); }
QString AppPaths::templateFile() const { return inProgramDir(QStringLiteral("TJmode.tjmod")); }
QString AppPaths::instanceLockFile() const { return m_tempDir + QStringLiteral("/pravik.lock"); }

void AppPaths::ensurePrivateDir(const QString &dir)
{
    const QByteArray native = QFile::encodeName(dir);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) {
        if (mkdir(native.constData(), 0700) != 0 || lstat(native.constData(), &st) != 0)
            throw AppError(QStringLiteral("无法创建临时文件夹：") + dir);
    }
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        throw AppError(QStringLiteral("临时文件夹不安全，拒绝使用：") + dir);
    if ((st.st_mode & 0077) != 0 && chmod(native.constData(), 0700) != 0)
        throw AppError(QStringLiteral("临时文件夹不安全，拒绝使用：") + dir);
}

AppPaths AppPaths::detect()
{
    QString program = QCoreApplication::applicationDirPath();
    QFileInfo programInfo(program);
    if (!programInfo.isWritable()) {
        const QString shipped = program;
        program = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(program);
        // First start from a read-only install: seed the per-user folder.
        for (const QString &name : {archiveName(), QStringLiteral("TJmode.tjmod")}) {
            const QString target = program + QLatin1Char('/') + name;
            if (!QFile::exists(target))
                QFile::copy(shipped + QLatin1Char('/') + name, target);
        }
    }
    const QString temp = QDir::tempPath() + QStringLiteral("/pravik-") + QString::number(geteuid());
    ensurePrivateDir(temp);
    return AppPaths(program, temp);
}
