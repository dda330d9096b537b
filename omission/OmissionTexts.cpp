/*
 * Builds the Chinese texts for a number's figures: one shared list of figure lines, a head that
 * differs between the message box and the group tooltip, and a one-line short form chosen instead
 * when the number has been drawn three times or fewer.
 */
#include "omission/OmissionTexts.h"

#include "store/TextHelpers.h"

#include <QStringList>

namespace {

// Every multi-line text is joined with this, so each empty string in a list becomes a blank line.
const QString kCrLf = QStringLiteral("\r\n");

// "０１" .. "１１"
QString numberText(int n) { return TextHelpers::toFullWidthDigits(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))); }

// The figures after the head, blank lines between them; short only shows the count.
QStringList figureLines(const QString &issueText, const NumberOmission &f)
{
    return {QStringLiteral("总共开出：%1 期 ").arg(f.hits),
            QString(),
            QStringLiteral("历史遗漏最大值：%1 期").arg(f.longest),
            QString(),
            QStringLiteral("历史遗漏平均值：%1 期").arg(f.average),
            QString(),
            QStringLiteral("最近一次的遗漏值：%1 期").arg(f.last),
            QString(),
            QStringLiteral("第") + issueText + QStringLiteral("期遗漏值：%1 期").arg(f.current)};
}

// With three hits or fewer the figures say little: one line with the count.
bool fullText(const NumberOmission &f) { return f.hits > 3; }

QString shortText(const QString &head, const NumberOmission &f)
{
    // Example: number 3, issue text 105, item not selected, 2 hits gives "(号码 ０３ 截止 105 期)  总共开出：2
    // 期".
    return QStringLiteral("(") + head + QStringLiteral(")  总共开出：%1 期").arg(f.hits);
}

}  // namespace

namespace OmissionTexts {

QString summary(int n, const QString &issueText, const NumberOmission &figures, bool itemSelected)
{
    const QString head = itemSelected
                             ? QStringLiteral("号码 ") + numberText(n) + QStringLiteral(" (截止 ") + issueText + QStringLiteral(" 期)")
                             : QStringLiteral("号码 ") + numberText(n) + QStringLiteral(" 截止 ") + issueText + QStringLiteral(" 期");
    if (!fullText(figures))
        return shortText(head, figures);
    // The head, a rule of 21 underscores and a blank line, then the nine figure lines.
    QStringList lines{head, QString(21, QLatin1Char('_')), QString()};
    lines << figureLines(issueText, figures);
    return lines.join(kCrLf);
}

QString groupTip(int n, const QString &issueText, const NumberOmission &figures)
{
    const QString head = QStringLiteral("号码 ") + numberText(n);
    if (!fullText(figures))
        return shortText(head, figures);
    // Unlike summary, the head holds no issue and has no rule under it.
    QStringList lines{head, QString()};
    lines << figureLines(issueText, figures);
    return lines.join(kCrLf);
}

QString barTip(Bar bar, const QString &issueText, int value)
{
    switch (bar) {
    case Bar::Longest:
        return QStringLiteral("历史遗漏最大值：%1 期").arg(value);
    case Bar::Average:
        return QStringLiteral("历史遗漏平均值：%1 期").arg(value);
    case Bar::Current:
        // Current falls through to the line after the switch, as does any value outside the three.
        break;
    }
    return QStringLiteral("第") + issueText + QStringLiteral("期遗漏值：%1 期").arg(value);
}

}  // namespace OmissionTexts
