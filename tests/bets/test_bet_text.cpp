// Bet lines: the export line for every choice of fields and separator, the
// import rule for the three layouts, and the decoding of the files people have.
#include "bets/BetText.h"
#include "store/Gbk.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <optional>
#include <set>
#include <string>

namespace {

BetExportOptions options(bool seq, bool issue, bool numbers, const QString &separator = QStringLiteral(","))
{
    BetExportOptions o;
    o.fields = {seq, issue, numbers, false};
    o.separator = separator;
    return o;
}

const BetTextRow kRow{1, 11031510, {1, 3, 5, 7, 9}};

// The line the export writes for a bet as the list's first row, without its
// CR LF.
QString exportedLine(const BetExportOptions &o, const BetTextRow &row)
{
    QString text;
    BetText::appendExportRow(text, o, 1, row);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << text.toStdString();
    text.chop(2);
    return text;
}

struct ExportCase {
    const char *name;
    BetExportOptions options;
    BetTextRow row;
    const char *line;
};

TEST(BetExportLine, FieldsAndSeparators)
{
    const ExportCase cases[] = {
        {"all three fields", options(true, true, true), kRow, "1   11031510 01,03,05,07,09"},
        {"numbers only", options(false, false, true), kRow, "01,03,05,07,09"},
        {"issue and numbers", options(false, true, true), kRow, "11031510 01,03,05,07,09"},
        {"running number and numbers", options(true, false, true), {12, 0, {2, 4, 6, 8, 10}}, "12  02,04,06,08,10"},
        {"separator # gives blanks", options(false, false, true, QStringLiteral("#")), kRow, "01 03 05 07 09"},
        {"separator # keeps the field blanks", options(true, true, true, QStringLiteral("#")), kRow, "1   11031510 01 03 05 07 09"},
        {"empty separator", options(false, false, true, QString()), kRow, "0103050709"},
        {"two-character separator", options(false, true, true, QStringLiteral("--")), kRow, "11031510 01--03--05--07--09"},
        {"blank separator", options(false, false, true, QStringLiteral(" ")), kRow, "01 03 05 07 09"},
        {"full-width comma", options(false, false, true, QStringLiteral("，")), kRow, "01，03，05，07，09"},
        {"no field", options(false, false, false), kRow, ""},
        {"running number only", options(true, false, false), kRow, "1"},
        {"issue only", options(false, true, false), kRow, "11031510"},
        {"running number and issue", options(true, true, false), kRow, "1   11031510"},
        {"four-digit running number keeps a blank", options(true, false, true), {1234, 0, {1, 2, 3, 4, 5}}, "1234 01,02,03,04,05"},
        {"five-digit running number keeps a blank", options(true, true, true), {12345, 11031510, {1, 2, 3, 4, 5}},
         "12345 11031510 01,02,03,04,05"},
        {"three-digit running number", options(true, false, true), {462, 0, {7, 8, 9, 10, 11}}, "462 07,08,09,10,11"},
    };
    for (const ExportCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exportedLine(c.options, c.row), QString::fromUtf8(c.line));
    }
}

