#pragma once
// The conditions page ("过滤条件"): eleven stacked page boxes, the condition tab
// strip in a strip at the bottom, and the chart panel that stands under the
// short pages. The tab switch shows a tab's page, fills it from the condition
// store, sets its in-use boxes and tip, places the chart panel and has the
// chart drawn. The pages' controls and handlers live in their panels.

#include "conditions/ui/QuickSetupWindow.h"

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

class CustomGroupPanel;
class HistoryMatchPanel;
class MainServices;
class OddEvenPanel;
class PickPanel;
class PositionalPanel;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class TabStrip;
class ValueListPanels;
class WheelPanel;
struct AppState;

class ConditionsPage : public QWidget {
    Q_OBJECT
public:
    ConditionsPage(AppState &state, MainServices &services, QWidget *parent = nullptr);

    TabStrip *TabStrip_TiaoJian() const { return m_tabs; }
    QWidget *pic_subTiaojian(int index) const { return m_pages.value(index); }
    QComboBox *Combo_HistoryGuoLu(int index) const;
    QPlainTextEdit *Text_TiaoJianList() const { return m_summary; }
    // The chart panel lives on this page but belongs to the charts.
    void setChartPanel(QWidget *panel);

    PickPanel *pickPanel() const { return m_pick; }
    ValueListPanels *valueLists() const { return m_lists; }
    PositionalPanel *positionalPanel() const { return m_positional; }
    HistoryMatchPanel *historyMatchPanel() const { return m_historyMatch; }
    WheelPanel *wheelPanel() const { return m_wheel; }
    CustomGroupPanel *customGroups() const { return m_groups; }
    OddEvenPanel *oddEvenPanel() const { return m_oddEven; }

    // The condition tab switch.
    void TabStrip_TiaoJian_Click();

    // Called by the main window.
    void refreshPickButtons();
    void showChoseNumberTip();
    void setChoseNumberTipText(const QString &text);
    void loadComboZDYcyfz();
    void loadHistoryGuoLu();
    // The commands on the whole condition set: the menu items
    // "导出过滤条件...", "导入过滤条件..." and "全部还原为默认值" of
    // "2.过滤条件(&T)", also reached from the quick setup window through the
    // action codes 1 to 3. The export refreshes nothing; the import (also a
    // cancelled one) shows the number-pick page with the store's picks; the
    // restore does too, then leaves no number picked.
    void daocu_Click();
    void daoru_Click();
    void huanyuan_Click();
    void paicu_Click();
    void cmm_kuaisusezi_Click();
    // Closes the quick condition setup window when it is open.
    void hideQuickSetupWindow();
    QuickSetupWindow *quickSetupWindow() const;
    // The page the quick setup window opens on, for the run.
    const QuickSetupWindow::Page &quickSetupPage() const { return m_quickPage; }
    // Saves the working conditions into the user's condition file.
    void saveUserTiaoJian(const QString &user);

    // The condition summary of the tab "查看全部".
    void showTiaoJianList();

signals:
    // The quick setup window left an action for the main window.
    void quickSetupActionLeft(int code);

private:
    void buildFullPages();

    AppState &m_state;
    MainServices &m_services;
    QWidget *m_strip = nullptr;
    TabStrip *m_tabs = nullptr;
    QVector<QWidget *> m_pages;
    QWidget *m_chartPanel = nullptr;
    PickPanel *m_pick = nullptr;
    ValueListPanels *m_lists = nullptr;
    PositionalPanel *m_positional = nullptr;
    HistoryMatchPanel *m_historyMatch = nullptr;
    WheelPanel *m_wheel = nullptr;
    CustomGroupPanel *m_groups = nullptr;
    OddEvenPanel *m_oddEven = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QPointer<QuickSetupWindow> m_quick;
    QuickSetupWindow::Page m_quickPage;
};
