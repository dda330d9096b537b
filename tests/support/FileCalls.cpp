#include "FileCalls.h"

#include "PassThroughVfs.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<bool> g_noting{false};
std::mutex g_lock;
QStringList g_main, g_other, g_anotherThread;

void note(const char *what, const char *path, qint64 bytes = -1)
{
    if (!g_noting)
        return;
    const char *slash = path ? std::strrchr(path, '/') : nullptr;
    QString line = QString::fromUtf8(what) + QLatin1Char(' ') +
                   QString::fromUtf8(slash ? slash + 1 : (path ? path : "(temporary)"));
    if (bytes >= 0)
        line += QStringLiteral(" (%1 bytes)").arg(bytes);
    const bool main = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    const std::lock_guard<std::mutex> hold(g_lock);
    (main ? g_main : g_other) << line;
}

void noteClose(const char *file, long long bytes) { note("close", file, bytes); }
void noteTruncate(const char *file) { note("truncate", file); }
void noteSync(const char *file) { note("sync", file); }
void noteUnmap(const char *file, bool remove)
{
    // The index beside the database goes with its last mapping.
    note(remove ? "unmap and remove the index of" : "unmap the index of", file);
}
void noteOtherThread(const char *file)
{
    if (!g_noting)
        return;
    const char *slash = file ? std::strrchr(file, '/') : nullptr;
    const QString name = QString::fromUtf8(slash ? slash + 1 : (file ? file : "(temporary)"));
    const std::lock_guard<std::mutex> hold(g_lock);
    if (!g_anotherThread.contains(name))
        g_anotherThread << name;
}
void noteRemove(const char *file)
{
    struct stat st {};
    note("remove", file, g_noting && file && ::stat(file, &st) == 0 ? qint64(st.st_size) : -1);
}

}  // namespace

FileCalls::FileCalls()
{
    VfsHooks hooks;
    hooks.close = noteClose;
    hooks.truncate = noteTruncate;
    hooks.sync = noteSync;
    hooks.unmapIndex = noteUnmap;
    hooks.remove = noteRemove;
    hooks.otherThread = noteOtherThread;
    installPassThroughVfs("pravik-file-calls", hooks);
}

FileCalls::~FileCalls() { g_noting = false; }

void FileCalls::start()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_main.clear();
    g_other.clear();
    g_anotherThread.clear();
    g_noting = true;
}

namespace {

// A list of its own, not one sharing the noted list's block: the thread that
// notes next may grow that block in place as soon as it finds it unshared,
// which it learns without taking the caller's last use of it into account.
QStringList copyHeld(const QStringList &noted)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    QStringList copy;
    copy.reserve(noted.size());
    for (const QString &line : noted)
        copy << line;
    return copy;
}

}  // namespace

QStringList FileCalls::onTheMainThread() const { return copyHeld(g_main); }

QStringList FileCalls::elsewhere() const { return copyHeld(g_other); }

QStringList FileCalls::byAnotherThread() const { return copyHeld(g_anotherThread); }
