// The data archive and the file work of the start and the exit, each timed
// against its floor, alternately in the same run. Where the members of the
// archive lie 8 bytes past a page start, the kernel's copy (copy_file_range)
// goes page by page and a copy through a buffer may be faster, and which one
// is changes with the load of the moment; so every floor that copies them
// runs both ways in each repetition and counts the faster (fasterWaySeconds):
//  - pack (flushed to the disk) against the same archive bytes (the 8-byte
//    header, then both members) written into a new file by the kernel, or
//    with its space taken first and through a buffer, plus one fdatasync;
//  - unpack (working files: not flushed) against a copy of both members'
//    bytes from where they lie in the archive into files of their own, by
//    the kernel or through a buffer (and, for reference, against a kernel
//    copy of member 1 from a page-aligned file of its own);
//  - the exit (the quick check of the working database, the pack into Bak/,
//    the archive of the program folder put in place) against the larger of
//    the quick check alone (PRAGMA quick_check of the working database) and
//    the pack's floor (the backup in Bak/) plus an independent flushed kernel
//    copy of it (the program folder's archive);
//  - the start on a 300,000-draw archive (unpack, quick check, refresh of the
//    database copy, compaction, open) against the start's file floor: the
//    larger of the quick check and the unpack's floor plus a kernel copy of
//    the database plus one VACUUM INTO (bareStartFloor);
//  - for reference, pack against a copy through a buffer in this process.
// Before the timing, the floors of the pack, the unpack and the exit are
// checked to leave the bytes the work leaves, and in the reference runs the
// work and the copy each leave their own (the archive, the members, the
// copied file); a work that fails in the timing ends the benchmark with an
// error, as a check that fails does. Each prints its ratio as
// min / median / max over its repetitions (counters "ratio" (the median),
// "ratio_min", "ratio_max", and a table at the end).
#include "BenchDataFolder.h"
#include "BenchMain.h"
#include "BenchRatio.h"

#include "store/DataArchive.h"
#include "store/WorkingDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kSize = 100 * 1024 * 1024;

// A pack's floor: the archive's bytes (the two lengths, member 1, member 2)
// written into a new file and flushed; by the kernel (copy_file_range), or
// with the file's space taken first (fallocate) and the members copied
// through a buffer, the faster where the members lie 8 bytes past a page
// start (fasterWaySeconds runs both).
void barePack(const QString &member1, const QString &member2, const QString &to, CopyWay way)
{
    const int in1 = bareOpenToRead(member1), in2 = bareOpenToRead(member2), out = bareNewFile(to);
    const off_t len1 = bareSizeOf(in1), len2 = bareSizeOf(in2);
    unsigned char header[8];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(len1 >> (8 * i));
        header[4 + i] = static_cast<unsigned char>(len2 >> (8 * i));
    }
    if (way == CopyWay::Buffered)
        ::fallocate(out, 0, 0, 8 + len1 + len2);
    if (::pwrite(out, header, sizeof header, 0) == ssize_t(sizeof header)) {
        copyBytesBy(way, in1, 0, out, 8, len1);
        copyBytesBy(way, in2, 0, out, 8 + len1, len2);
        ::fdatasync(out);
    }
    ::close(in1);
    ::close(in2);
    ::close(out);
}

void bufferedFileCopy(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty())
        out.write(buf);
}

// Whether every pair of files holds the same bytes; when one does not, the
// benchmark ends with an error.
bool sameBytes(benchmark::State &state, std::initializer_list<std::pair<QString, QString>> pairs)
{
    for (const auto &[a, b] : pairs) {
        QFile fa(a), fb(b);
        if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) {
            state.SkipWithError("the floor does not leave the bytes the work leaves");
            return false;
        }
        while (!fa.atEnd()) {
            if (fa.read(1 << 20) != fb.read(1 << 20)) {
                state.SkipWithError("the floor does not leave the bytes the work leaves");
                return false;
            }
        }
    }
    return true;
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

