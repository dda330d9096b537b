// A results page as text: charset by header, meta tag or GBK, and the text a
// browser would show.
#include "store/Gbk.h"
#include "store/HtmlText.h"
#include "store/PageDecoder.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct HtmlCase {
    const char *what;
    const char *html;
    const char *text;  // lines separated by CR LF
};

const HtmlCase kHtml[] = {
    {"table rows become lines, cells one blank apart",
     "<table><tr><td>17080601</td><td>01 03 05 07 09</td><td>2017-08-06 09:10:00</td></tr>"
     "<tr><td>17080602</td>\n  <td>02</td><td>04</td></tr></table>",
     "17080601 01 03 05 07 09 2017-08-06 09:10:00\r\n17080602 02 04"},
    {"scripts and styles are dropped",
     "<html><head><title>开奖</title><style>td{color:red}</style></head><body>"
     "<script>document.write('<p>11选5</p>')</script>正文</body></html>",
     "正文"},
    {"blocks and br break lines", "<div>a</div><div>b<br>c</div><p>d</p>", "a\r\nb\r\nc\r\nd"},
    {"two br give an empty line", "a<br><br>b", "a\r\n\r\nb"},
    {"blanks collapse, inline tags join", "  a \n\t b <b>c</b><span>d</span> ", "a b cd"},
    {"entities", "&lt;a&gt; &amp; &quot;x&quot; &#20013;&#x6587; &nbsp;b&copy;", "<a> & \"x\" 中文 b©"},
    {"unknown entity and lone ampersand stay", "&bogus; a & b", "&bogus; a & b"},
    {"comments and doctype", "<!DOCTYPE html><!-- <td>17080601</td> -->x", "x"},
    {"a lone < is text", "1 < 2 <3", "1 < 2 <3"},
    {"quoted > inside an attribute", "<a title=\"x>y\">z</a>", "z"},
    {"unterminated script drops the rest", "a<script>var x = '<td>'", "a"},
    {"pre keeps its line breaks", "<pre>17080601 01\n17080602 02</pre>", "17080601 01\r\n17080602 02"},
    {"bad numeric reference", "&#0;&#xD800;&#99999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
};

TEST(PageText, HtmlToText)
{
    for (const HtmlCase &c : kHtml)
        EXPECT_EQ(HtmlText::toText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.what;
}

// The lines of a page read part by part, joined as toText() joins them.
QString readInParts(const QString &html, const QList<qsizetype> &cuts)
{
    QStringList lines;
    HtmlText::Reader reader([&](const QString &line) { lines << line; });
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        reader.feed(QStringView(html).sliced(at, cut - at));
        at = cut;
    }
    reader.feed(QStringView(html).sliced(at));
    reader.finish();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

// A page read as it comes gives the text it gives whole, wherever it is cut:
// inside a tag, a quoted value, a comment, a reference, a script's end tag.
TEST(PageText, APageReadInPartsGivesTheTextItGivesWhole)
{
    QList<QString> pages;
    for (const HtmlCase &c : kHtml)
        pages << QString::fromUtf8(c.html);
    pages << QStringLiteral("<p>a &amp;b &#x4E2D;&#20013; &copy</p><!-- x --><SCRIPT>a</script ><pre>1\n2</pre>"
                            "<td>c<th>d</th><br/><title>t</TITLE>e<?x?><!x>&lt")
          << QStringLiteral("<a b='>' c=\"'\">x</a><style>p{}</style\n>y< z <1 </ 2 <! <!- <!-- -- > --> w");
    for (const QString &html : pages) {
        SCOPED_TRACE(html.toStdString());
        const QString whole = HtmlText::toText(html);
        for (qsizetype cut = 0; cut <= html.size(); ++cut)
            ASSERT_EQ(readInParts(html, {cut}), whole) << "cut at " << cut;
        for (qsizetype a = 0; a <= html.size(); ++a)
            for (qsizetype b = a; b <= html.size(); b += 3)
                ASSERT_EQ(readInParts(html, {a, b}), whole) << "cut at " << a << " and " << b;
        QList<qsizetype> everyCharacter;
        for (qsizetype i = 1; i < html.size(); ++i)
            everyCharacter << i;
        EXPECT_EQ(readInParts(html, everyCharacter), whole) << "a character at a time";
    }
}

// A comment, a script, a tag or a line of text that goes on over thousands
// of parts is read to the same text as whole.
TEST(PageText, ConstructsOverThousandsOfPartsGiveTheirText)
{
    const struct {
        const char *what;
        QString start;
        QString filler;
        QString text;
    } cases[] = {
        {"a comment without end", QStringLiteral("a<!--"), QStringLiteral("x"), QStringLiteral("a")},
        {"a script without end", QStringLiteral("a<script>"), QStringLiteral("<"), QStringLiteral("a")},
        {"a tag without end", QStringLiteral("a<div title=\""), QStringLiteral("x"), QStringLiteral("a")},
        {"one long line of text", QStringLiteral("a"), QStringLiteral("&amp;"), QStringLiteral("a") + QString(20000, u'&')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines;
        HtmlText::Reader reader([&](const QString &line) { lines << line; });
        reader.feed(c.start);
        for (int i = 0; i < 20000; ++i)
            reader.feed(c.filler);
        reader.finish();
        EXPECT_EQ(lines, QStringList{c.text});
    }
}

TEST(PageText, CharsetFromHeaderMetaOrGbk)
{
    const QString text = QStringLiteral("山东11选5");
    const QByteArray gbk = Gbk::encode(text);
    const QByteArray utf8 = text.toUtf8();
    struct Case {
        const char *what;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"header says UTF-8", utf8, "text/html; charset=UTF-8"},
        {"header says gb2312", gbk, "text/html;charset=\"gb2312\""},
        {"header wins over meta", utf8, "text/html; charset=utf-8"},
        {"meta charset", QByteArray("<meta charset=\"utf-8\">") + utf8, "text/html"},
        {"meta http-equiv", QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">") + gbk, ""},
        {"nothing declared: GBK", gbk, ""},
        {"unknown charset: GBK", gbk, "text/html; charset=x-unheard-of"},
        // A byte-order mark says the encoding, whatever else is declared.
        {"UTF-8 behind its mark, nothing declared", "\xEF\xBB\xBF" + utf8, ""},
        {"UTF-8 behind its mark, the header saying GBK", "\xEF\xBB\xBF" + utf8, "text/html; charset=gbk"},
        {"UTF-16 behind its mark", QByteArray("\xFF\xFE") +
                                       QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2),
         ""},
    };
    cases[2].body = QByteArray("<meta charset=\"gbk\">") + utf8;
    for (const Case &c : cases) {
        const QString decoded = PageDecoder::decode(c.body, c.contentType);
        EXPECT_TRUE(decoded.endsWith(text)) << c.what << ": " << decoded.toStdString();
        EXPECT_FALSE(decoded.startsWith(QChar(0xFEFF))) << c.what << ": the mark is no text";
    }
    EXPECT_EQ(PageDecoder::charsetOfContentType("text/html; Charset = 'GB18030'"), QByteArray("gb18030"));
    EXPECT_EQ(PageDecoder::charsetOfMark("\xEF\xBB\xBFx"), QByteArray("utf-8"));
    EXPECT_EQ(PageDecoder::charsetOfMark("x"), QByteArray());
    EXPECT_EQ(PageDecoder::charsetOfMeta("<p>charset=utf-8</p>"), QByteArray());
}

