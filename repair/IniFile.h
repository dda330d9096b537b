#pragma once
// The tool's ini file, read and written the way the classic profile functions
// do it: section and key names match without regard to case, the first
// matching section and key win, lines the tool does not touch stay as they
// are, a new key goes to the end of its section, and the file is written with
// CR LF line ends. Every call reads the file afresh, and only a regular file
// of the user's (never through a link, never a FIFO or a device); every
// write replaces it through a temporary file.

#include <QString>

namespace tollisk {

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // The tool writes a few short lines; a larger file is none of its own.
    static constexpr qint64 kMaxFileBytes = 1 << 20;

    // The value under the key (outer blanks and one pair of enclosing quotes
    // removed, at most 1024 characters), or "" when file, section or key is
    // missing or the file cannot be read (also a file past 1 MB).
    QString readIniString(const QString &section, const QString &key) const;

    // readIniString read as a number (see toNumber); 0 for an absent key.
    int readIniInt(const QString &section, const QString &key) const;

    // Writes the value, creating file, section or key as needed. Returns false
    // when the file could not be written (or the text would break a line), and
    // when what lies there cannot be read as the tool's own file.
    bool writeIniValue(const QString &section, const QString &key, const QString &value);

    // What the tool says when the file cannot be written: the file, and why
    // the last write that failed did.
    QString writeErrorText() const;

    // The text with "0" put in front, read as a decimal number from its start:
    // blanks, tabs and line feeds are skipped, reading stops at the first
    // character that cannot continue the number, and the result is rounded to
    // the nearest whole number (a half to the even one). Values beyond the
    // integer range give the largest integer instead of failing.
    static int toNumber(const QString &text);

private:
    QString m_path;
    QString m_writeError;  // why the last write that failed did, in Chinese
};

} // namespace tollisk
