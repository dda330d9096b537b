#pragma once
// The positional page: one list of numbers per position of the sorted
// combination (a marked number is allowed there), the in-use box of each
// position and the positional tolerance. Positions 6 and 7 belong to games
// with more numbers and stay hidden.

#include "conditions/ui/ConditionPanel.h"

#include <QVector>

class QCheckBox;
class QListWidget;
class QRadioButton;

class PositionalPanel : public ConditionPanel {
    Q_OBJECT
public:
    PositionalPanel(QWidget *page, AppState &state, MainServices &services);

    QListWidget *List_DingweiNumber(int position) const { return m_lists.value(position); }
    // Elements 30..36.
    QCheckBox *Check_useDingWeiTiaojiao(int condition) const { return m_boxes.value(condition - 29); }
    QRadioButton *Option_DingweiRongcuo(int index) const { return m_options.value(index); }

    // What the condition tab switch does on this page.
    void showTab();
    void loadList_DingweiNumber();
    void List_DingweiNumber_storeChoice(int index, int item);
    void Check_useDingWeiTiaojiao_Click(int condition);
    void Option_DingweiRongcuo_Click(int index);

    static QString dingweiTipText();

private:
    // A box follows its list: usable and ticked while the list has a marked
    // number, otherwise unusable and unticked; a changed tick is stored.
    void followList(int position, bool tickWhenMarked);
    void storeUse(int condition, bool ticked);

    QVector<QListWidget *> m_lists;   // 1..7
    QVector<QCheckBox *> m_boxes;     // 1..7 (conditions 30..36)
    QVector<QRadioButton *> m_options;  // 0..7
};
