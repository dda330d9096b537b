// The bet list as text files: the exported bytes (GBK, CR LF), the import of
// the files people have, the numbering of imported rows, and a round trip.
#include "BetsFixture.h"
#include "bets/BetTextFiles.h"
#include "store/Errors.h"
#include "store/Gbk.h"
#include "store/Progress.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <set>

namespace {

constexpr qint32 kIssue = 11031510;

class BetFilesTest : public BetsFixture {
protected:
    QString path(const QString &name) const { return m_env.paths().inProgramDir(name); }
    QByteArray exportBytes(const BetExportOptions &o)
    {
        const QString file = path(QStringLiteral("daocuTemp.txt"));
        m_exported = BetTextFiles::exportRiZhi(o, file, noProgress());
        return readFileBytes(file);
    }
    std::vector<BetLine> importBytes(const QByteArray &bytes, BetLayout layout)
    {
        const QString file = path(QStringLiteral("bets.txt"));
        writeFileBytes(file, bytes);
        return BetTextFiles::readBets(file, layout, noProgress());
    }
    int m_exported = -1;
};

TEST_F(BetFilesTest, ExportBytesInGbkWithCrLf)
{
    for (int i = 1; i <= 6; ++i)
        addBet(kIssue, i, {i, i + 1, i + 2, i + 3, i + 5});
    addBet(kIssue + 1, 1, {1, 2, 3, 4, 5});

    BetExportOptions o;
    o.issue = kIssue;
    o.fields = {true, true, true, true};
    o.separator = QStringLiteral("，");
    const QByteArray comma("\xA3\xAC");
    QByteArray expected;
    for (int i = 1; i <= 6; ++i) {
        expected += QByteArray::number(i) + "   11031510 0" + QByteArray::number(i) + comma + "0" + QByteArray::number(i + 1) +
                    comma + "0" + QByteArray::number(i + 2) + comma + "0" + QByteArray::number(i + 3) + comma +
                    QByteArray(i + 5 < 10 ? "0" : "") + QByteArray::number(i + 5) + "\r\n";
        if (i == 5)
            expected += "\r\n";
    }
    EXPECT_EQ(exportBytes(o), expected);
    EXPECT_EQ(m_exported, 6);

    o.fields = {false, false, true, false};
    o.separator = QStringLiteral(" ");
    o.issue = kIssue + 1;
    EXPECT_EQ(exportBytes(o), QByteArray("01 02 03 04 05\r\n"));
    EXPECT_EQ(m_exported, 1);

    // An issue without rows: an empty file and 0.
    o.issue = kIssue + 2;
    EXPECT_EQ(exportBytes(o), QByteArray());
    EXPECT_EQ(m_exported, 0);
}

TEST_F(BetFilesTest, ExportThatCannotBeWrittenLeavesTheOldFile)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    const QString dir = path(QStringLiteral("sub"));
    QDir().mkpath(dir);
    BetExportOptions o;
    o.issue = kIssue;
    EXPECT_THROW(BetTextFiles::exportRiZhi(o, dir, noProgress()), AppError);  // a folder in the file's place
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST_F(BetFilesTest, AnExportOverAFileOpenToOthersLeavesItPrivate)
{
    // daocuTemp.txt from an older build, readable by everyone: the rewrite
    // must not keep its mode.
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    writeFileBytes(path(QStringLiteral("daocuTemp.txt")), "old");
    QFile::setPermissions(path(QStringLiteral("daocuTemp.txt")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    BetExportOptions o;
    o.issue = kIssue;
    EXPECT_FALSE(exportBytes(o).isEmpty());
    EXPECT_EQ(fileMode(path(QStringLiteral("daocuTemp.txt"))), 0600);
}

TEST_F(BetFilesTest, ImportReadsEveryLineEndAndEncoding)
{
    const QString chinese = QStringLiteral("号码");
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"CR LF", "01 02 03 04 05\r\n06 07 08 09 10\r\n"},
        {"LF", "01 02 03 04 05\n06 07 08 09 10\n"},
        {"CR", "01 02 03 04 05\r06 07 08 09 10\r"},
        {"mixed, no final break", "01 02 03 04 05\r\n\n06 07 08 09 10"},
        {"UTF-8 mark", "\xEF\xBB\xBF" "01 02 03 04 05\r\n06 07 08 09 10\r\n"},
        {"UTF-8 text", (chinese + QStringLiteral("\r\n01，02，03，04，05\r\n06　07　08　09　10\r\n")).toUtf8()},
        {"GBK text", Gbk::encode(chinese + QStringLiteral("\r\n01，02，03，04，05\r\n06　07　08　09　10\r\n"))},
        // Notepad's "Unicode" files, in either byte order, behind their byte-order mark.
        {"UTF-16 LE", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                          .encode(chinese + QStringLiteral("\r\n01，02，03，04，05\r\n06　07　08　09　10\r\n"))},
        {"UTF-16 BE", QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)
                          .encode(QStringLiteral("01 02 03 04 05\r\n06 07 08 09 10"))},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::vector<BetLine> lines = importBytes(f.bytes, BetLayout::NumbersOnly);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].numbers, (std::array<int, 5>{1, 2, 3, 4, 5}));
        EXPECT_EQ(lines[1].numbers, (std::array<int, 5>{6, 7, 8, 9, 10}));
    }
}

