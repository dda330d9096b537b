#pragma once
// The login window "用户登录" of the multi-user mode: a name list that takes a
// typed name, a masked password box, and the buttons "登 陆", "我是新用户" and
// "退出系统". The work is UserAccounts'; this window only collects the texts.

#include "session/UserAccounts.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        Closed,      // closed without a login
        LoggedIn,    // a user is logged in
        EndProgram,  // "退出系统": the program ends without its exit path
    };

    explicit LoginWindow(AppState &state, QWidget *parent = nullptr);

    Outcome outcome() const { return m_outcome; }

    // Shows the window modally (through DialogRunner) and tells how it ended.
    // After a login, *userFileLoaded (when given) tells whether the user's
    // file may be saved over (UserAccounts::userFileLoaded).
    static Outcome run(AppState &state, QWidget *parent = nullptr, bool *userFileLoaded = nullptr);

public slots:
    void cmdOK_Click();
    void cmd_newUser_Click();
    void cmd_End_Click();

private:
    void Form_Load();

    UserAccounts m_accounts;
    QComboBox *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    Outcome m_outcome = Outcome::Closed;
};
