#pragma once
// Qt's own texts (the file dialogs, the standard buttons, the edit menu of a
// text box) and the dates and sizes Qt's widgets show, in Simplified Chinese
// whatever the machine's locale, so they read like the rest of the program.

namespace AppTranslations {

// Called before the application object is made: the locale Qt takes for the
// system's (the file dialogs write their dates and sizes in it) becomes
// Simplified Chinese. The environment the process hands on to the programs
// it starts is left as it was.
void useChineseSystemLocale();

// Makes Simplified Chinese the default locale and installs Qt's Simplified
// Chinese translations (qtbase_zh_CN from Qt's translations folder), with the
// few texts of the file dialogs they lack, into the running application.
// False when the translations are not installed on this machine; Qt's texts
// then stay English.
bool apply();

}  // namespace AppTranslations
