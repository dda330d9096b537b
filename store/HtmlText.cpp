#include "store/HtmlText.h"

#include <QHash>
#include <QStringList>

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

const QHash<QString, char16_t> &namedEntities()
{
    static const QHash<QString, char16_t> table = {
        {QStringLiteral("nbsp"), u' '},   {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},     {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},
        {QStringLiteral("copy"), 0xA9},   {QStringLiteral("reg"), 0xAE},     {QStringLiteral("middot"), 0xB7},
        {QStringLiteral("times"), 0xD7},  {QStringLiteral("yen"), 0xA5},     {QStringLiteral("laquo"), 0xAB},
        {QStringLiteral("raquo"), 0xBB},  {QStringLiteral("ndash"), 0x2013}, {QStringLiteral("mdash"), 0x2014},
        {QStringLiteral("lsquo"), 0x2018}, {QStringLiteral("rsquo"), 0x2019}, {QStringLiteral("ldquo"), 0x201C},
        {QStringLiteral("rdquo"), 0x201D}, {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("ensp"), u' '},
        {QStringLiteral("emsp"), u' '},   {QStringLiteral("thinsp"), u' '},
    };
    return table;
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    return d < base ? d : -1;
}

// Decodes one reference starting at text[i] == '&'; on success appends it and
// returns the index after it, otherwise returns i.
qsizetype decodeReference(const QString &text, qsizetype i, QString &out)
{
    const qsizetype n = text.size();
    qsizetype j = i + 1;
    if (j < n && text[j] == QLatin1Char('#')) {
        ++j;
        bool hex = false;
        if (j < n && (text[j] == QLatin1Char('x') || text[j] == QLatin1Char('X'))) {
            hex = true;
            ++j;
        }
        const qsizetype start = j;
        char32_t code = 0;
        bool tooBig = false;
        while (j < n && j - start < 8) {
            const int d = digitValue(text[j], hex ? 16 : 10);
            if (d < 0)
                break;
            code = code * (hex ? 16 : 10) + char32_t(d);
            if (code > 0x10FFFF)
                tooBig = true;
            ++j;
        }
        if (j == start)
            return i;
        if (j < n && text[j] == QLatin1Char(';'))
            ++j;
        if (tooBig || code == 0 || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code == 0xA0)
            code = u' ';
        out.append(QString::fromUcs4(&code, 1));
        return j;
    }
    const qsizetype start = j;
    while (j < n && j - start < 10 && (isAsciiLetter(text[j]) || text[j].isDigit()))
        ++j;
    if (j == start)
        return i;
    const QString name = text.mid(start, j - start);
    const auto it = namedEntities().constFind(name);
    if (it == namedEntities().constEnd())
        return i;
    if (j < n && text[j] == QLatin1Char(';'))
        ++j;
    out.append(QChar(*it));
    return j;
}

