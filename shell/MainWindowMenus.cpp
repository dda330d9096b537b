// The main window's menus, top-strip buttons, links and status bar.

#include "shell/MainWindow.h"

#include "bets/ui/BetsPage.h"
#include "conditions/ui/ConditionsPage.h"
#include "conditions/ui/ZoneDivisionPanel.h"
#include "shell/HelpTexts.h"
#include "shell/MainStatusBar.h"
#include "shell/MenuTable.h"
#include "shell/OtherPage.h"
#include "shell/SiteLinks.h"
#include "shell/StatusBarTexts.h"
#include "store/IssueQueries.h"
#include "store/IssueQuestion.h"
#include "store/Seams.h"
#include "store/ui/HistoryPage.h"
#include "widgets/Controls.h"
#include "widgets/TabStrip.h"

#include <QPlainTextEdit>
#include <QRadioButton>

// Asks the window to close instead of unloading here, so closeEvent decides: it waits for a
// running operation, or runs the exit path with its question.
void MainWindow::mnu_Exit_Click() { close(); }

void MainWindow::mnu_AutoUpdate_Click()
{
    // The history tab is shown first; button 1 of the history page is one of its two download
    // buttons (0 enters a typed draw).
    selectTopTab(1);
    cmmUpdateHistory_Click(1);
}

void MainWindow::mnu_InputKaiJian_Click()
{
    selectTopTab(1);
    // The message comes before the entry boxes are shown, so the user reads what to do before
    // typing.
    Seams::prompter().message(QStringLiteral("请输入开奖号码,然后点击“添加记录”"));
    m_history->showEntryBoxes();
}

void MainWindow::mnu_HistoryTubiao_Click()
{
    selectTopTab(1);
    // The menu only checks the page's option button (element 1 here, element 0 in
    // mnu_HistoryData_Click); whatever the check sets off is left to the page.
    m_history->Option_TorD(1)->setChecked(true);
}

void MainWindow::mnu_HistoryData_Click()
{
    selectTopTab(1);
    m_history->Option_TorD(0)->setChecked(true);
}

void MainWindow::mnu_HistoryShowAll_Click()
{
    selectTopTab(1);
    // Element 1 of OptionHistoryMode shows every draw, element 0 the latest 100, the choice
    // historyLatest100Chosen reports.
    m_history->OptionHistoryMode(1)->setChecked(true);
}

void MainWindow::mnu_HistoryShow100_Click()
{
    selectTopTab(1);
    m_history->OptionHistoryMode(0)->setChecked(true);
}

void MainWindow::mnu_TiaojianChoseNumber_Click()
{
    selectTopTab(2);
    selectConditionTab(1);
}

void MainWindow::mnu_Tiaojian_Click(int index)
{
    selectTopTab(2);
    // MenuTable turns the menu index into a tab of the condition strip; runDialogAction reaches
    // this with indexes such as 7, 15 and 16.
    selectConditionTab(MenuTable::conditionTabOf(index));
}

void MainWindow::mnu_TiaojianShuosui_Click()
{
    selectTopTab(2);
    // The last tab of the condition strip.
    selectConditionTab(m_conditions->TabStrip_TiaoJian()->count() - 1);
}

void MainWindow::mnu_TiaojianView_Click()
{
    selectTopTab(2);
    // count() is one past the strip's last tab index, so this addresses an index the strip has no
    // tab for.
    selectConditionTab(m_conditions->TabStrip_TiaoJian()->count());
}

void MainWindow::mnu_ShengCeng_Click(int index)
{
    selectTopTab(3);
    m_bets->cmmTouZhu_Click(index);
}

void MainWindow::showOtherPanel(int panel)
{
    // Page 5 of Frm_Sub is the other page, which holds the ball colour, zone and text panels.
    showOnlyPage(5);
    m_other->showPanel(static_cast<OtherPage::Panel>(panel));
}

void MainWindow::mnu_setBallColor_Click() { showOtherPanel(int(OtherPage::Panel::BallColours)); }

void MainWindow::mnu_newQuJian_Click()
{
    showOtherPanel(int(OtherPage::Panel::Zones));
    // The zone text is refreshed after the panel is shown, so it reflects the current zone
    // division.
    m_other->zones()->refreshQuJianText();
}

