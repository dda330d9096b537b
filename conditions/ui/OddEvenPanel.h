#pragma once
// The odd/even exclusion panel (page 10 of the conditions page, shown by the
// menu item "排除特定的单双组合"): six rows of five drop-down cells, each row
// with the box that excludes its pattern. Row 0 shows the latest draw's
// pattern and cannot be edited; rows 1 to 5 are the user's.

#include "conditions/ui/ConditionPanel.h"

#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;

class OddEvenPanel : public ConditionPanel {
    Q_OBJECT
public:
    OddEvenPanel(QWidget *page, AppState &state, MainServices &services, QObject *parent);

    QGroupBox *Frame1_pcMain() const { return m_main; }
    QCheckBox *Check1_paicu(int row) const { return m_checks.value(row); }
    // Index 10r + j, j = 1..7 (6 and 7 are hidden).
    QComboBox *Combo1_dansuang(int index) const { return m_cells.value(index); }

    // Row 0 from the latest draw, then every row from the store.
    void loadPaiCuPanel();
    // The user chose a cell's text.
    void Combo1_dansuang_Click(int index);
    // The user ticked or unticked a row.
    void Check1_paicu_Click(int row);

private:
    QGroupBox *m_main = nullptr;
    QVector<QCheckBox *> m_checks;  // 0..5
    QVector<QComboBox *> m_cells;   // 10r + j
};