// The export's rule spelled out step by step, as exported files have it: the
// leading fields with their blanks held as "#", the numbers two digits each
// with a blank after each, the blanks trimmed, the blanks between the numbers
// made the separator, the "#" made blanks again (a "#" of the separator too),
// and the blanks trimmed again.
QString exportRule(const BetExportOptions &o, const BetTextRow &row)
{
    const auto trim = [](QString t) {
        while (t.startsWith(QLatin1Char(' ')))
            t.remove(0, 1);
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    QString line;
    if (o.fields[BetExportOptions::RunningNumber]) {
        const QString seq = QString::number(row.seq);
        line += seq.leftJustified(std::max<qsizetype>(4, seq.size() + 1), QLatin1Char(' '));
    }
    if (o.fields[BetExportOptions::Issue])
        line += QString::number(row.issue) + QLatin1Char(' ');
    line.replace(QLatin1Char(' '), QLatin1Char('#'));
    if (o.fields[BetExportOptions::Numbers])
        for (int n : row.numbers)
            line += QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0'));
    line = trim(line);
    line.replace(QLatin1Char(' '), o.separator);
    line.replace(QLatin1Char('#'), QLatin1Char(' '));
    return trim(line);
}

TEST(BetExportLine, EveryChoiceOfFieldsAsTheRuleSpelledOut)
{
    const QString separators[] = {QStringLiteral(","), QString(), QStringLiteral(" "), QStringLiteral("#"),
                                  QStringLiteral("#,#"), QStringLiteral(" , "), QStringLiteral("，"),
                                  QStringLiteral("--"), QStringLiteral("\t")};
    // Rows as a list from elsewhere may hold them: no running number (0), a
    // negative one, long ones, numbers outside 1..11.
    const BetTextRow rows[] = {kRow,
                               {0, 0, {0, 0, 0, 0, 0}},
                               {-7, -11031510, {-1, 10, 11, 99, 100}},
                               {123456789012LL, 2147483647, {-12, 5, 6, 1000, 7}},
                               {999, 1, {1, 2, 3, 4, 5}}};
    for (int fields = 0; fields < 8; ++fields)
        for (const QString &sep : separators)
            for (const BetTextRow &row : rows) {
                const BetExportOptions o = options(fields & 1, fields & 2, fields & 4, sep);
                const QString expected = exportRule(o, row);
                SCOPED_TRACE(expected.toStdString());
                QString appended = QStringLiteral("earlier\r\n");
                BetText::appendExportRow(appended, o, 1, row);
                EXPECT_EQ(appended, QStringLiteral("earlier\r\n") + expected + QStringLiteral("\r\n"));
            }
}

TEST(BetExportLine, EmptyLineAfterEveryFifthRow)
{
    BetExportOptions o = options(false, false, true);
    o.fields[BetExportOptions::GapEveryFive] = true;
    for (int rows : {4, 5, 10, 12}) {
        SCOPED_TRACE(rows);
        QString text;
        for (int i = 1; i <= rows; ++i)
            BetText::appendExportRow(text, o, i, kRow);
        const QString line = QStringLiteral("01,03,05,07,09\r\n");
        QString expected;
        for (int i = 1; i <= rows; ++i)
            expected += line + (i % 5 == 0 ? QStringLiteral("\r\n") : QString());
        EXPECT_EQ(text, expected);
    }
    // Without the option there is no empty line at all.
    QString plain;
    for (int i = 1; i <= 10; ++i)
        BetText::appendExportRow(plain, options(false, false, true), i, kRow);
    EXPECT_FALSE(plain.contains(QStringLiteral("\r\n\r\n")));
}

struct ImportCase {
    const char *line;
    BetLayout layout;
    std::optional<std::array<int, 5>> numbers;
    qint64 issue = 0;
};

TEST(BetImportLine, Layouts)
{
    using L = BetLayout;
    using N = std::array<int, 5>;
    const std::optional<N> none;
    const ImportCase cases[] = {
        {"01 02 03 04 05", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"1,2,3,4,5", L::NumbersOnly, none},  // nine characters: too short
        {"1 2 3 4 5 ", L::NumbersOnly, none},
        {"  01,02,03,04,05   ", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"01 02-03+04，05", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"01　02　03　04　05", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"1  2  3  4  5", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"1,2,3,4,10,11", L::NumbersOnly, N{1, 2, 3, 4, 10}},
        {"01 02 03 04", L::NumbersOnly, none},  // four numbers: the fifth is 0
        {"01 02 03 04 ,", L::NumbersOnly, none},
        {"01 02 03 04 12", L::NumbersOnly, none},
        {"00 01 02 03 04", L::NumbersOnly, none},
        {"01 02 03 04 05 06", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"01\t02\t03\t04\t05", L::NumbersOnly, none},  // a tab is no separator
        {"05 04 03 02 01", L::NumbersOnly, N{1, 2, 3, 4, 5}},  // stored ascending like every bet
        {"01 01 02 03 04", L::NumbersOnly, none},             // a number twice
        {"01 02 03 04 01", L::NumbersOnly, none},
        {"01,02,03,04,05", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"01,a2,03,04,05", L::NumbersOnly, N{1, 2, 3, 4, 5}},
        {"0103050709", L::NumbersOnly, none},
        {"12 01 02 03 04 05", L::RunningNumberFirst, N{1, 2, 3, 4, 5}},
        {"1   01,02,03,04,05", L::RunningNumberFirst, N{1, 2, 3, 4, 5}},
        {"1234 01,02,03,04,05", L::RunningNumberFirst, N{1, 2, 3, 4, 5}},
        {"123401,02,03,04,05", L::RunningNumberFirst, none},  // number and running number run together
        {"01 02 03 04 05", L::RunningNumberFirst, none},      // the first number is taken as the running number
        // A separator before the running number does not make it a bet number.
        {"-5 01,02,03,04,06", L::RunningNumberFirst, N{1, 2, 3, 4, 6}},
        {"  -5 01,02,03,04,06", L::RunningNumberFirst, N{1, 2, 3, 4, 6}},
        {"+12 11,09,07,05,03", L::RunningNumberFirst, N{3, 5, 7, 9, 11}},
        {"，　3 01 02 03 04 05", L::RunningNumberFirst, N{1, 2, 3, 4, 5}},
        {"No.7 01 02 03 04 05", L::RunningNumberFirst, N{1, 2, 3, 4, 5}},
        {"-5 01,02,03,04", L::RunningNumberFirst, none},
        // An export of all three fields: the issue after the running number is passed over.
        {"1   2026121244 03,04,06,07,11", L::RunningNumberFirst, N{3, 4, 6, 7, 11}},
        {"12  11031510 01 02 03 04 05", L::RunningNumberFirst, N{1, 2, 3, 4, 5}},
        {"12 01 02 03 04 05 06", L::RunningNumberFirst, N{1, 2, 3, 4, 5}},  // 01 is a bet number, not an issue
        {"11031510 01 02 03 04 05", L::IssueFirst, N{1, 2, 3, 4, 5}, 11031510},
        {"11031510 01,03,05,07,09", L::IssueFirst, N{1, 3, 5, 7, 9}, 11031510},
        {"11031510,01,02,03,04,05", L::IssueFirst, N{1, 2, 3, 4, 5}, 11031510},
        {"2003001 11 10 09 08 07", L::IssueFirst, N{7, 8, 9, 10, 11}, 2003001},
        {"2026121241 01 02 03 04 05", L::IssueFirst, N{1, 2, 3, 4, 5}, 2026121241},
        // The store's range: the coming issue, one more, must still be a 32-bit number.
        {"2147483646 01 02 03 04 05", L::IssueFirst, N{1, 2, 3, 4, 5}, 2147483646},
        {"2147483647 01 02 03 04 05", L::IssueFirst, none},
        {"4294967297 01 02 03 04 05", L::IssueFirst, none},
        {"12 1 2 3 4 10", L::IssueFirst, N{1, 2, 3, 4, 10}, 12},
        {"12 1 2 3 4 5", L::IssueFirst, none},  // twelve characters: too short for this layout
        {"0 01 02 03 04 05", L::IssueFirst, none},
        {"期号 01 02 03 04 05", L::IssueFirst, none},
        {"99999999999 01 02 03 04 05", L::IssueFirst, none},
        {"11031510 01 02 03 04", L::IssueFirst, none},
        // An export of all three fields: the running number before the issue is passed over.
        {"1   2026121244 03,04,06,07,11", L::IssueFirst, N{3, 4, 6, 7, 11}, 2026121244},
        {"9999 11031510 01 02 03 04 05", L::IssueFirst, N{1, 2, 3, 4, 5}, 11031510},
        {"1   2147483647 01 02 03 04 05", L::IssueFirst, none},
        {"11031510 01 02 03 04 05 06", L::IssueFirst, N{1, 2, 3, 4, 5}, 11031510},
    };
    const std::set<std::string> aboveRange{"99999999999 01 02 03 04 05", "2147483647 01 02 03 04 05",
                                           "4294967297 01 02 03 04 05", "1   2147483647 01 02 03 04 05"};
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(std::string(c.line) + " layout " + std::to_string(int(c.layout)));
        bool outOfRange = false;
        const auto bet = BetText::parseImportLine(QString::fromUtf8(c.line), c.layout, &outOfRange);
        ASSERT_EQ(bet.has_value(), c.numbers.has_value());
        // Only an issue above the store's range is told apart.
        EXPECT_EQ(outOfRange, aboveRange.count(c.line) == 1);
        if (!bet)
            continue;
        EXPECT_EQ(bet->numbers, *c.numbers);
        EXPECT_EQ(bet->issue, c.issue);
    }
}

