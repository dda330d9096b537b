#pragma once
// Where the tool looks: its own folder (with Vornocx/ and the ini file) and
// the system folder the components go into. On this platform the system
// folder is a per-user folder under the home directory.

#include <QString>

namespace tollisk {

// The system folder for the given home directory: <home>/.local/lib/pravik-system,
// created when missing. Returns "" and sets *error (a message for the user)
// when home is unusable or the folder cannot be made.
QString getSystemDir(const QString &home, QString *error);

// The same for the HOME of the running process.
QString getSystemDir(QString *error);

struct ToolPaths {
    QString toolDir;    // the folder holding tollisk, Vornocx/ and the ini file
    QString systemDir;  // where the components must lie, no trailing separator

    QString iniPath() const;
    QString mainProgram() const;
    QString sourcePath(const QString &fileName) const;
    QString targetPath(const QString &fileName) const;
};

// folder + "/" + name, without a doubled separator when folder is a root.
QString joinPath(const QString &folder, const QString &name);

} // namespace tollisk
