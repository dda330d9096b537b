// Packing and unpacking a 100 MB working database against a plain copy of the
// same bytes through a buffer, in the same run.
#include "store/DataArchive.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr qint64 kSize = 100 * 1024 * 1024;

struct Files {
    QTemporaryDir dir;
    QString db, icon, archive, out1, out2, copy;
    Files()
    {
        db = dir.filePath(QStringLiteral("work.db"));
        icon = dir.filePath(QStringLiteral("second.ico"));
        archive = dir.filePath(QStringLiteral("archive.dat"));
        out1 = dir.filePath(QStringLiteral("out.db"));
        out2 = dir.filePath(QStringLiteral("out.ico"));
        copy = dir.filePath(QStringLiteral("copy.db"));
        QFile f(db);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        for (qint64 i = 0; i < kSize / block.size(); ++i) {
            for (int j = 0; j < block.size(); j += 4096)
                block[j] = char(i + j);
            f.write(block);
        }
        QFile g(icon);
        g.open(QIODevice::WriteOnly);
        g.write(QByteArray(4286, 'i'));
    }
};

Files &files()
{
    static Files f;
    return f;
}

void plainCopy(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty())
        out.write(buf);
}

void BM_PlainCopy(benchmark::State &state)
{
    Files &f = files();
    for (auto _ : state)
        plainCopy(f.db, f.copy);
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Pack(benchmark::State &state)
{
    Files &f = files();
    for (auto _ : state)
        if (!DataArchive::packTwoFiles(f.db, f.icon, f.archive))
            state.SkipWithError("pack failed");
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Unpack(benchmark::State &state)
{
    Files &f = files();
    DataArchive::packTwoFiles(f.db, f.icon, f.archive);
    for (auto _ : state)
        if (!DataArchive::unpackTwoFiles(f.archive, f.out2, f.out1))
            state.SkipWithError("unpack failed");
    state.SetBytesProcessed(state.iterations() * kSize);
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
