#include "FilterFixture.h"

#include "filter/BetGridModel.h"
#include "filter/CombinationTable.h"
#include "store/DataChanges.h"
#include "store/LongWrite.h"
#include "store/SqliteStatement.h"
#include "LongWriteSql.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace {

// The index entries the grid's last window read passed over before its rows
// (its OFFSET; 0 for a seek), seen through SQLite's trace of MainConnection.
class WindowReads {
public:
    WindowReads() : m_handle(Sql::sqliteHandle(Sql::mainDb()))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &WindowReads::traced, this);
    }
    ~WindowReads()
    {
        if (m_handle == Sql::sqliteHandle(Sql::mainDb()))
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    }
    WindowReads(const WindowReads &) = delete;
    WindowReads &operator=(const WindowReads &) = delete;

    qint64 lastSkipped() const { return m_lastSkipped; }

private:
    static int traced(unsigned, void *self, void *statement, void *)
    {
        auto *st = static_cast<sqlite3_stmt *>(statement);
        // The grid's reads name their columns; the test's own read takes them all.
        const char *sql = sqlite3_sql(st);
        if (!sql || !std::strstr(sql, "FROM 日志表") || !std::strstr(sql, "LIMIT ? OFFSET ?") ||
            std::strncmp(sql, "SELECT *", 8) == 0)
            return 0;
        if (char *expanded = sqlite3_expanded_sql(st)) {
            const std::string text(expanded);
            sqlite3_free(expanded);
            static_cast<WindowReads *>(self)->m_lastSkipped = std::stoll(text.substr(text.rfind("OFFSET ") + 7));
        }
        return 0;
    }

    sqlite3 *m_handle = nullptr;
    qint64 m_lastSkipped = 0;
};

class BetGrid : public FilterFixture {
protected:
    WindowReads reads;
};

// A test's write of the bet list, said as the program's writers say theirs.
void writeList(const QString &sql)
{
    Sql::exec(Sql::mainDb(), sql);
    DataChanges::working().betListWritten();
}

TEST_F(BetGrid, ShowsEveryIssueOrderedByIssueNumberThenId)
{
    storeRows({{1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}}, 26030102);
    storeRows({{3, 4, 5, 6, 7}, {4, 5, 6, 7, 8}, {5, 6, 7, 8, 9}}, 26030101);
    // Two rows of one issue with the same running number, as a run with a tolerance leaves them.
    writeList(QStringLiteral("UPDATE 日志表 SET 序号=1 WHERE ID=5"));
    writeList(QStringLiteral("UPDATE 日志表 SET 买中个数=NULL, 临时数据=9 WHERE ID=4"));

    BetGridModel model;
    EXPECT_EQ(model.rowCount(), 0);
    model.refresh();
    ASSERT_EQ(model.rowCount(), 5);
    ASSERT_EQ(model.columnCount(), 13);
    QList<qint64> ids;
    for (int r = 0; r < model.rowCount(); ++r)
        ids << model.idAt(r);
    EXPECT_EQ(ids, (QList<qint64>{3, 5, 4, 1, 2}));
    EXPECT_EQ(model.issueAt(0), 26030101);
    EXPECT_EQ(model.issueAt(4), 26030102);
    EXPECT_EQ(model.issueAt(5), 0);
    EXPECT_EQ(model.data(model.index(1, BetGridModel::HaoMa1)).toInt(), 5);
    EXPECT_FALSE(model.data(model.index(2, BetGridModel::MaiZhong)).isValid()) << "a Null shows empty";
    EXPECT_EQ(model.value(2, BetGridModel::LinShiShuJu).toInt(), 9);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("期号"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::TextAlignmentRole).isValid());
}

