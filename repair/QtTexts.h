#pragma once
// Qt's own texts (the standard buttons of the message boxes) in Simplified
// Chinese whatever the machine's locale, like the tool's own texts.

namespace tollisk {

// Installs Qt's Simplified Chinese translations (qtbase_zh_CN from Qt's
// translations folder). False when they are not installed on this machine.
bool installChineseQtTexts();

} // namespace tollisk