// A page decoded a slice at a time gives the text it gives whole, whatever
// the slices' size: no character is cut, the bytes that are no character
// read the same.
TEST(PageText, APageDecodedInSlicesGivesItsWholeText)
{
    const QString text = QStringLiteral("<p>山东11选5 开奖</p>\n17080601 01 03 05 07 09 中文，全角　空格") + QString(40, u'码');
    const QByteArray gbk = Gbk::encode(text) + "\x81\x30\xFF" + Gbk::encode(text);
    // A cut character, and a byte-order mark inside the page (a character like any other).
    const QByteArray utf8 = text.toUtf8() + "\xE4\xB8" + text.toUtf8() + "x\xEF\xBB\xBF" + text.toUtf8();
    const QByteArray utf16 = QByteArray("\xFF\xFE") +
                             QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // Text with no ASCII byte between the bytes that are no character: a
    // lead byte before one that cannot follow it, pairs GBK leaves empty,
    // bytes that begin nothing; in UTF-8 a character cut short and lone
    // continuation bytes, a run of them longer than any character.
    const QString chinese = QStringLiteral("中文全角　空格，开奖号码") + QString(20, u'码');
    const QByteArray gbkNoAscii = Gbk::encode(chinese) + "\xAA\xA1\xA2\xA1\xFE\xFE\xA1" + Gbk::encode(chinese) +
                                  "\x80\xFF\xFF\x81\xFE\xA1\xA1" + Gbk::encode(chinese) + "\xB0";
    const QByteArray utf8NoAscii = chinese.toUtf8() + "\xE4\xB8\xF0\x9F\x98\x80\x80\xBF" + chinese.toUtf8() +
                                   "\x80\x80\x80\x80\x80\x80\xC2\xFF\xEF\xBB\xBF" + chinese.toUtf8() + "\xF0\x9F";
    const struct {
        const char *what;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"GBK", gbk, ""},
        {"GBK with no ASCII byte", gbkNoAscii, ""},
        {"UTF-8", utf8, "text/html; charset=utf-8"},
        {"UTF-8 with no ASCII byte", utf8NoAscii, "text/html; charset=utf-8"},
        {"UTF-8 behind its mark", "\xEF\xBB\xBF" + utf8, ""},
        {"UTF-16 behind its mark", utf16, ""},
        {"Latin-1", QByteArray("caf\xE9 11\xD7" "5"), "text/html; charset=iso-8859-1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString whole = PageDecoder::decode(c.body, c.contentType);
        for (qsizetype size : {1, 2, 3, 4, 5, 6, 7, 8, 13, 64}) {
            PageDecoder::Slices slices(c.body, c.contentType);
            QString joined;
            while (!slices.atEnd())
                joined += slices.next(size);
            EXPECT_EQ(joined, whole) << "slices of " << size;
        }
    }
}

// However little ASCII a page holds, a slice is the bytes asked for, give or
// take a character cut there: the text of a page of Chinese alone comes in
// as many slices as of any page.
TEST(PageText, ASliceIsTheBytesAskedForWhateverThePageHolds)
{
    const QString chinese = QString(300 * 1024, u'码');
    const struct {
        const char *what;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"GBK", Gbk::encode(chinese), ""},
        {"UTF-8", chinese.toUtf8(), "text/html; charset=utf-8"},
    };
    constexpr qsizetype kSlice = 4096;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PageDecoder::Slices slices(c.body, c.contentType);
        QString joined;
        int count = 0;
        while (!slices.atEnd()) {
            const qsizetype before = slices.read();
            const QString part = slices.next(kSlice);
            ASSERT_GT(slices.read(), before);
            ASSERT_LE(slices.read() - before, kSlice + 3) << "slice " << count;
            ASSERT_LE(part.size(), kSlice) << "slice " << count;
            joined += part;
            ++count;
        }
        EXPECT_GE(count, c.body.size() / (kSlice + 3));
        EXPECT_EQ(joined, chinese);
    }
}

}  // namespace