// The rows are sorted outside SQLite: whatever 期号 and 序号 hold, the grid's
// order is SQLite's own ORDER BY 期号, 序号, ID, and an issue's rows as the
// filter run reads them are in its ORDER BY 序号, ID.
TEST_F(BetGrid, KeepsSqlitesOrderWhateverTheKeysHold)
{
    struct Case {
        const char *what;
        const char *values;  // (ID, 序号, 期号) rows
    };
    const Case cases[] = {
        {"already in order", "(1,1,5),(2,2,5),(3,3,5)"},
        {"running numbers against the IDs", "(1,3,5),(2,2,5),(3,1,5),(4,2,4)"},
        {"Nulls first", "(1,2,5),(2,NULL,5),(3,1,NULL),(4,NULL,NULL),(5,-4,5)"},
        {"the smallest and largest 32-bit numbers", "(1,2147483647,5),(2,-2147483648,5),(3,0,-2147483648)"},
        {"beyond 32 bits", "(1,4294967297,5),(2,2,5),(3,-4294967297,5)"},
        {"texts and reals", "(1,'b',5),(2,'a',5),(3,2.5,5),(4,2,5),(5,1,'x')"},
    };
    for (const Case &c : cases) {
        writeList(QStringLiteral("DELETE FROM 日志表"));
        writeList(QStringLiteral("INSERT INTO 日志表 (ID,序号,期号) VALUES ") + QString::fromUtf8(c.values));
        const auto idsOf = [](const QString &sql) {
            QList<qint64> ids;
            QSqlQuery q = Sql::exec(Sql::mainDb(), sql);
            while (q.next())
                ids << q.value(0).toLongLong();
            return ids;
        };
        BetGridModel model;
        model.refresh();
        QList<qint64> ids;
        for (int r = 0; r < model.rowCount(); ++r)
            ids << model.idAt(r);
        EXPECT_EQ(ids, idsOf(QStringLiteral("SELECT ID FROM 日志表 ORDER BY 期号, 序号, ID"))) << c.what;
        // The run's reader, a row a slice and all at once.
        for (const int slice : {1, 1 << 20}) {
            std::vector<BetRow> rows;
            CombinationTable::IssueReader reader(Sql::mainDb(), 5);
            while (reader.readSome(rows, slice)) {
            }
            ids.clear();
            for (const BetRow &r : rows)
                ids << r.id;
            EXPECT_EQ(ids, idsOf(QStringLiteral("SELECT ID FROM 日志表 WHERE 期号=5 ORDER BY 序号, ID")))
                << c.what << " by " << slice;
        }
    }
}

// Scrolled window after window, down and then up, the rows stand in SQLite's
// order whatever the keys hold, with or without Nulls among them.
TEST_F(BetGrid, ScrollsInSqlitesOrderWhateverTheKeysHold)
{
    const char *const fills[] = {
        "i % 37 - 5, 26030101 + i % 3",                                    // repeated and negative numbers
        "CASE WHEN i % 50 = 0 THEN 'x' || i WHEN i % 7 = 0 THEN i / 3.0 ELSE i % 90 END, 5",  // texts, reals
        "CASE WHEN i % 11 = 0 THEN NULL ELSE i % 40 END, CASE WHEN i % 13 = 0 THEN NULL ELSE 5 + i % 2 END",
    };
    for (const char *fill : fills) {
        writeList(QStringLiteral("DELETE FROM 日志表"));
        writeList(QStringLiteral(
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
            "INSERT INTO 日志表 (ID,序号,期号) SELECT i, %1 FROM k").arg(QString::fromUtf8(fill)));
        QList<qint64> want;
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT ID FROM 日志表 ORDER BY 期号, 序号, ID"));
        while (q.next())
            want << q.value(0).toLongLong();
        for (bool down : {true, false}) {
            BetGridModel model;
            model.refresh();
            ASSERT_EQ(model.rowCount(), 3000) << fill;
            QList<qint64> ids;
            for (int r = 0; r < 3000; ++r)
                ids << model.idAt(down ? r : 2999 - r);
            if (!down)
                std::reverse(ids.begin(), ids.end());
            EXPECT_EQ(ids, want) << fill << (down ? " down" : " up");
        }
    }
}

