/*
 * Builds the condition tab strip and one page widget per condition page, and hands the pages to
 * the panels that fill them. Tab clicks and the page's buttons (import, export, restore, quick
 * setup, summary) are routed to those panels and to the main window's services.
 * TabStrip_TiaoJian_Click maps a tab to its page and runs that page's loader before or after
 * showing it. It then places the shared chart panel for tabs with a chart page and asks for the
 * chart to be drawn. Every page but the first starts hidden.
 */
#include "conditions/ui/ConditionsPage.h"

#include "conditions/ConditionSetFiles.h"
#include "conditions/ConditionStore.h"
#include "conditions/ConditionSummary.h"
#include "conditions/ConditionTabs.h"
#include "conditions/ui/CustomGroupPanel.h"
#include "conditions/ui/OddEvenPanel.h"
#include "conditions/ui/PickPanel.h"
#include "conditions/ui/PositionalPanel.h"
#include "conditions/ui/SettingsPanels.h"
#include "conditions/ui/ValueListPanels.h"
#include "conditions/ui/QuickSetupWindow.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/Seams.h"
#include "widgets/Controls.h"
#include "widgets/MainServices.h"
#include "widgets/TabStrip.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using Controls::name;
using Controls::named;
using Controls::place;

ConditionsPage::ConditionsPage(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(name(QStringLiteral("Frm_Sub"), 1));
    for (int i = 0; i < ConditionTabs::kPageCount; ++i)
        m_pages << named(new QWidget(this), name(QStringLiteral("pic_subTiaojian"), i));

    m_strip = named(new QWidget(this), QStringLiteral("Pic_subGuoLuTiaoJian"));
    m_tabs = named(new TabStrip(m_strip), QStringLiteral("TabStrip_TiaoJian"));
    m_tabs->setMultiRow(true);
    m_tabs->setCaptions(ConditionTabs::captions());
    // This is set before the Click connection below, so it cannot reach TabStrip_TiaoJian_Click.
    m_tabs->setSelectedQuietly(1);
    connect(m_tabs, &TabStrip::Click, this, &ConditionsPage::TabStrip_TiaoJian_Click);

    // The panels are placed by page index: page 6 gets only the summary box from buildFullPages,
    // and page 10 gets the odd-even panel.
    m_pick = new PickPanel(m_pages[0], state, services);
    m_lists = new ValueListPanels(m_pages[1], m_pages[2], m_pages[3], m_pages[9], state, services, this);
    m_groups = new CustomGroupPanel(m_pages[4], state, services, this);
    m_wheel = new WheelPanel(m_pages[5], state, services);
    m_historyMatch = new HistoryMatchPanel(m_pages[7], state, services);
    m_positional = new PositionalPanel(m_pages[8], state, services);
    buildFullPages();
    m_oddEven = new OddEvenPanel(m_pages[10], state, services, this);

    // The first tab's page is the one in view at the start.
    for (int i = 1; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(false);
}

void ConditionsPage::buildFullPages()
{
    m_summary = ConditionWidgets::textBox(m_pages[6], QStringLiteral("Text_TiaoJianList"));
}

QComboBox *ConditionsPage::Combo_HistoryGuoLu(int index) const { return m_historyMatch->Combo_HistoryGuoLu(index); }

void ConditionsPage::setChartPanel(QWidget *panel)
{
    m_chartPanel = panel;
    panel->setParent(this);
    panel->lower();
}

void ConditionsPage::TabStrip_TiaoJian_Click()
{
    const int tab = m_tabs->selectedIndex();
    const int page = ConditionTabs::pageOfTab(tab);
    // A tab without a page changes nothing, not even the chart.
    if (page < 0)
        return;
    auto show = [this, page] { Controls::showOnlyFrame(this, QStringLiteral("pic_subTiaojian"), page, ConditionTabs::kPageCount - 1); };

    // The last four tabs are found from count(), so they stay last when tabs are added ahead of
    // them.
    if (tab == 1) {
        show();
        showChoseNumberTip();
        refreshPickButtons();
    } else if (tab <= 10) {
        m_lists->showTiaoJianTab(tab);
        show();
    } else if (tab <= 13) {
        m_lists->showTJTab(tab);
        show();
    } else if (tab == 14) {
        m_lists->showQJTab();
        show();
    } else if (tab == 15) {
        show();
        m_positional->showTab();
    } else if (tab <= 21) {
        show();
        m_lists->showElseTab(tab);
    } else if (tab == m_tabs->count() - 3) {
        // The group's page first: loading it may switch it off, which the list then shows.
        m_groups->TabStrip_ZDYchose_Click();
        m_groups->refreshListAndSelect();
        show();
    } else if (tab == m_tabs->count() - 2) {
        loadHistoryGuoLu();
        show();
    } else if (tab == m_tabs->count() - 1) {
        show();
        m_wheel->loadShuoSuiLeiXing();
    } else if (tab == m_tabs->count()) {
        show();
        showTiaoJianList();
    }

    // With height 600, a page 200 high and a strip 80 high, the chart gets 320 from the page's
    // bottom; it never goes below 0.
    if (m_chartPanel) {
        if (const auto k = ConditionTabs::chartPageOfTab(tab)) {
            const int top = m_pages[*k]->height();
            m_chartPanel->setGeometry(m_chartPanel->x(), top, m_chartPanel->width(),
                                      std::max(0, height() - top - m_strip->height()));
            m_chartPanel->setVisible(true);
        } else {
            m_chartPanel->setVisible(false);
        }
    }
    m_services.drawTiaoJianChart();
}

void ConditionsPage::refreshPickButtons() { m_pick->refreshPickButtons(); }
void ConditionsPage::showChoseNumberTip() { m_pick->showChoseNumberTip(); }
void ConditionsPage::setChoseNumberTipText(const QString &text) { m_pick->setChoseNumberTipText(text); }
void ConditionsPage::loadComboZDYcyfz() { m_groups->loadComboZDYcyfz(); }
void ConditionsPage::loadHistoryGuoLu() { m_historyMatch->loadHistoryGuoLu(); }
void ConditionsPage::daocu_Click() { ConditionSetFiles(m_state).exportTiaoJian(); }

void ConditionsPage::daoru_Click()
{
    // Also when the dialog was cancelled, the number-pick page shows the store.
    ConditionSetFiles(m_state).importTiaoJian();
    // The import is followed by a jump to top tab 2 and condition tab 1.
    m_services.refreshPickButtons();
    m_services.selectTopTab(2);
    m_services.selectConditionTab(1);
}

void ConditionsPage::huanyuan_Click()
{
    // A restore that failed changed nothing; the picks stay with it.
    if (!ConditionSetFiles(m_state).restoreTiaoJian())
        return;
    // As after an import, the number-pick page shows the restored set; any
    // other page is filled anew when it is next chosen.
    m_services.selectTopTab(2);
    m_services.selectConditionTab(1);
    // Then no number is picked.
    try {
        ConditionStore store(m_state);
        store.clearHouQuPick();
        store.clearQianQuPick();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text());
    }
    m_services.refreshPickButtons();
    // The tab switch above counted the picks before they were cleared.
    m_services.showChoseNumberTip();
}
void ConditionsPage::paicu_Click()
{
    // The main window stays disabled while the odd-even panel loads.
    m_services.setMainWindowEnabled(false);
    m_services.selectTopTab(2);
    m_oddEven->loadPaiCuPanel();
    // No condition tab shows this page; the chart panel stays away from it.
    Controls::showOnlyFrame(this, QStringLiteral("pic_subTiaojian"), 10, ConditionTabs::kPageCount - 1);
    if (m_chartPanel)
        m_chartPanel->setVisible(false);
    m_services.setMainWindowEnabled(true);
}
void ConditionsPage::cmm_kuaisusezi_Click()
{
    // Always a fresh window: it shows the store as it is now.
    hideQuickSetupWindow();
    m_quick = new QuickSetupWindow(m_state, m_services, m_quickPage, window());
    connect(m_quick, &QuickSetupWindow::actionLeft, this, &ConditionsPage::quickSetupActionLeft);
    m_quick->Form_Load();
    m_quick->show();
    m_quick->activateWindow();
}

QuickSetupWindow *ConditionsPage::quickSetupWindow() const { return m_quick; }

void ConditionsPage::hideQuickSetupWindow()
{
    if (m_quick)
        m_quick->close();
}
void ConditionsPage::saveUserTiaoJian(const QString &user)
{
    ConditionSetFiles(m_state).saveUserTiaoJian(user);
}

void ConditionsPage::showTiaoJianList()
{
    try {
        // A new store is read on each visit; an AppError leaves the previous summary text in
        // place.
        m_summary->setPlainText(ConditionSummary::showTiaoJianList(ConditionStore(m_state)));
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}
