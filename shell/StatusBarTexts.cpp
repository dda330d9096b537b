/*
 * Builds the status bar's texts: panel 1 says whether the draw history reaches today, panel 3
 * names the coming issue with its draw date and today's date, and panel 2 gets the width left
 * over.
 */
#include "shell/StatusBarTexts.h"

#include "store/TextHelpers.h"

#include <cmath>

namespace StatusBarTexts {

QString upToDateText() { return QStringLiteral("  ☆☆☆  历史记录： 已更新！  ☆☆☆  "); }

QString incompleteText()
{
    return QStringLiteral(" ◆◇◆→  历史记录： 不完整，请下载或手工添加开奖记录  ←◆◇◆  ");
}

bool historyUpToDate(const QDate &lastDrawDate, const QDate &today)
{
    // daysTo gives 0 for today and a negative number for a later date, so both count as up to
    // date; yesterday gives 1.
    return lastDrawDate.isValid() && lastDrawDate.daysTo(today) <= 0;
}

QString panel1(const QDate &lastDrawDate, const QDate &today)
{
    return historyUpToDate(lastDrawDate, today) ? upToDateText() : incompleteText();
}

QString panel3(qint32 upcomingIssue, const QDate &drawDate, const QDate &today)
{
    const QString five = QStringLiteral("     ");
    return five + QStringLiteral("※※※  ") + QString::number(upcomingIssue) + QStringLiteral(" 期 于 ") +
           TextHelpers::shortDateText(drawDate) + QStringLiteral(" 开奖") + five +
           QStringLiteral("今天是： ") + TextHelpers::shortDateText(today) + QStringLiteral("  ※※※") +
           five;
}

float panel2Width(float barWidth, float panel1Width, float panel3Width, float current)
{
    // For example, a bar of 12920 with panels of 5000 and 5720 leaves 2200, which is taken; a rest
    // of 150 keeps current.
    const float v = std::nearbyint(barWidth - panel1Width - panel3Width);
    return v > 200 ? v : current;
}

}  // namespace StatusBarTexts
