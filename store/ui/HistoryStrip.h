#pragma once
// The tool strip under the history grid (twips). The tool frame with the entry
// boxes and the page's buttons stands at its left; the search buttons and the
// two view options stand at its right, right-aligned in the strip's top row.
// When they have no room beside the tool frame (a narrow window, or the entry
// boxes slid in), the strip takes a second row and the tool frame goes down
// into it, so nothing ever lies under the frame.

namespace HistoryStrip {

inline constexpr float kRowHeight = 885;
// The tool frame's top in its row.
inline constexpr float kToolsTop = -30;
// The right group: search buttons, "数据模式", "数据显示", with their gaps and
// the margin at the strip's right edge.
inline constexpr float kSearchWidth = 2660;
inline constexpr float kTorDWidth = 1560;
inline constexpr float kModeWidth = 1800;
inline constexpr float kGap = 60;
inline constexpr float kMargin = 50;
inline constexpr float kGroupWidth = kSearchWidth + kGap + kTorDWidth + kGap + kModeWidth + kMargin;

// The rows a strip of stripWidth needs when the tool frame's right edge stands
// at toolsRight.
inline int rows(float stripWidth, float toolsRight)
{
    return toolsRight + kMargin + kGroupWidth <= stripWidth ? 1 : 2;
}

// The tool frame's top in a strip of rows rows: in the lowest row.
inline float toolsTop(int rows) { return float(rows - 1) * kRowHeight + kToolsTop; }

}  // namespace HistoryStrip
