#pragma once
// The odd/even exclusion panel: six patterns over the five numbers of a draw
// in ascending order, each cell "单" (odd, 1), "双" (even, 0) or "*" (either,
// 2), stored at 5000 + 10r + position, and switched on by condition 70 + r.
// Pattern 0 is always the parity of the latest draw; it is rewritten whenever
// the panel loads.

#include "conditions/ConditionStore.h"

#include <QString>

#include <array>
#include <optional>

class OddEvenPatterns {
public:
    static constexpr int kRows = IdMap::kPatternRows;
    static constexpr int kPositions = 5;

    struct Row {
        bool inUse = false;
        // The stored cell values of positions 1..5 (index 0 = position 1).
        std::array<int, kPositions> values{};
    };
    struct Panel {
        std::array<Row, kRows> rows;
        // The latest draw's pattern written into row 0; none on an empty history.
        std::optional<QString> lastDraw;
    };

    explicit OddEvenPatterns(ConditionStore &store);

    // Stores the parities of the draw of this issue as row 0 and returns its
    // pattern text; none (and nothing changed) when the issue is not stored.
    std::optional<QString> setDanShuangLastDraw(qint32 issue);
    // Rewrites row 0 from the latest draw (when there is one) and reads the six rows.
    Panel loadPaiCuPanel();

    // The text a cell shows for a stored value; "" for a value that is none of the three.
    static QString cellText(int value);
    // The value of a chosen text; none for any other text.
    static std::optional<int> cellValue(const QString &text);
    // The user chose a cell text: stores it at 5000 + index (index = 10r + j)
    // and puts the row in use, one transaction. False (nothing stored) for a
    // text that is no cell value or an index outside rows 1..5, positions 1..5.
    bool storeCell(int index, const QString &text);
    // A row switch.
    void storeRowUse(int row, bool on);

private:
    ConditionStore &m_store;
};
