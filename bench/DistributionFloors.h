#pragma once
// The floors of the number distribution and the combination statistics: the
// rebuild of the distribution table done bare (the latest issue, the
// window's draws and the eleven picks read, the cells counted in place and
// the rows written in one transaction with one prepared statement), and the
// statistics of k numbers done bare.

#include "BenchRatio.h"

#include "omission/ComboStatistics.h"

#include <QByteArray>

#include <array>
#include <cstdio>
#include <vector>

// The latest `count` draws up to lastIssue, read newest first, in ascending
// order, each as the mask of its numbers.
inline std::vector<ComboStatistics::WindowDraw> bareWindow(qint64 lastIssue, qint64 count)
{
    BareStatement read("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<=? ORDER BY 期号 DESC LIMIT ?");
    read.bind(1, lastIssue).bind(2, count);
    std::vector<ComboStatistics::WindowDraw> draws;
    while (read.next())
        draws.push_back(ComboStatistics::drawOf(
            qint32(read.integer(0)),
            {read.integer(1), read.integer(2), read.integer(3), read.integer(4), read.integer(5)}));
    return {draws.rbegin(), draws.rend()};
}

inline const char *const kDistributionInsert =
    "INSERT INTO 号码分布 (期号,\"01\",\"02\",\"03\",\"04\",\"05\",\"06\",\"07\",\"08\",\"09\",\"10\",\"11\") "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";

inline void bareRebuild(qint64 lastIssue, int window)
{
    const qint64 coming = bareScalar("SELECT max(期号) FROM 历史记录") + 1;
    const std::vector<ComboStatistics::WindowDraw> draws = bareWindow(lastIssue, window + 1);
    std::array<qint64, 12> picks{};
    {
        BareStatement read("SELECT ID,VALUE FROM 过滤条件 WHERE ID BETWEEN 1 AND 11");
        while (read.next())
            picks[size_t(read.integer(0))] = read.isNull(1) ? -1 : read.integer(1);
    }
    bareExec("BEGIN");
    bareExec("DELETE FROM 号码分布");
    BareStatement insert(kDistributionInsert);
    std::array<int, 12> since{};
    std::array<char[12], 12> cells{};
    for (const ComboStatistics::WindowDraw &d : draws) {
        insert.bind(1, d.issue);
        for (int n = 1; n <= 11; ++n) {
            int length;
            if (d.numbers & (1u << n)) {
                since[size_t(n)] = 0;
                cells[size_t(n)][0] = char('A' + n - 1);
                length = 1;
            } else {
                length = std::snprintf(cells[size_t(n)], sizeof cells[0], "%d", ++since[size_t(n)]);
            }
            insert.bindText(n + 1, cells[size_t(n)], length);
        }
        insert.run();
    }
    insert.bind(1, coming);
    for (int n = 1; n <= 11; ++n) {
        const qint64 v = picks[size_t(n)];
        if (v == 1)
            insert.bindText(n + 1, "*", 1);
        else if (v == 2)
            insert.bindText(n + 1, "+", 1);
        else if (v == 0)
            insert.bindText(n + 1, "", 0);
        else
            insert.bindNull(n + 1);
    }
    insert.run();
    bareExec("COMMIT");
}

// The combination statistics of k numbers done bare: the window's draws
// read, every combination counted over it in place (with the statistic's
// own function: that is its arithmetic) and the rows written in one
// transaction; the figures written are returned.
inline std::vector<ComboStatistics::Figures> bareComboStatistics(int k)
{
    const bool sets = k >= 6;
    ComboStatistics::Window window;
    window.draws = bareWindow(bareScalar("SELECT max(期号) FROM 历史记录"),
                              sets ? ComboStatistics::kSetWindow : ComboStatistics::kShortComboLookBack + 1);
    const std::vector<ComboStatistics::Mask> combos = ComboStatistics::combinations(k);

    bareExec("BEGIN");
    if (!sets) {
        bareExec("DELETE FROM TBLhmYLTJfenbu");
        BareStatement insert("INSERT INTO TBLhmYLTJfenbu (期号,\"01\",\"02\",\"03\",\"04\",\"05\",\"06\",\"07\",\"08\","
                             "\"09\",\"10\",\"11\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const ComboStatistics::WindowDraw &d : window.draws) {
            insert.bind(1, d.issue);
            for (int n = 1; n <= 11; ++n) {
                if (d.numbers & (1u << n))
                    insert.bind(n + 1, n);
                else
                    insert.bindNull(n + 1);
            }
            insert.run();
        }
    }
    bareExec("DELETE FROM TBLyilouZhuhe");
    BareStatement insert("INSERT INTO TBLyilouZhuhe (Haoma,YilouQS,YilouAvg,YilouPre,YilouLongest,YilouTotal) "
                         "VALUES (?,?,?,?,?,?)");
    std::vector<ComboStatistics::Figures> figures;
    figures.reserve(combos.size());
    for (ComboStatistics::Mask combo : combos) {
        const ComboStatistics::Figures &f = figures.emplace_back(ComboStatistics::figuresOf(combo, k, window));
        const QByteArray haoma = f.haoma.toUtf8();
        insert.bindText(1, haoma.constData(), int(haoma.size()));
        insert.bind(2, f.current).bind(3, f.average).bind(4, f.previous).bind(5, f.longest).bind(6, f.total).run();
    }
    // The sets of 6 and more leave the marks of the last set in the window's draws.
    if (sets) {
        BareStatement mark("UPDATE 历史记录 SET 遗漏数据=? WHERE 期号=?");
        const unsigned last = combos.back();
        for (const ComboStatistics::WindowDraw &d : window.draws)
            mark.bind(1, d.valid == 5 && (d.numbers & ~last) == 0 ? 1 : 0).bind(2, d.issue).run();
    }
    bareExec("COMMIT");
    return figures;
}
