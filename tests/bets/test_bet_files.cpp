// The bet list as text files: the exported bytes (GBK, CR LF), the import of
// the files people have, the numbering of imported rows, and a round trip.
#include "BetsFixture.h"
#include "TextLines.h"
#include "bets/BetTextFiles.h"
#include "store/Errors.h"
#include "store/Gbk.h"
#include "store/DrawTextFormat.h"
#include "store/HistoryTextFiles.h"
#include "store/Progress.h"
#include "Recorders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <functional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The issue most tests store their rows under; in the exported bytes below it appears as the eight
// digits 11031510.
constexpr qint32 kIssue = 11031510;

// Gives each test helpers that write raw bytes into the data folder, read them back, and remember
// the count of the last export, so tests can compare the exact bytes with no decoding between.
class BetFilesTest : public BetsFixture {
protected:
    QString path(const QString &name) const { return m_env.paths().inDataDir(name); }
    // Exports to daocuTemp.txt in the data folder, keeps the exported row count in m_exported, and
    // returns the file's raw bytes so encoding and line ends are compared byte for byte.
    QByteArray exportBytes(const BetExportOptions &o)
    {
        const QString file = path(QStringLiteral("daocuTemp.txt"));
        m_exported = BetTextFiles::exportRiZhi(o, file, noProgress()).bets;
        return readFileBytes(file);
    }
    // Writes the given bytes as bets.txt and reads them back with the layout, passing no report,
    // so only the parsed lines are seen.
    BetList importBytes(const QByteArray &bytes, BetLayout layout)
    {
        const QString file = path(QStringLiteral("bets.txt"));
        writeFileBytes(file, bytes);
        return BetTextFiles::readBets(file, layout, noProgress());
    }
    // Stays -1 until an export has run, so a count check made before any export cannot pass by
    // matching 0.
    int m_exported = -1;
};

