#pragma once
// The fixed texts of the main window: the usage steps (shown by "使用步骤？"
// and, with a closing rule, by "使用帮助..."), the game rules and the notes on
// switching off user account control.

#include <QString>

namespace HelpTexts {
QString Text_sybz();
QString Text_yxgz();
QString Text_dingyi();
QString Text_closeUAC();
}  // namespace HelpTexts
