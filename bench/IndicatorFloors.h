#pragma once
// The whole-history indicator pass's floor: the number classes and every
// draw read in order, then one transaction writing the same values into the
// same columns of every row with one prepared UPDATE. The values are taken
// from the pass beforehand: working them out is arithmetic in memory.

#include "BenchRatio.h"

#include <string>
#include <vector>

// The columns the pass writes.
inline const std::vector<std::string> kPassColumns{
    "和值",     "奇数和值",   "偶数和值",   "跨度",      "最大间距",  "AC值",      "奇数个数",  "偶数个数",  "大数个数",
    "小数个数", "低尾码个数", "高尾码个数", "重叠号",    "斜位码",    "区间1",     "区间2",     "区间3",     "区间4",
    "头数和值", "尾数和值",   "温度值5",    "温度值10",  "自定义组1", "自定义组2", "自定义组3", "自定义组4", "自定义组5",
    "自定义组6", "自定义组7", "自定义组8",  "自定义组9", "自定义组10", "连号",     "尾数形式",  "头数形式",  "已完成"};

// The columns joined, each followed by suffix.
inline std::string passColumnList(const char *suffix)
{
    std::string out;
    for (const std::string &c : kPassColumns)
        out += (out.empty() ? "" : ",") + c + suffix;
    return out;
}

// A rewrite of every draw's columns, as the pass and the zone recount make
// it: the number classes read with `classes`, every draw read in order, then
// one transaction writing `assignments` ("a=?,b=?") of every row from the
// values, which bind as many parameters from 1; the issue goes last.
inline void bareRewriteHistory(const char *classes, const std::string &assignments, int columns,
                               const StoredRows &values)
{
    benchmark::DoNotOptimize(bareSum(classes, {}));
    std::vector<qint64> issues;
    {
        BareStatement read("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 ORDER BY 期号");
        long long numbers = 0;
        while (read.next()) {
            issues.push_back(read.integer(0));
            for (int j = 1; j <= 5; ++j)
                numbers += read.integer(j);
        }
        benchmark::DoNotOptimize(numbers);
    }
    bareExec("BEGIN");
    BareStatement update("UPDATE 历史记录 SET " + assignments + " WHERE 期号=?");
    for (std::size_t i = 0; i < issues.size() && i < values.size(); ++i) {
        values.bind(update, i, 1);
        update.bind(columns + 1, issues[i]).run();
    }
    bareExec("COMMIT");
}

// The pass over every draw written bare with the values (the rows of
// passColumnList("") in issue order).
inline void bareWholeHistoryPass(const StoredRows &values)
{
    bareRewriteHistory("SELECT * FROM 号码特性", passColumnList("=?"), int(kPassColumns.size()), values);
}
