#pragma once
// What the three panels of the status bar say: panel 1 whether the draw
// history is up to date, panel 3 the coming issue with its draw date and
// today's date, and panel 2 takes the width the other two leave.

#include <QDate>
#include <QString>

#include <array>

namespace StatusBarTexts {

// The designed widths (twips) of panels 1, 2 and 3.
inline constexpr std::array<float, 3> kDesignedPanelWidths{5000, 2000, 5720};

QString upToDateText();
QString incompleteText();
// Up to date once a draw was stored today: 开奖日期 is the day a draw was
// entered, downloaded or imported, so an older latest date means the last
// draws may be missing. An empty history is incomplete.
bool historyUpToDate(const QDate &lastDrawDate, const QDate &today);
QString panel1(const QDate &lastDrawDate, const QDate &today);
// Dates in the system's short date form.
QString panel3(qint32 upcomingIssue, const QDate &drawDate, const QDate &today);
// Panel 2's new width (twips), or its current width when the rest is 200 or less.
float panel2Width(float barWidth, float panel1Width, float panel3Width, float current);

}  // namespace StatusBarTexts
