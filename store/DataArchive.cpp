#include "store/DataArchive.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace DataArchive {

namespace {

constexpr qint64 kChunk = 1 << 20;

qint32 readLe32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
}

void putLe32(char *p, qint32 value)
{
    auto v = quint32(value);
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// Copies n bytes from in to out in chunks.
bool copyBytes(QIODevice &in, QIODevice &out, qint64 n)
{
    QByteArray buf;
    while (n > 0) {
        buf = in.read(std::min(n, kChunk));
        if (buf.isEmpty() || out.write(buf) != buf.size())
            return false;
        n -= buf.size();
    }
    return true;
}

// The temporary name beside a target; unique enough for one program at a time.
QString partName(const QString &target) { return target + QStringLiteral(".part"); }

}  // namespace

std::optional<Layout> readLayout(const char *header, qint64 available, qint64 fileSize)
{
    if (available < 8)
        return std::nullopt;
    Layout l{readLe32(header), readLe32(header + 4)};
    if (l.len1 < 1 || l.len2 < 1)
        return std::nullopt;
    if (8 + l.len1 + l.len2 > fileSize)
        return std::nullopt;
    return l;
}

std::optional<std::pair<QByteArray, QByteArray>> split(const QByteArray &archive)
{
    auto layout = readLayout(archive.constData(), archive.size(), archive.size());
    if (!layout)
        return std::nullopt;
    return std::make_pair(archive.mid(8, layout->len1), archive.mid(8 + layout->len1, layout->len2));
}

bool packTwoFiles(const QString &src1, const QString &src2, const QString &dst)
{
    QFile in1(src1), in2(src2);
    if (!in1.open(QIODevice::ReadOnly) || !in2.open(QIODevice::ReadOnly))
        return false;
    const qint64 len1 = in1.size(), len2 = in2.size();
    if (len1 < 1 || len2 < 1 || len1 > INT32_MAX || len2 > INT32_MAX)
        return false;
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char header[8];
    putLe32(header, qint32(len1));
    putLe32(header + 4, qint32(len2));
    if (out.write(header, 8) != 8 || !copyBytes(in1, out, len1) || !copyBytes(in2, out, len2)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool unpackTwoFiles(const QString &archive, const QString &dst2, const QString &dst1)
{
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    char header[8];
    const qint64 got = in.read(header, 8);
    auto layout = readLayout(header, got, in.size());
    if (!layout)
        return false;

    const QString part1 = partName(dst1), part2 = partName(dst2);
    auto writePart = [&in](const QString &path, qint64 n) {
        QFile::remove(path);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const bool ok = copyBytes(in, out, n) && out.flush();
        out.close();
        return ok && out.error() == QFileDevice::NoError;
    };
    const bool ok = writePart(part1, layout->len1) && writePart(part2, layout->len2);
    if (ok && renameOver(part1, dst1) && renameOver(part2, dst2))
        return true;
    QFile::remove(part1);
    QFile::remove(part2);
    return false;
}

bool replaceFileAtomically(const QString &src, const QString &dst)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!copyBytes(in, out, in.size())) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace DataArchive