// A refresh after which nothing changed (a visit of the page) reads nothing
// again; any change of the database counts and reads anew.
TEST_F(BetGrid, ARefreshWithoutAChangeKeepsWhatItRead)
{
    storeRows({{1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}}, 26030101);
    BetGridModel model;
    model.refresh();
    EXPECT_EQ(model.value(1, BetGridModel::HaoMa1).toInt(), 2);
    ASSERT_EQ(model.cachedRows(), 2);
    model.refresh();
    EXPECT_EQ(model.cachedRows(), 2) << "nothing changed";
    EXPECT_EQ(model.rowCount(), 2);

    struct Change {
        const char *sql;
        int rows;
    };
    const Change changes[] = {
        {"UPDATE 日志表 SET 号码1=7 WHERE ID=2", 2},
        {"INSERT INTO 日志表 (ID,序号,期号,号码1) VALUES (9,3,26030101,7)", 3},
        {"DELETE FROM 日志表 WHERE ID=1", 2},
        {"DELETE FROM 日志表", 0},
    };
    for (const Change &c : changes) {
        model.value(0, BetGridModel::HaoMa1);
        writeList(QString::fromUtf8(c.sql));
        model.refresh();
        EXPECT_EQ(model.cachedRows(), 0) << c.sql;
        EXPECT_EQ(model.rowCount(), c.rows) << c.sql;
        if (c.rows > 0) {
            EXPECT_EQ(model.value(c.rows - 1, BetGridModel::HaoMa1).toInt(), 7) << c.sql;
        }
    }
}

// A count handed in by a caller is taken only when the table changed: with
// nothing changed since the rows were counted (a cancelled import hands in
// no count, but an old or wrong one must not empty the grid either), the
// count stands, and the next visit still shows every row.
TEST_F(BetGrid, ACountHandedInWithoutAChangeLeavesTheCountStanding)
{
    storeRows({{1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}, {3, 4, 5, 6, 7}}, 26030101);
    BetGridModel model;
    model.refresh();
    ASSERT_EQ(model.rowCount(), 3);
    for (const int handedIn : {0, 2, 7}) {
        model.refresh(handedIn);
        EXPECT_EQ(model.rowCount(), 3) << handedIn;
        model.refresh();
        EXPECT_EQ(model.rowCount(), 3) << handedIn;
    }
    // The operation that changed the rows knows their number.
    writeList(QStringLiteral("DELETE FROM 日志表 WHERE ID=3"));
    model.refresh(2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.value(1, BetGridModel::HaoMa1).toInt(), 2);
}

// Rows of three issues with 序号 running against the IDs, so that the grid's
// order is not the IDs'.
void storeListOf(int rows)
{
    writeList(QStringLiteral(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
        "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
        "SELECT i, %1 - i, 26030101 + i % 3, 1 + i % 11, 2, 3, 4, 5 FROM k").arg(rows));
}

QList<QVariant> sqliteRowAt(int position);
QList<QVariant> modelRowAt(const BetGridModel &model, int position);

