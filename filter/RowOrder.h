#pragma once
// Rows read from 日志表 in the table's own order are put in the order a
// caller shows or walks them here: SQLite's ORDER BY would copy every whole
// row through its sorter, while most lists are in that order already and the
// rest sort far faster as a few numbers in memory.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <type_traits>
#include <vector>

namespace RowOrder {

// Reorders the vectors, all of one length, so that before(i, j) (on their
// present indexes, a strict total order) holds between neighbours; a list
// already in that order is left as it is.
template <typename Before, typename... Items>
void sortTogether(Before before, std::vector<Items> &...lists)
{
    const std::size_t n = std::min({lists.size()...});
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i)
        sorted = before(i - 1, i);
    if (sorted)
        return;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), before);
    const auto permute = [&order](auto &list) {
        std::remove_reference_t<decltype(list)> out;
        out.reserve(order.size());
        for (std::size_t i : order)
            out.push_back(std::move(list[i]));
        list = std::move(out);
    };
    (permute(lists), ...);
}

}  // namespace RowOrder
