#include "store/AppPaths.h"

#include "store/DataArchive.h"
#include "store/Errors.h"
#include "store/PrivateFolder.h"
#include "store/TextHelpers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
const QString kNameKey = QStringLiteral("Kestrane");
// The file names are kept scrambled, as all the program's fixed names are.
const QString kArchiveNameScrambled = QStringLiteral("wdg1nlydus");   // pravik.dat
const QString kSecondMemberPlain = QStringLiteral("l`f+hfs^om");      // pravik.ico, scrambled at run time
const QString kCopyNameScrambled = QStringLiteral("eg1|srfbnlydus");  // pravik_copy.db
const QString kWorkingNameScrambled = QStringLiteral("eg1nurzbnlydus");  // pravik_work.db
}  // namespace

AppPaths::AppPaths(QString programDir, QString tempDir, QString shippedDir)
    : m_programDir(QDir::cleanPath(programDir)), m_tempDir(QDir::cleanPath(tempDir)),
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

QString AppPaths::getTempPathStr() const { return m_tempDir.isEmpty() ? QString() : m_tempDir + QLatin1Char('/'); }

QString AppPaths::inProgramDir(const QString &fileName) const { return m_programDir + QLatin1Char('/') + fileName; }
QString AppPaths::dataArchiveFile() const { return inProgramDir(archiveName()); }
QString AppPaths::bakDir() const { return inProgramDir(QStringLiteral("Bak")); }
QString AppPaths::exitArchiveFile() const { return bakDir() + QLatin1Char('/') + archiveName(); }
QString AppPaths::workingDatabase() const { return m_tempDir + QLatin1Char('/') + workingDatabaseName(); }
QString AppPaths::archiveSecondMember() const { return m_tempDir + QLatin1Char('/') + secondMemberName(); }
QString AppPaths::databaseBackupFile() const { return inProgramDir(databaseCopyName()); }
QString AppPaths::mainCompactScratch() const { return getTempPathStr() + QStringLiteral("Temp_fu.mdb"); }
QString AppPaths::dataCompactScratch() const { return inProgramDir(QStringLiteral("Temp_fuOrvane.mdb")); }
QString AppPaths::templateFile() const { return inProgramDir(templateName()); }
QString AppPaths::settingsDir() const { return inProgramDir(QStringLiteral("pravik")); }
QString AppPaths::settingsFile() const { return settingsDir() + QStringLiteral("/pravik.conf"); }
QString AppPaths::instanceLockFile() const { return m_tempDir + QStringLiteral("/pravik.lock"); }
QString AppPaths::shippedArchiveFile() const { return m_shippedDir + QLatin1Char('/') + archiveName(); }
QString AppPaths::shippedTemplateFile() const { return m_shippedDir + QLatin1Char('/') + templateName(); }

namespace {

// Refuses a folder that PrivateFolder::prepare did not make ready, naming it
// as the user knows it.
void requireReady(PrivateFolder::State state, const QString &what, const QString &dir)
{
    switch (state) {
    case PrivateFolder::State::Ready:
        return;
    case PrivateFolder::State::CannotMake:
        throw AppError(QStringLiteral("无法创建") + what + QStringLiteral("：") + dir);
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
    if (data.isEmpty())
        data = defaultDataDir();
    const AppPaths paths = resolve(data, QDir::tempPath(), QCoreApplication::applicationDirPath());
    paths.prepareDataDir();
    ensurePrivateDir(paths.tempDir());
    return paths;
}

void AppPaths::prepareDataDir() const
{
    // Both folders are looked at before either is changed. Bak/ is made by
    // the first exit; one that is there already is looked at now, not first
    // when the run's changes are to be saved into it.
    // The settings' folder likewise: the lock limit is written there and the
    // outside addresses are read from there, never through a link.
    const QString data = QStringLiteral("数据文件夹"), bak = QStringLiteral("备份文件夹"),
                  settings = QStringLiteral("设置文件夹");
    requireReady(PrivateFolder::look(m_programDir), data, m_programDir);
    requireReady(PrivateFolder::look(bakDir()), bak, bakDir());
    requireReady(PrivateFolder::look(settingsDir()), settings, settingsDir());
    requireReady(PrivateFolder::prepare(m_programDir), data, m_programDir);
    for (const auto &[what, dir] : {std::pair{bak, bakDir()}, std::pair{settings, settingsDir()}})
        if (QFileInfo::exists(dir))
            requireReady(PrivateFolder::prepare(dir), what, dir);
    // Files an older build (or the user) left open to others.
    PrivateFolder::tightenContents(m_programDir);
    if (m_shippedDir.isEmpty() || m_shippedDir == m_programDir)
        return;
    // Only a first start is seeded: a data folder that holds the user's copy
    // but lost its archive falls back to that copy, never to the factory data.
    if (!QFile::exists(dataArchiveFile()) && !QFile::exists(databaseBackupFile()) &&
        QFile::exists(shippedArchiveFile()))
        DataArchive::replaceFileAtomically(shippedArchiveFile(), dataArchiveFile());
    if (!QFile::exists(templateFile()) && QFile::exists(shippedTemplateFile()))
        DataArchive::replaceFileAtomically(shippedTemplateFile(), templateFile());
}

bool AppPaths::dataDirWritable() const { return PrivateFolder::canWriteIn(m_programDir); }