// After the walk over the index has found the first key of every window, a
// jump anywhere (the scroll thumb dragged) reads its window by a seek and
// passes over no entry; before the walk is through, a window past the keys
// found passes over the entries from the nearest key or end only. A change
// of the table drops the keys until they are found again, and every read
// shows SQLite's own rows all along.
TEST_F(BetGrid, AWalkOverTheIndexMakesEveryJumpASeek)
{
    constexpr int kRows = 60000;
    storeListOf(kRows);
    BetGridModel model;
    model.refresh();
    ASSERT_EQ(model.rowCount(), kRows);
    // Far from any window held, in the middle of the list, and near its end.
    const int jumps[] = {30000, 12345, 45000, 300, 59999, 20000};
    const auto jumpAround = [&](const char *when, auto &&skipped) {
        for (int p : jumps) {
            EXPECT_EQ(modelRowAt(model, p), sqliteRowAt(p)) << when << ", row " << p;
            skipped(p, reads.lastSkipped());
        }
    };
    // Before the walk: the middle is reached from an end.
    model.refresh(kRows);  // nothing changed: the windows held stay
    jumpAround("before the walk", [](int p, int skipped) {
        const int first = p / 256 * 256;
        EXPECT_EQ(skipped, std::min(first, kRows - first - std::min(256, kRows - first))) << p;
    });

    // Part of the walk: the windows up to the keys found are sought, a window
    // past them passes over the entries after the last key found. (The
    // change makes the refresh forget the windows held.)
    writeList(QStringLiteral("UPDATE 日志表 SET 号码2=2 WHERE ID=1"));
    model.refresh();
    ASSERT_TRUE(model.walkIndex(100 * BetGridModel::kWindowRows));
    EXPECT_EQ(model.windowsFound(), 100);
    EXPECT_EQ(modelRowAt(model, 50 * 256 + 7), sqliteRowAt(50 * 256 + 7));
    EXPECT_EQ(reads.lastSkipped(), 0);
    EXPECT_EQ(modelRowAt(model, 120 * 256), sqliteRowAt(120 * 256));
    EXPECT_EQ(reads.lastSkipped(), 21 * 256);

    while (model.walkIndex(5000)) {
    }
    EXPECT_EQ(model.windowsFound(), (kRows + 255) / 256);
    jumpAround("after the walk", [](int p, int skipped) { EXPECT_EQ(skipped, 0) << p; });

    // A change before the refresh: the keys found do not hold; the reads
    // stay right.
    writeList(QStringLiteral("DELETE FROM 日志表 WHERE ID % 5 = 0"));
    EXPECT_EQ(modelRowAt(model, 10000), sqliteRowAt(10000));
    EXPECT_GT(reads.lastSkipped(), 0);
    model.refresh();
    ASSERT_EQ(model.rowCount(), kRows - kRows / 5);
    EXPECT_EQ(model.windowsFound(), 0);
    while (model.walkIndex(5000)) {
    }
    for (int p : {0, 255, 256, 24000, 47999}) {
        EXPECT_EQ(modelRowAt(model, p), sqliteRowAt(p)) << "after the change, row " << p;
    }

    // Keys that are not whole numbers: a window that begins with one cannot
    // be sought from it, and the walk gives up; the rows stay SQLite's.
    writeList(QStringLiteral("UPDATE 日志表 SET 序号='x' WHERE ID=7"));
    model.refresh();
    while (model.walkIndex(5000)) {
    }
    for (int p : {0, 256, 16000, 16128, 47999})
        EXPECT_EQ(modelRowAt(model, p), sqliteRowAt(p)) << "with a text key, row " << p;
    writeList(QStringLiteral("UPDATE 日志表 SET 序号=-0.5 WHERE ID IN "
                                            "(SELECT ID FROM 日志表 ORDER BY 期号,序号,ID LIMIT 1)"));
    model.refresh();
    while (model.walkIndex(5000)) {
    }
    EXPECT_EQ(model.windowsFound(), 0);
    for (int p : {0, 300, 30000, 47999})
        EXPECT_EQ(modelRowAt(model, p), sqliteRowAt(p)) << "with a real key first, row " << p;
}

