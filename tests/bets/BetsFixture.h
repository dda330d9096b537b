#pragma once
// A working database with no draws and no bets, and small helpers to write
// and read bet rows.

#include "TestEnv.h"
#include "store/DataChanges.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <array>
#include <vector>

struct StoredBet {
    qint64 id = 0;
    qint64 seq = 0;
    qint64 issue = 0;
    std::array<int, 5> numbers{};
    QVariant hits;   // 买中个数
    QVariant score;  // 临时数据
};

class BetsFixture : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::clearHistory(); }

    // A bet row as the expansion writes it: ID = largest + 1, the marks 0.
    static void addBet(qint64 issue, qint64 seq, std::array<int, 5> n, int score = 0)
    {
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,买中个数,过滤标记,缩水标记,"
                                 "精选标记,临时数据) VALUES ((SELECT coalesce(max(ID),0)+1 FROM 日志表),?,?,?,?,?,?,?,0,0,0,0,?)"),
                  {seq, issue, n[0], n[1], n[2], n[3], n[4], score});
        DataChanges::working().betListWritten();
    }

    // Every row of the table in the grid's order (issue, 序号), then ID.
    static std::vector<StoredBet> bets()
    {
        std::vector<StoredBet> out;
        QSqlQuery q = Sql::exec(Sql::mainDb(),
                                QStringLiteral("SELECT ID,序号,期号,号码1,号码2,号码3,号码4,号码5,买中个数,临时数据 FROM 日志表 "
                                               "ORDER BY 期号,序号,ID"));
        while (q.next())
            out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                           {q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()},
                           q.value(8), q.value(9)});
        return out;
    }

    static int count() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt(); }

    TestEnv m_env;
};
