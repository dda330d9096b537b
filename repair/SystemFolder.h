#pragma once
// Where the tool looks: its own folder (with Vornocx/), the user's data folder
// (with the ini file, as every file the programs write) and the system folder
// the components go into. On this platform the system folder is a per-user
// folder under the home directory, or in the data folder of a portable install.

#include <QString>

namespace tollisk {

// A relative PRAVIK_DATA_DIR is made absolute against the working folder of
// the start, once, so that every later look and the main program (started in
// another folder, with this environment) find the same folder.
void makeDataDirAbsolute();

// The system folder for the given home directory: <home>/.local/lib/pravik-system,
// created 0700 when missing. Returns "" and sets *error (a message for the
// user) when home is unusable or the folder cannot be made, and refuses one
// that is a link or another user's; one open to others is closed.
QString getSystemDir(const QString &home, QString *error);

// The system folder of this run: with PRAVIK_DATA_DIR set (a portable
// install), <that folder>/pravik-system, so that nothing is written outside
// it; else the one for the HOME of the running process.
QString getSystemDir(QString *error);

// The user's data folder, shared with pravik: the folder named by
// PRAVIK_DATA_DIR, else the desktop's per-user data folder + "/pravik";
// created 0700 when missing. Returns "" and sets *error when it cannot be
// made or is refused (as the system folder is), as pravik refuses it.
QString getDataDir(QString *error);

struct ToolPaths {
    QString toolDir;    // the folder holding tollisk and Vornocx/
    QString systemDir;  // where the components must lie, no trailing separator
    QString dataDir = {};  // the folder of the ini file; the tool's folder when empty

    QString iniPath() const;
    // The settings file pravik reads its outside addresses from, in the same
    // folder as the ini file: pravik/pravik.conf.
    QString settingsFile() const;
    QString mainProgram() const;
    QString sourcePath(const QString &fileName) const;
    QString targetPath(const QString &fileName) const;
};

// folder + "/" + name, without a doubled separator when folder is a root.
QString joinPath(const QString &folder, const QString &name);

} // namespace tollisk