void BM_PackVsLeastFloor(benchmark::State &state)
{
    Files &f = files();
    auto work = [&] {
        if (!DataArchive::packTwoFiles(f.db, f.icon, f.archive))
            state.SkipWithError("pack failed");
    };
    // Both ways of the floor leave the archive's bytes.
    work();
    barePack(f.db, f.icon, f.copy2, CopyWay::Buffered);
    barePack(f.db, f.icon, f.copy, CopyWay::Kernel);
    if (!sameBytes(state, {{f.archive, f.copy}, {f.archive, f.copy2}}))
        return;
    timeAgainstBare(state, "pack / the faster of (kernel copy, fallocate + buffered copy) + fdatasync", work, [&] {
        return FloorSeconds{fasterWaySeconds([&](CopyWay w) { barePack(f.db, f.icon, f.copy, w); })};
    });
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The members' bytes lie 8 bytes past a page start in the archive: the floor
// copies them from there, and for reference member 1 from a file of its own.
void BM_UnpackVsLeastFloor(benchmark::State &state)
{
    Files &f = files();
    DataArchive::packTwoFiles(f.db, f.icon, f.archive);
    auto work = [&] {
        if (DataArchive::unpackArchive(f.archive, f.out2, f.out1) != DataArchive::Unpack::Done)
            state.SkipWithError("unpack failed");
    };
    // Both ways of the floor leave the members' bytes.
    work();
    for (CopyWay way : {CopyWay::Kernel, CopyWay::Buffered}) {
        bareUnpack(f.archive, f.copy, f.copy2, way);
        if (!sameBytes(state, {{f.out1, f.copy}, {f.out2, f.copy2}, {f.db, f.copy}}))
            return;
    }
    timeAgainstBare(state, "unpack / the faster of (kernel copy, buffered copy) of the members from the archive",
                    work, [&] {
                        return FloorSeconds{
                            fasterWaySeconds([&](CopyWay w) { bareUnpack(f.archive, f.copy, f.copy2, w); })};
                    });
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_UnpackVsAlignedKernelCopy(benchmark::State &state)
{
    Files &f = files();
    if (!DataArchive::packTwoFiles(f.db, f.icon, f.archive)) {
        state.SkipWithError("pack failed");
        return;
    }
    auto work = [&] {
        if (DataArchive::unpackArchive(f.archive, f.out2, f.out1) != DataArchive::Unpack::Done)
            state.SkipWithError("unpack failed");
    };
    auto copy = [&] { bareCopyFile(f.db, f.copy, false); };
    // The unpack leaves both members, the copy the file.
    work();
    copy();
    if (!sameBytes(state, {{f.out1, f.db}, {f.out2, f.icon}, {f.copy, f.db}}))
        return;
    timeAgainstBare(state, "unpack / kernel copy of a file of its own (reference)", work, copy);
}

void BM_PackVsBufferedCopy(benchmark::State &state)
{
    Files &f = files();
    auto work = [&] {
        if (!DataArchive::packTwoFiles(f.db, f.icon, f.archive))
            state.SkipWithError("pack failed");
    };
    auto copy = [&] { bufferedFileCopy(f.db, f.copy); };
    // The pack leaves the archive (the floor's bytes of it), the copy the file.
    work();
    barePack(f.db, f.icon, f.copy2, CopyWay::Kernel);
    copy();
    if (!sameBytes(state, {{f.archive, f.copy2}, {f.copy, f.db}}))
        return;
    timeAgainstBare(state, "pack / buffered copy (reference)", work, copy);
}

// The working files of a 300,000-draw history with its indicators, packed
// into the archive of a data folder, as a user's last exit leaves them.
struct BigArchive {
    QTemporaryDir dir;
    AppPaths paths = makeBenchDataFolder(dir, 300000);
};

BigArchive &bigArchive()
{
    static BigArchive a;
    return a;
}

// The exit through its public call, whatever it does, against the larger of
// its two floors, each timed on its own: the quick check alone, and the pack's
// floor (the backup in Bak/) plus the program folder's archive (an
// independent flushed copy of the backup).
void BM_ExitVsCheckOrPackFloor(benchmark::State &state)
{
    BigArchive &a = bigArchive();
    WorkingDatabase wd(a.paths);
    const QString floorBackup = a.dir.filePath(QStringLiteral("floor-bak.dat"));
    const QString floorArchive = a.dir.filePath(QStringLiteral("floor.dat"));
    // The floor leaves the bytes of the exit: the backup and the archive.
    if (wd.saveAtExit() != WorkingDatabase::ExitFiles::Saved) {
        state.SkipWithError("exit failed");
        return;
    }
    wd.removeReplacedArchives();
    // Both ways of the floor leave them.
    for (CopyWay way : {CopyWay::Kernel, CopyWay::Buffered}) {
        barePack(a.paths.workingDatabase(), a.paths.archiveSecondMember(), floorBackup, way);
        bareCopyFile(floorBackup, floorArchive, true);
        if (!sameBytes(state, {{a.paths.exitArchiveFile(), floorBackup}, {a.paths.dataArchiveFile(), floorArchive}}))
            return;
    }
    std::vector<double> exits, floors, checks, packs;
    bool exitFirst = false;
    for (auto _ : state) {
        auto timeExit = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            if (wd.saveAtExit() != WorkingDatabase::ExitFiles::Saved)
                state.SkipWithError("exit failed");
            const double t = secondsSince(t0);
            exits.push_back(t);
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
        double pack = fasterWaySeconds(
            [&](CopyWay w) { barePack(a.paths.workingDatabase(), a.paths.archiveSecondMember(), floorBackup, w); });
        t0 = std::chrono::steady_clock::now();
        bareCopyFile(floorBackup, floorArchive, true);
        pack += secondsSince(t0);
        if (!exitFirst)
            timeExit();
        exitFirst = !exitFirst;
        checks.push_back(check);
        packs.push_back(pack);
        floors.push_back(std::max(check, pack));
    }
    reportRatio(state, "exit / max(quick check, least pack floor + archive copy)", exits, floors);
    const double n = double(std::max<std::size_t>(exits.size(), 1));
    double exitTotal = 0, checkTotal = 0, packTotal = 0;
    for (std::size_t i = 0; i < exits.size(); ++i) {
        exitTotal += exits[i];
        checkTotal += checks[i];
        packTotal += packs[i];
    }
    benchRatios()["exit / quick check alone"] = {exitTotal / n, checkTotal / n, ratiosOf(exits, checks)};
    benchRatios()["exit / (least pack floor + archive copy)"] = {exitTotal / n, packTotal / n, ratiosOf(exits, packs)};
    state.counters["check_ms"] = 1000 * checkTotal / n;
    state.counters["pack_ms"] = 1000 * packTotal / n;
}

void BM_StartVsFileFloor(benchmark::State &state)
{
    BigArchive &a = bigArchive();
    WorkingDatabase wd(a.paths);
    bool floorSound = true;
    double filesTotal = 0, checkTotal = 0;
    int floors = 0;
    timeAgainstBare(
        state, "start files / max(quick check, unpack + copy + VACUUM INTO)",
        [&] {
            wd.restoreDataArchive();
            if (wd.prepareForStart() != WorkingDatabase::StartFiles::Ready)
                state.SkipWithError("start failed");
            wd.openDatabase();
            WorkingDatabase::closeDatabase();
        },
        [&] {
            const StartFloor floor = bareStartFloor(a.paths.dataArchiveFile(), a.dir.path());
            floorSound = floorSound && floor.sound;
            filesTotal += floor.files;
            checkTotal += floor.check;
            ++floors;
            return FloorSeconds{floor.seconds()};
        });
    state.counters["floor_files_ms"] = floors ? 1000 * filesTotal / floors : 0;
    state.counters["floor_check_ms"] = floors ? 1000 * checkTotal / floors : 0;
    if (!floorSound)
        state.SkipWithError("the floor's database fails the check");
}

}  // namespace

BENCHMARK(BM_PackVsLeastFloor)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_UnpackVsLeastFloor)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_UnpackVsAlignedKernelCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_PackVsBufferedCopy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_ExitVsCheckOrPackFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_StartVsFileFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char **argv) { return runBenchmarks(argc, argv, printBenchRatios); }
