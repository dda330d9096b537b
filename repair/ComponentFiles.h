#pragma once
// The component files on disk: whether a component lies in the system folder,
// and its copy there from the component folder.

#include "SystemFolder.h"

#include <QString>

namespace tollisk {

class ComponentFiles {
public:
    virtual ~ComponentFiles() = default;
    virtual QString systemDir() const = 0;
    virtual QString targetPath(const QString &fileName) const = 0;
    // True when the target is an ordinary file of this user's (not a folder,
    // not a link). Another user's file there counts as missing: the copy
    // replaces it.
    virtual bool isPresent(const QString &fileName) const = 0;
    // True when the target is this tool's own copy, the only kind it loads:
    // present, writable by this user alone and the same bytes as the file in
    // the component folder.
    virtual bool isOwnCopy(const QString &fileName) const = 0;
    // Copies the component into the system folder. Throws CopyFailed when
    // the target cannot be written, RepairError for any other failure (the
    // component folder lacks it).
    virtual void copyIn(const QString &fileName) = 0;
};

class FolderComponentFiles : public ComponentFiles {
public:
    explicit FolderComponentFiles(ToolPaths paths) : m_paths(std::move(paths)) {}

    QString systemDir() const override { return m_paths.systemDir; }
    QString targetPath(const QString &fileName) const override { return m_paths.targetPath(fileName); }
    bool isPresent(const QString &fileName) const override;
    bool isOwnCopy(const QString &fileName) const override;
    // Copies through a temporary name and a rename, so a copy cut short never
    // leaves a file under the component's name.
    void copyIn(const QString &fileName) override;

private:
    ToolPaths m_paths;
};

} // namespace tollisk