TEST_F(BetFilesTest, ExportBytesInGbkWithCrLf)
{
    // Six rows of kIssue with running numbers 1 to 6, whose fifth number i+5 runs from 06 to 11.
    // The one row of the next issue must stay out of this export.
    for (int i = 1; i <= 6; ++i)
        addBet(kIssue, i, {i, i + 1, i + 2, i + 3, i + 5});
    addBet(kIssue + 1, 1, {1, 2, 3, 4, 5});

    BetExportOptions o;
    o.issue = kIssue;
    // With all four fields on, each expected line holds the running number, three spaces, the
    // issue, a space and the numbers joined by the separator. An empty line follows the fifth row.
    o.fields = {true, true, true, true};
    o.separator = QStringLiteral("，");
    // The two GBK bytes the full-width separator must be written as, since the file is expected in
    // GBK rather than UTF-8.
    const QByteArray comma("\xA3\xAC");
    QByteArray expected;
    for (int i = 1; i <= 6; ++i) {
        // Numbers are padded to two digits, but i+5 reaches 10 and 11, which need no zero. For i =
        // 6 the line is "6   11031510 06，07，08，09，11" then CR LF.
        expected += QByteArray::number(i) + "   11031510 0" + QByteArray::number(i) + comma + "0" + QByteArray::number(i + 1) +
                    comma + "0" + QByteArray::number(i + 2) + comma + "0" + QByteArray::number(i + 3) + comma +
                    QByteArray(i + 5 < 10 ? "0" : "") + QByteArray::number(i + 5) + "\r\n";
        // The empty line comes after the fifth row only; none follows the sixth, which is the
        // last.
        if (i == 5)
            expected += "\r\n";
    }
    EXPECT_EQ(exportBytes(o), expected);
    // The count is of rows, so the empty line adds nothing, and the row of kIssue+1 is not
    // included.
    EXPECT_EQ(m_exported, 6);

    // Only the numbers field, joined by a space, for the issue that holds a single row.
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

// Export to a path that a folder occupies must throw AppError and must not remove or replace the
// folder.
TEST_F(BetFilesTest, ExportThatCannotBeWrittenLeavesTheOldFile)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    const QString dir = path(QStringLiteral("sub"));
    QDir().mkpath(dir);
    BetExportOptions o;
    o.issue = kIssue;
    EXPECT_THROW(BetTextFiles::exportRiZhi(o, dir, noProgress()), AppError);  // a folder in the file's place
    // The folder still stands, so the failed export left what was at the path untouched.
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST_F(BetFilesTest, AnExportOverAFileOpenToOthersLeavesItPrivate)
{
    // daocuTemp.txt from an older build, readable by everyone: the rewrite
    // must not keep its mode.
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    writeFileBytes(path(QStringLiteral("daocuTemp.txt")), "old");
    // The old file is readable by group and others (0644) before the export runs over it.
    QFile::setPermissions(path(QStringLiteral("daocuTemp.txt")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    BetExportOptions o;
    o.issue = kIssue;
    EXPECT_FALSE(exportBytes(o).isEmpty());
    // After the rewrite the file has owner read and write only, whatever mode the old file had.
    EXPECT_EQ(fileMode(path(QStringLiteral("daocuTemp.txt"))), 0600);
}

// daocuTemp.txt as a link to a file elsewhere: both exports, the bets' and
// the draws', put a file of their own in the link's place and leave the
// file elsewhere, its bytes and its rights, as it was.
TEST_F(BetFilesTest, AnExportReplacesALinkAndNeverWritesThroughIt)
{
    // One bet and one draw, so each of the two exports writes exactly one line.
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    TestEnv::insertDraw(11031509, 1, 2, 3, 4, 6);
    const QString scratch = path(QStringLiteral("daocuTemp.txt"));
    // A folder outside the data folder, holding the file the link will point at.
    const QString elsewhere = m_env.root() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    const QString target = elsewhere + QStringLiteral("/notes.txt");
    // Each entry runs one export and gives the bytes it must leave in the scratch file.
    const struct {
        const char *what;
        std::function<void()> exportIt;
        QByteArray bytes;
    } exports[] = {
        {"the bet export",
         [&] {
             BetExportOptions o;
             o.issue = kIssue;
             o.fields = {false, false, true, false};
             o.separator = QStringLiteral(" ");
             // The bet export writes straight to the scratch path; one row of kIssue is expected.
             EXPECT_EQ(BetTextFiles::exportRiZhi(o, scratch, noProgress()).bets, 1);
         },
         "01 02 03 04 05\r\n"},
        {"the draw export",
         [&] {
             RecordingServices services;
             RecordingView view;
             RecordingProgress progress;
             HistoryTextFiles files(m_env.state(), services, view, progress);
             // The draw export writes under its own file name, and its bytes are read back from
             // the scratch path below. That name must therefore resolve to the same daocuTemp.txt.
             EXPECT_EQ(files.exportHistoryText(HistoryTextFiles::exportFileName()), 1);
         },
         "11031509 01 02 03 04 06\r\n"},
    };
    // Each export starts from a fresh target of mode 0644 and a scratch path that is a symbolic
    // link to it.
    for (const auto &e : exports) {
        SCOPED_TRACE(e.what);
        writeFileBytes(target, "the user's own notes\n");
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther));
        // The previous export left a regular file here; it is removed so the link can be made in
        // its place.
        QFile::remove(scratch);
        ASSERT_TRUE(QFile::link(target, scratch));
        e.exportIt();
        // The linked-to file keeps its bytes and mode, so the export did not write through the
        // link.
        EXPECT_EQ(readFileBytes(target), QByteArray("the user's own notes\n"));
        EXPECT_EQ(fileMode(target), 0644);
        // The link itself is gone: the scratch path is now a regular file with the export's bytes
        // and mode 0600.
        EXPECT_FALSE(QFileInfo(scratch).isSymLink());
        EXPECT_EQ(readFileBytes(scratch), e.bytes);
        EXPECT_EQ(fileMode(scratch), 0600);
    }
}

TEST_F(BetFilesTest, ImportReadsEveryLineEndAndEncoding)
{
    // A text line with no numbers. It must give no bet in any encoding, while full-width commas
    // and ideographic spaces must still separate numbers on the lines after it.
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
    // Every variant must give exactly two bets. Blank lines, the byte-order marks and the
    // text-only line yield none, whichever line ends and encoding the file uses.
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const BetList lines = importBytes(f.bytes, BetLayout::NumbersOnly);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].numbers, (std::array<int, 5>{1, 2, 3, 4, 5}));
        EXPECT_EQ(lines[1].numbers, (std::array<int, 5>{6, 7, 8, 9, 10}));
    }
}

