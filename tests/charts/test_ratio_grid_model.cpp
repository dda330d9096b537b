// The ratio grid's model: every draw newest first with its ten counts, read a
// page at a time as the view asks for more.
#include "ChartsFixture.h"

#include "charts/RatioGridModel.h"

namespace {

class RatioGridModelTest : public ChartsFixture {
protected:
    // Writes one history row with the issue first, then each further field from fieldNames set to
    // (base + c) % 6. For base 5 and c = 1 that is 0. The issue is then reported as written.
    static void putCounts(qint32 issue, int base)
    {
        QStringList cols = RatioGridModel::fieldNames();
        QString marks = QStringLiteral("?");
        QVariantList values = {issue};
        for (int c = 1; c < cols.size(); ++c) {
            marks += QStringLiteral(",?");
            values << (base + c) % 6;
        }
        QSqlQuery q = Sql::prepare(Sql::mainDb(), QStringLiteral("INSERT INTO 历史记录 (") + cols.join(',') +
                                                      QStringLiteral(") VALUES (") + marks + QStringLiteral(")"));
        for (const QVariant &v : values)
            q.addBindValue(v);
        Sql::exec(q);
        DataChanges::working().historyWritten({issue});
    }
};

TEST_F(RatioGridModelTest, EmptyHistoryHasTheElevenHeadsAndNoRows)
{
    RatioGridModel m;
    m.reload(Sql::mainDb());
    EXPECT_EQ(m.rowCount(), 0);
    ASSERT_EQ(m.columnCount(), 11);
    const QStringList heads = {"期号",       "奇数个数", "偶数个数", "大数个数", "小数个数", "低尾码个数",
                               "高尾码个数", "区间1",    "区间2",    "区间3",    "区间4"};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString(), heads[c]);
    EXPECT_FALSE(m.canFetchMore(QModelIndex()));
}

TEST_F(RatioGridModelTest, NewestFirstCountsCentredIssueNot)
{
    {
        // The inserts are grouped in one transaction, and it is committed before the model reads.
        Transaction t(Sql::mainDb());
        for (int i = 1; i <= 5; ++i)
            putCounts(26010100 + i, i);
        t.commit();
    }
    RatioGridModel m;
    m.reload(Sql::mainDb());
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 26010105);
    EXPECT_EQ(m.data(m.index(4, 0)).toInt(), 26010101);
    // The newest row, 26010105, was written with base 5, so column c holds (5 + c) % 6.
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(m.data(m.index(0, c)).toInt(), (5 + c) % 6) << c;
    // Only the count columns are centred; the issue column has no alignment value.
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::TextAlignmentRole).isValid());
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(m.data(m.index(2, c), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // Read only.
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(RatioGridModelTest, CountsNeverComputedShowEmpty)
{
    // insertDraw writes no counts, so these columns are null and read back as an invalid QVariant.
    TestEnv::insertDraw(26020101, 1, 2, 3, 4, 5);
    RatioGridModel m;
    m.reload(Sql::mainDb());
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 26020101);
    EXPECT_FALSE(m.data(m.index(0, 3)).isValid());
}

TEST_F(RatioGridModelTest, ReadsAPageAtATimeFromTheLastIssue)
{
    // Two full pages plus 10 rows: reload reads one page, each fetchMore reads one more, and the
    // last fetch reads the 10 left over.
    const int total = 2 * RatioGridModel::kPageRows + 10;
    {
        Transaction t(Sql::mainDb());
        for (int i = 0; i < total; ++i)
            putCounts(26030000 + i, i);
        t.commit();
    }
    RatioGridModel m;
    m.reload(Sql::mainDb());
    EXPECT_EQ(m.rowCount(), RatioGridModel::kPageRows);
    EXPECT_TRUE(m.canFetchMore(QModelIndex()));
    m.fetchMore(QModelIndex());
    EXPECT_EQ(m.rowCount(), 2 * RatioGridModel::kPageRows);
    m.fetchMore(QModelIndex());
    EXPECT_EQ(m.rowCount(), total);
    EXPECT_FALSE(m.canFetchMore(QModelIndex()));
    // No row twice, none missing, in descending order across the pages.
    for (int r = 0; r < total; ++r)
        ASSERT_EQ(m.data(m.index(r, 0)).toInt(), 26030000 + total - 1 - r) << r;

    // A reload starts again from the newest draw with one page.
    putCounts(26040000, 0);
    // After the new draw, a reload drops the fetched pages and starts again from the newest draw.
    m.reload(Sql::mainDb());
    EXPECT_EQ(m.rowCount(), RatioGridModel::kPageRows);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 26040000);
}

TEST_F(RatioGridModelTest, FailedReadLeavesAnEmptyGrid)
{
    putCounts(26050000, 1);
    RatioGridModel m;
    m.reload(Sql::mainDb());
    ASSERT_EQ(m.rowCount(), 1);
    // An invalid default connection makes reload throw DbError, and the model is then left with no
    // rows rather than the old ones.
    EXPECT_THROW(m.reload(QSqlDatabase()), DbError);
    EXPECT_EQ(m.rowCount(), 0);
}

}  // namespace
