// The test programs run with a private runtime folder of their own, so Qt
// finds one it accepts and prints no warning about it; and with a home of
// their own, so that nothing Qt or the program keeps there (settings, the
// standard paths, the lock limit's file) lands in the user's.
#include "store/WorkingDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

namespace {

QStringList g_warnings;

void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg)
        g_warnings << text;
}

TEST(TestRuntimeDir, PrivateAndAcceptedByQt)
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(dir.isEmpty());
    const QFileInfo info(dir);
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(info.ownerId(), uint(::getuid()));
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_FALSE(QDir(dir).absolutePath().startsWith(QStringLiteral("/run/user/"))) << "not the user's own";

    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(previous);
    EXPECT_EQ(QDir(runtime).canonicalPath(), QDir(dir).canonicalPath());
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(TestRuntimeDir, SettingsAndStandardPathsLieInATemporaryHomeOfTheProgram)
{
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_FALSE(home.isEmpty());
    const QString root = QFileInfo(home).absolutePath();
    // A folder of this program's own among the temporary ones, never the user's.
    EXPECT_EQ(QFileInfo(root).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(root).ownerId(), uint(::getuid()));
    EXPECT_EQ(QDir::homePath(), QFileInfo(home).absoluteFilePath());
    const QStringList written = {
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QSettings().fileName(),
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject")).fileName(),
        WorkingDatabase(AppPaths::resolve(AppPaths::defaultDataDir(), QDir::tempPath(), QString())).lockLimitSettingsFile(),
    };
    for (const QString &path : written)
        EXPECT_TRUE(path.startsWith(root + QLatin1Char('/'))) << path.toStdString();
}

}  // namespace
