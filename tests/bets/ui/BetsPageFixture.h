#pragma once
// The main window on the bets tab, with the test's prompter and dialogs:
// every option window the page opens is noted and handed to onDialog, and
// the text windows left open are closed at the end.
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "bets/ui/BetsPage.h"
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "store/ui/TextWindow.h"
#include "tests/shell/ScriptedDialogs.h"
#include "widgets/DialogRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <functional>

inline QList<QPointer<TextWindow>> textWindows()
{
    QList<QPointer<TextWindow>> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TextWindow *>(w))
            out << t;
    return out;
}

class BetsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        ASSERT_TRUE(window.Form_Load());
        TestEnv::clearHistory();
        window.show();
        window.selectTopTab(3);
        ask.clear();  // the start-up's note on the empty history
        DialogRunner::setHook([this](QDialog &d) {
            opened << d.objectName();
            if (onDialog)
                onDialog(d);
        });
    }
    void TearDown() override
    {
        DialogRunner::setHook({});
        for (const QPointer<TextWindow> &t : textWindows())
            delete t.data();
        window.Form_Unload(false);
    }
    BetsPage &page() { return *window.betsPage(); }

    TestEnv env{false};
    ScriptedPrompter ask;
    ScriptedDialogs shellDialogs;
    MainWindow window{env.paths()};
    QStringList opened;
    std::function<void(QDialog &)> onDialog;
};