TEST_F(BetFilesTest, LinesOfAnIssueBeyondTheStoresRangeAreLeftOutAndCounted)
{
    int outOfRange = -1;
    const std::vector<BetLine> lines = [&] {
        const QString file = path(QStringLiteral("bets.txt"));
        writeFileBytes(file, "2147483646 01 02 03 04 05\r\n2147483647 01 02 03 04 06\r\n"
                             "2026121241 05 04 03 02 01\r\n99999999999 01 02 03 04 07\r\n");
        return BetTextFiles::readBets(file, BetLayout::IssueFirst, noProgress(), &outOfRange);
    }();
    EXPECT_EQ(outOfRange, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].issue, 2147483646);
    EXPECT_EQ(lines[1].issue, 2026121241);
    BetTextFiles::storeBets(lines, {BetLayout::IssueFirst, 0}, false);
    const std::vector<StoredBet> rows = bets();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].issue, 2026121241);
    EXPECT_EQ(rows[0].numbers, (std::array<int, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows[1].issue, 2147483646);
}

TEST_F(BetFilesTest, ARunningNumberIsNeverStoredAsABetNumber)
{
    const std::vector<BetLine> lines =
        importBytes("-5 01,02,03,04,06\r\n+6 11 09 07 05 03\r\n7 01 02 03 04 05\r\n", BetLayout::RunningNumberFirst);
    BetTextFiles::storeBets(lines, {BetLayout::RunningNumberFirst, kIssue}, false);
    const std::vector<StoredBet> rows = bets();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].numbers, (std::array<int, 5>{1, 2, 3, 4, 6}));
    EXPECT_EQ(rows[1].numbers, (std::array<int, 5>{3, 5, 7, 9, 11}));
    EXPECT_EQ(rows[2].numbers, (std::array<int, 5>{1, 2, 3, 4, 5}));
    for (const StoredBet &b : rows) {
        EXPECT_EQ(b.issue, kIssue);
        EXPECT_TRUE(std::is_sorted(b.numbers.begin(), b.numbers.end()));
        EXPECT_EQ(std::set<int>(b.numbers.begin(), b.numbers.end()).size(), 5u);
    }
}

TEST_F(BetFilesTest, AFileThatCannotBeReadThrows)
{
    EXPECT_THROW(BetTextFiles::readBets(path(QStringLiteral("missing.txt")), BetLayout::NumbersOnly, noProgress()),
                 AppError);
}

