#pragma once
// A piece of work timed against the bare work it stands on (its floor: the
// least work that leaves the same outcome, reading what the work must read
// from where it lies), alternately in the same run: the counters work_ms,
// bare_ms and ratio, and a table of the totals that main() prints at the end.
// Bare statements and a digest of rows to check that the floor leaves what
// the work leaves.

#include "SyntheticHistoryDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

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

// Seconds per iteration of the work and of the bare work, by benchmark.
struct BenchTimes {
    double work = 0, bare = 0;
    double ratio() const { return work / bare; }
};
inline std::map<std::string, BenchTimes> &benchRatios()
{
    static std::map<std::string, BenchTimes> ratios;
    return ratios;
}

inline void printBenchRatios()
{
    for (const auto &[name, t] : benchRatios())
        std::printf("%s: %.2f\n", name.c_str(), t.ratio());
}

// The counters work_ms, bare_ms and ratio of a benchmark that timed its work
// and the bare work for workTotal and bareTotal seconds, kept under name for
// the table at the end.
inline void reportRatio(benchmark::State &state, const std::string &name, double workTotal, double bareTotal)
{
    const double n = double(state.iterations());
    state.counters["work_ms"] = 1000 * workTotal / n;
    state.counters["bare_ms"] = 1000 * bareTotal / n;
    state.counters["ratio"] = workTotal / bareTotal;
    benchRatios()[name] = {workTotal / n, bareTotal / n};
}

// Runs what f returns past the optimiser, if anything.
template <typename F>
void runKept(F &f)
{
    if constexpr (std::is_void_v<decltype(f())>)
        f();
    else
        benchmark::DoNotOptimize(f());
}

// Runs work and bare at every iteration, each after reset (untimed) puts the
// start back in place; which of the two goes first alternates, so neither
// always finds the other's traces. The iteration's time is the work's.
template <typename Work, typename Bare, typename Reset>
void timeAgainstBare(benchmark::State &state, const std::string &name, Work work, Bare bare, Reset reset)
{
    double workTotal = 0, bareTotal = 0;
    bool bareFirst = true;
    auto timeBare = [&] {
        reset();
        const auto t0 = std::chrono::steady_clock::now();
        runKept(bare);
        bareTotal += secondsSince(t0);
    };
    for (auto _ : state) {
        if (bareFirst)
            timeBare();
        reset();
        const auto t0 = std::chrono::steady_clock::now();
        runKept(work);
        const double w = secondsSince(t0);
        workTotal += w;
        if (!bareFirst)
            timeBare();
        bareFirst = !bareFirst;
        state.SetIterationTime(w);
    }
    reportRatio(state, name, workTotal, bareTotal);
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
// the benchmark ends with an error. False then.
template <typename Work, typename Bare, typename Reset>
bool leaveTheSame(benchmark::State &state, std::initializer_list<const char *> digests, Work work, Bare bare,
                  Reset reset)
{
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

// Deletes every row of the issue from 日志表 but those of the given IDs, in
// one statement: when most rows go, that costs less than one DELETE a row.
inline void bareDeleteRowsBut(qint64 issue, const std::vector<qint64> &kept)
{
    bareExec("CREATE TEMP TABLE IF NOT EXISTS kept (ID INTEGER PRIMARY KEY)");
    bareExec("DELETE FROM temp.kept");
    {
        BareStatement keep("INSERT INTO temp.kept VALUES (?)");
        for (qint64 id : kept)
            keep.bind(1, id).run();
    }
    BareStatement("DELETE FROM 日志表 WHERE 期号=? AND ID NOT IN (SELECT ID FROM temp.kept)").bind(1, issue).run();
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
