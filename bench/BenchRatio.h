#pragma once
// A piece of work timed against the bare work it stands on (its floor: the
// least work that leaves the same outcome, reading what the work must read
// from where it lies), alternately in the same run: the counters work_ms,
// bare_ms, ratio (the median), ratio_min and ratio_max, and a table that
// main() prints at the end, every ratio as min / median / max over the
// repetitions (work / floor of each).
// Bare statements and a digest of rows to check that the floor leaves what
// the work leaves.

#include "SyntheticHistoryDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <ctime>

// The CPU time the calling thread has used, in seconds: a stretch's work on
// the main thread, whatever else the machine runs.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}


inline double secondsSince(const std::chrono::steady_clock::time_point &from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Steps through every row of sql on the SQLite handle under MainConnection,
// with the values bound in order, and sums its columns.
inline long long bareSum(const char *sql, std::initializer_list<qint64> values)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(sqliteHandle(), sql, -1, &st, nullptr);
    int i = 0;
    for (qint64 v : values)
        sqlite3_bind_int64(st, ++i, v);
    long long sum = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            sum += sqlite3_column_int64(st, c);
    sqlite3_finalize(st);
    return sum;
}

// The least, the middle and the largest of a benchmark's per-repetition
// ratios (work / floor of one repetition each): the middle of an even count
// is the mean of the two middle ones.
struct RatioSpread {
    double min = 0, median = 0, max = 0;
};
inline RatioSpread spreadOf(std::vector<double> ratios)
{
    RatioSpread s;
    if (ratios.empty())
        return s;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    s.min = ratios.front();
    s.max = ratios.back();
    s.median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    return s;
}

// Seconds per iteration of the work and of the bare work (the means), by
// benchmark, and the ratio of every repetition.
struct BenchTimes {
    BenchTimes() = default;
    BenchTimes(double workSeconds, double bareSeconds, std::vector<double> repetitionRatios = {})
        : work(workSeconds), bare(bareSeconds), ratios(std::move(repetitionRatios))
    {
    }
    double work = 0, bare = 0;
    std::vector<double> ratios;
    // The ratio of the means, for a benchmark that kept no repetitions.
    double ratio() const { return work / bare; }
    RatioSpread spread() const { return ratios.empty() ? RatioSpread{ratio(), ratio(), ratio()} : spreadOf(ratios); }
};
inline std::map<std::string, BenchTimes> &benchRatios()
{
    static std::map<std::string, BenchTimes> ratios;
    return ratios;
}

// Every kept ratio as min / median / max over its repetitions.
inline void printBenchRatios()
{
    for (const auto &[name, t] : benchRatios()) {
        const RatioSpread s = t.spread();
        std::printf("%s: %.2f / %.2f / %.2f (min / median / max of %zu)\n", name.c_str(), s.min, s.median, s.max,
                    std::max<std::size_t>(t.ratios.size(), 1));
    }
}

// The ratios work[i] / bare[i] of the repetitions, each timed on its own.
inline std::vector<double> ratiosOf(const std::vector<double> &work, const std::vector<double> &bare)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(work.size(), bare.size()); ++i)
        ratios.push_back(work[i] / bare[i]);
    return ratios;
}

// The means of the work's and the bare work's repetitions, with the ratio of
// each repetition.
inline BenchTimes timesOf(const std::vector<double> &work, const std::vector<double> &bare)
{
    double workTotal = 0, bareTotal = 0;
    for (double w : work)
        workTotal += w;
    for (double b : bare)
        bareTotal += b;
    const double n = double(std::max<std::size_t>(work.size(), 1));
    return {workTotal / n, bareTotal / n, ratiosOf(work, bare)};
}

// The counters work_ms, bare_ms (the means), ratio (the median over the
// repetitions), ratio_min and ratio_max of a benchmark that timed its work
// and the bare work in each repetition, kept under name for the table at
// the end.
inline void reportRatio(benchmark::State &state, const std::string &name, const std::vector<double> &work,
                        const std::vector<double> &bare)
{
    BenchTimes t = timesOf(work, bare);
    const RatioSpread s = t.spread();
    state.counters["work_ms"] = 1000 * t.work;
    state.counters["bare_ms"] = 1000 * t.bare;
    state.counters["ratio"] = s.median;
    state.counters["ratio_min"] = s.min;
    state.counters["ratio_max"] = s.max;
    benchRatios()[name] = std::move(t);
}