TEST_F(BetFilesTest, StoredRowsContinueOrStartOver)
{
    addBet(kIssue, 7, {1, 2, 3, 4, 5});
    addBet(kIssue, 3, {1, 2, 3, 4, 6});
    const std::vector<BetLine> lines = {{0, {1, 2, 3, 4, 5}}, {99, {7, 8, 9, 10, 11}}};
    BetImportOptions o{BetLayout::NumbersOnly, 26010101};

    EXPECT_EQ(BetTextFiles::storeBets(lines, o, true), 2);
    std::vector<StoredBet> rows = bets();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].id, 3);
    EXPECT_EQ(rows[2].seq, 8);
    EXPECT_EQ(rows[2].issue, 26010101);
    EXPECT_EQ(rows[2].numbers, (std::array<int, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows[3].id, 4);
    EXPECT_EQ(rows[3].seq, 9);
    // Unwritten columns take the table's defaults.
    EXPECT_EQ(rows[3].hits, QVariant(0));
    EXPECT_EQ(rows[3].score, QVariant(0));

    // Layout 1: each row has the issue of its line.
    o.layout = BetLayout::IssueFirst;
    EXPECT_EQ(BetTextFiles::storeBets(lines, o, false), 2);
    rows = bets();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].seq, 1);
    EXPECT_EQ(rows[0].issue, 0);
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_EQ(rows[1].issue, 99);
}

TEST_F(BetFilesTest, RoundTripGivesTheSameList)
{
    const std::vector<std::array<int, 5>> list = {{1, 2, 3, 4, 5}, {3, 5, 7, 9, 11}, {2, 4, 6, 8, 10},
                                                  {1, 6, 7, 10, 11}, {4, 5, 6, 8, 9}, {7, 8, 9, 10, 11}};
    const struct {
        BetLayout layout;
        std::array<bool, 4> fields;
        QString separator;
    } cases[] = {
        {BetLayout::NumbersOnly, {false, false, true, false}, QStringLiteral(",")},
        {BetLayout::NumbersOnly, {false, false, true, true}, QStringLiteral(" ")},
        {BetLayout::IssueFirst, {false, true, true, true}, QStringLiteral("-")},
        {BetLayout::IssueFirst, {false, true, true, false}, QStringLiteral("，")},
        {BetLayout::RunningNumberFirst, {true, false, true, true}, QStringLiteral("#")},
        {BetLayout::RunningNumberFirst, {true, false, true, false}, QStringLiteral("+")},
        // Running number, issue and numbers read back in either layout that names one of them.
        {BetLayout::IssueFirst, {true, true, true, false}, QStringLiteral(",")},
        {BetLayout::IssueFirst, {true, true, true, true}, QStringLiteral(" ")},
        {BetLayout::RunningNumberFirst, {true, true, true, false}, QStringLiteral(",")},
        {BetLayout::RunningNumberFirst, {true, true, true, true}, QStringLiteral("+")},
    };
    // Issues of every length the store takes.
    for (const qint32 issue : {kIssue, 2026121241, 2147483646})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.separator.toStdString() + " layout " + std::to_string(int(c.layout)) + " issue " +
                         std::to_string(issue));
            Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
            // Running numbers past four digits too.
            for (size_t i = 0; i < list.size(); ++i)
                addBet(issue, qint64(i) * 999 + 1, list[i]);
            const std::vector<StoredBet> before = bets();
            BetExportOptions o;
            o.issue = issue;
            o.fields = c.fields;
            o.separator = c.separator;
            const std::vector<BetLine> lines = importBytes(exportBytes(o), c.layout);
            BetTextFiles::storeBets(lines, {c.layout, issue}, false);
            const std::vector<StoredBet> after = bets();
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].numbers, before[i].numbers);
                EXPECT_EQ(after[i].issue, issue);
                EXPECT_EQ(after[i].seq, qint64(i) + 1);
            }
        }
}

}  // namespace
