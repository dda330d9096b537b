#pragma once
// The six help texts of the form conditions, cut from the design text of
// their tip box at the markers "#1" to "#5".

#include <QString>

#include <array>

namespace ElseTips {
// Entries 1..6 (entry 0 stays empty): the text before "#1", the texts between
// two markers, and the text after "#5" less its first character. A missing or
// misplaced marker is an error.
std::array<QString, 7> split(const QString &text);
}  // namespace ElseTips