// Builds the lines of the text while the tags go by.
class TextBuilder {
public:
    void text(const QString &t, bool pre)
    {
        for (QChar c : t) {
            if (c == QChar(0xA0))
                c = QLatin1Char(' ');
            if (pre && c == QLatin1Char('\n')) {
                hardBreak();
                continue;
            }
            if (isSpace(c)) {
                m_pendingSpace = !m_line.isEmpty();
                continue;
            }
            if (m_pendingSpace)
                m_line.append(QLatin1Char(' '));
            m_pendingSpace = false;
            m_line.append(c);
        }
    }
    // Ends the current line unless it is empty (block elements).
    void softBreak()
    {
        if (!m_line.isEmpty())
            hardBreak();
        m_pendingSpace = false;
    }
    // Ends the current line even when it is empty (<br>).
    void hardBreak()
    {
        m_lines.append(m_line);
        m_line.clear();
        m_pendingSpace = false;
    }
    // One blank between two table cells of a line.
    void cellBreak() { m_pendingSpace = !m_line.isEmpty(); }
    QString result()
    {
        if (!m_line.isEmpty())
            m_lines.append(m_line);
        while (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
        return m_lines.join(QStringLiteral("\r\n"));
    }

private:
    QStringList m_lines;
    QString m_line;
    bool m_pendingSpace = false;
};

bool isBlock(const QString &name)
{
    static const QStringList blocks = {
        QStringLiteral("address"), QStringLiteral("article"), QStringLiteral("aside"), QStringLiteral("blockquote"),
        QStringLiteral("body"), QStringLiteral("caption"), QStringLiteral("center"), QStringLiteral("dd"),
        QStringLiteral("div"), QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("fieldset"),
        QStringLiteral("figcaption"), QStringLiteral("figure"), QStringLiteral("footer"), QStringLiteral("form"),
        QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("header"), QStringLiteral("hr"), QStringLiteral("html"),
        QStringLiteral("li"), QStringLiteral("main"), QStringLiteral("nav"), QStringLiteral("ol"), QStringLiteral("p"),
        QStringLiteral("pre"), QStringLiteral("section"), QStringLiteral("table"), QStringLiteral("tr"),
        QStringLiteral("ul"), QStringLiteral("option"), QStringLiteral("select"), QStringLiteral("thead"),
        QStringLiteral("tbody"), QStringLiteral("tfoot"),
    };
    return blocks.contains(name);
}

// Elements whose content is never shown.
bool isHidden(const QString &name)
{
    // Not head: its end tag may be left out, which would hide the whole page.
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("title") || name == QLatin1String("template") || name == QLatin1String("noframes");
}

}  // namespace

QString HtmlText::decodeEntities(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == QLatin1Char('&')) {
            const qsizetype next = decodeReference(text, i, out);
            if (next != i) {
                i = next;
                continue;
            }
        }
        out.append(text[i]);
        ++i;
    }
    return out;
}

QString HtmlText::toText(const QString &html)
{
    TextBuilder b;
    const qsizetype n = html.size();
    int preDepth = 0;
    qsizetype textStart = 0;
    auto flushText = [&](qsizetype end) {
        if (end > textStart)
            b.text(decodeEntities(html.mid(textStart, end - textStart)), preDepth > 0);
    };

    qsizetype i = 0;
    while (i < n) {
        if (html[i] != QLatin1Char('<') || i + 1 >= n) {
            ++i;
            continue;
        }
        const QChar next = html[i + 1];
        if (next == QLatin1Char('!')) {
            flushText(i);
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? n : end + 3;
            } else {
                const qsizetype end = html.indexOf(QLatin1Char('>'), i + 2);
                i = end < 0 ? n : end + 1;
            }
            textStart = i;
            continue;
        }
        if (next == QLatin1Char('?')) {
            flushText(i);
            const qsizetype end = html.indexOf(QLatin1Char('>'), i + 2);
            i = end < 0 ? n : end + 1;
            textStart = i;
            continue;
        }
        const bool closing = next == QLatin1Char('/');
        qsizetype j = i + (closing ? 2 : 1);
        if (j >= n || !isAsciiLetter(html[j])) {
            ++i;  // a lone "<" is text
            continue;
        }
        flushText(i);
        const qsizetype nameStart = j;
        while (j < n && (isAsciiLetter(html[j]) || html[j].isDigit()))
            ++j;
        const QString name = html.mid(nameStart, j - nameStart).toLower();
        // The end of the tag, skipping ">" inside quoted attribute values.
        QChar quote;
        while (j < n) {
            const QChar c = html[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
            ++j;
        }
        i = j < n ? j + 1 : n;
        textStart = i;

        if (!closing && isHidden(name)) {
            // Skip to the matching end tag (raw text: nothing inside is a tag).
            const qsizetype end = html.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
            if (end < 0) {
                i = n;
            } else {
                const qsizetype gt = html.indexOf(QLatin1Char('>'), end);
                i = gt < 0 ? n : gt + 1;
            }
            textStart = i;
            continue;
        }
        if (name == QLatin1String("br")) {
            b.hardBreak();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (!closing)
                b.cellBreak();
        } else if (isBlock(name)) {
            b.softBreak();
            if (name == QLatin1String("pre"))
                preDepth = closing ? std::max(0, preDepth - 1) : preDepth + 1;
        }
    }
    flushText(n);
    return b.result();
}
