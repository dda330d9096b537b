#pragma once
// The conditions page ("过滤条件"): eleven stacked page boxes, the condition tab
// strip in a strip at the bottom, and the chart panel that stands under the
// short pages. The lists, boxes and their handlers are filled in with the
// condition pages themselves; the main window calls the procedures named here.

#include <QPointer>
#include <QVector>
#include <QWidget>

class MainServices;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QuickSetupWindow;
class TabStrip;
struct AppState;

class ConditionsPage : public QWidget {
    Q_OBJECT
public:
    ConditionsPage(AppState &state, MainServices &services, QWidget *parent = nullptr);

    TabStrip *TabStrip_TiaoJian() const { return m_tabs; }
    QWidget *pic_subTiaojian(int index) const { return m_pages.value(index); }
    QPlainTextEdit *Text_elseTiaojianTip() const { return m_elseTip; }
    QComboBox *Combo_HistoryGuoLu(int index) const { return index == 0 ? m_historyCombo0 : m_historyCombo1; }
    // The chart panel lives on this page but belongs to the charts.
    void setChartPanel(QWidget *panel);

    // The condition tab switch: shows the tab's page and places the chart panel.
    void TabStrip_TiaoJian_Click();

    // Called by the main window; filled in with the condition pages.
    void refreshPickButtons();
    void showChoseNumberTip();
    void loadComboZDYcyfz();
    void loadHistoryGuoLu();
    void daocu_Click();
    void daoru_Click();
    void huanyuan_Click();
    void paicu_Click();
    void cmm_kuaisusezi_Click();
    // Closes the quick condition setup window when it is open.
    void hideQuickSetupWindow();
    QuickSetupWindow *quickSetupWindow() const;
    // Saves the working conditions into the user's condition file.
    void saveUserTiaoJian(const QString &user);

private:
    void buildPickPage();
    void buildListPages();
    void buildGroupPage();
    void buildFullPages();
    void buildPositionalPage();

    AppState &m_state;
    MainServices &m_services;
    QWidget *m_strip = nullptr;
    TabStrip *m_tabs = nullptr;
    QVector<QWidget *> m_pages;
    QWidget *m_chartPanel = nullptr;
    QPlainTextEdit *m_elseTip = nullptr;
    QComboBox *m_historyCombo0 = nullptr;
    QComboBox *m_historyCombo1 = nullptr;
    QPointer<QuickSetupWindow> m_quick;
};
