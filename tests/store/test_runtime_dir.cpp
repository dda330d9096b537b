// The test programs run with a private runtime folder of their own, so Qt
// finds one it accepts and prints no warning about it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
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

}  // namespace
