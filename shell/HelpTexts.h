#pragma once
// The fixed texts of the main window: the usage steps (shown by "使用步骤？"
// and, with a closing rule, by "使用帮助..."), the game rules and the notes on
// switching off user account control.

#include <QString>

namespace HelpTexts {
// The first step names the settings file that holds the results page's address.
QString Text_sybz(const QString &settingsFile);
QString Text_yxgz(const QString &settingsFile);
QString Text_dingyi();
QString Text_closeUAC();
}  // namespace HelpTexts
