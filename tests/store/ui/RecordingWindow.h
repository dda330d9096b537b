/*
 * Joins the recording services with the quiet ones, so a page under test gets a full window whose
 * calls are kept for the test to read.
 */
#pragma once
// The recorder of what the window is told (Recorders.h), standing as the main
// window's services of a page under test.

#include "Recorders.h"
#include "QuietWindow.h"

// Each override sends the call to RecordingServices, so the call is recorded instead of passed to
// QuietServices.
struct RecordingWindow : RecordingServices, QuietServices {
    void selectTopTab(int index) override { RecordingServices::selectTopTab(index); }
    void selectConditionTab(int index) override { RecordingServices::selectConditionTab(index); }
    void refreshPickButtons() override { RecordingServices::refreshPickButtons(); }
    void showChoseNumberTip() override { RecordingServices::showChoseNumberTip(); }
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip) override
    {
        RecordingServices::buildHaoMaFenBu(lastIssue, showTip);
    }
    void setStatusText(const QString &text) override { RecordingServices::setStatusText(text); }
    void showStatusBar() override { RecordingServices::showStatusBar(); }
    void showYLFX() override { RecordingServices::showYLFX(); }
    void setChoseNumberTipText(const QString &text) override { RecordingServices::setChoseNumberTipText(text); }
    QString windowCaption() const override { return RecordingServices::windowCaption(); }
};
