/*
 * Implements the shared helpers: a text scramble that shifts each code point by kShift and
 * reverses the order, a combination count done in integer steps, digit widening, a date in a fixed
 * Chinese short format, and a file dialog passed to the prompter.
 */
#include "store/TextHelpers.h"

#include "store/Errors.h"
#include "store/Gbk.h"
#include "store/Seams.h"

#include <QFile>
#include <QLocale>

#include <algorithm>

namespace TextHelpers {

namespace {
// The scrambler moves every character by this many code points.
constexpr int kShift = 3;
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

QString descrambleText(const QString &text, int mode, const QString &key)
{
    QString out;
    out.reserve(text.size());
    if (mode == 0) {
        if (key.size() != kScrambleKeyLength)
            return QString();
        // Restoring undoes the scramble in reverse order, shifting down and then reversing: "fed"
        // gives "cba", then "abc".
        for (QChar c : text)
            out.append(QChar(char16_t(c.unicode() - kShift)));
        std::reverse(out.begin(), out.end());
        return out;
    }
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    for (QChar c : reversed)
        out.append(QChar(char16_t(c.unicode() + kShift)));
    return out;
}

int countCombosWithFixed(int n, int k, int m)
{
    if (n < k)
        return 0;
    if (n == k)
        return 1;
    if (m >= k)
        return 1;
    // Counts C(n-m, k-m) by the multiplicative formula, where each division is exact; n=5, k=3,
    // m=1 gives 4, then 4*3/2 = 6.
    long long r = 1;
    for (int j = 1; j <= k - m; ++j)
        r = r * (n - m - j + 1) / j;
    return int(r);
}

QString toFullWidthDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
    return out;
}

QString shortDateText(const QDate &date)
{
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.toString(date, QLocale::ShortFormat);
}

}  // namespace TextHelpers

QString showFileDialog(const QString &mode, const QString &title, const QString &ext,
                       const QString &filterDesc, const QString &defaultName)
{
    FileDialogRequest r;
    // Only "open", in any letter case, opens; every other mode saves.
    r.mode = mode.toUpper() == QLatin1String("OPEN") ? FileDialogMode::Open : FileDialogMode::Save;
    r.title = title;
    r.ext = ext;
    r.filterDesc = filterDesc;
    r.defaultName = defaultName;
    return Seams::prompter().fileDialog(r);
}