TEST(BetImportLine, EveryExportReadsBackInItsLayout)
{
    const QString separators[] = {QStringLiteral(","), QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("+"),
                                  QStringLiteral("，"), QStringLiteral("　"), QStringLiteral("#"), QStringLiteral(", ")};
    const BetTextRow rows[] = {{1, 11031510, {1, 3, 5, 7, 9}}, {999, 11031510, {2, 4, 6, 7, 11}},
                           {1000, 26010101, {1, 2, 3, 4, 5}}, {52345, 1, {7, 8, 9, 10, 11}},
                           {5, 2026121241, {1, 2, 3, 4, 6}}, {6, 2147483646, {1, 2, 3, 4, 6}}};
    const struct {
        BetLayout layout;
        bool seq, issue;
    } layouts[] = {{BetLayout::NumbersOnly, false, false},
                   {BetLayout::IssueFirst, false, true},
                   {BetLayout::RunningNumberFirst, true, false}};
    for (const auto &l : layouts)
        for (const QString &sep : separators)
            for (const BetTextRow &row : rows) {
                const QString line = exportedLine(options(l.seq, l.issue, true, sep), row);
                SCOPED_TRACE(line.toStdString());
                const auto bet = BetText::parseImportLine(line, l.layout);
                ASSERT_TRUE(bet.has_value());
                EXPECT_EQ(bet->numbers, row.numbers);
                EXPECT_EQ(bet->issue, l.issue ? row.issue : 0);
            }
}

