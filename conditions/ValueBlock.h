#pragma once
// A private copy of one block of 过滤条件, read the way loadTiaoJianValues
// fills the allowed-value array: the k-th row read (k from 0) stands in slot
// first Mod 10 + k. Unlike the array it knows its bounds, so a slot outside
// the block reads as 0 (not allowed) instead of what an earlier load left
// there, and no page can overwrite it while a filter step reads it.

#include "conditions/IdMap.h"

#include <vector>

class ValueBlock {
public:
    ValueBlock() = default;
    // rowValues: VALUE of the rows first <= ID <= last in ID order.
    ValueBlock(IdRange ids, std::vector<int> rowValues);

    IdRange ids() const { return m_ids; }
    // The slot of the first row read.
    int firstSlot() const { return m_ids.first % 10; }
    int rowCount() const { return int(m_values.size()); }
    // The slot one past the last row read.
    int endSlot() const { return firstSlot() + rowCount(); }
    // VALUE of the rows read, in ID order (slots firstSlot() to endSlot() - 1).
    const std::vector<int> &rowValues() const { return m_values; }

    // The VALUE in slot s, 0 for a slot that no row of the block reaches.
    int slot(int s) const;
    // A value-flag block allows indicator value v when its slot holds 1 or more.
    bool allows(int v) const { return slot(v) >= 1; }

    bool operator==(const ValueBlock &) const = default;

private:
    IdRange m_ids;
    std::vector<int> m_values;
};