TEST_F(BetFilesTest, LinesOfAnIssueBeyondTheStoresRangeAreLeftOutAndCounted)
{
    BetFileReport report;
    const BetList lines = [&] {
        const QString file = path(QStringLiteral("bets.txt"));
        // 2147483647 fits a qint32 yet is counted out of range, along with the eleven-digit issue.
        // So 2147483646 is the highest issue kept, and the ten-digit 2026121241 is also accepted.
        writeFileBytes(file, "2147483646 01 02 03 04 05\r\n2147483647 01 02 03 04 06\r\n"
                             "2026121241 05 04 03 02 01\r\n99999999999 01 02 03 04 07\r\n");
        return BetTextFiles::readBets(file, BetLayout::IssueFirst, noProgress(), &report);
    }();
    EXPECT_EQ(report.issueOutOfRange, 2);
    // The report counts all four lines read, the refused ones included, and the read still ends as
    // done.
    EXPECT_EQ(report.lines, 4);
    EXPECT_TRUE(report.outcome.isDone());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].issue, 2147483646);
    EXPECT_EQ(lines[1].issue, 2026121241);
    // The options' issue 0 is not used, since this layout takes each row's issue from its own
    // line.
    BetTextFiles::storeBets(lines, {BetLayout::IssueFirst, 0}, false, noProgress());
    const std::vector<StoredBet> rows = bets();
    ASSERT_EQ(rows.size(), 2u);
    // The rows come back with the smaller issue first, not in file order, and the reversed numbers
    // 05 to 01 are stored ascending.
    EXPECT_EQ(rows[0].issue, 2026121241);
    EXPECT_EQ(rows[0].numbers, (std::array<int, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows[1].issue, 2147483646);
}

