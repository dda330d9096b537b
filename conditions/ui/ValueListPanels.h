#pragma once
// The pages of the numbered conditions: the value list of tabs 2-10 with its
// tip, the two count lists of tabs 11-13, the four zone-count lists of tab 14
// and the second value list of tabs 16-21 with its tip, each with its in-use
// boxes. A tick or an untick is stored at once in the condition's block.

#include "conditions/ConditionLists.h"
#include "conditions/ui/ConditionPanel.h"

#include <QVector>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class ValueListPanels : public ConditionPanel {
    Q_OBJECT
public:
    // pages: pic_subTiaojian(1), (2), (3) and (9).
    ValueListPanels(QWidget *page1, QWidget *page2, QWidget *page3, QWidget *page9, AppState &state,
                    MainServices &services, QObject *parent);

    QListWidget *List_TiaoJian() const { return m_tiaoJian; }
    QListWidget *List_TJ(int index) const { return m_tj.value(index); }
    QListWidget *List_QJ(int zone) const { return m_qj.value(zone); }
    QListWidget *List_TiaojianElse() const { return m_else; }
    // Elements 1, 10, 11 and 16 to 19.
    QCheckBox *Check_useTiaojiao(int index) const;
    QCheckBox *Check_useTiaojiao_else() const { return m_elseBox; }
    QPushButton *cmm_QujianTip(int zone) const { return m_zoneTips.value(zone); }
    // The tips as they were set, line breaks CR LF.
    QString tiaojianTipText() const { return m_tiaojianTip; }
    QString elseTiaojianTipText() const { return m_elseTip; }

    // What the condition tab switch does on these pages.
    void showTiaoJianTab(int tab);
    void showTJTab(int tab);
    void showQJTab();
    void showElseTab(int tab);

    void loadList_TiaoJian(int page);
    void loadList_TJ(int pair);
    void loadList_QJ();
    void loadList_TiaojianElse(int condition);

    void List_TiaoJian_storeChoice(int item);
    void List_TiaojianElse_storeChoice(int item);
    void List_TJ_storeChoice(int index, int item);
    void List_QJ_storeChoice(int index, int item);
    void Check_useTiaojiao_Click(int index);
    void Check_useTiaojiao_else_Click();
    // Shows the numbers of zone 1..4.
    void cmm_QujianTip_Click(int zone);

private:
    void setTiaojianTip(const QString &text);
    void setElseTip(const QString &text);
    // Ticks a box from the 使用情况 of its condition (guarded).
    void showUse(QCheckBox *box, int condition);
    // Fills a list with its items and ticks what its block allows (guarded).
    void fillAndTick(QListWidget *list, const ConditionLists::ValueList &values);
    // Stores the mark of one item at base + its value; false when the store
    // refused it, the mark then shows the store again.
    bool storeMark(QListWidget *list, const ConditionLists::ValueList &values, int item);
    // Stores a box's tick for the condition in its Tag.
    void storeUse(QCheckBox *box);

    QListWidget *m_tiaoJian = nullptr;
    QVector<QListWidget *> m_tj;   // 0, 1
    QVector<QListWidget *> m_qj;   // 1..4
    QListWidget *m_else = nullptr;
    QVector<QCheckBox *> m_boxes;  // by element index
    QCheckBox *m_elseBox = nullptr;
    QVector<QPushButton *> m_zoneTips;  // 1..4
    QPlainTextEdit *m_tiaojianTipBox = nullptr;
    QPlainTextEdit *m_elseTipBox = nullptr;
    QString m_tiaojianTip;
    QString m_elseTip;
    int m_tiaoJianTab = 0;
    int m_tjTab = 0;
};
