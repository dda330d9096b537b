/*
 * Holds one block's row values and reads each slot by its offset from firstSlot.
 */
#include "conditions/ValueBlock.h"

ValueBlock::ValueBlock(IdRange ids, std::vector<int> rowValues) : m_ids(ids), m_values(std::move(rowValues)) {}

int ValueBlock::slot(int s) const
{
    const int k = s - firstSlot();
    return k >= 0 && k < rowCount() ? m_values[size_t(k)] : 0;
}
