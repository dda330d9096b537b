#pragma once
// Qt's own texts (the standard buttons of the message boxes) and the locale
// Qt's widgets write in, Simplified Chinese whatever the machine's locale,
// like the tool's own texts.

namespace tollisk {

// Called before the application object is made: the locale Qt takes for the
// system's becomes Simplified Chinese. The environment the tool hands on to
// the main program is left as it was.
void useChineseSystemLocale();

// Makes Simplified Chinese the default locale and installs Qt's Simplified
// Chinese translations (qtbase_zh_CN from Qt's translations folder). False
// when they are not installed on this machine.
bool installChineseQtTexts();

} // namespace tollisk
