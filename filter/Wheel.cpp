/*
 * Keeps the undecided rows as an index list that is compacted in place after each kept row, so
 * every later pass scans only the survivors; afterRow can cut the cover short.
 */
#include "filter/Wheel.h"

namespace Wheel {

Outcome greedyCover(const std::vector<DrawNumbers> &combinations, int k, const std::function<bool(int)> &afterRow)
{
    Outcome out;
    out.decisions.assign(combinations.size(), Undecided);
    // The undecided ones, in order; the first is always the next to keep.
    std::vector<int> open(combinations.size());
    for (size_t i = 0; i < open.size(); ++i)
        open[i] = int(i);
    bool stop = false;
    while (!open.empty() && !stop) {
        const int current = open.front();
        out.decisions[size_t(current)] = Kept;
        out.keptOrder.push_back(current);
        const NumberMask kept = DrawIndicators::numberMask(combinations[size_t(current)]);
        size_t left = 0;
        size_t i = 1;
        for (; i < open.size(); ++i) {
            const int row = open[i];
            if (DrawIndicators::countIn(kept, combinations[size_t(row)]) >= k)
                out.decisions[size_t(row)] = Removed;
            else
                open[left++] = row;
            if (afterRow && afterRow(int(out.keptOrder.size()))) {
                stop = true;
                // Steps past the row just decided, so the copy below moves only rows the scan
                // never reached.
                ++i;
                break;
            }
        }
        // Rows the scan did not reach stay undecided, in order.
        for (; i < open.size(); ++i)
            open[left++] = open[i];
        open.resize(left);
        // Checks once more after the pass, so a stop can also come after a kept row that had no
        // later rows to scan.
        if (!stop && afterRow && afterRow(int(out.keptOrder.size())))
            stop = true;
    }
    return out;
}

}  // namespace Wheel