// The end of a long write goes on beside the window after the operation
// refreshed the grid: its log emptied and the database back in its journal
// change no row, and nothing is said of them. The keys the walk found still
// hold, and a far jump is still a seek; a write that changed rows says so.
TEST_F(BetGrid, TheEndOfALongWriteAfterTheRefreshKeepsTheKeysFound)
{
    constexpr int kRows = 60000;
    storeListOf(kRows);
    BetGridModel model;
    {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        execOn(write, QStringLiteral("UPDATE 日志表 SET 号码2=3 WHERE ID=1"));
        // A reader of another program holds the log until the grid has
        // walked: the end empties it only then.
        sqlite3 *reader = nullptr;
        ASSERT_EQ(sqlite3_open(sqlite3_db_filename(Sql::sqliteHandle(Sql::mainDb()), "main"), &reader), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM 日志表", nullptr, nullptr, nullptr), SQLITE_OK);
        write.commit();
        // As an operation does: the grid refreshed after the commit.
        model.refresh();
        while (model.walkIndex(5000)) {
        }
        sqlite3_close_v2(reader);
    }
    LongWrite::waitForEarlierWrites();
    ASSERT_TRUE(LongWrite::fileInLogMode(Sql::mainDb()).isEmpty()) << "the end is over";
    for (int p : {30000, 12345, 40000}) {
        EXPECT_EQ(modelRowAt(model, p), sqliteRowAt(p)) << p;
        EXPECT_EQ(reads.lastSkipped(), 0) << p;
    }

    // Rows changed by a long write the grid was not refreshed after.
    {
        LongWrite write;
        execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 5 = 0"));
        write.commit();
    }
    LongWrite::waitForEarlierWrites();
    EXPECT_EQ(modelRowAt(model, 10000), sqliteRowAt(10000));
    EXPECT_GT(reads.lastSkipped(), 0);
}

// While a write of the list goes on where the grid reads (a batch of the
// main connection), the keys found are not used and the walk waits; once the
// write is said to be over, the rows are counted and walked anew.
TEST_F(BetGrid, TheKeysFoundWaitForAWriteUnderWay)
{
    constexpr int kRows = 60000;
    storeListOf(kRows);
    BetGridModel model;
    model.refresh();
    while (model.walkIndex(5000)) {
    }
    EXPECT_EQ(modelRowAt(model, 30000), sqliteRowAt(30000));
    EXPECT_EQ(reads.lastSkipped(), 0);
    {
        Transaction batch(Sql::mainDb());
        writeList(QStringLiteral("DELETE FROM 日志表 WHERE ID % 3 = 0"));
        // Read inside the batch: no key of the table as it was is sought.
        EXPECT_EQ(modelRowAt(model, 20000), sqliteRowAt(20000));
        EXPECT_GT(reads.lastSkipped(), 0);
        batch.commit();
    }
    model.refresh();
    ASSERT_EQ(model.rowCount(), kRows - kRows / 3);
    EXPECT_EQ(model.windowsFound(), 0);
    while (model.walkIndex(5000)) {
    }
    EXPECT_EQ(modelRowAt(model, 25000), sqliteRowAt(25000));
    EXPECT_EQ(reads.lastSkipped(), 0);
}

// For the grid's view, while the walk is under way, a window that only a
// long pass over the index would reach shows nothing (value() still reads
// it); once the walk can seek it, the view is told of its rows, and they
// read by a seek.
TEST_F(BetGrid, AViewIsToldOfAFarWindowOnceItCanBeSought)
{
    constexpr int kRows = 300000;
    storeListOf(kRows);
    BetGridModel model;
    model.setDeferFarWindows(true);
    model.refresh();
    QList<int> told;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        told << from.row() << to.row();
        EXPECT_EQ(from.column(), 0);
        EXPECT_EQ(to.column(), BetGridModel::kColumns - 1);
    });
    const int middle = 150000, near = 1000, nearTheEnd = kRows - 1000;
    EXPECT_FALSE(model.data(model.index(middle, BetGridModel::HaoMa1)).isValid());
    EXPECT_EQ(model.cachedRows(), 0) << "nothing read for it";
    // Near either end the rows read at once.
    EXPECT_EQ(modelRowAt(model, near), sqliteRowAt(near));
    EXPECT_EQ(modelRowAt(model, nearTheEnd), sqliteRowAt(nearTheEnd));
    EXPECT_EQ(model.value(middle + 5000, BetGridModel::ID), sqliteRowAt(middle + 5000).value(BetGridModel::ID));
    EXPECT_TRUE(told.isEmpty());

    // The walk passes the window: the view is told of its rows.
    const int first = middle / 256 * 256;
    while (told.isEmpty() && model.walkIndex(16 * BetGridModel::kWindowRows)) {
    }
    ASSERT_EQ(told, (QList<int>{first, first + 255}));
    EXPECT_EQ(modelRowAt(model, middle), sqliteRowAt(middle));
    EXPECT_LE(reads.lastSkipped(), BetGridModel::kFarEntries);
}