TEST_F(BetFilesTest, ARunningNumberIsNeverStoredAsABetNumber)
{
    // Each line opens with a running number, two of them signed, and uses commas or spaces with
    // numbers out of order. The leading value must be dropped, not taken as a sixth or first
    // number.
    const BetList lines =
        importBytes("-5 01,02,03,04,06\r\n+6 11 09 07 05 03\r\n7 01 02 03 04 05\r\n", BetLayout::RunningNumberFirst);
    // This layout has no issue on its lines, so every row gets kIssue from the options.
    BetTextFiles::storeBets(lines, {BetLayout::RunningNumberFirst, kIssue}, false, noProgress());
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

TEST_F(BetFilesTest, AFileThatCannotBeReadIsRefusedAtOnceSayingWhy)
{
    // Each refused before a byte is read: a FIFO without a writer would hold
    // the open, /dev/zero would never end, the sparse file is larger than any
    // list the program can hold.
    const QString fifo = path(QStringLiteral("fifo.txt"));
    // A pipe with no writer: opening it for reading would block, so it must be refused from its
    // type alone.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = path(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString zero = path(QStringLiteral("zero.txt"));
    // A link to /dev/zero must be refused as a device, seen through the link, since reading it
    // would never end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString sparse = path(QStringLiteral("sparse.txt"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing to 2 GiB (2147483648 bytes) makes a sparse file that takes no disk space yet
        // must be refused for its size.
        ASSERT_TRUE(f.resize(qint64(2) << 30));
    }
    const QString locked = path(QStringLiteral("locked.txt"));
    writeFileBytes(locked, "01 02 03 04 05\r\n");
    // Write-only for the owner, so opening it for reading fails.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    // Checked two ways, through Qt and access(), because a process run as root can still read the
    // file. The permission case is then skipped below.
    const bool lockedIsLocked = !QFileInfo(locked).isReadable() && ::access(QFile::encodeName(locked).constData(), R_OK) != 0;

    const struct {
        QString file;
        const char *why;
    } cases[] = {
        {path(QStringLiteral("missing.txt")), "文件不存在"},
        {fifo, "这是一个管道，不是普通文件"},
        {folder, "这是一个文件夹，不是文件"},
        {QStringLiteral("/dev/null"), "这是一个设备，不是普通文件"},
        {zero, "这是一个设备，不是普通文件"},
        {sparse, "文件太大"},
        {locked, "没有读取这个文件的权限"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (c.file == locked && !lockedIsLocked)
            continue;  // run by root: every file can be read
        RecordingProgress progress;
        try {
            // Each case must throw before returning; reaching the next line means the file was
            // read.
            BetTextFiles::readBets(c.file, BetLayout::NumbersOnly, progress);
            ADD_FAILURE() << "not refused";
        } catch (const AppError &e) {
            // The message begins with its fixed first line, CR LF and the path as given. It then
            // holds the case's reason after its label, so each refusal names its own cause.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("无法读取文件，没有导入任何数据！\r\n") + c.file)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("原因：") + QString::fromUtf8(c.why))) << e.text().toStdString();
        }
        // No progress was started, showing the refusal came before any byte was read.
        EXPECT_TRUE(progress.starts.isEmpty());
    }
}

// The lines as the whole file would give them: decoded at once, split, parsed.
std::vector<BetLine> wholeFileBets(const QByteArray &bytes, BetLayout layout)
{
    // The reference result: the whole file decoded at once with Gbk::decodeTextFile, split into
    // lines, and each line parsed. Lines that do not parse are dropped.
    std::vector<BetLine> out;
    for (const QString &line : wholeTextLines(Gbk::decodeTextFile(bytes)))
        if (const auto bet = BetText::parseImportLine(line, layout))
            out.push_back(*bet);
    return out;
}

std::vector<BetLine> asVector(const BetList &list)
{
    // BetList is only indexed here, so its lines are copied into a vector to compare element by
    // element with the reference.
    std::vector<BetLine> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(list[i]);
    return out;
}

TEST_F(BetFilesTest, AFileReadInPiecesGivesTheBetsOfTheWholeFile)
{
    // Lines that cross the pieces the file is read in, in every encoding,
    // with the first character beyond ASCII far into the file (the lines
    // before it were handed on before the encoding was known).
    const auto makeText = [](bool runningNumbers) {
        QString text;
        // Pads to two digits, so 7 becomes "07".
        const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        for (int i = 0; i < 30000; ++i) {
            // The first number cycles 1 to 7, so the five numbers a to a+4 stay within 1 to 11.
            const int a = 1 + i % 7;
            // Running numbers go from 1 to 30000, so later lines carry five-digit leading values.
            if (runningNumbers)
                text += QString::number(i + 1) + QLatin1Char(' ');
            text += two(a) + QLatin1Char(',') + two(a + 1) + QLatin1Char('-') + two(a + 2) + QLatin1Char('+') + two(a + 3) +
                    QLatin1Char(' ') + two(a + 4);
            // Line ends rotate CR LF, LF, CR, so every kind falls on both sides of the read
            // pieces.
            text += i % 3 == 0 ? QStringLiteral("\r\n") : i % 3 == 1 ? QStringLiteral("\n") : QStringLiteral("\r");
            if (i == 20000)
                text += QStringLiteral("号码　01，02，03，04，05　注\r\n");
        }
        return text;
    };
    for (const BetLayout layout : {BetLayout::NumbersOnly, BetLayout::RunningNumberFirst}) {
        const QString text = makeText(layout == BetLayout::RunningNumberFirst);
        const QString latin = QStringLiteral("01 02 03 04 05 \u00e9\r\n");
        const struct {
            const char *name;
            QByteArray bytes;
        } files[] = {
            {"ASCII", text.left(text.indexOf(QStringLiteral("号码"))).toLatin1()},
            {"GBK", Gbk::encode(text)},
            {"UTF-8", text.toUtf8()},
            {"UTF-8 mark", "\xEF\xBB\xBF" + text.toUtf8()},
            // Valid UTF-8 up to the last bytes: the file is GBK all the same.
            {"GBK after UTF-8", text.toUtf8() + Gbk::encode(QStringLiteral("号码"))},
            {"Latin-1", latin.toLatin1() + text.left(2000).toLatin1()},
            {"UTF-16 LE", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text)},
            {"UTF-16 BE", QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(text)},
        };
        for (const auto &f : files) {
            SCOPED_TRACE(std::string(f.name) + " layout " + std::to_string(int(layout)));
            const std::vector<BetLine> expected = wholeFileBets(f.bytes, layout);
            // The reference must hold many bets, so an empty result on both sides cannot pass.
            ASSERT_GT(expected.size(), 100u);
            const std::vector<BetLine> read = asVector(importBytes(f.bytes, layout));
            // The pieced read must give the same number of bets as the reference, each with the
            // same issue and numbers in the same order.
            ASSERT_EQ(read.size(), expected.size());
            for (std::size_t i = 0; i < read.size(); ++i) {
                ASSERT_EQ(read[i].issue, expected[i].issue) << i;
                ASSERT_EQ(read[i].numbers, expected[i].numbers) << i;
            }
        }
    }
}

