#pragma once
// The help texts of the form conditions: the design text of the tip box of the
// second list page holds six of them separated by the markers "#1" to "#5";
// they are cut apart once at start-up, and the tail-form and head-form pages
// each show their own.

#include <QString>

#include <array>

namespace ElseTips {
// Entries 1..6 (entry 0 stays empty): the text before "#1", the texts between
// two markers, and the text after "#5" less its first character. A missing or
// misplaced marker is an error.
std::array<QString, 7> split(const QString &text);

// The six texts with their markers: the groups by last digit (1), by the gaps
// 9, 7, 11 and 12 (2 to 5) and by tens digit (6).
QString designText();
}  // namespace ElseTips
