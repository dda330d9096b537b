#pragma once
// Small text and file helpers that every part of the program uses. The
// inline ones are QtCore only, so the fuzz build can take them.

#include <QDate>
#include <QString>

namespace TextHelpers {

// The length every key must have to restore a scrambled text.
inline constexpr int kScrambleKeyLength = 8;

// mode 0 restores a scrambled text (with a key of the agreed length, otherwise
// the result is empty); any other mode scrambles. The two are inverse.
QString descrambleText(const QString &text, int mode, const QString &key);

inline bool allCharsIn(const QString &text, const QString &allowed)
{
    for (QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

// Number of k-number combinations of n numbers that hold m given numbers.
int countCombosWithFixed(int n, int k, int m);

// "0".."9" become "０".."９"; messages show counts this way.
QString toFullWidthDigits(const QString &text);
// A count or an issue in decimal, in full-width digits.
inline QString toFullWidthDigits(qint64 number) { return toFullWidthDigits(QString::number(number)); }

// A date in the short form the program shows everywhere ("2026/3/9"), the
// short date of the Chinese locale whatever the system's locale is.
QString shortDateText(const QDate &date);

}  // namespace TextHelpers

// Open dialog for mode "open" in any case, save dialog otherwise; "" when cancelled.
QString showFileDialog(const QString &mode, const QString &title, const QString &ext,
                       const QString &filterDesc, const QString &defaultName);
