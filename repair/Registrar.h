#pragma once
// Registration of a component: its library's own DllRegisterServer is called.

#include <QString>

namespace tollisk {

class Registrar {
public:
    virtual ~Registrar() = default;
    // Calls the entry point of the library at libraryPath and returns its
    // result (0 means registered). Throws RepairError when the call cannot be
    // made: the library does not load or has no such entry point.
    virtual int callDllRegisterServer(const QString &libraryPath) = 0;
};

// Loads the library by its full path (never by a bare name, so no search path
// is consulted), calls the entry point and unloads it again. A link, a file
// of another user's or one that others may change is refused, not loaded.
class LibraryRegistrar : public Registrar {
public:
    int callDllRegisterServer(const QString &libraryPath) override;
};

} // namespace tollisk
