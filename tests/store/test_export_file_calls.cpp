// Which thread syncs, closes, renames and removes an export's file: the C
// library's calls stand in here for the program's own, each noted with the
// file's name and whether the main thread made it. They do what they did.
#include "store/ExportFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

std::mutex g_mutex;
std::atomic<bool> g_noting{false};
QStringList g_onMain, g_elsewhere;

template <typename Fn>
Fn next(const char *name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Notes calls on the export's files alone: daocuTemp.txt and its part.
void note(const char *what, const std::string &path)
{
    if (!g_noting.load() || path.find("daocuTemp.txt") == std::string::npos)
        return;
    const QString name = QString::fromLocal8Bit(what) + QLatin1Char(' ') +
                         QFileInfo(QFile::decodeName(path.c_str())).fileName();
    const std::lock_guard<std::mutex> lock(g_mutex);
    (onMainThread() ? g_onMain : g_elsewhere) << name;
}

std::string pathOf(int fd)
{
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

}  // namespace

extern "C" int rename(const char *from, const char *to)
{
    note("rename", to);
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

extern "C" int unlink(const char *path)
{
    note("unlink", path);
    return next<int (*)(const char *)>("unlink")(path);
}

extern "C" int fdatasync(int fd)
{
    if (g_noting.load())
        note("sync", pathOf(fd));
    return next<int (*)(int)>("fdatasync")(fd);
}

extern "C" int close(int fd)
{
    if (g_noting.load())
        note("close", pathOf(fd));
    return next<int (*)(int)>("close")(fd);
}

namespace {

struct Noting {
    Noting()
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_onMain.clear();
        g_elsewhere.clear();
        g_noting = true;
    }
    ~Noting() { g_noting = false; }
};

// An export put in place (over the part a killed one left), and one given
// up: the file's sync, close, rename and removal wait on the disk, each on a
// thread of its own while the window answers; the main thread makes none.
TEST(ExportFileCalls, TheMainThreadWaitsOnTheDiskForNone)
{
    TestEnv env;
    const QString path = env.root() + QStringLiteral("/daocuTemp.txt");
    // The part a killed export left.
    {
        QFile left(path + QStringLiteral(".part"));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(QByteArray(1 << 20, 'z'));
    }
    {
        Noting noting;
        QString error;
        ASSERT_TRUE(ExportFile::writeWhole(path, QByteArray(1 << 20, 'x'), &error)) << error.toStdString();
    }
    EXPECT_EQ(QFile(path).size(), 1 << 20);
    EXPECT_TRUE(g_onMain.isEmpty()) << g_onMain.join(QLatin1Char('\n')).toStdString();
    for (const char *call :
         {"unlink daocuTemp.txt.part", "sync daocuTemp.txt.part", "close daocuTemp.txt.part", "rename daocuTemp.txt"})
        EXPECT_TRUE(g_elsewhere.contains(QString::fromLatin1(call))) << call;
    {
        Noting noting;
        ExportFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArray(1 << 20, 'y')));
        file.giveUp();
    }
    EXPECT_EQ(QFile(path).size(), 1 << 20) << "the older file stays";
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    EXPECT_TRUE(g_onMain.isEmpty()) << g_onMain.join(QLatin1Char('\n')).toStdString();
    for (const char *call : {"close daocuTemp.txt.part", "unlink daocuTemp.txt.part"})
        EXPECT_TRUE(g_elsewhere.contains(QString::fromLatin1(call))) << call;
}

}  // namespace
