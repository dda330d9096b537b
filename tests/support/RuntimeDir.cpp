/*
 * Points HOME, the XDG configuration, data, state and cache folders and XDG_RUNTIME_DIR at
 * owner-only subfolders of one temporary folder, and exits with status 1 when that folder cannot
 * be made.
 */
#include "RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void usePrivateHome()
{
    // Static, so the folder lives until the program ends and a second call reuses it; the XXXXXX
    // part makes each run's name unique.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/pravik-test-home-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home folder in %s\n", qPrintable(QDir::tempPath()));
        std::exit(1);
    }
    const struct {
        const char *variable;
        const char *folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "home/.config"},
                   {"XDG_DATA_HOME", "home/.local/share"},
                   {"XDG_STATE_HOME", "home/.local/state"},
                   {"XDG_CACHE_HOME", "home/.cache"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto &f : folders) {
        const QString dir = root.filePath(QString::fromLatin1(f.folder));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(f.variable, QFile::encodeName(dir));
    }
}