void MainWindow::mnu_youxiguizhe_Click()
{
    showOtherPanel(int(OtherPage::Panel::Text));
    // The rules text is built from the settings file on every click.
    m_other->Text_TiaojianDY()->setPlainText(HelpTexts::Text_yxgz(m_state.paths.settingsFile()));
}

void MainWindow::mnu_TiaojianDingYi_Click()
{
    showOtherPanel(int(OtherPage::Panel::Text));
    m_other->Text_TiaojianDY()->setPlainText(HelpTexts::Text_dingyi());
}

void MainWindow::mnu_UserQiehuan_Click()
{
    // The leaving user's conditions are saved before the login window opens, unless his file did
    // not load at his login.
    saveUserConditions();
    // Closed without a login, the current user stays; "退出系统" ends the
    // program without the exit path.
    if (showLoginWindow() == LoginWindow::Outcome::EndProgram) {
        endProgram(0);
        return;
    }
    // The title is rebuilt from BaseCaption, kept at start-up, so user names never pile up in the
    // caption.
    setWindowTitle(m_state.BaseCaption + QStringLiteral("  —— ") + m_state.CurrentUserName);
    selectTopTab(1);
    refreshPickButtons();
}

// ---------------------------------------------------------------------------
// Top strip and links

void MainWindow::cmm_sybz_Click() { Seams::prompter().message(HelpTexts::Text_sybz(m_state.paths.settingsFile())); }

// Each call reads the settings file anew, so a changed address is used at the next click.
ResultsSites MainWindow::sites() const { return ResultsSites(m_state.paths.settingsFile()); }

void MainWindow::ImageVudaZAW_Click() { SiteLinks::openSite(sites()); }

void MainWindow::cmm_Autochosenumber_Click() { SiteLinks::openSite(sites()); }

void MainWindow::cmm_kjqk_Click()
{
    const ResultsSites links = sites();
    const QString base = links.drawPageBase();
    // With no draw-page address set, only a notice is shown.
    if (base.isEmpty()) {
        Seams::prompter().message(SiteLinks::notSetText(links, ResultsSites::drawPagesKey()), PromptIcon::Information);
        return;
    }
    // Refused before anything is asked or fetched.
    if (const QString tooLong = SiteLinks::tooLongText(base); !tooLong.isEmpty()) {
        Seams::prompter().message(tooLong, PromptIcon::Exclamation);
        return;
    }
    // The issue is read whole like every typed issue: text that is no issue
    // is refused, and a cancelled question looks nothing up.
    const std::optional<qint32> issue =
        IssueQuestion::ask(QStringLiteral("请输入您要查询的期号（如:2008118）："), QStringLiteral("输入要查询的期号"),
                           IssueQueries().getMaxQiHao());
    if (!issue)
        return;
    const QString address = SiteLinks::drawPageAddress(links, *issue);
    // The fetched page must contain "奖"; without it the issue is taken as having no draw data and
    // the browser is not opened.
    if (!SiteLinks::getWebHTML(address).contains(QStringLiteral("奖"))) {
        Seams::prompter().message(QStringLiteral("很抱歉，没有找到该期的开奖数据。请稍后再试。。。"));
        return;
    }
    SiteLinks::openAddress(address);
}

// ---------------------------------------------------------------------------
// Status bar

void MainWindow::showStatusBar()
{
    const IssueQueries issues;
    const QDate today = IssueQueries::getToday();
    // Panel 3 shows the upcoming issue and panel 1 the last draw date; their texts change their
    // widths, so panel 2 is fitted after both.
    m_status->setText(3, StatusBarTexts::panel3(issues.getUpcomingQiHao(), today, today));
    m_status->setText(1, StatusBarTexts::panel1(issues.getLastKaiJiangDate(), today));
    fitStatusPanel2();
    loadComboZDYcyfz();
}

void MainWindow::fitStatusPanel2()
{
    // Panels 1 and 3 fit their texts; panel 2 takes what is left.
    m_status->setPanelWidth(2, StatusBarTexts::panel2Width(float(Controls::pxToTwipsX(m_status, m_status->width())),
                                                            m_status->panelWidth(1), m_status->panelWidth(3),
                                                            m_status->panelWidth(2)));
}

// Panel 2 holds the passing texts of the pages.
void MainWindow::setStatusText(const QString &text) { m_status->setText(2, text); }