TEST_F(BetGrid, HidesTheIdAndTheMarks)
{
    QStringList shown;
    for (int c = 0; c < BetGridModel::kColumns; ++c)
        if (!BetGridModel::isHiddenColumn(c))
            shown << BetGridModel::columnName(c);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("序号"), QStringLiteral("期号"), QStringLiteral("号码1"),
                                  QStringLiteral("号码2"), QStringLiteral("号码3"), QStringLiteral("号码4"),
                                  QStringLiteral("号码5"), QStringLiteral("买中个数")}));
}

TEST_F(BetGrid, ATableThatCannotBeReadLeavesTheGridEmpty)
{
    storeRows({{1, 2, 3, 4, 5}});
    BetGridModel model;
    model.refresh();
    ASSERT_EQ(model.rowCount(), 1);
    writeList(QStringLiteral("ALTER TABLE 日志表 RENAME TO 日志表_old"));
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
    writeList(QStringLiteral("ALTER TABLE 日志表_old RENAME TO 日志表"));
}

TEST_F(BetGrid, ReadsTensOfThousandsOfRows)
{
    writeList(QStringLiteral(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 50000) "
        "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
        "SELECT i, 50001 - i, 26030101, 1, 2, 3, 4, 5 + i % 7 FROM k"));
    BetGridModel model;
    model.refresh();
    ASSERT_EQ(model.rowCount(), 50000);
    EXPECT_EQ(model.value(0, BetGridModel::XuHao).toInt(), 1);
    EXPECT_EQ(model.idAt(0), 50000);
    EXPECT_EQ(model.value(49999, BetGridModel::HaoMa1 + 4).toInt(), 5 + 1 % 7);
}

// Three million rows of three issues, written in an order other than the
// grid's: row i (ID i) is of issue 26030101 + i % 3, with 序号 running down
// as i runs up, so the grid's position p holds a row found by arithmetic.
constexpr int kMillion = 1000000;
constexpr int kBig = 3 * kMillion;

void storeBigList()
{
    writeList(QStringLiteral(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
        "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,买中个数) "
        "SELECT i, %2 - (i - 1) / 3, 26030101 + i % 3, 1 + i % 11, 1 + i % 7, 1 + i % 5, 1 + i % 3, 1 + i % 2, i % 6 "
        "FROM k").arg(kBig).arg(kMillion));
}

struct BigRow {
    qint64 id;
    int xuHao, qiHao;
};
BigRow bigRowAt(int position)
{
    const int issue = position / kMillion, j = position % kMillion;
    const qint64 id = 3LL * (kMillion - 1 - j) + (issue == 0 ? 3 : issue);
    return {id, j + 1, 26030101 + issue};
}

// What SQLite's own ORDER BY puts at a position.
QList<QVariant> sqliteRowAt(int position)
{
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM 日志表 ORDER BY 期号, 序号, ID LIMIT 1 OFFSET ?"),
                            {position});
    QList<QVariant> row;
    if (q.next())
        for (int c = 0; c < BetGridModel::kColumns; ++c)
            row << q.value(c);
    return row;
}
QList<QVariant> modelRowAt(const BetGridModel &model, int position)
{
    QList<QVariant> row;
    for (int c = 0; c < BetGridModel::kColumns; ++c)
        row << model.data(model.index(position, c));
    return row;
}