// The same from totals only (no repetitions kept): the one ratio of the totals.
inline void reportRatio(benchmark::State &state, const std::string &name, double workTotal, double bareTotal,
                        std::vector<double> ratios = {})
{
    const double n = double(state.iterations());
    state.counters["work_ms"] = 1000 * workTotal / n;
    state.counters["bare_ms"] = 1000 * bareTotal / n;
    state.counters["ratio"] = workTotal / bareTotal;
    benchRatios()[name] = {workTotal / n, bareTotal / n, std::move(ratios)};
}

// The least, the median and the largest of values, as "min / median / max".
struct Spread {
    double min = 0, median = 0, max = 0;
    explicit Spread(std::vector<double> values)
    {
        const RatioSpread s = spreadOf(std::move(values));
        min = s.min;
        median = s.median;
        max = s.max;
    }
    std::string text(const char *format = "%.2f") const
    {
        char buf[128];
        const std::string f = std::string(format) + " / " + format + " / " + format;
        std::snprintf(buf, sizeof buf, f.c_str(), min, median, max);
        return buf;
    }
};

// Runs what f returns past the optimiser, if anything.
template <typename F>
void runKept(F &f)
{
    if constexpr (std::is_void_v<decltype(f())>)
        f();
    else
        benchmark::DoNotOptimize(f());
}

// What a floor made of parts that may run beside each other returns: the
// seconds it counts (the longest of the parts, each timed on its own), which
// stand for its time in place of the time it took one after the other.
struct FloorSeconds {
    double seconds = 0;
};

// Runs work and bare at every iteration, each after reset (untimed) puts the
// start back in place; which of the two goes first alternates, so neither
// always finds the other's traces. The iteration's time is the work's. A bare
// that returns FloorSeconds counts those.
template <typename Work, typename Bare, typename Reset>
void timeAgainstBare(benchmark::State &state, const std::string &name, Work work, Bare bare, Reset reset)
{
    std::vector<double> workTimes, bareTimes;
    bool bareFirst = true;
    auto timeBare = [&] {
        reset();
        if constexpr (std::is_same_v<decltype(bare()), FloorSeconds>) {
            bareTimes.push_back(bare().seconds);
        } else {
            const auto t0 = std::chrono::steady_clock::now();
            runKept(bare);
            bareTimes.push_back(secondsSince(t0));
        }
    };
    for (auto _ : state) {
        if (bareFirst)
            timeBare();
        reset();
        const auto t0 = std::chrono::steady_clock::now();
        runKept(work);
        const double w = secondsSince(t0);
        workTimes.push_back(w);
        if (!bareFirst)
            timeBare();
        bareFirst = !bareFirst;
        state.SetIterationTime(w);
    }
    reportRatio(state, name, workTimes, bareTimes);
}

template <typename Work, typename Bare>
void timeAgainstBare(benchmark::State &state, const std::string &name, Work work, Bare bare)
{
    timeAgainstBare(state, name, work, bare, [] {});
}

// ---------------------------------------------------------------------------
// The bare work

// A statement straight on the SQLite handle under MainConnection.
class BareStatement {
public:
    explicit BareStatement(const char *sql) { sqlite3_prepare_v2(sqliteHandle(), sql, -1, &m_st, nullptr); }
    explicit BareStatement(const std::string &sql) : BareStatement(sql.c_str()) {}
    ~BareStatement() { sqlite3_finalize(m_st); }
    BareStatement(const BareStatement &) = delete;
    BareStatement &operator=(const BareStatement &) = delete;

