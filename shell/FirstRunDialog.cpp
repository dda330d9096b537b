/*
 * Builds the first-run user-mode dialog from controls placed at designed twip positions, and keeps
 * AppState's user mode in step with the radio buttons: 1 for single-user, 2 for multi-user. The
 * constructor ends with Form_Load, which stores mode 1 to match the single-user button that is
 * checked by default. "下一步" closes with Accepted and "退出系统" with EndProgram, so the caller can
 * tell the two apart by the result.
 */
#include "shell/FirstRunDialog.h"

#include "store/AppState.h"
#include "widgets/Controls.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using Controls::named;
using Controls::place;

FirstRunDialog::FirstRunDialog(AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmFirstrun"));
    setWindowTitle(QStringLiteral("设置用户模式"));
    setModal(true);
    setFixedSize(Controls::twipsToPxX(this, 7440), Controls::twipsToPxY(this, 3900));

    m_text = named(new QPlainTextEdit(this), QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setPlainText(QStringLiteral("如果这台电脑上只有你一个人使用此软件请选择“单用户模式”\r\n\r\n"
                                        "如果这台电脑上有多个用户使用到此软件请选择“多用户模式”\r\n\r\n"
                                        "(投注站等可能有多用户使用的情况下请选择“多用户模式”)\r\n"));
    place(m_text, 240, 240, 6960, 1920);

    // The array indices 1 and 2 are the same numbers that Option_userMode_Click stores as the user
    // mode.
    m_single = named(new QRadioButton(QStringLiteral("单用户模式"), this), Controls::name(QStringLiteral("Option_userMode"), 1));
    place(m_single, 840, 2400, 2400, 360);
    m_multi = named(new QRadioButton(QStringLiteral("多用户模式"), this), Controls::name(QStringLiteral("Option_userMode"), 2));
    place(m_multi, 4200, 2400, 2400, 360);
    m_single->setChecked(true);
    connect(m_single, &QRadioButton::clicked, this, [this] { Option_userMode_Click(1); });
    connect(m_multi, &QRadioButton::clicked, this, [this] { Option_userMode_Click(2); });

    m_ok = named(new QPushButton(QStringLiteral("下一步"), this), QStringLiteral("cmdOK"));
    place(m_ok, 2220, 3060, 1320, 450);
    m_end = named(new QPushButton(QStringLiteral("退出系统"), this), QStringLiteral("cmd_End"));
    place(m_end, 3900, 3060, 1320, 450);
    connect(m_ok, &QPushButton::clicked, this, &FirstRunDialog::cmdOK_Click);
    connect(m_end, &QPushButton::clicked, this, &FirstRunDialog::cmd_End_Click);
    m_ok->setDefault(true);

    Form_Load();
}

// Any index other than 2 gives the single-user button.
QRadioButton *FirstRunDialog::option(int index) const { return index == 2 ? m_multi : m_single; }

void FirstRunDialog::Form_Load() { m_state.UserMode = 1; }

void FirstRunDialog::Option_userMode_Click(int index)
{
    // Checking the button here keeps a call from code, not only a click, in step with the stored
    // mode.
    option(index)->setChecked(true);
    m_state.UserMode = index;
}

void FirstRunDialog::cmdOK_Click() { done(QDialog::Accepted); }

// EndProgram is 2, unlike Accepted (1) and Rejected (0), so the close box gives Rejected and never
// EndProgram.
void FirstRunDialog::cmd_End_Click() { done(EndProgram); }
