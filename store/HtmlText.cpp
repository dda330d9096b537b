#include "store/HtmlText.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>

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

// Made once and only read, by the page's reader beside the window too (the
// first use makes it, whichever thread comes first).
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
qsizetype decodeReference(QStringView text, qsizetype i, QString &out)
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
    const auto it = namedEntities().constFind(text.sliced(start, j - start).toString());
    if (it == namedEntities().constEnd())
        return i;
    if (j < n && text[j] == QLatin1Char(';'))
        ++j;
    out.append(QChar(*it));
    return j;
}

// Builds the lines of the text while the tags go by, and hands each over as
// it ends.
class TextBuilder {
public:
    TextBuilder(std::function<void(const QString &)> sink, std::function<void(QString &)> shorten)
        : m_sink(std::move(sink)), m_shorten(std::move(shorten))
    {
    }
    void text(QStringView t, bool pre)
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
        if (m_shorten && m_line.size() > m_shortenPast) {
            m_shorten(m_line);
            // What it could not take away is not handed to it again at once.
            m_shortenPast = std::max(HtmlText::Reader::kLongLine, 2 * m_line.size());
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
        m_sink(m_line);
        m_line.clear();
        m_pendingSpace = false;
        m_shortenPast = HtmlText::Reader::kLongLine;
    }
    // One blank between two table cells of a line.
    void cellBreak() { m_pendingSpace = !m_line.isEmpty(); }
    // The last line, unless it is empty.
    void finish()
    {
        if (!m_line.isEmpty())
            hardBreak();
    }

private:
    std::function<void(const QString &)> m_sink;
    std::function<void(QString &)> m_shorten;
    QString m_line;
    bool m_pendingSpace = false;
    qsizetype m_shortenPast = HtmlText::Reader::kLongLine;
};