    BareStatement &bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_st, i, v);
        return *this;
    }
    // The text must stay until the statement has run.
    BareStatement &bindText(int i, const char *utf8, int length)
    {
        sqlite3_bind_text(m_st, i, utf8, length, SQLITE_STATIC);
        return *this;
    }
    BareStatement &bindNull(int i)
    {
        sqlite3_bind_null(m_st, i);
        return *this;
    }
    // Steps once: true while a row is there.
    bool next() { return sqlite3_step(m_st) == SQLITE_ROW; }
    // Runs a statement that returns no rows and makes it ready again.
    void run()
    {
        sqlite3_step(m_st);
        sqlite3_reset(m_st);
    }
    void reset() { sqlite3_reset(m_st); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_st, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_st, column) == SQLITE_NULL; }
    bool isInteger(int column) const { return sqlite3_column_type(m_st, column) == SQLITE_INTEGER; }
    std::string text(int column) const
    {
        return std::string(reinterpret_cast<const char *>(sqlite3_column_text(m_st, column)),
                           std::size_t(sqlite3_column_bytes(m_st, column)));
    }
    int textLength(int column) const { return sqlite3_column_bytes(m_st, column); }

private:
    sqlite3_stmt *m_st = nullptr;
};

// The one value of a query.
inline qint64 bareScalar(const char *sql, std::initializer_list<qint64> values = {})
{
    BareStatement st(sql);
    int i = 0;
    for (qint64 v : values)
        st.bind(++i, v);
    return st.next() ? st.integer(0) : 0;
}

// A digest of every row of sql, values and their types, in the order given.
inline std::uint64_t bareDigest(const char *sql)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void *data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<const unsigned char *>(data)[i]) * 1099511628211ull;
    };
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(sqliteHandle(), sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const int type = sqlite3_column_type(st, c);
            mix(&type, sizeof type);
            const void *bytes = sqlite3_column_blob(st, c);
            mix(bytes, std::size_t(sqlite3_column_bytes(st, c)));
        }
        mix("|", 1);
    }
    sqlite3_finalize(st);
    return h;
}

// Runs the bare work and the work once each from the same start and checks
// that they leave the same rows in every query of digests; when they do not,
// or a query does not run, the benchmark ends with an error. False then.
template <typename Work, typename Bare, typename Reset>
bool leaveTheSame(benchmark::State &state, std::initializer_list<const char *> digests, Work work, Bare bare,
                  Reset reset)
{
    for (const char *sql : digests) {
        sqlite3_stmt *st = nullptr;
        const bool prepared = sqlite3_prepare_v2(sqliteHandle(), sql, -1, &st, nullptr) == SQLITE_OK && st;
        sqlite3_finalize(st);
        if (!prepared) {
            state.SkipWithError("a query of what the work leaves does not run");
            return false;
        }
    }
    auto digestAll = [&digests] {
        std::vector<std::uint64_t> out;
        for (const char *sql : digests)
            out.push_back(bareDigest(sql));
        return out;
    };
    reset();
    runKept(bare);
    const std::vector<std::uint64_t> bareLeft = digestAll();
    reset();
    runKept(work);
    if (digestAll() == bareLeft)
        return true;
    state.SkipWithError("the bare work does not leave what the work leaves");
    return false;
}

// 日志表 holding exactly these rows of the issue, with IDs and 序号 1, 2, 3
// ... and no marks, in one transaction: as an import or an expansion leaves them.
inline void storeBetRows(qint64 issue, const std::vector<std::array<int, 5>> &rows)
{
    bareExec("BEGIN");
    bareExec("DELETE FROM 日志表");
    BareStatement insert("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) VALUES (?,?,?,?,?,?,?,?)");
    qint64 id = 0;
    for (const auto &r : rows) {
        ++id;
        insert.bind(1, id).bind(2, id).bind(3, issue);
        for (int k = 0; k < 5; ++k)
            insert.bind(4 + k, r[std::size_t(k)]);
        insert.run();
    }
    bareExec("COMMIT");
}

