#pragma once
// "过滤条件快速设置": one page of 22 numbered conditions with their in-use box
// and their allowed values as ranges ("[19-40]"), a second page of buttons
// that lead to the detailed condition pages, and the export, import and
// restore buttons. It does not block the main window and closes as soon as
// the user turns to another window (not for its own message boxes). Its
// buttons only leave an action code for the main window and close it; the
// main window performs the action when it is active again.

#include "conditions/QuickSetup.h"

#include <QDialog>
#include <QVector>

class MainServices;
enum class PromptIcon;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppState;

class QuickSetupWindow : public QDialog {
    Q_OBJECT
public:
    // The codes the page buttons leave, in button order.
    static const QVector<int> &pageButtonCodes();
    static const QStringList &pageButtonCaptions();
    // The help text of "怎样设置？".
    static QString helpText();

    // Which page the window opens on: the one it showed when it last
    // closed, kept by its owner for the run.
    struct Page {
        bool KuaiSuPage2Visible = false;
        QString KuaiSuPageCaption = QStringLiteral("下一页>");
    };

    QuickSetupWindow(AppState &state, MainServices &services, Page &page, QWidget *mainWindow);

    // Places the window by the main window, opens the page shown last and loads the rows.
    void Form_Load();
    void loadQuickSettingPage();

    QCheckBox *Check_sfsy(int row) const { return m_checks.value(row); }
    QLineEdit *Text_quzifanwei(int row) const { return m_ranges.value(row); }
    QPushButton *cmm_submit() const { return m_submit; }
    QPushButton *cmmDaocutj(int index) const { return m_fileButtons.value(index); }
    QPushButton *cmmQitatj(int index) const { return m_pageButtons.value(index); }
    QLabel *Label_page() const { return m_pageLabel; }
    QWidget *Frame1_tj(int index) const { return index == 0 ? m_page1 : m_page2; }

    // The handlers.
    void Check_sfsy_Click(int row);
    void Text_quzifanwei_GotFocus(int row);
    void Text_quzifanwei_Change(int row);
    void cmm_submit_Click();
    void Label_page_togglePage();
    void cmmDaocutj_Click(int index);
    void cmmQitatj_Click(int index);
    void cmmHow_Click();

    // The mouse has passed over a check box since the window opened.
    bool checkTouched() const { return m_checkTouched; }

signals:
    // A button left the action of code (DialogActionCode) for the main
    // window, which performs it when it is active again.
    void actionLeft(int code);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The main window shows the condition tab of a row.
    void showRowTab(int row);
    // Leaves an action for the main window and closes.
    void leaveAction(int code);
    void setSubmitReady(bool ready);
    // Closes when another window than this one or its own boxes is active.
    void closeIfLeft();
    // A message of this window's own: its box must not close the window.
    void say(const QString &text, PromptIcon icon);

    AppState &m_state;
    MainServices &m_services;
    Page &m_page;
    QWidget *m_mainWindow;
    QList<QuickSetup::Row> m_rows;
    QStringList m_loaded;  // the text each range box was filled with
    QVector<QCheckBox *> m_checks;
    QVector<QLineEdit *> m_ranges;
    QWidget *m_page1 = nullptr;
    QWidget *m_page2 = nullptr;
    QPushButton *m_submit = nullptr;
    QVector<QPushButton *> m_fileButtons;
    QVector<QPushButton *> m_pageButtons;
    QLabel *m_pageLabel = nullptr;
    bool m_checkTouched = false;
    bool m_filling = false;
    int m_ownPrompts = 0;
};
