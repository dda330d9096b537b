// The data archive and the file work of the start and the exit, each timed
// against its floor, alternately in the same run:
//  - pack (flushed to the disk) against the same archive bytes (the 8-byte
//    header, then both members) written into a new file by the kernel
//    (copy_file_range) plus one fdatasync;
//  - unpack (working files: not flushed) against a kernel copy of both
//    members' bytes from where they lie in the archive into files of their
//    own (and, for reference, of member 1 from a page-aligned file of its own);
//  - the exit (the quick check of the working database, the pack into Bak/,
//    the archive put in place) against the larger of the quick check alone
//    (PRAGMA quick_check of the working database) and the pack's floor plus
//    an independent flushed kernel copy of the archive (the backup);
//  - the start on a 300,000-draw archive (unpack, quick check, refresh of the
//    database copy, compaction, open) against a kernel copy of the database
//    plus one VACUUM INTO (the start's file floor);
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

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kSize = 100 * 1024 * 1024;

// Copies length bytes of in from inAt on to out at outAt, by the kernel.
void kernelCopy(int in, off_t inAt, int out, off_t outAt, off_t length)
{
    while (length > 0) {
        const ssize_t n = ::copy_file_range(in, &inAt, out, &outAt, size_t(length), 0);
        if (n <= 0)
            break;
        length -= n;
    }
}

int openToRead(const QString &path) { return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); }

// A new file at path, the old one gone first.
int newFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

off_t sizeOf(int fd) { return ::lseek(fd, 0, SEEK_END); }

// A whole file copied by the kernel into a new file; with sync, flushed.
void bareCopyFile(const QString &from, const QString &to, bool sync)
{
    const int in = openToRead(from), out = newFile(to);
    kernelCopy(in, 0, out, 0, sizeOf(in));
    if (sync)
        ::fdatasync(out);
    ::close(in);
    ::close(out);
}

// The pack's floor: the archive's bytes (the two lengths, member 1, member 2)
// written by the kernel into a new file, flushed.
void barePack(const QString &member1, const QString &member2, const QString &to)
{
    const int in1 = openToRead(member1), in2 = openToRead(member2), out = newFile(to);
    const off_t len1 = sizeOf(in1), len2 = sizeOf(in2);
    unsigned char header[8];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(len1 >> (8 * i));
        header[4 + i] = static_cast<unsigned char>(len2 >> (8 * i));
    }
    if (::pwrite(out, header, sizeof header, 0) == ssize_t(sizeof header)) {
        kernelCopy(in1, 0, out, 8, len1);
        kernelCopy(in2, 0, out, 8 + len1, len2);
        ::fdatasync(out);
    }
    ::close(in1);
    ::close(in2);
    ::close(out);
}

// The unpack's floor: both members copied by the kernel from where they lie
// in the archive into files of their own, not flushed.
void bareUnpack(const QString &archive, const QString &to1, const QString &to2)
{
    const int in = openToRead(archive);
    unsigned char header[8] = {};
    if (::pread(in, header, sizeof header, 0) == ssize_t(sizeof header)) {
        off_t len1 = 0, len2 = 0;
        for (int i = 0; i < 4; ++i) {
            len1 |= off_t(header[i]) << (8 * i);
            len2 |= off_t(header[4 + i]) << (8 * i);
        }
        const int out1 = newFile(to1), out2 = newFile(to2);
        kernelCopy(in, 8, out1, 0, len1);
        kernelCopy(in, 8 + len1, out2, 0, len2);
        ::close(out1);
        ::close(out2);
    }
    ::close(in);
}

