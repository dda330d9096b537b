#pragma once
// Qt's own texts (the file dialogs, the standard buttons, the edit menu of a
// text box) in Simplified Chinese whatever the machine's locale, so they read
// like the rest of the program.

namespace AppTranslations {
// Installs Qt's Simplified Chinese translations (qtbase_zh_CN from Qt's
// translations folder) into the running application. False when they are not
// installed on this machine; Qt's texts then stay English.
bool apply();
}
