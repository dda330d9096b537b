// The run numbers the rows it keeps in the order "ORDER BY 序号" reads them,
// whatever a list from elsewhere holds in 序号: a Null first, then the
// numbers by value (whole ones past 32 bits and reals too), then texts,
// then blobs, equal values in ID order.
#include "FilterFixture.h"

namespace {

class RunNumbering : public FilterFixture {
protected:
    // Rows of the issue with IDs 1.. and the given 序号, each passing the
    // sum unless its numbers are 1..5 (sum 15).
    static void storeWithSeqs(const QStringList &seqs, const std::set<int> &failingIds = {})
    {
        int id = 0;
        for (const QString &seq : seqs) {
            ++id;
            const int a = failingIds.count(id) ? 1 : 2;
            Sql::exec(Sql::mainDb(),
                      QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,"
                                     "精选标记,临时数据) VALUES (?,%1,?,?,?,?,?,?,0,0,0,0)")
                          .arg(seq),
                      {id, kIssue, a, a + 1, a + 2, a + 3, a + 4});
        }
    }
    // The IDs in the order SQLite reads them by 序号 (ties in ID order).
    static QList<int> idsBySqlite()
    {
        QList<int> out;
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT ID FROM 日志表 WHERE 期号=? ORDER BY 序号, ID"),
                                {kIssue});
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    // 序号 of each row, by ID.
    static QList<QVariant> seqsById()
    {
        QList<QVariant> out;
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 序号 FROM 日志表 WHERE 期号=? ORDER BY ID"), {kIssue});
        while (q.next())
            out << q.value(0);
        return out;
    }
};

TEST_F(RunNumbering, TheRowsAreNumberedInSqlitesOrderOfTheirValues)
{
    const struct Case {
        const char *what;
        QStringList seqs;
    } cases[] = {
        {"a Null, a negative number, one past 32 bits and a text", {"NULL", "-5", "2147483648", "'abc'"}},
        {"reals among whole numbers, equal ones in ID order",
         {"2", "1.5", "1", "2", "-0.5", "0", "2147483647.5", "2147483647", "-2147483648", "-2147483648.5"}},
        {"every kind, from the far end",
         {"x'01'", "'b'", "'a'", "9000000000000000000", "3.25", "3", "-9000000000000000000", "-1e300", "1e300", "NULL",
          "NULL", "'10'", "x'00'", "''"}},
    };
    use(1), allowRange(1, 0, 55);  // every row passes: each gets its number
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        storeWithSeqs(c.seqs);
        const QList<int> order = idsBySqlite();
        ASSERT_EQ(runIssue(), int(c.seqs.size()));
        QList<QVariant> expected(c.seqs.size());
        for (int place = 0; place < order.size(); ++place)
            expected[order[place] - 1] = place + 1;
        EXPECT_EQ(seqsById(), expected);
    }
}

// With a tolerance a failing row keeps what it held; the next step walks it
// among the renumbered rows by that value.
TEST_F(RunNumbering, ARowThatKeepsItsValueIsWalkedByIt)
{
    // ID 1 holds 1.5 and fails the sum; the others pass both steps.
    storeWithSeqs({"1.5", "1", "2", "3"}, {1});
    use(1), allowRange(1, 19, 40);
    use(4), allowRange(4, 0, 10);
    state.GuoLuRongCuo = 1;
    ASSERT_EQ(runIssue(), 4);
    // The sum numbers IDs 2..4 as 1..3 and leaves 1.5; the span walks 1, 1.5, 2, 3.
    EXPECT_EQ(seqsById(), (QList<QVariant>{2, 1, 3, 4}));
}

}  // namespace
