#pragma once
// Drives the shell's modal small windows in tests instead of exec(): each
// window that opens is recorded and handed to the script of its kind. Without
// a script the first-run window goes on with its default (single user) and the
// lottery-type window is closed with its close box.

#include "shell/DialogRunner.h"
#include "shell/FirstRunDialog.h"
#include "shell/LotteryTypeDialog.h"

#include <QDialog>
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
    std::function<void(LotteryTypeDialog &)> onLotteryType;
    // Object names of the windows shown, in order ("frmFirstrun", "frmDB").
    QStringList opened;
};
