#include "store/IssueInput.h"

#include "store/DrawLineRule.h"

namespace {

// A pasted page must not make the message box as wide as the screen.
QString shown(const QString &text)
{
    constexpr qsizetype kShown = 24;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("…");
}

}  // namespace

namespace IssueInput {

QString acceptedText()
{
    return QStringLiteral("1至%1之间的数字(如,11041510或2026121241)").arg(DrawLineRule::kMaxIssue);
}

IssueReading read(const QString &text)
{
    const QString t = text.trimmed();
    IssueReading r;
    if (t.isEmpty())
        return r;
    qint64 value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            r.kind = IssueReading::Kind::Refused;
            r.message = QStringLiteral("“%1”不是有效的期号！\r\n期号只能是%2。").arg(shown(t), acceptedText());
            return r;
        }
        // Past the range already: the rest of the digits cannot bring it back.
        if (value <= DrawLineRule::kMaxIssue)
            value = value * 10 + (c.unicode() - u'0');
    }
    if (!DrawLineRule::issueInRange(value)) {
        r.kind = IssueReading::Kind::Refused;
        r.message = QStringLiteral("期号%1超出范围（1至%2）！").arg(shown(t)).arg(DrawLineRule::kMaxIssue);
        return r;
    }
    r.kind = IssueReading::Kind::Issue;
    r.issue = qint32(value);
    return r;
}

}  // namespace IssueInput