// PRAGMA quick_check of a database file on a read-only connection of its own.
bool bareQuickCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt *check = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
         sqlite3_step(check) == SQLITE_ROW &&
         std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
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
    QString copy2 = dir.filePath(QStringLiteral("copy.ico"));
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
        state, "pack / (kernel copy of the same bytes + fdatasync)",
        [&] {
            if (!DataArchive::packTwoFiles(f.db, f.icon, f.archive))
                state.SkipWithError("pack failed");
        },
        [&] { barePack(f.db, f.icon, f.copy); });
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The members' bytes lie 8 bytes past a page start in the archive: the floor
// copies them from there, and for reference member 1 from a file of its own.
void BM_UnpackVsKernelCopy(benchmark::State &state)
{
    Files &f = files();
    DataArchive::packTwoFiles(f.db, f.icon, f.archive);
    timeAgainstBare(
        state, "unpack / kernel copy of the members from the archive",
        [&] {
            if (!DataArchive::unpackTwoFiles(f.archive, f.out2, f.out1))
                state.SkipWithError("unpack failed");
        },
        [&] { bareUnpack(f.archive, f.copy, f.copy2); });
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_UnpackVsAlignedKernelCopy(benchmark::State &state)
{
    Files &f = files();
    DataArchive::packTwoFiles(f.db, f.icon, f.archive);
    timeAgainstBare(
        state, "unpack / kernel copy of a file of its own (reference)",
        [&] { DataArchive::unpackTwoFiles(f.archive, f.out2, f.out1); },
        [&] { bareCopyFile(f.db, f.copy, false); });
}

void BM_PackVsBufferedCopy(benchmark::State &state)
{
    Files &f = files();
    timeAgainstBare(
        state, "pack / buffered copy (reference)",
        [&] { DataArchive::packTwoFiles(f.db, f.icon, f.archive); },
        [&] { bufferedCopy(f.db, f.copy); });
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

// The exit through its public call, whatever it does, against the larger of
// its two floors, each timed on its own: the quick check alone, and the pack's
// floor plus the backup's (an independent flushed copy of the archive).
void BM_ExitVsCheckOrPackFloor(benchmark::State &state)
{
    BigArchive &a = bigArchive();
    WorkingDatabase wd(a.paths);
    const QString floorArchive = a.dir.filePath(QStringLiteral("floor.dat"));
    const QString floorBackup = a.dir.filePath(QStringLiteral("floor-bak.dat"));
    double exitTotal = 0, floorTotal = 0, checkTotal = 0, packTotal = 0;
    bool exitFirst = false;
    for (auto _ : state) {
        auto timeExit = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            if (wd.saveAtExit() != WorkingDatabase::ExitFiles::Saved)
                state.SkipWithError("exit failed");
            const double t = secondsSince(t0);
            exitTotal += t;
            state.SetIterationTime(t);
            // The program frees the replaced archives after its window has
            // closed; the floor below writes new files, so neither side times
            // the freeing of the old blocks.
            wd.removeReplacedArchives();
        };
        if (exitFirst)
            timeExit();
        ::unlink(QFile::encodeName(floorArchive).constData());
        ::unlink(QFile::encodeName(floorBackup).constData());
        auto t0 = std::chrono::steady_clock::now();
        if (!bareQuickCheck(a.paths.workingDatabase()))
            state.SkipWithError("the working database fails the check");
        const double check = secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        barePack(a.paths.workingDatabase(), a.paths.archiveSecondMember(), floorArchive);
        bareCopyFile(floorArchive, floorBackup, true);
        const double pack = secondsSince(t0);
        if (!exitFirst)
            timeExit();
        exitFirst = !exitFirst;
        checkTotal += check;
        packTotal += pack;
        floorTotal += std::max(check, pack);
    }
    reportRatio(state, "exit / max(quick check, pack floor + backup copy)", exitTotal, floorTotal);
    benchRatios()["exit / quick check alone"] = {exitTotal / double(state.iterations()),
                                                 checkTotal / double(state.iterations())};
    benchRatios()["exit / (pack floor + backup copy)"] = {exitTotal / double(state.iterations()),
                                                          packTotal / double(state.iterations())};
    state.counters["check_ms"] = 1000 * checkTotal / double(state.iterations());
    state.counters["pack_ms"] = 1000 * packTotal / double(state.iterations());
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
            bareCopyFile(a.paths.workingDatabase(), floorDb, false);
            ::unlink(QFile::encodeName(floorOut).constData());
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(floorDb).constData(), &db);
            sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
            const QByteArray vacuum = "VACUUM INTO '" + QFile::encodeName(floorOut) + "'";
            sqlite3_exec(db, vacuum.constData(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
}

}  // namespace

BENCHMARK(BM_PackVsKernelCopyAndSync)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_UnpackVsKernelCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_UnpackVsAlignedKernelCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_PackVsBufferedCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_ExitVsCheckOrPackFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_StartVsKernelCopyAndVacuum)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char **argv) { return runBenchmarks(argc, argv, printBenchRatios); }