// The values of every row of a query, kept to be written again by a floor
// whose values come from arithmetic it need not repeat: whole numbers as they
// are, texts as an index into the distinct texts, so that even a few hundred
// thousand wide rows take little memory.
class StoredRows {
public:
    explicit StoredRows(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(sqliteHandle(), sql, -1, &st, nullptr);
        m_columns = sqlite3_column_count(st);
        std::map<std::string, qint32> index;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < m_columns; ++c) {
                const int type = sqlite3_column_type(st, c);
                if (type == SQLITE_NULL) {
                    m_cells.push_back({0, Null});
                } else if (type == SQLITE_INTEGER) {
                    m_cells.push_back({qint32(sqlite3_column_int64(st, c)), Integer});
                } else {
                    const std::string text(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                           std::size_t(sqlite3_column_bytes(st, c)));
                    const auto [at, added] = index.emplace(text, qint32(m_texts.size()));
                    if (added)
                        m_texts.push_back(text);
                    m_cells.push_back({at->second, Text});
                }
            }
        }
        sqlite3_finalize(st);
    }
    std::size_t size() const { return m_columns ? m_cells.size() / std::size_t(m_columns) : 0; }
    // Binds the columns of one row to the parameters from firstParameter on.
    void bind(BareStatement &st, std::size_t row, int firstParameter) const
    {
        for (int c = 0; c < m_columns; ++c) {
            const Cell &cell = m_cells[row * std::size_t(m_columns) + std::size_t(c)];
            if (cell.type == Null)
                st.bindNull(firstParameter + c);
            else if (cell.type == Integer)
                st.bind(firstParameter + c, cell.value);
            else
                st.bindText(firstParameter + c, m_texts[std::size_t(cell.value)].data(),
                            int(m_texts[std::size_t(cell.value)].size()));
        }
    }

private:
    enum Type : char { Null, Integer, Text };
    struct Cell {
        qint32 value;
        Type type;
    };
    int m_columns = 0;
    std::vector<Cell> m_cells;
    std::vector<std::string> m_texts;
};

// ---------------------------------------------------------------------------
// Files