TEST_F(BetFilesTest, AnOverlongLineIsPassedOverAndTheNextOneRead)
{
    // A line of a megabyte is no bet line: it is passed over unkept, and the
    // lines after it are read.
    const QByteArray longLine = "01 02 03 04 05 " + QByteArray(1 << 20, '7') + "\r\n";
    // A megabyte of NUL bytes with no line break inside it.
    const QByteArray noBreak = QByteArray(1 << 20, '\0');
    // The long line is dropped and the line after it kept. The NUL run is dropped, and the last
    // line, with no final break, is still read.
    const BetList lines = importBytes(longLine + "06 07 08 09 10\n" + noBreak + "\n03 04 05 06 07", BetLayout::NumbersOnly);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].numbers, (std::array<int, 5>{6, 7, 8, 9, 10}));
    EXPECT_EQ(lines[1].numbers, (std::array<int, 5>{3, 4, 5, 6, 7}));
}

// A display that records what it showed and asks for a stop once it has
// shown stopAt (never when below 0).
struct StoppingProgress : RecordingProgress {
    // The default of -1 never asks for a stop.
    int stopAt = -1;
    void setValue(int v) override
    {
        // The base class records the value first, so lastValue and the other records stay right
        // when a stop follows.
        RecordingProgress::setValue(v);
        if (stopAt >= 0 && v >= stopAt)
            stop = true;
    }
    // Reports the stop that setValue set once the shown value reached stopAt.
    bool stopRequested() const override { return stop; }
    bool stop = false;
};

TEST_F(BetFilesTest, TheReadingShowsTheBytesReadAndStops)
{
    QByteArray bytes;
    // 20000 lines of 16 bytes each, 320000 bytes in all.
    for (int i = 0; i < 20000; ++i)
        bytes += "01 02 03 04 05\r\n";
    const QString file = path(QStringLiteral("bets.txt"));
    writeFileBytes(file, bytes);

    StoppingProgress progress;
    BetFileReport report;
    EXPECT_EQ(BetTextFiles::readBets(file, BetLayout::NumbersOnly, progress, &report).size(), 20000u);
    // Two passes: the first decides the encoding, the second reads the lines.
    EXPECT_EQ(progress.starts, QList<int>{int(2 * bytes.size())});
    // The value shown ends at twice the file size, 640000, so both passes reported their whole
    // length.
    EXPECT_EQ(progress.lastValue, 2 * bytes.size());
    EXPECT_TRUE(report.outcome.isDone());
    EXPECT_EQ(report.lines, 20000);

    StoppingProgress stopping;
    // A stop as soon as any value of at least 1 is shown, so the reading ends early with fewer
    // than 20000 lines.
    stopping.stopAt = 1;
    EXPECT_LT(BetTextFiles::readBets(file, BetLayout::NumbersOnly, stopping, &report).size(), 20000u);
    // The same report is filled again and now tells of the stop.
    EXPECT_TRUE(report.outcome.isStopped());
}