// The grid of three million rows holds only windows of what was asked for,
// and shows the right rows at the top, in the middle and at the end; so it
// does after rows were added before and after them (an import) and after
// most rows of an issue went and the rest got scores (keeping the best).
TEST_F(BetGrid, ShowsTheRightRowsOfMillionsHoldingOnlyWhatIsInView)
{
    storeBigList();
    BetGridModel model;
    model.refresh();
    ASSERT_EQ(model.rowCount(), kBig);
    EXPECT_EQ(model.cachedRows(), 0) << "a refresh reads no rows";

    const int positions[] = {0, 1, 255, 256, 999999, 1000000, 1499999, 1500000, 1500255, 2000000,
                             2999743, 2999744, 2999999};
    for (int p : positions) {
        const BigRow want = bigRowAt(p);
        EXPECT_EQ(model.idAt(p), want.id) << p;
        EXPECT_EQ(model.value(p, BetGridModel::XuHao).toInt(), want.xuHao) << p;
        EXPECT_EQ(model.issueAt(p), want.qiHao) << p;
        EXPECT_EQ(model.value(p, BetGridModel::HaoMa1).toInt(), 1 + want.id % 11) << p;
        EXPECT_EQ(model.value(p, BetGridModel::HaoMa1 + 4).toInt(), 1 + want.id % 2) << p;
        EXPECT_EQ(model.data(model.index(p, BetGridModel::MaiZhong)).toInt(), want.id % 6) << p;
    }
    EXPECT_LE(model.cachedRows(), BetGridModel::kWindowRows * BetGridModel::kMaxWindows);
    EXPECT_FALSE(model.value(kBig, BetGridModel::ID).isValid());
    // Scrolled down through the middle and up near the end, window after window.
    for (int p = 1400000; p < 1402000; p += 97)
        EXPECT_EQ(model.idAt(p), bigRowAt(p).id) << p;
    for (int p = 2600600; p > 2598000; p -= 131)
        EXPECT_EQ(model.idAt(p), bigRowAt(p).id) << p;

    // An import: rows of an earlier issue come first, rows of the last issue
    // with higher numbers last.
    writeList(QStringLiteral(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1000) "
        "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
        "SELECT %1 + i, %2 + i, CASE WHEN i <= 500 THEN 26030100 ELSE 26030103 END, 2, 3, 4, 5, 6 FROM k")
                                 .arg(kBig).arg(kMillion));
    model.refresh();
    ASSERT_EQ(model.rowCount(), kBig + 1000);
    EXPECT_EQ(model.cachedRows(), 0);
    for (int p : {0, 499, 500, 1500500, kBig + 499, kBig + 500, kBig + 999})
        EXPECT_EQ(modelRowAt(model, p), sqliteRowAt(p)) << "after the import, row " << p;
    EXPECT_EQ(model.issueAt(0), 26030100);
    EXPECT_EQ(model.idAt(kBig + 999), kBig + 1000);

    // Keeping the best: the middle issue keeps every thousandth row, scored.
    writeList(QStringLiteral("DELETE FROM 日志表 WHERE 期号=26030102 AND ID % 1000 <> 0"));
    writeList(QStringLiteral("UPDATE 日志表 SET 临时数据=ID % 97 WHERE 期号=26030102"));
    model.refresh();
    const int rows = model.rowCount();
    ASSERT_EQ(rows, Sql::scalarInt(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).value_or(-1));
    ASSERT_LT(rows, kBig - 900000);
    for (int p : {0, 500, kMillion + 499, kMillion + 500, kMillion + 1000, rows / 2, rows - 1})
        EXPECT_EQ(modelRowAt(model, p), sqliteRowAt(p)) << "after keeping the best, row " << p;
    EXPECT_LE(model.cachedRows(), BetGridModel::kWindowRows * BetGridModel::kMaxWindows);
}

}  // namespace
