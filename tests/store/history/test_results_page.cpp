// A results page read a slice at a time: the draws and the mark its whole
// text gives, however long a line goes on, and a page of Chinese text alone
// or of one line read holding little beside the page.
#include "store/Gbk.h"
#include "store/HtmlText.h"
#include "store/PageDecoder.h"
#include "store/ResultsPageReader.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <malloc.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

const QByteArray kUtf8 = "text/html; charset=utf-8";

bool never(qsizetype) { return false; }

// The page read the plain way: its whole text, each line by the results-line rule.
ResultsPageReading readWhole(const QByteArray &body, const QByteArray &contentType)
{
    ResultsPageReading reading;
    for (const QString &line : HtmlText::toText(PageDecoder::decode(body, contentType)).split(QStringLiteral("\r\n"))) {
        reading.hasMark = reading.hasMark || line.contains(QStringLiteral("11选5"));
        if (const auto draw = DrawLineRule::parseResultsLine(line))
            reading.draws.append(*draw);
    }
    return reading;
}

QStringList drawTexts(const QList<Draw> &draws)
{
    QStringList texts;
    for (const Draw &d : draws)
        texts << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(d.issue)
                     .arg(d.numbers[0])
                     .arg(d.numbers[1])
                     .arg(d.numbers[2])
                     .arg(d.numbers[3])
                     .arg(d.numbers[4]);
    return texts;
}

// A line of thousands of characters made of what a draw line is read by:
// a draw in each layout (and lines that only look like one), runs of digits
// and of every kind of other character (separators or not, a date's or
// not), the mark; most of them built around a draw that a long run puts far
// from its other fields, or far from the line's end.
QString longLine(std::mt19937 &rng)
{
    static const QString draws[] = {
        QStringLiteral("17080601 01 03 05 07 09 2017-08-06 09:10:00"),
        QStringLiteral("2026121208 01 03 05 07 09"),
        QStringLiteral("2026121208 01 03 05 07 09 2026-12-12 09:10:00"),
        QStringLiteral("17080601 0103050709 2017-08-06"),
        QStringLiteral("-2026121208 01 02 03 04 05"),
        QStringLiteral("17080601 01 03 05 07 09 11 2017-08-06"),
        QStringLiteral("山东11选5"),
    };
    static const QString kinds = QStringLiteral("0159 -:,，+　x中选");
    static const QString separators = QStringLiteral("　，,+-");
    static const QString dateChars = QStringLiteral(" -:0123456789");
    const auto pick = [&](const QString &from) { return from[qsizetype(rng() % from.size())]; };
    const auto longRun = [&](QChar c) { return QString(qsizetype(2000 + rng() % 6000), c); };
    QString line;
    switch (rng() % 4) {
    case 0:  // the sites' layout after a long run of anything but digits
        line = longRun(pick(QStringLiteral(" -:,，+　x中选"))) + draws[0];
        break;
    case 1:  // the plain layout with its issue far from its numbers
        line = QStringLiteral("2026121208") + longRun(pick(separators)) + QStringLiteral(" 01 03 05 07 09");
        break;
    case 2:  // a draw with its date, then a long run a date may hold, then a date
        line = draws[rng() % 3] + longRun(pick(dateChars)) + QStringLiteral("2026-12-12 09:10:00");
        break;
    default:
        for (int parts = 1 + int(rng() % 9); parts > 0; --parts) {
            switch (rng() % 3) {
            case 0:
                line += draws[rng() % std::size(draws)];
                break;
            case 1:
                line += rng() % 2 ? longRun(pick(kinds)) : QString(qsizetype(1 + rng() % 12), pick(kinds));
                break;
            default:
                line += pick(kinds);
            }
        }
        if (rng() % 2)
            line += QStringLiteral(" 2017-08-06 09:10:00");
    }
    // A character of any kind put anywhere, now and then.
    for (int n = int(rng() % 3); n > 0; --n)
        line.insert(qsizetype(rng() % (line.size() + 1)), pick(kinds));
    return line;
}

// A line of any length reads as whole: the same draws, in the same order,
// and the same mark, whatever the slices.
TEST(ResultsPage, ALongLineGivesTheDrawAndTheMarkItGivesWhole)
{
    std::mt19937 rng(58);
    int lines = 0;
    int draws = 0;
    int marks = 0;
    for (int page = 0; page < 12; ++page) {
        QString html = QStringLiteral("<html><body>");
        for (int i = 0; i < 30; ++i)
            html += QStringLiteral("<p>") + longLine(rng) + QStringLiteral("</p>\n");
        const QByteArray body = html.toUtf8();
        const ResultsPageReading whole = readWhole(body, kUtf8);
        for (const qsizetype slice : {997, 64 * 1024}) {
            SCOPED_TRACE("page " + std::to_string(page) + ", slices of " + std::to_string(slice));
            const auto reading = readResultsPage(body, kUtf8, never, slice);
            ASSERT_TRUE(reading);
            EXPECT_EQ(drawTexts(reading->draws), drawTexts(whole.draws));
            EXPECT_EQ(reading->hasMark, whole.hasMark);
        }
        // A line at a time: the mark of each is its own.
        for (const QString &line : HtmlText::toText(html).split(QStringLiteral("\r\n"))) {
            const QByteArray one = (QStringLiteral("<p>") + line + QStringLiteral("</p>")).toUtf8();
            const auto reading = readResultsPage(one, kUtf8, never, 4096);
            ASSERT_TRUE(reading);
            ASSERT_EQ(reading->hasMark, line.contains(QStringLiteral("11选5"))) << line.left(200).toStdString();
            const auto draw = DrawLineRule::parseResultsLine(line);
            ASSERT_EQ(drawTexts(reading->draws), draw ? drawTexts({*draw}) : QStringList()) << line.left(200).toStdString();
            ++lines;
            draws += bool(draw);
            marks += reading->hasMark;
        }
    }
    // The lines were of every outcome.
    EXPECT_GT(draws, lines / 5);
    EXPECT_LT(draws, lines * 4 / 5);
    EXPECT_GT(marks, lines / 20);
    EXPECT_LT(marks, lines / 2);
}