bool isBlock(const QString &name)
{
    // Made once and only read, as the entities.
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

namespace {

QString decodeEntitiesOf(QStringView text)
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

// Longer than every tag name the text looks at ("blockquote", "figcaption").
constexpr qsizetype kLongestName = 11;

// A character reference takes at most this many characters ("&#x0010FFFF;",
// a name of ten letters and ";"): text cut further from any "&" decodes as
// it would whole.
constexpr qsizetype kLongestReference = 12;

}  // namespace

// The page is read as it comes: what is held is the text not yet handed to
// the builder (a few characters, for a reference that may go on), or the
// few characters a search for the end of a comment, a tag or a script still
// needs. Each search goes on where it stopped, so every character is looked
// at about once, however the page is cut.
struct HtmlText::Reader::State {
    enum class Stage {
        Text,       // looking for the next "<" from `at`
        Comment,    // "<!--": looking for "-->" from `from`
        Markup,     // "<!..." or "<?...": looking for ">" from `from`
        TagName,    // a tag's name, read from `from`
        TagRest,    // its attributes, up to a ">" outside quotes, from `from`
        Hidden,     // a script, style or title: looking for its end tag from `from`
        HiddenEnd,  // that end tag's ">", from `from`
    };

    State(std::function<void(const QString &)> line, std::function<void(QString &)> shorten)
        : builder(std::move(line), std::move(shorten))
    {
    }

    TextBuilder builder;
    QString held;
    Stage stage = Stage::Text;
    qsizetype at = 0;
    qsizetype textStart = 0;  // of the text not yet handed over
    qsizetype from = 0;
    bool closing = false;
    QString name;
    QChar quote;
    int preDepth = 0;

    void flushText(qsizetype end)
    {
        if (end > textStart)
            builder.text(decodeEntitiesOf(QStringView(held).sliced(textStart, end - textStart)), preDepth > 0);
        textStart = std::max(textStart, end);
    }
    // Hands over the text before limit, short of a reference that may go on past it.
    void flushBefore(qsizetype limit)
    {
        const qsizetype window = std::max(textStart, limit - kLongestReference);
        const qsizetype amp = QStringView(held).sliced(window, limit - window).lastIndexOf(QLatin1Char('&'));
        flushText(amp < 0 ? limit : window + amp);
    }
    void endConstruct(qsizetype after)
    {
        stage = Stage::Text;
        at = after;
        textStart = after;
    }
    void applyTag()
    {
        if (name == QLatin1String("br")) {
            builder.hardBreak();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (!closing)
                builder.cellBreak();
        } else if (isBlock(name)) {
            builder.softBreak();
            if (name == QLatin1String("pre"))
                preDepth = closing ? std::max(0, preDepth - 1) : preDepth + 1;
        }
    }

    // Reads what is held as far as it can; last: nothing more comes.
    void run(bool last)
    {
        for (;;) {
            const qsizetype n = held.size();
            switch (stage) {
            case Stage::Text: {
                const qsizetype i = held.indexOf(QLatin1Char('<'), at);
                if (i < 0) {
                    at = n;
                    if (last)
                        flushText(n);
                    else
                        flushBefore(n);
                    return;
                }
                // What follows "<" decides what it is: wait for it.
                const auto waitAt = [&] {
                    at = i;
                    flushBefore(i);
                };
                if (i + 1 >= n) {
                    if (!last)
                        return waitAt();
                    at = i + 1;  // a "<" at the very end is text
                    continue;
                }
                const QChar next = held[i + 1];
                if (next == QLatin1Char('!')) {
                    if (n - i < 4 && !last)
                        return waitAt();
                    flushText(i);
                    if (QStringView(held).sliced(i).startsWith(u"<!--")) {
                        stage = Stage::Comment;
                        from = i + 4;
                    } else {
                        stage = Stage::Markup;
                        from = i + 2;
                    }
                    continue;
                }
                if (next == QLatin1Char('?')) {
                    flushText(i);
                    stage = Stage::Markup;
                    from = i + 2;
                    continue;
                }
                const bool endTag = next == QLatin1Char('/');
                const qsizetype j = i + (endTag ? 2 : 1);
                if (j >= n) {
                    if (!last)
                        return waitAt();
                    at = i + 1;
                    continue;
                }
                if (!isAsciiLetter(held[j])) {
                    at = i + 1;  // a lone "<" is text
                    continue;
                }
                flushText(i);
                closing = endTag;
                name.clear();
                quote = QChar();
                stage = Stage::TagName;
                from = j;
                continue;
            }
            case Stage::Comment: {
                const qsizetype end = held.indexOf(QLatin1String("-->"), from);
                if (end < 0) {
                    if (!last) {
                        from = std::max(from, n - 2);
                        return;
                    }
                    endConstruct(n);
                    continue;
                }
                endConstruct(end + 3);
                continue;
            }
            case Stage::Markup:
            case Stage::HiddenEnd: {
                const qsizetype end = held.indexOf(QLatin1Char('>'), from);
                if (end < 0) {
                    if (!last) {
                        from = n;
                        return;
                    }
                    endConstruct(n);
                    continue;
                }
                endConstruct(end + 1);
                continue;
            }
            case Stage::TagName: {
                qsizetype j = from;
                while (j < n && (isAsciiLetter(held[j]) || held[j].isDigit()))
                    ++j;
                // A name longer than any the text knows is none of them,
                // however long it goes on.
                name += QStringView(held).sliced(from, std::clamp<qsizetype>(kLongestName - name.size(), 0, j - from));
                from = j;
                if (j == n && !last)
                    return;
                name = name.toLower();
                stage = Stage::TagRest;
                continue;
            }
            case Stage::TagRest: {
                // The end of the tag, skipping ">" inside quoted attribute values.
                qsizetype j = from;
                for (; j < n; ++j) {
                    const QChar c = held[j];
                    if (!quote.isNull()) {
                        if (c == quote)
                            quote = QChar();
                    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                        quote = c;
                    } else if (c == QLatin1Char('>')) {
                        break;
                    }
                }
                if (j == n && !last) {
                    from = n;
                    return;
                }
                const qsizetype after = j < n ? j + 1 : n;
                if (!closing && isHidden(name)) {
                    // Raw text up to the matching end tag: nothing inside is a tag.
                    stage = Stage::Hidden;
                    from = after;
                    continue;
                }
                applyTag();
                endConstruct(after);
                continue;
            }
            case Stage::Hidden: {
                const QString endTag = QLatin1String("</") + name;
                const qsizetype end = held.indexOf(endTag, from, Qt::CaseInsensitive);
                if (end < 0) {
                    if (!last) {
                        from = std::max(from, n - (endTag.size() - 1));
                        return;
                    }
                    endConstruct(n);
                    continue;
                }
                stage = Stage::HiddenEnd;
                from = end;
                continue;
            }
            }
        }
    }

    // Lets go of what no search and no text needs any more.
    void compact()
    {
        const qsizetype keep = stage == Stage::Text ? textStart : from;
        if (keep <= 0)
            return;
        held.remove(0, keep);
        if (stage == Stage::Text) {
            at -= keep;
            textStart = 0;
        } else {
            from -= keep;
        }
    }
};

HtmlText::Reader::Reader(std::function<void(const QString &)> line, std::function<void(QString &)> shorten)
    : d(std::make_unique<State>(std::move(line), std::move(shorten)))
{
}

HtmlText::Reader::~Reader() = default;

void HtmlText::Reader::feed(QStringView part)
{
    d->held.append(part);
    d->run(false);
    d->compact();
}

void HtmlText::Reader::finish()
{
    d->run(true);
    d->builder.finish();
    d->held.clear();
}

QString HtmlText::toText(const QString &html)
{
    QStringList lines;
    Reader reader([&](const QString &line) { lines << line; });
    reader.feed(html);
    reader.finish();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}
