// The archive reader on arbitrary bytes: the header check, the split, and the
// unpack of the same bytes from a file.
#include "store/DataArchive.h"
#include "tests/support/ArchiveMembers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto members = archiveMembers(bytes);
    if (members && (members->first.isEmpty() || members->second.isEmpty()))
        std::abort();

    static const QString dir = QDir::tempPath() + QStringLiteral("/pravik-fuzz-") + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QString archive = dir + QStringLiteral("/a.dat"), m1 = dir + QStringLiteral("/m1"),
                  m2 = dir + QStringLiteral("/m2");
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes);
    f.close();
    QFile::remove(m1);
    QFile::remove(m2);
    const bool ok = DataArchive::unpackArchive(archive, m2, m1) == DataArchive::Unpack::Done;
    // The file reader and the in-memory split agree on what is an archive.
    if (ok != members.has_value())
        std::abort();
    if (ok) {
        QFile a(m1), b(m2);
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        if (a.readAll() != members->first || b.readAll() != members->second)
            std::abort();
    }
    return 0;
}
