/*
 * Reads and edits the ini file line by line. parse splits the raw bytes into Line records that
 * keep each line's text as found and mark it as a section header, a key or other text, and the
 * lookups search those records by name, ignoring case. readIniString opens the file afresh through
 * OwnFile on each call. writeIniValue reads it the same way, changes one record or inserts new
 * ones, joins every text with CR LF behind any byte order mark and replaces the file through
 * FileReplace. m_writeError keeps why the last failed write failed, for writeErrorText.
 */
#include "IniFile.h"

#include "FileReplace.h"
#include "OwnFile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace tollisk {

namespace {

// Values are cut to this many UTF-16 characters after being read.
constexpr int kMaxValueLength = 1024;

// One line of the file as it stands, without its line end.
struct Line {
    // text is what gets written back, so a line stays byte for byte as found unless its value is
    // replaced.
    QByteArray text;
    enum Kind { Other, Section, Key } kind = Other;
    QByteArray name;   // section or key name, trimmed
    QByteArray value;  // key value, trimmed
};

struct Parsed {
    QByteArray bom;
    QList<Line> lines;
};

QByteArray trimmed(const QByteArray &s)
{
    return s.trimmed();
}

Parsed parse(const QByteArray &raw)
{
    Parsed p;
    QByteArray data = raw;
    // The UTF-8 byte order mark is set apart so it does not become part of the first name; it is
    // written back in front.
    if (data.startsWith("\xEF\xBB\xBF")) {
        p.bom = data.left(3);
        data.remove(0, 3);
    }
    if (data.isEmpty())
        return p;
    QByteArrayList parts = data.split('\n');
    // Example: "a\nb\n" splits into a, b and an empty part; dropping the empty part leaves two
    // lines.
    if (data.endsWith('\n'))
        parts.removeLast();  // the final line end does not start a new line
    for (QByteArray &part : parts) {
        // Both CR LF and LF files parse, and every line is written back with CR LF.
        if (part.endsWith('\r'))
            part.chop(1);
        Line line;
        line.text = part;
        const QByteArray t = trimmed(part);
        // Any line starting with [ is a section, even without a closing ]: "[abc" gives close -1
        // and the name abc, "[]" gives close 1 and an empty name.
        if (t.startsWith('[')) {
            line.kind = Line::Section;
            const qsizetype close = t.lastIndexOf(']');
            line.name = trimmed(t.mid(1, close > 0 ? close - 1 : -1));
        } else if (!t.startsWith(';')) {
            const qsizetype eq = t.indexOf('=');
            if (eq >= 0) {
                line.kind = Line::Key;
                line.name = trimmed(t.left(eq));
                line.value = trimmed(t.mid(eq + 1));
            }
        }
        p.lines << line;
    }
    return p;
}

bool sameName(const QByteArray &a, const QString &b)
{
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first section called name, or -1.
qsizetype findSection(const Parsed &p, const QString &name)
{
    for (qsizetype i = 0; i < p.lines.size(); ++i)
        if (p.lines[i].kind == Line::Section && sameName(p.lines[i].name, name))
            return i;
    return -1;
}

// Index of the first key called name in the section starting at sectionLine, or -1.
qsizetype findKey(const Parsed &p, qsizetype sectionLine, const QString &name)
{
    // The search stops at the next header, so a key in a second section of the same name is never
    // found.
    for (qsizetype i = sectionLine + 1; i < p.lines.size(); ++i) {
        if (p.lines[i].kind == Line::Section)
            break;
        if (p.lines[i].kind == Line::Key && sameName(p.lines[i].name, name))
            return i;
    }
    return -1;
}

QByteArray unquoted(const QByteArray &v)
{
    // Only one pair of matching quotes is removed: "a" reads a, while "a' stays as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool breaksLine(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

QString IniFile::readIniString(const QString &section, const QString &key) const
{
    QFile f;
    // Missing, unusable and oversized files all read as "".
    if (OwnFile::open(f, m_path, kMaxFileBytes) != OwnFile::State::Ready)
        return QString();
    const Parsed p = parse(f.readAll());
    const qsizetype s = findSection(p, section);
    if (s < 0)
        return QString();
    const qsizetype k = findKey(p, s, key);
    if (k < 0)
        return QString();
    return QString::fromUtf8(unquoted(p.lines[k].value)).left(kMaxValueLength);
}

int IniFile::readIniInt(const QString &section, const QString &key) const
{
    return toNumber(readIniString(section, key));
}

bool IniFile::writeIniValue(const QString &section, const QString &key, const QString &value)
{
    // Rejects any text that would not stay on one line, a key containing = (the parser splits at
    // the first =) and a section name containing ].
    if (section.isEmpty() || key.isEmpty() || breaksLine(section) || breaksLine(key) || breaksLine(value)
        || key.contains(QLatin1Char('=')) || section.contains(QLatin1Char(']'))) {
        m_writeError = QStringLiteral("要写入的内容不能放在一行中");
        return false;
    }

    Parsed p;
    {
        QFile f;
        QString why;
        switch (OwnFile::open(f, m_path, kMaxFileBytes, &why)) {
        case OwnFile::State::Ready:
            p = parse(f.readAll());
            break;
        // A missing file starts from an empty list, so the write creates it.
        case OwnFile::State::Missing:
            break;
        case OwnFile::State::Unusable:
            m_writeError = why;
            return false;  // rewriting would throw away what cannot be read
        }
    }

    const QByteArray valueBytes = value.toUtf8();
    const qsizetype s = findSection(p, section);
    if (s < 0) {
        // A blank line separates a new section from the text before it, unless the file is empty
        // or already ends in a blank line.
        if (!p.lines.isEmpty() && !trimmed(p.lines.last().text).isEmpty())
            p.lines << Line{};
        p.lines << Line{'[' + section.toUtf8() + ']', Line::Section, section.toUtf8(), {}};
        p.lines << Line{key.toUtf8() + '=' + valueBytes, Line::Key, key.toUtf8(), valueBytes};
    } else if (const qsizetype k = findKey(p, s, key); k >= 0) {
        Line &line = p.lines[k];
        // The key keeps the spelling of its name as found, but its spacing is lost: "  Setup = 1"
        // becomes "Setup=0".
        line.text = line.name + '=' + valueBytes;
        line.value = valueBytes;
    } else {
        // After the last non-blank line of the section, so blank lines that
        // separate it from the next section stay where they are.
        qsizetype at = s + 1;
        // Example: for "[A]", "x=1", "", "[B]", at ends just after x=1, so the new key goes before
        // the blank line.
        for (qsizetype i = s + 1; i < p.lines.size() && p.lines[i].kind != Line::Section; ++i)
            if (!trimmed(p.lines[i].text).isEmpty())
                at = i + 1;
        p.lines.insert(at, Line{key.toUtf8() + '=' + valueBytes, Line::Key, key.toUtf8(), valueBytes});
    }

    QByteArray out = p.bom;
    for (const Line &line : p.lines)
        out += line.text + "\r\n";
    QString why;
    // On failure the file on disk is left as it was, and only the reason is kept.
    if (!FileReplace::writeFile(m_path, out, &why)) {
        m_writeError = why;
        return false;
    }
    return true;
}

QString IniFile::writeErrorText() const
{
    const QString text = QStringLiteral("无法写入配置文件：") + m_path;
    return m_writeError.isEmpty() ? text : text + QStringLiteral("\r\n原因：%1。").arg(m_writeError);
}

int IniFile::toNumber(const QString &text)
{
    // Gather the characters of a decimal number the way a classic Val() reads
    // them: digits, one point, an exponent (E or D) with an optional sign.
    std::string digits = "0";
    // The leading "0" makes ".5" read as 0.5 and an empty text as 0.
    std::string exponent;
    bool seenPoint = false;
    bool inExponent = false;
    bool exponentSign = false;
    const QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Blanks are skipped anywhere, even between digits: "1 2" reads 12.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            continue;
        // A character outside Latin-1 converts to 0 and so ends the number.
        const char ch = c.toLatin1();
        if (inExponent) {
            // A sign counts only as the first character of the exponent.
            if ((ch == '+' || ch == '-') && !exponentSign && exponent.empty()) {
                exponentSign = true;
                exponent += ch;
                continue;
            }
            if (ch >= '0' && ch <= '9') {
                exponent += ch;
                continue;
            }
            break;
        }
        if (ch >= '0' && ch <= '9') {
            digits += ch;
        } else if (ch == '.' && !seenPoint) {
            seenPoint = true;
            digits += ch;
        } else if (ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') {
            inExponent = true;
        } else {
            break;
        }
    }
    // An exponent with no digits, as in "5E" or "5E+", is dropped, so both read 5.
    const bool exponentHasDigits = exponent.find_first_of("0123456789") != std::string::npos;
    std::string number = digits;
    if (exponentHasDigits)
        number += 'e' + exponent;

    double v = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large saturates; too small is zero.
        const bool shrinking = exponentHasDigits && exponent.front() == '-';
        const bool zeroMantissa = digits.find_first_of("123456789") == std::string::npos;
        return shrinking || zeroMantissa ? 0 : INT_MAX;
    }
    // A leading minus ends the reading at once, so "-5" gives 0; the !(v >= 0) test also turns NaN
    // into 0.
    if (ec != std::errc() || !(v >= 0))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    double whole = std::floor(v);
    const double frac = v - whole;
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return whole >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(whole);
}

} // namespace tollisk
