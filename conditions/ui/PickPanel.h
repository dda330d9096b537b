#pragma once
// The number-pick page: the buttons 01 to 11 (drag numbers green, bank numbers
// dark red), the pick-mode strip that decides what a click sets, select all,
// clear, and the pick tip with the number of combinations.

#include "conditions/ui/ConditionPanel.h"

#include <QVector>

class QPlainTextEdit;
class QPushButton;
class TabStrip;

class PickPanel : public ConditionPanel {
    Q_OBJECT
public:
    // The button faces of the pick states.
    static constexpr unsigned kTuoMaColour = 0x00C000;  // RGB(0, 192, 0)
    static constexpr unsigned kDanMaColour = 0xC00000;  // RGB(192, 0, 0)

    PickPanel(QWidget *page, AppState &state, MainServices &services);

    QPushButton *cmm_C7(int number) const { return m_buttons.value(number); }
    TabStrip *TabStrip_Qiaqu() const { return m_mode; }
    QPlainTextEdit *Text_ChoseNumberTip() const { return m_tip; }

    void cmm_C7_Click(int number);
    void TabStrip_Qiaqu_Click();
    void cmd_FX_Click(int index);
    void cmm_clsQ_Click();
    // Paints every number button from the stored picks.
    void refreshPickButtons();
    void showChoseNumberTip();
    void setChoseNumberTipText(const QString &text);
    // The statistics chart or the omission page follows the picks: the first
    // item of the panel in view is chosen. After a click, and whenever the
    // mouse moves over the number buttons' frame.
    void Frame_QianQu_selectQianQuItem();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint(int number, int pickState);

    QWidget *m_front = nullptr;        // Frame_QianQu
    QVector<QPushButton *> m_buttons;  // index = number, 1..40
    TabStrip *m_mode = nullptr;
    QPlainTextEdit *m_tip = nullptr;
};
