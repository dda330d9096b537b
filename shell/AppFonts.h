#pragma once
// The windows are designed for 宋体; where it is missing an installed CJK font
// takes its place, so every Chinese caption renders.

namespace AppFonts {
void apply();
}
