#pragma once
// The custom-group page (condition tab "自定义过滤"): the twenty groups on a tab
// strip of their own, the member buttons of the current group with the list
// of common groups, its allowed counts, its in-use box, the buttons for the
// next group, renaming and clearing, and the list of all twenty groups. Every
// click is stored at once.

#include "conditions/CustomGroups.h"
#include "conditions/ui/ConditionPanel.h"

#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class TabStrip;

class CustomGroupPanel : public ConditionPanel {
    Q_OBJECT
public:
    CustomGroupPanel(QWidget *page, AppState &state, MainServices &services, QObject *parent);

    TabStrip *TabStrip_ZDYchose() const { return m_tabs; }
    QPushButton *cmm_ZDY(int number) const { return m_numbers.value(number); }
    QListWidget *List_ZDYset() const { return m_counts; }
    QListWidget *List_ZDY() const { return m_list; }
    QCheckBox *Check_Zdy() const { return m_use; }
    QComboBox *ComboZDYcyfz() const { return m_combo; }
    QPushButton *cmmZDYnext() const { return m_next; }
    QPushButton *cmmChangeZDYname() const { return m_rename; }
    QPushButton *cmm_EmptyZDY(int index) const { return m_clear.value(index); }

    // The current group: the selected tab (1..20).
    int currentGroup() const;

    // Loads the page of group 1..20: members, allowed counts, in-use box.
    void loadZDYgroup(int group);
    // Refills the list of all twenty groups (it keeps no selection).
    void refreshList_ZDY();
    // The same, then the current group's line is selected.
    void refreshListAndSelect();
    // Refills the common groups with the coming issue; the text goes back to "常用分组".
    void loadComboZDYcyfz();

    void TabStrip_ZDYchose_Click();
    void List_ZDY_Click();
    void cmm_ZDY_Click(int number);
    void List_ZDYset_storeChoice(int item);
    void Check_Zdy_Click();
    void cmm_EmptyZDY_Click(int index);
    void ComboZDYcyfz_Click(const QString &text);
    void cmmZDYnext_Click();
    void cmmChangeZDYname_Click();

private:
    // Shows a page state: member buttons, count list and in-use box.
    void showState(const CustomGroups::PageState &s);
    // Selects the group's line without choosing the group again.
    void selectLine(int group);

    TabStrip *m_tabs = nullptr;
    QGroupBox *m_frame = nullptr;
    QVector<QPushButton *> m_numbers;  // 1..40
    QListWidget *m_counts = nullptr;
    QCheckBox *m_use = nullptr;
    QComboBox *m_combo = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_rename = nullptr;
    QVector<QPushButton *> m_clear;  // 0, 1
    QListWidget *m_list = nullptr;
    bool m_quietLine = false;
};
