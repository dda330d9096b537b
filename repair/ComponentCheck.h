#pragma once
// The three passes over the component table: the silent first-run set-up, the
// health check of every later start, and the repair pass that also writes the
// report for the window.

#include "ComponentFiles.h"
#include "IniFile.h"
#include "Registrar.h"

#include <QString>

#include <functional>

namespace tollisk {

struct RepairResult {
    bool ok = false;
    QString report;  // CR LF separated; empty when ok
};

class ComponentCheck {
public:
    // pump lets pending window events through; it is called after each
    // component of a pass.
    ComponentCheck(IniFile &ini, ComponentFiles &files, Registrar &registrar,
                   std::function<void()> pump = {});

    // "Setup" below 1: the first-run set-up has not run yet.
    bool needsFirstRunSetup() const;

    // Copies what is missing, registers what it copied (when the copy is
    // still the tool's own as it is loaded), records the states and
    // sets "Setup" to 1. Passes over copy and registration failures. Returns
    // false when the ini file could not be written (so the next start would
    // run the set-up again).
    bool firstRunSetup();

    // True when all eight components are present and no registration state
    // offends. Only reads.
    bool healthCheck() const;

    // Counts "Setup" up, copies what is missing and registers what needs it.
    // Only the tool's own copies are registered: a component to register
    // that is not one is copied again first. A copy that cannot be written
    // into the system folder leaves its component missing (or unregistered),
    // and the report ends with why. Throws RepairError
    // when a component is missing from the component folder, a registration
    // call cannot be made or the ini file cannot be written; the pass then
    // ends where it was.
    RepairResult checkAndRepairComponents();

    // One line of the report: the file name, then the pattern without as many
    // characters as the name has, so the status word stands in one column.
    static QString reportLine(const QString &fileName, const QString &pattern);
    static QString missingPattern();
    static QString unregisteredPattern(const QString &kind);

private:
    QString keyValue(const QString &key) const;
    int keyNumber(const QString &key) const;
    bool needsRegistration(const QString &key, int setupCount) const;
    void mustWrite(const QString &key, const QString &value);
    void pump() const;

    IniFile &m_ini;
    ComponentFiles &m_files;
    Registrar &m_registrar;
    std::function<void()> m_pump;
};

} // namespace tollisk
