// The data archive and the file work of the start and the exit, each timed
// against the bare file work it stands on, alternately in the same run:
//  - pack (flushed to the disk) against a kernel copy (copy_file_range) of
//    the same bytes plus one fdatasync;
//  - unpack (a working file: not flushed) against a kernel copy of the same
//    bytes from where they lie in the archive (and, for reference, from a
//    page-aligned file of their own);
//  - the exit (the archive packed into Bak/ and put in place of the archive)
//    against the same floor as the pack: the archive is written once;
//  - the start on a 300,000-draw archive (unpack, quick check, refresh of the
//    database copy, compaction, open) against a kernel copy of the database
//    plus one VACUUM INTO;
//  - for reference, pack against a copy through a buffer in this process.
// Each prints its ratio (counter "ratio", and a table at the end).
#include "BenchMain.h"
#include "BenchRatio.h"

#include "indicators/HistoryIndicatorPass.h"
#include "store/DataArchive.h"
#include "store/WorkingDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kSize = 100 * 1024 * 1024;

// The floor: the kernel copies the bytes (from offset on to the end) into a
// new file; with sync, one fdatasync follows.
void kernelCopy(const QString &from, const QString &to, bool sync, off_t offset = 0)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    ::unlink(QFile::encodeName(to).constData());
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    off_t left = ::lseek(in, 0, SEEK_END) - offset;
    ::lseek(in, offset, SEEK_SET);
    while (left > 0) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        if (n <= 0)
            break;
        left -= n;
    }
    if (sync)
        ::fdatasync(out);
    ::close(in);
    ::close(out);
}

void bufferedCopy(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty())
        out.write(buf);
}

struct Files {
    QTemporaryDir dir;
    QString db = dir.filePath(QStringLiteral("work.db"));
    QString icon = dir.filePath(QStringLiteral("second.ico"));
    QString archive = dir.filePath(QStringLiteral("archive.dat"));
    QString out1 = dir.filePath(QStringLiteral("out.db"));
    QString out2 = dir.filePath(QStringLiteral("out.ico"));
    QString copy = dir.filePath(QStringLiteral("copy.db"));
    Files()
    {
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

void BM_PackVsKernelCopyAndSync(benchmark::State &state)
{
    Files &f = files();
    timeAgainstBare(
        state, "pack / (kernel copy + fdatasync)",
        [&] {
            if (!DataArchive::packTwoFiles(f.db, f.icon, f.archive))
                state.SkipWithError("pack failed");
        },
        [&] {
            kernelCopy(f.db, f.copy, true);
            return 0;
        });
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The member's bytes lie 8 bytes past a page start in the archive: the floor
// copies them from there, and for reference from a file of their own.
void BM_UnpackVsKernelCopy(benchmark::State &state)
{
    Files &f = files();
    DataArchive::packTwoFiles(f.db, f.icon, f.archive);
    timeAgainstBare(
        state, "unpack / kernel copy of the member from the archive",
        [&] {
            if (!DataArchive::unpackTwoFiles(f.archive, f.out2, f.out1))
                state.SkipWithError("unpack failed");
        },
        [&] {
            kernelCopy(f.archive, f.copy, false, 8);
            return 0;
        });
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_UnpackVsAlignedKernelCopy(benchmark::State &state)
{
    Files &f = files();
    DataArchive::packTwoFiles(f.db, f.icon, f.archive);
    timeAgainstBare(
        state, "unpack / kernel copy of a file of its own (reference)",
        [&] { DataArchive::unpackTwoFiles(f.archive, f.out2, f.out1); },
        [&] {
            kernelCopy(f.db, f.copy, false);
            return 0;
        });
}

void BM_PackVsBufferedCopy(benchmark::State &state)
{
    Files &f = files();
    timeAgainstBare(
        state, "pack / buffered copy (reference)",
        [&] { DataArchive::packTwoFiles(f.db, f.icon, f.archive); },
        [&] {
            bufferedCopy(f.db, f.copy);
            return 0;
        });
}

// The working files of a 300,000-draw history with its indicators, packed
// into the archive of a data folder, as a user's last exit leaves them.
struct BigArchive {
    QTemporaryDir dir;
    AppPaths paths;
    BigArchive()
    {
        paths = openBenchWorkingCopy(dir);
        storeSyntheticDraws(Sql::mainDb(), makeSyntheticHistory(300000));
        HistoryIndicatorPass().calcWholeHistory(false);
        WorkingDatabase::closeDatabase();
        writeFileBytes(paths.archiveSecondMember(), QByteArray(4286, 'i'));
        WorkingDatabase(paths).saveAtExit();
    }
    static void writeFileBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

BigArchive &bigArchive()
{
    static BigArchive a;
    return a;
}

void BM_ExitVsKernelCopyAndSync(benchmark::State &state)
{
    BigArchive &a = bigArchive();
    WorkingDatabase wd(a.paths);
    const QString floorCopy = a.dir.filePath(QStringLiteral("floor.dat"));
    timeAgainstBare(
        state, "exit files / (kernel copy + fdatasync)",
        [&] {
            // The packing of the exit; its quick check is the start's twin.
            if (!wd.backupDataArchive() || !wd.copyExitArchiveOverDataArchive())
                state.SkipWithError("exit failed");
        },
        [&] {
            kernelCopy(a.paths.dataArchiveFile(), floorCopy, true);
            return 0;
        });
}

void BM_StartVsKernelCopyAndVacuum(benchmark::State &state)
{
    BigArchive &a = bigArchive();
    WorkingDatabase wd(a.paths);
    const QString floorDb = a.dir.filePath(QStringLiteral("floor.db"));
    const QString floorOut = a.dir.filePath(QStringLiteral("floor-vacuum.db"));
    timeAgainstBare(
        state, "start files / (kernel copy + VACUUM INTO)",
        [&] {
            wd.restoreDataArchive();
            if (wd.prepareForStart() != WorkingDatabase::StartFiles::Ready)
                state.SkipWithError("start failed");
            wd.openDatabase();
            WorkingDatabase::closeDatabase();
        },
        [&] {
            kernelCopy(a.paths.workingDatabase(), floorDb, false);
            ::unlink(QFile::encodeName(floorOut).constData());
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(floorDb).constData(), &db);
            sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
            const QByteArray vacuum = "VACUUM INTO '" + QFile::encodeName(floorOut) + "'";
            sqlite3_exec(db, vacuum.constData(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return 0;
        });
}

}  // namespace

BENCHMARK(BM_PackVsKernelCopyAndSync)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_UnpackVsKernelCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_UnpackVsAlignedKernelCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_PackVsBufferedCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_ExitVsKernelCopyAndSync)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_StartVsKernelCopyAndVacuum)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char **argv) { return runBenchmarks(argc, argv, printBenchRatios); }
