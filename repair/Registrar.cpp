#include "Registrar.h"

#include "RepairError.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace tollisk {

int LibraryRegistrar::callDllRegisterServer(const QString &libraryPath)
{
    if (!QDir::isAbsolutePath(libraryPath))
        throw RepairError(QStringLiteral("无法载入组件：") + libraryPath);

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
