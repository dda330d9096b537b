#pragma once
// Drives the shell's modal small windows in tests instead of exec(): each
// window that opens is recorded and handed to the script of its kind. Without
// a script the first-run window goes on with its default (single user), the
// login window logs in the guest 临时用户 and the lottery-type window is
// closed with its close box.

#include "shell/FirstRunDialog.h"
#include "shell/LoginWindow.h"
#include "shell/LotteryTypeDialog.h"
#include "widgets/DialogRunner.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>

#include <functional>

class ScriptedDialogs {
public:
    ScriptedDialogs()
    {
        DialogRunner::setHook([this](QDialog &dialog) {
            opened << dialog.objectName();
            if (auto *d = qobject_cast<FirstRunDialog *>(&dialog)) {
                if (onFirstRun)
                    onFirstRun(*d);
                else
                    d->cmdOK_Click();
            } else if (auto *d = qobject_cast<LoginWindow *>(&dialog)) {
                if (onLogin) {
                    onLogin(*d);
                } else {
                    typeLogin(*d, QStringLiteral("临时用户"), QString());
                    d->cmdOK_Click();
                }
            } else if (auto *d = qobject_cast<LotteryTypeDialog *>(&dialog)) {
                if (onLotteryType)
                    onLotteryType(*d);
            }
        });
    }
    ~ScriptedDialogs() { DialogRunner::setHook({}); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    std::function<void(FirstRunDialog &)> onFirstRun;
    std::function<void(LoginWindow &)> onLogin;
    std::function<void(LotteryTypeDialog &)> onLotteryType;

    // Types a name and a password into the login window.
    static void typeLogin(LoginWindow &d, const QString &name, const QString &password)
    {
        d.findChild<QComboBox *>(QStringLiteral("Combo_userName"))->setEditText(name);
        d.findChild<QLineEdit *>(QStringLiteral("txtPWD"))->setText(password);
    }
    // Object names of the windows shown, in order ("frmFirstrun", "frmODBCLogon", "frmDB").
    QStringList opened;
};
