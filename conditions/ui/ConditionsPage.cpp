#include "conditions/ui/ConditionsPage.h"

#include "conditions/ConditionSetCommands.h"
#include "conditions/ConditionSetFiles.h"
#include "conditions/ConditionStore.h"
#include "conditions/ConditionSummary.h"
#include "conditions/ConditionTabs.h"
#include "conditions/ui/PickPanel.h"
#include "conditions/ui/PositionalPanel.h"
#include "conditions/ui/SettingsPanels.h"
#include "conditions/ui/ValueListPanels.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/MainServices.h"
#include "store/Seams.h"
#include "widgets/Controls.h"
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
    m_tabs->setSelectedQuietly(1);
    connect(m_tabs, &TabStrip::Click, this, &ConditionsPage::TabStrip_TiaoJian_Click);

    m_pick = new PickPanel(m_pages[0], state, services);
    m_lists = new ValueListPanels(m_pages[1], m_pages[2], m_pages[3], m_pages[9], state, services, this);
    buildGroupPage();
    m_wheel = new WheelPanel(m_pages[5], state, services);
    m_historyMatch = new HistoryMatchPanel(m_pages[7], state, services);
    m_positional = new PositionalPanel(m_pages[8], state, services);
    buildFullPages();

    // The first tab's page is the one in view at the start.
    for (int i = 1; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(false);
}

void ConditionsPage::buildGroupPage()
{
    QWidget *page = m_pages[4];
    m_groupTabs = named(new TabStrip(page), QStringLiteral("TabStrip_ZDYchose"));
    QStringList captions;
    for (int i = 1; i <= 20; ++i)
        captions << QStringLiteral("自定义组%1").arg(i);
    m_groupTabs->setCaptions(captions);
    m_groupTabs->setSelectedQuietly(1);
    m_groupTabs->setVisible(false);
    for (int n = 1; n <= 40; ++n) {
        auto *b = named(new QPushButton(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), page),
                        name(QStringLiteral("cmm_ZDY"), n));
        const int k = n <= 6 ? n - 1 : n - 7;
        place(b, 120 + k * 720, n <= 6 ? 480 : 1080, 600, 480);
    }
    ConditionWidgets::textBox(page, QStringLiteral("Text_ZDYhelp"));
    m_groupList = named(new QListWidget(page), QStringLiteral("List_ZDY"));
}

void ConditionsPage::buildFullPages()
{
    m_summary = static_cast<QPlainTextEdit *>(ConditionWidgets::textBox(m_pages[6], QStringLiteral("Text_TiaoJianList")));
    named(new QGroupBox(m_pages[10]), QStringLiteral("Frame1_pcMain"));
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
    if (page < 0)
        return;
    auto show = [this, page] { Controls::showOnlyFrame(this, QStringLiteral("pic_subTiaojian"), page, ConditionTabs::kPageCount - 1); };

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
        loadZDYgroup(m_groupTabs->selectedIndex());
        refreshList_ZDY();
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

QString ConditionsPage::conditionTipText(bool elsePage) const
{
    return elsePage ? m_lists->elseTiaojianTipText() : m_lists->tiaojianTipText();
}

QStringList ConditionsPage::conditionTickedItems(bool elsePage) const
{
    return ConditionWidgets::tickedTexts(elsePage ? m_lists->List_TiaojianElse() : m_lists->List_TiaoJian());
}

void ConditionsPage::refreshPickButtons() { m_pick->refreshPickButtons(); }
void ConditionsPage::showChoseNumberTip() { m_pick->showChoseNumberTip(); }
void ConditionsPage::setChoseNumberTipText(const QString &text) { m_pick->setChoseNumberTipText(text); }
void ConditionsPage::loadComboZDYcyfz() {}
void ConditionsPage::loadHistoryGuoLu() { m_historyMatch->loadHistoryGuoLu(); }
void ConditionsPage::daocu_Click() { ConditionSetCommands(m_state, m_services).daocu_Click(); }
void ConditionsPage::daoru_Click() { ConditionSetCommands(m_state, m_services).daoru_Click(); }
void ConditionsPage::huanyuan_Click() { ConditionSetCommands(m_state, m_services).huanyuan_Click(); }
void ConditionsPage::paicu_Click() {}
void ConditionsPage::cmm_kuaisusezi_Click() {}
void ConditionsPage::hideQuickSetupWindow() {}
void ConditionsPage::saveUserTiaoJian(const QString &user)
{
    ConditionSetFiles(m_state, m_services).saveUserTiaoJian(user);
}

// The members, counts and in-use box of a group come with the custom-group page.
void ConditionsPage::loadZDYgroup(int group) { (void)group; }

void ConditionsPage::refreshList_ZDY()
{
    try {
        const QStringList lines = ConditionStore(m_state, m_services).zdyListLines();
        m_groupList->clear();
        m_groupList->addItems(lines);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}

void ConditionsPage::showTiaoJianList()
{
    try {
        m_summary->setPlainText(ConditionSummary::showTiaoJianList(ConditionStore(m_state, m_services)));
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}
