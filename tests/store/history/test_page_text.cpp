// A results page as text: charset by header, meta tag or GBK, and the text a
// browser would show.
#include "store/Gbk.h"
#include "store/HtmlText.h"
#include "store/PageDecoder.h"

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
    };
    cases[2].body = QByteArray("<meta charset=\"gbk\">") + utf8;
    for (const Case &c : cases) {
        const QString decoded = PageDecoder::decode(c.body, c.contentType);
        EXPECT_TRUE(decoded.endsWith(text)) << c.what << ": " << decoded.toStdString();
    }
    EXPECT_EQ(PageDecoder::charsetOfContentType("text/html; Charset = 'GB18030'"), QByteArray("gb18030"));
    EXPECT_EQ(PageDecoder::charsetOfMeta("<p>charset=utf-8</p>"), QByteArray());
}

}  // namespace