TEST_F(BetFilesTest, TheStoringShowsItsRowsAndAStopRollsTheBatchBack)
{
    // Two old rows whose ids must survive every stopped store.
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    addBet(kIssue, 2, {1, 2, 3, 4, 6});
    const std::vector<StoredBet> before = bets();
    BetList lines;
    for (int i = 0; i < 5000; ++i)
        lines.push_back({0, {1 + i % 7, 2 + i % 7, 3 + i % 7, 4 + i % 7, 5 + i % 7}});
    // Numbers-only lines stored under kIssue+1.
    const BetImportOptions o{BetLayout::NumbersOnly, kIssue + 1};

    // Kept or not, a stop leaves the table as it was.
    for (const bool keepOld : {true, false}) {
        SCOPED_TRACE(keepOld);
        StoppingProgress stopping;
        // The stop comes halfway through the 5000 rows.
        stopping.stopAt = 2500;
        EXPECT_TRUE(BetTextFiles::storeBets(lines, o, keepOld, stopping).isStopped());
        // Without the old rows, the display shows their deletion first (busy,
        // without a count: it is one statement).
        EXPECT_EQ(stopping.starts, (keepOld ? QList<int>{5000} : QList<int>{0, 5000}));
        // Seen after the slice the stop came in.
        EXPECT_EQ(stopping.lastValue, std::min(5000, BetTextFiles::kStoreSliceRows));
        // The old rows are all there with their ids, even when they were to be deleted, so both
        // the deletion and the inserts were undone.
        const std::vector<StoredBet> after = bets();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].id, before[i].id);
    }

    StoppingProgress progress;
    // Unstopped and keeping the old rows, one count of 5000 is started and reached, and the table
    // grows from 2 rows to 5002.
    EXPECT_TRUE(BetTextFiles::storeBets(lines, o, true, progress).isDone());
    EXPECT_EQ(progress.starts, QList<int>{5000});
    EXPECT_EQ(progress.lastValue, 5000);
    EXPECT_EQ(count(), 5002);
}

TEST_F(BetFilesTest, StoredRowsContinueOrStartOver)
{
    // Two rows added with running numbers 7 and 3, so the highest is not the last.
    addBet(kIssue, 7, {1, 2, 3, 4, 5});
    addBet(kIssue, 3, {1, 2, 3, 4, 6});
    BetList lines;
    lines.push_back({0, {1, 2, 3, 4, 5}});
    // A line with issue 99 in the numbers-only layout, where that issue must not be used.
    lines.push_back({99, {7, 8, 9, 10, 11}});
    BetImportOptions o{BetLayout::NumbersOnly, 26010101};

    EXPECT_TRUE(BetTextFiles::storeBets(lines, o, true, noProgress()).isDone());
    std::vector<StoredBet> rows = bets();
    ASSERT_EQ(rows.size(), 4u);
    // Kept rows are continued: ids go on at 3 and 4, running numbers follow the highest (7) as 8
    // and 9, and both rows take the options' issue.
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
    // Without the old rows, ids and running numbers start again at 1, and each row takes the issue
    // written on its line, 0 and 99.
    EXPECT_TRUE(BetTextFiles::storeBets(lines, o, false, noProgress()).isDone());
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
            // The table is emptied so each case starts from the same six rows.
            Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
            // Running numbers past four digits too.
            for (size_t i = 0; i < list.size(); ++i)
                addBet(issue, qint64(i) * 999 + 1, list[i]);
            const std::vector<StoredBet> before = bets();
            BetExportOptions o;
            o.issue = issue;
            o.fields = c.fields;
            o.separator = c.separator;
            // The exported bytes are read back with the case's layout and no other change.
            const BetList lines = importBytes(exportBytes(o), c.layout);
            // Stored without the old rows, so running numbers restart from 1 whatever was
            // exported, and the issue comes from the options or the line.
            BetTextFiles::storeBets(lines, {c.layout, issue}, false, noProgress());
            const std::vector<StoredBet> after = bets();
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].numbers, before[i].numbers);
                EXPECT_EQ(after[i].issue, issue);
                // Numbers and issue come back as exported, and running numbers are 1 to 6 in
                // order.
                EXPECT_EQ(after[i].seq, qint64(i) + 1);
            }
        }
}

}  // namespace
