/*
 * Builds the odd/even exclusion grid and keeps it in step with OddEvenPatterns. loadPaiCuPanel
 * sets the row boxes and cells from the store inside load. The two click handlers write one cell,
 * or one row's use, through userChange, with a reload of the grid as the fallback. Cells are
 * addressed by index 10r + j, which the handlers split back into row and position.
 */
#include "conditions/ui/OddEvenPanel.h"

#include "conditions/ConditionStore.h"
#include "conditions/OddEvenPatterns.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

using Controls::name;
using Controls::named;
using Controls::place;

namespace {
// Twips inside the panel: a row under the headings every kRowPitch.
constexpr double kRowTop = 540, kRowPitch = 900, kCellLeft = 240, kCellPitch = 1050;
}  // namespace

OddEvenPanel::OddEvenPanel(QWidget *page, AppState &state, MainServices &services, QObject *parent)
    : ConditionPanel(state, services, parent)
{
    m_main = named(new QGroupBox(page), QStringLiteral("Frame1_pcMain"));
    // Seven heading columns are laid out, and only the first kPositions are shown, matching the
    // visible cells.
    for (int j = 1; j <= 7; ++j) {
        auto *head = named(new QLabel(QStringLiteral("号码%1").arg(j), m_main), name(QStringLiteral("Label1_paicu"), j));
        head->setAlignment(Qt::AlignCenter);
        place(head, 120 + kCellLeft + (j - 1) * kCellPitch, 240, 960, 270);
        // Positions 6 and 7 belong to the back numbers of another game.
        head->setVisible(j <= OddEvenPatterns::kPositions);
    }
    // Sized 10 * kRows so that 10r + j fits for j up to 7; slot 10r and the unused slots stay
    // null, which Combo1_dansuang_Click checks.
    m_cells.resize(10 * OddEvenPatterns::kRows);
    for (int r = 0; r < OddEvenPatterns::kRows; ++r) {
        auto *row = named(new QGroupBox(m_main), name(QStringLiteral("Frame1_pc"), r));
        // Rows go down by kRowPitch from kRowTop: row 2 sits at 540 + 2 * 900 = 2340 twips.
        place(row, 120, kRowTop + r * kRowPitch, 5640, 840);
        const QString caption = r == 0 ? QStringLiteral("排除掉上一期的单双组合形式：")
                                       : QStringLiteral("排除掉%1：").arg(r);
        auto *check = named(new QCheckBox(caption, row), name(QStringLiteral("Check1_paicu"), r));
        place(check, 120, 60, 5400, 300);
        connect(check, &QCheckBox::clicked, this, [this, r] { Check1_paicu_Click(r); });
        m_checks << check;
        for (int j = 1; j <= 7; ++j) {
            auto *cell = named(new QComboBox(row), name(QStringLiteral("Combo1_dansuang"), 10 * r + j));
            // These three texts are what loadPaiCuPanel finds by findText when it loads a cell.
            cell->addItems({QStringLiteral("*"), QStringLiteral("单"), QStringLiteral("双")});
            place(cell, kCellLeft + (j - 1) * kCellPitch, 390, 960, 360);
            cell->setVisible(j <= OddEvenPatterns::kPositions);
            // Row 0 follows the latest draw: it is shown, not chosen.
            cell->setEnabled(r > 0);
            // Only the user's choice is stored, never a text set by the loader.
            connect(cell, &QComboBox::activated, this, [this, index = 10 * r + j] { Combo1_dansuang_Click(index); });
            m_cells[10 * r + j] = cell;
        }
    }
    auto *note = named(new QLabel(QStringLiteral("相关说明：[单]---代表单数;  [双]---代表双数;  [*]---代表单数和双数;"), m_main),
                       QStringLiteral("Label1_note"));
    note->setWordWrap(true);
    // The note sits right under the last row, at kRowTop + kRows * kRowPitch.
    place(note, 120, kRowTop + OddEvenPatterns::kRows * kRowPitch, 5640, 480);
}

void OddEvenPanel::loadPaiCuPanel()
{
    ConditionStore s = store();
    load([&] {
        const OddEvenPatterns::Panel panel = OddEvenPatterns(s).loadPaiCuPanel();
        // Each row's box and its first kPositions cells come from the panel that OddEvenPatterns
        // builds from the store.
        for (int r = 0; r < OddEvenPatterns::kRows; ++r) {
            const OddEvenPatterns::Row &row = panel.rows[size_t(r)];
            m_checks[r]->setChecked(row.inUse);
            for (int j = 1; j <= OddEvenPatterns::kPositions; ++j) {
                const QString text = OddEvenPatterns::cellText(row.values[size_t(j - 1)]);
                // A value that is none of the three leaves the cell as it was.
                if (!text.isEmpty())
                    m_cells[10 * r + j]->setCurrentIndex(m_cells[10 * r + j]->findText(text));
            }
        }
    });
}

void OddEvenPanel::Combo1_dansuang_Click(int index)
{
    QComboBox *cell = m_cells.value(index);
    if (!cell)
        return;
    // Integer division gives the row: index 23 is row 2, position 3.
    const int row = index / 10;
    bool stored = false;
    // storeCell reports whether the text was stored; the fallback reloads the whole grid from the
    // store.
    userChange([&](ConditionStore &s) { stored = OddEvenPatterns(s).storeCell(index, cell->currentText()); },
               [&] { loadPaiCuPanel(); });
    // The row is excluded from now on; the box shows it.
    if (stored)
        load([&] { m_checks[row]->setChecked(true); });
}

void OddEvenPanel::Check1_paicu_Click(int row)
{
    // The row's new box state is written at once, with the grid reloaded from the store as the
    // fallback.
    userChange([&](ConditionStore &s) { OddEvenPatterns(s).storeRowUse(row, m_checks[row]->isChecked()); },
               [&] { loadPaiCuPanel(); });
}
