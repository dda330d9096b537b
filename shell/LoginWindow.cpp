/*
 * Builds the login dialog as a layout-managed form and hands the typed name and password to a
 * UserAccounts held by value, which does the work. m_outcome records how the dialog ended:
 * LoggedIn only after UserAccounts accepts, EndProgram from "退出系统", and Closed for anything else,
 * the close box included. The static run builds the window on the stack, runs it through
 * DialogRunner, and reads the outcome and the file flag before the window is destroyed.
 */
#include "shell/LoginWindow.h"

#include "store/Seams.h"
#include "widgets/DialogRunner.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginWindow::LoginWindow(AppState &state, QWidget *parent) : QDialog(parent), m_accounts(state)
{
    setObjectName(QStringLiteral("frmODBCLogon"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraStep3"));
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("用户名:"), frame), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("密  码:"), frame), 1, 0);
    m_userName = new QComboBox(frame);
    m_userName->setObjectName(QStringLiteral("Combo_userName"));
    m_userName->setEditable(true);
    // NoInsert keeps a typed new name out of the list; the name is still read through currentText.
    m_userName->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_userName, 0, 1);
    m_password = new QLineEdit(frame);
    m_password->setObjectName(QStringLiteral("txtPWD"));
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_password, 1, 1);

    auto *ok = new QPushButton(QStringLiteral("登 陆"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *newUser = new QPushButton(QStringLiteral("我是新用户"), this);
    newUser->setObjectName(QStringLiteral("cmd_newUser"));
    newUser->setAutoDefault(false);
    auto *end = new QPushButton(QStringLiteral("退出系统"), this);
    end->setObjectName(QStringLiteral("cmd_End"));
    end->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &LoginWindow::cmdOK_Click);
    connect(newUser, &QPushButton::clicked, this, &LoginWindow::cmd_newUser_Click);
    connect(end, &QPushButton::clicked, this, &LoginWindow::cmd_End_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(newUser);
    buttons->addWidget(end);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    Form_Load();
}

void LoginWindow::Form_Load()
{
    m_userName->addItems(UserAccounts::userNames());
    // No name is preselected: index -1 and an empty edit text leave the name box blank.
    m_userName->setCurrentIndex(-1);
    m_userName->setEditText(QString());
}

void LoginWindow::cmdOK_Click()
{
    // A false result leaves the window open with what was typed.
    if (!m_accounts.cmdOK_Click(m_userName->currentText(), m_password->text()))
        return;
    m_outcome = Outcome::LoggedIn;
    accept();
}

void LoginWindow::cmd_newUser_Click()
{
    Seams::prompter().message(QStringLiteral("请在<用户名>及<密码>栏中输入一个新的用户名称及设置密码；\r\n\r\n"
                                             "然后再点击<登陆>按钮，系统将为您建立一个相应的新用户..."),
                              PromptIcon::Information);
    // The box stays masked; only what was typed goes.
    m_password->clear();
}

void LoginWindow::cmd_End_Click()
{
    m_outcome = Outcome::EndProgram;
    // reject gives the same dialog result as the close box; only m_outcome tells the two apart.
    reject();
}

LoginWindow::Outcome LoginWindow::run(AppState &state, QWidget *parent, bool *userFileLoaded)
{
    LoginWindow window(state, parent);
    DialogRunner::exec(window);
    // The flag is read while the window still exists, and *userFileLoaded is left untouched unless
    // the login succeeded.
    if (userFileLoaded && window.outcome() == Outcome::LoggedIn)
        *userFileLoaded = window.m_accounts.userFileLoaded();
    return window.outcome();
}
