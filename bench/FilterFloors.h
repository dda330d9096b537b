#pragma once
// The filter run's floor, in parts: the rows of an issue read as the run
// reads them, what a run leaves written back with the least statements, and
// the marks of a whole run kept from the work (its judging is arithmetic on
// numbers in memory).

#include "BenchRatio.h"

#include "conditions/IdMap.h"
#include "indicators/DrawIndicators.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// A row of the issue as the run reads it, with the marks it holds.
struct Row {
    qint64 id;
    DrawNumbers numbers;
    std::array<qint64, 5> marks;  // 序号, 过滤标记, 缩水标记, 精选标记, 临时数据
};

// The rows of the issue in 序号 and ID order: read as they lie and put in
// order in memory, which costs less than SQLite's sort.
inline std::vector<Row> bareRows(qint64 issue)
{
    BareStatement read(
        "SELECT ID,号码1,号码2,号码3,号码4,号码5,序号,过滤标记,缩水标记,精选标记,临时数据 FROM 日志表 WHERE 期号=?");
    read.bind(1, issue);
    std::vector<Row> rows;
    while (read.next()) {
        Row r{read.integer(0),
              {},
              {read.integer(6), read.integer(7), read.integer(8), read.integer(9), read.integer(10)}};
        for (int i = 0; i < 5; ++i)
            r.numbers[size_t(i)] = int(read.integer(i + 1));
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.marks[0] != b.marks[0] ? a.marks[0] < b.marks[0] : a.id < b.id;
    });
    return rows;
}

// What a run leaves: the kept rows with their new 序号 and marks (ID, 序号,
// 过滤标记, 缩水标记, 精选标记, 临时数据), the others go.
struct Left {
    std::vector<std::array<qint64, 6>> kept;
    std::vector<qint64> removed;
};

// Writes what a run leaves over the rows it read, in one transaction, with
// the least statements: a kept row only when its 序号 or marks change, and
// the rows that go one stretch of neighbours in ID order at a time (a wheel
// or a cut keeps a few of thousands).
inline void bareWriteBack(const Left &left, const std::vector<Row> &read, qint64 issue)
{
    std::vector<std::pair<qint64, const Row *>> byId;
    byId.reserve(read.size());
    for (const Row &r : read)
        byId.emplace_back(r.id, &r);
    std::sort(byId.begin(), byId.end());
    const size_t ids = byId.empty() ? 0 : size_t(byId.back().first) + 1;
    std::vector<char> goes(ids, 0);
    for (qint64 id : left.removed)
        goes[size_t(id)] = 1;
    std::vector<const Row *> was(ids, nullptr);
    for (const auto &[id, row] : byId)
        was[size_t(id)] = row;
    bareExec("BEGIN");
    {
        BareStatement update("UPDATE 日志表 SET 序号=?,过滤标记=?,缩水标记=?,精选标记=?,临时数据=? WHERE ID=?");
        for (const auto &k : left.kept) {
            const Row *r = size_t(k[0]) < ids ? was[size_t(k[0])] : nullptr;
            if (!r || r->marks != std::array<qint64, 5>{k[1], k[2], k[3], k[4], k[5]})
                update.bind(1, k[1]).bind(2, k[2]).bind(3, k[3]).bind(4, k[4]).bind(5, k[5]).bind(6, k[0]).run();
        }
        BareStatement remove("DELETE FROM 日志表 WHERE 期号=? AND ID>=? AND ID<=?");
        remove.bind(1, issue);
        for (size_t i = 0; i < byId.size();) {
            if (!goes[size_t(byId[i].first)]) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end + 1 < byId.size() && goes[size_t(byId[end + 1].first)])
                ++end;
            remove.bind(2, byId[i].first).bind(3, byId[end].first).run();
            i = end + 1;
        }
    }
    bareExec("COMMIT");
}

// The marks of a whole run by ID, kept from the work (its judging is
// arithmetic on numbers in memory): 序号, 过滤标记, 缩水标记, 精选标记, 临时数据, or
// none for a row that goes.
using Judged = std::vector<std::optional<std::array<qint64, 5>>>;

inline Judged judgedRows()
{
    Judged out(size_t(bareScalar("SELECT max(ID) FROM 日志表")) + 1);
    BareStatement read("SELECT ID,序号,过滤标记,缩水标记,精选标记,临时数据 FROM 日志表");
    while (read.next())
        out[size_t(read.integer(0))] = std::array<qint64, 5>{read.integer(1), read.integer(2), read.integer(3),
                                                             read.integer(4), read.integer(5)};
    return out;
}

// Pattern 0 as a run refreshes it from the draw before the issue (the
// numbers' parities; nothing without such a draw): only the values that
// change written, in one transaction.
inline void bareWritePatternZero(const std::optional<std::array<qint64, 5>> &parities)
{
    if (!parities)
        return;
    bool begun = false;
    BareStatement stored("SELECT VALUE FROM 过滤条件 WHERE ID=?");
    BareStatement write("UPDATE 过滤条件 SET VALUE=? WHERE ID=?");
    for (int j = 0; j < 5; ++j) {
        const qint64 id = IdMap::patternRow(0).first + j;
        stored.bind(1, id);
        const bool same = stored.next() && stored.integer(0) == (*parities)[size_t(j)];
        stored.reset();
        if (same)
            continue;
        if (!begun)
            bareExec("BEGIN");
        begun = true;
        write.bind(1, (*parities)[size_t(j)]).bind(2, id).run();
    }
    if (begun)
        bareExec("COMMIT");
}

// The parities of the draw before the issue, read newest first.
inline std::optional<std::array<qint64, 5>> bareParitiesBefore(qint64 issue)
{
    BareStatement previous("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT 1");
    previous.bind(1, issue);
    if (!previous.next())
        return std::nullopt;
    std::array<qint64, 5> out{};
    for (int j = 0; j < 5; ++j)
        out[size_t(j)] = ((previous.integer(j) % 2) + 2) % 2;
    return out;
}

// What a whole run leaves, written over the issue's rows as judgedRows kept
// it: the rows read as the run reads them, each kept with its marks or gone.
inline void bareWriteJudged(const Judged &judged, qint64 issue)
{
    Left left;
    const std::vector<Row> rows = bareRows(issue);
    for (const Row &r : rows) {
        if (const auto *j = size_t(r.id) < judged.size() && judged[size_t(r.id)] ? &*judged[size_t(r.id)] : nullptr)
            left.kept.push_back({r.id, (*j)[0], (*j)[1], (*j)[2], (*j)[3], (*j)[4]});
        else
            left.removed.push_back(r.id);
    }
    bareWriteBack(left, rows, issue);
}
