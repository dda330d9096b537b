/*
 * Registers a component by loading its library by absolute path with dlopen, calling its
 * DllRegisterServer and unloading it again; a refused file, a failed load or a missing entry point
 * becomes a RepairError.
 */
#include "Registrar.h"

#include "RepairError.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollisk {

int LibraryRegistrar::callDllRegisterServer(const QString &libraryPath)
{
    if (!QDir::isAbsolutePath(libraryPath))
        throw RepairError(QStringLiteral("无法载入组件：") + libraryPath);
    // Its code runs with the user's rights: only a file that nobody else
    // could have put there or changed is loaded.
    struct stat st {};
    // lstat, not stat, sees a link as itself, so a link is refused; a path lstat cannot see at all
    // is left to dlopen, whose failure is reported below.
    if (::lstat(QFile::encodeName(libraryPath).constData(), &st) == 0
        && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0))
        throw RepairError(QStringLiteral("组件文件不安全（是链接、属于其他用户或其他用户可以修改），拒绝载入：")
                          + libraryPath);

    // Clears any earlier message, so the dlerror() after a failed dlopen names this failure only.
    dlerror();
    void *handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        throw RepairError(QStringLiteral("无法载入组件：") + libraryPath
                          + (why ? QStringLiteral("（") + QString::fromLocal8Bit(why) + QStringLiteral("）")
                                 : QString()));
    }
    using Entry = int (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "DllRegisterServer"));
    if (!entry) {
        dlclose(handle);
        throw RepairError(QStringLiteral("组件中找不到入口点 DllRegisterServer：") + libraryPath);
    }
    const int result = entry();
    dlclose(handle);
    return result;
}

} // namespace tollisk