inline int bareOpenToRead(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

// A new file at path, the old one gone first.
inline int bareNewFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

inline off_t bareSizeOf(int fd) { return ::lseek(fd, 0, SEEK_END); }

// Copies length bytes of in from inAt on to out at outAt, by the kernel.
inline void kernelCopy(int in, off_t inAt, int out, off_t outAt, off_t length)
{
    while (length > 0) {
        const ssize_t n = ::copy_file_range(in, &inAt, out, &outAt, size_t(length), 0);
        if (n <= 0)
            break;
        length -= n;
    }
}

// A whole file copied by the kernel into a new file; with sync, flushed.
inline void bareCopyFile(const QString &from, const QString &to, bool sync)
{
    const int in = bareOpenToRead(from), out = bareNewFile(to);
    kernelCopy(in, 0, out, 0, bareSizeOf(in));
    if (sync)
        ::fdatasync(out);
    ::close(in);
    ::close(out);
}

// Copies length bytes of in from inAt on to out at outAt through one buffer
// of 1 MiB in this process. Where the two offsets do not lie alike within a
// page (the archive's members lie 8 bytes past a page start), the kernel
// copies page by page through a pipe of its own, and this is the faster way.
inline void bufferedCopy(int in, off_t inAt, int out, off_t outAt, off_t length)
{
    static std::vector<char> buffer(std::size_t(1) << 20);
    while (length > 0) {
        const ssize_t r = ::pread(in, buffer.data(), std::size_t(std::min<off_t>(length, off_t(buffer.size()))), inAt);
        if (r <= 0)
            break;
        ssize_t written = 0;
        while (written < r) {
            const ssize_t w = ::pwrite(out, buffer.data() + written, std::size_t(r - written), outAt + written);
            if (w <= 0)
                return;
            written += w;
        }
        inAt += r;
        outAt += r;
        length -= r;
    }
}

// The two ways of copying bytes between files that a floor chooses from.
enum class CopyWay { Kernel, Buffered };
inline void copyBytesBy(CopyWay way, int in, off_t inAt, int out, off_t outAt, off_t length)
{
    if (way == CopyWay::Kernel)
        kernelCopy(in, inAt, out, outAt, length);
    else
        bufferedCopy(in, inAt, out, outAt, length);
}

// The unpack's floor: both members of an archive (the two lengths, member 1,
// member 2) copied from where they lie in it into files of their own, not
// flushed; by the kernel, or through a buffer.
inline void bareUnpack(const QString &archive, const QString &to1, const QString &to2, CopyWay way = CopyWay::Kernel)
{
    const int in = bareOpenToRead(archive);
    unsigned char header[8] = {};
    if (::pread(in, header, sizeof header, 0) == ssize_t(sizeof header)) {
        off_t len1 = 0, len2 = 0;
        for (int i = 0; i < 4; ++i) {
            len1 |= off_t(header[i]) << (8 * i);
            len2 |= off_t(header[4 + i]) << (8 * i);
        }
        const int out1 = bareNewFile(to1), out2 = bareNewFile(to2);
        copyBytesBy(way, in, 8, out1, 0, len1);
        copyBytesBy(way, in, 8 + len1, out2, 0, len2);
        ::close(out1);
        ::close(out2);
    }
    ::close(in);
}

// A floor that copies its bytes one way or the other, run both ways one after
// the other (which goes first alternates from call to call): the seconds of
// the faster. Which way is faster changes with the load of the moment, so it
// is chosen in each repetition, not once before the timing. Both ways write
// the same new files (the second replaces the first's, whose pages are
// dropped with it), so the disk is left one copy's pages, as by the work.
template <typename Floor>
double fasterWaySeconds(Floor floor)
{
    static bool kernelFirst = true;
    const CopyWay order[2] = {kernelFirst ? CopyWay::Kernel : CopyWay::Buffered,
                              kernelFirst ? CopyWay::Buffered : CopyWay::Kernel};
    kernelFirst = !kernelFirst;
    double fastest = 0;
    for (int i = 0; i < 2; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        floor(order[i]);
        const double t = secondsSince(t0);
        fastest = i == 0 ? t : std::min(fastest, t);
    }
    return fastest;
}

// PRAGMA quick_check of a database file on a read-only connection of its own.
inline bool bareQuickCheck(const QString &path)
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

// One VACUUM INTO of a database file into a new file, not flushed.
inline void bareVacuumInto(const QString &from, const QString &to)
{
    ::unlink(QFile::encodeName(to).constData());
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(from).constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    const QByteArray vacuum = "VACUUM INTO '" + QFile::encodeName(to) + "'";
    sqlite3_exec(db, vacuum.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The start's file floor, each part timed on its own: what the start must do
// with files (both members of the archive unpacked, the faster of the two
// ways of this call, the database copied to the disk for the next start, and one VACUUM
// INTO of it), and the quick check of the database, which the start runs
// beside them; the floor is the longer of the two. The files are written
// into scratchDir.
struct StartFloor {
    double files = 0, check = 0;
    bool sound = false;
    double seconds() const { return std::max(files, check); }
};
inline StartFloor bareStartFloor(const QString &archive, const QString &scratchDir)
{
    const QString db = scratchDir + QStringLiteral("/floor.db"), second = scratchDir + QStringLiteral("/floor.ico");
    StartFloor floor;
    floor.files = fasterWaySeconds([&](CopyWay way) { bareUnpack(archive, db, second, way); });
    auto t0 = std::chrono::steady_clock::now();
    bareCopyFile(db, scratchDir + QStringLiteral("/floor-copy.db"), true);  // the copy reaches the disk
    bareVacuumInto(db, scratchDir + QStringLiteral("/floor-vacuum.db"));
    floor.files += secondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    floor.sound = bareQuickCheck(db);
    floor.check = secondsSince(t0);
    return floor;
}

// ---------------------------------------------------------------------------
// Text files

// The bytes of a file, read in one go.
inline std::string bareReadFile(const QString &path)
{
    std::string bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return bytes;
    }
    bytes.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

// The whole numbers (runs of ASCII digits, at most eight) of every line of a
// text of digits and separators, handed line by line to take(numbers, count);
// a line without any is passed over.
template <typename Take>
void forEachNumberLine(const std::string &bytes, Take take)
{
    std::array<qint64, 8> numbers{};
    int count = 0;
    bool inNumber = false;
    for (const char c : bytes) {
        if (c >= '0' && c <= '9') {
            if (!inNumber && count < int(numbers.size())) {
                numbers[std::size_t(count)] = 0;
                inNumber = true;
            }
            if (inNumber)
                numbers[std::size_t(count)] = numbers[std::size_t(count)] * 10 + (c - '0');
            continue;
        }
        if (inNumber) {
            ++count;
            inNumber = false;
        }
        if (c == '\n') {
            if (count > 0)
                take(numbers, count);
            count = 0;
        }
    }
    if (inNumber)
        ++count;
    if (count > 0)
        take(numbers, count);
}
