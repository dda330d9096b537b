#pragma once
// Every outside address the program reads: the results page of each lottery
// type, the maker's site and the draw pages of the links. The program ships none of them: each is read from
// the settings file of the data folder whenever it is needed, so an address
// set while the program runs counts at once. An address that is not set is
// "", and the caller says so without a network wait.
//
// The file is an ini file:
//   [Results]  one key per province (guangdong=..., shandong=..., see
//              provinceKeys()), each the whole address of a page that holds
//              the latest draws.
//   [Links]    site= (the maker's site), drawpages= (the draw pages: the last
//              five digits of the issue and ".html" are put after it).

#include <QList>
#include <QString>

class ResultsSites {
public:
    explicit ResultsSites(QString settingsFile);

    const QString &settingsFile() const { return m_settingsFile; }

    struct Province {
        QString word;  // as it stands in the lottery type's name
        QString key;   // under [Results]
    };
    // In the order the words are tested: each match replaces an earlier one.
    static const QList<Province> &provinceKeys();
    // The key of a lottery name ("Results/guangdong"), "" when the name holds
    // no province word.
    static QString keyForName(const QString &lotteryName);

    // The results page of a lottery name as it is set, "" when it is not.
    QString pageForName(const QString &lotteryName) const;
    // The maker's site, opened as it is set.
    QString siteAddress() const;
    // The start of every draw page's address.
    QString drawPageBase() const;

    static QString siteKey() { return QStringLiteral("Links/site"); }
    static QString drawPagesKey() { return QStringLiteral("Links/drawpages"); }

    // The longest address a message shows whole, and the longest that is
    // asked for at all (no results page has a longer one).
    static constexpr qsizetype kShownAddressChars = 300;
    static constexpr qsizetype kMaxAddressChars = 8192;
    // An address as a message shows it: cut after kShownAddressChars
    // characters, with how long it was.
    static QString shownAddress(const QString &address);
    // Why the address set under key cannot be asked for, as a message that
    // names the key and the file; "" when it is an http or https address of a
    // sane length. Only web pages are read: any other kind of address (a
    // file, a pipe) is refused before anything is opened.
    QString addressProblem(const QString &key, const QString &address) const;

    // Why the settings file is not read ("" when it is, or is not there): a
    // link, another user's file, no regular file, or a file past 1 MB, which
    // is refused by its size before anything of it is read.
    QString fileProblem() const;
    // For the messages of a file that is not read: why, and what to do
    // about it ("" when it is read). Whether it holds the address asked for
    // is not known, so no line to add is given.
    QString unreadText() const;
    // How to set a key, for the messages: the file, its section and the
    // line "key=" followed by what the value is.
    QString howToSet(const QString &key, const QString &what) const;
    // The value of a key, trimmed ("" when it is not set).
    QString value(const QString &key) const;

private:
    QString m_settingsFile;
};
