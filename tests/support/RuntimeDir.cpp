#include "RuntimeDir.h"

#include <QDir>
#include <QFile>

void usePrivateRuntimeDir()
{
    const QString dir = QStringLiteral(PRAVIK_TEST_RUNTIME_DIR);
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}