TEST(BetOptions, IssueBoxes)
{
    // Every issue the store accepts, of any length, is taken as it stands.
    for (qint32 issue : {1, 2003001, 11031510, 110315100, 2026121241, 2147483646}) {
        qint32 got = 0;
        EXPECT_EQ(BetText::checkIssueBox(QString::number(issue), &got), QString()) << issue;
        EXPECT_EQ(got, issue);
    }
    // An empty box asks for an issue; anything else says why it is refused.
    qint32 untouched = 7;
    EXPECT_EQ(BetText::checkIssueBox(QString(), &untouched), QStringLiteral("请在文本框中输入期号。(如：11031510)"));
    EXPECT_EQ(BetText::checkIssueBox(QStringLiteral("20261212411"), &untouched),
              QStringLiteral("期号20261212411超出范围（1至2147483646）！"));
    EXPECT_EQ(BetText::checkIssueBox(QStringLiteral("0"), &untouched), QStringLiteral("期号0超出范围（1至2147483646）！"));
    EXPECT_EQ(untouched, 7);
}

// The text behind the byte-order mark of its UTF-16 byte order.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(TextFileDecoding, Utf16Utf8OrGbk)
{
    const QString chinese = QStringLiteral("号码 01，02");
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"GBK", Gbk::encode(chinese), chinese},
        {"UTF-8", chinese.toUtf8(), chinese},
        {"UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF") + chinese.toUtf8(), chinese},
        {"ASCII with a byte-order mark", QByteArray("\xEF\xBB\xBF" "01 02 03 04 05"), QStringLiteral("01 02 03 04 05")},
        {"ASCII", QByteArray("01 02 03 04 05\r\n"), QStringLiteral("01 02 03 04 05\r\n")},
        {"empty", QByteArray(), QString()},
        // Broken UTF-8 after a mark: the rest is read as GBK.
        {"mark then GBK", QByteArray("\xEF\xBB\xBF") + Gbk::encode(chinese), chinese},
        // Notepad's "Unicode" and "Unicode big endian".
        {"UTF-16 LE", utf16(chinese, QStringConverter::Utf16LE), chinese},
        {"UTF-16 BE", utf16(chinese, QStringConverter::Utf16BE), chinese},
        {"UTF-16 LE lines", utf16(QStringLiteral("01 02 03 04 05\r\n"), QStringConverter::Utf16LE),
         QStringLiteral("01 02 03 04 05\r\n")},
        {"UTF-16 mark only", QByteArray("\xFF\xFE"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Gbk::decodeTextFile(c.bytes), c.text);
    }
}

}  // namespace