// Whatever the slices, and wherever their ends fall (inside a draw line, a
// character of GBK or UTF-8, a tag, a character reference), a page gives the
// draws and the mark it gives whole.
TEST(ResultsPage, ADrawCutByASliceIsReadAsWhole)
{
    const QString html = QStringLiteral(
        "<html><head><title>开奖</title></head><body><h1>山东11选5&nbsp;开奖结果</h1><table>\n"
        "<tr><td>第17080601期</td><td>01&#32;03 05 07 09</td><td>2017-08-06 09:10:00</td></tr>\n"
        "<tr><td class=\"期号\">17080602</td><td>02 04 06 08 10</td><td>2017-08-06&nbsp;09:20:00</td></tr>\n"
        "<tr><td>开奖号码：</td><td>中文</td></tr><!-- 17080603 01 02 03 04 05 -->\n"
        "<pre>2026121208 01 02 03 04 05\n2026121209，01，02，03，04，06</pre>"
        "<p>17080604 03 04 05 06 07 2017-08-06 09:40:00</p></table></body></html>");
    const struct {
        const char *what;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"GBK", Gbk::encode(html), "text/html; charset=gbk"},
        {"UTF-8", html.toUtf8(), kUtf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ResultsPageReading whole = readWhole(c.body, c.contentType);
        ASSERT_EQ(whole.draws.size(), 5);
        ASSERT_TRUE(whole.hasMark);
        for (qsizetype slice = 1; slice <= 80; ++slice) {
            const auto reading = readResultsPage(c.body, c.contentType, never, slice);
            ASSERT_TRUE(reading);
            EXPECT_EQ(drawTexts(reading->draws), drawTexts(whole.draws)) << "slices of " << slice;
            EXPECT_TRUE(reading->hasMark) << "slices of " << slice;
        }
    }
}

// The peak of the process's memory over what it holds at the making, as
// the kernel counts it; the memory freed before is given back first, so
// that what the work takes anew is counted whole.
class PeakOverNow {
public:
    PeakOverNow()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = statusKb("VmRSS");
    }
    qint64 kb() const { return statusKb("VmHWM") - m_start; }

private:
    static qint64 statusKb(const std::string &field)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field + ":", 0) == 0)
                return std::stoll(line.substr(field.size() + 1));
        return 0;
    }
    qint64 m_start = 0;
};

// Neither a page of Chinese text with no ASCII byte nor one whose text is
// one line is held whole, in any form: the reading needs little beside the
// page, whatever its size.
TEST(ResultsPage, APageOfChineseOrOfOneLineIsReadHoldingLittleBesideIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' own keeping of memory (the blocks AddressSanitizer holds
    // back once freed, ThreadSanitizer's shadow) counts in the process's.
    GTEST_SKIP() << "the process's memory is the sanitizer's to keep";
#endif
    constexpr qsizetype kPage = 6 * 1024 * 1024;
    const QString chinese = QString(kPage / 2, u'码');
    QByteArray oneLine = "<html><body><p>山东11选5</p>";
    while (oneLine.size() < kPage)
        oneLine += "<span>17080601 01 03 05 07 09</span> <b>开奖</b>&nbsp;";
    const struct {
        const char *what;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"GBK with no ASCII byte", Gbk::encode(chinese), ""},
        {"UTF-8 with no ASCII byte", chinese.toUtf8().left(kPage), kUtf8},
        {"one line of text", oneLine, kUtf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PeakOverNow peak;
        const auto reading = readResultsPage(c.body, c.contentType, never);
        ASSERT_TRUE(reading);
        EXPECT_LT(peak.kb(), kPage / 1024 / 4) << "KB over the memory before the reading";
    }
}

// The stop is asked before each slice, with the bytes read: a page of
// Chinese alone is asked as often as any, and a stop ends it there.
TEST(ResultsPage, TheStopIsAskedAfterEverySlice)
{
    const QByteArray body = Gbk::encode(QString(64 * 1024, u'码'));
    QList<qsizetype> asked;
    const auto reading = readResultsPage(
        body, "", [&](qsizetype read) { asked << read; return asked.size() == 5; }, 4096);
    EXPECT_FALSE(reading);
    ASSERT_EQ(asked.size(), 5);
    for (int i = 1; i < asked.size(); ++i)
        EXPECT_NEAR(double(asked[i] - asked[i - 1]), 4096, 1) << i;
}

}  // namespace
