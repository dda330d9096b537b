#pragma once
// The two pages of single settings: the history match (the window of recent
// draws and the match value at which a combination is removed) and the wheel
// (the wheel type and the smart optimisation switch).

#include "conditions/ui/ConditionPanel.h"

#include <QVector>

class QCheckBox;
class QComboBox;
class QRadioButton;

class HistoryMatchPanel : public ConditionPanel {
    Q_OBJECT
public:
    HistoryMatchPanel(QWidget *page, AppState &state, MainServices &services);

    QCheckBox *Check_Historyguolu() const { return m_use; }
    QComboBox *Combo_HistoryGuoLu(int index) const { return index == 0 ? m_window : m_second; }
    QComboBox *Combo_PiPei() const { return m_threshold; }

    void loadHistoryGuoLu();
    void Check_Historyguolu_Click();
    void Combo_HistoryGuoLu_Click(int index);
    void Combo_PiPei_Click();

    static QString explanationText();

private:
    QCheckBox *m_use = nullptr;
    QComboBox *m_window = nullptr;
    QComboBox *m_second = nullptr;
    QComboBox *m_threshold = nullptr;
};

class WheelPanel : public ConditionPanel {
    Q_OBJECT
public:
    WheelPanel(QWidget *page, AppState &state, MainServices &services);

    // Elements 3..7.
    QRadioButton *Option_ShuoSuiLeiXing(int type) const { return m_options.value(type); }
    QCheckBox *Check_auto() const { return m_auto; }

    void loadShuoSuiLeiXing();
    void Option_ShuoSuiLeiXing_Click(int type);
    void Check_auto_Click();

private:
    QVector<QRadioButton *> m_options;  // 3..7
    QCheckBox *m_auto = nullptr;
};
