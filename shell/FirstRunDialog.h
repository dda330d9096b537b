#pragma once
// The first-run window "设置用户模式": single or multi-user mode. It sets the
// program-wide user mode; start-up stores it. "退出系统" ends the program at
// once, without the exit path.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct AppState;

class FirstRunDialog : public QDialog {
    Q_OBJECT
public:
    // The result when the user chose to end the program.
    static constexpr int EndProgram = 2;

    explicit FirstRunDialog(AppState &state, QWidget *parent = nullptr);

    void Form_Load();
    void Option_userMode_Click(int index);
    void cmdOK_Click();
    void cmd_End_Click();

    QRadioButton *option(int index) const;

private:
    AppState &m_state;
    QPlainTextEdit *m_text = nullptr;
    QRadioButton *m_single = nullptr;
    QRadioButton *m_multi = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_end = nullptr;
};
