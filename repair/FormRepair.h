#pragma once
// The repair window: the report of the last repair pass and the buttons
// 修 复 (repair again), 忽 略 (start the main program anyway) and 退 出.
// It only calls into ComponentCheck and ModuleRegsvr32.

#include "ComponentCheck.h"
#include "ModuleRegsvr32.h"
#include "Prompts.h"

#include <QWidget>

#include <array>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace tollisk {

class FormRepair : public QWidget {
    Q_OBJECT
public:
    // endTool is called once when the tool is to end, with its exit code.
    FormRepair(ModuleRegsvr32 &module, ComponentCheck &check, Prompter &prompter,
               std::function<void(int)> endTool, QWidget *parent = nullptr);

    // The window's caption, the tool's name as the user knows it; also the
    // title of the tool's message boxes.
    static QString caption();

    // Runs the first repair pass while the window is still hidden: on success
    // hands over to the main program and ends, otherwise shows the report.
    void Form_Load();
    void cmmXiufu_Click(int index);

    // The repair pass; on failure its report goes into TextTip.
    RepairResult checkAndRepairComponents();

    QPlainTextEdit *TextTip() const { return m_textTip; }
    QPushButton *cmmXiufu(int index) const { return m_buttons.at(index); }

protected:
    void closeEvent(QCloseEvent *event) override;  // Form_Unload

private:
    void handOverAndEnd();
    void failAndEnd(const QString &description);
    void endTool(int code);
    void setButtonsEnabled(bool enabled);
    void fitReportFont();

    ModuleRegsvr32 &m_module;
    ComponentCheck &m_check;
    Prompter &m_prompter;
    std::function<void(int)> m_endTool;
    QPlainTextEdit *m_textTip = nullptr;
    std::array<QPushButton *, 3> m_buttons{};
    bool m_passRunning = false;
    bool m_ended = false;
};

} // namespace tollisk
