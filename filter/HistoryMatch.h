#pragma once
// The history-match test in one pass: every set of numbers that lies within
// one draw of the window is marked in a table of 4096 bits (bit n of the key
// for number n), so whether a combination shares M or more numbers with some
// draw takes one look-up per part of the combination, however long the window.

#include "indicators/DrawIndicators.h"

#include <bitset>
#include <vector>

class DrawSubsets {
public:
    // Marks the draw's numbers 1..11 and every part of them.
    void addDraw(const DrawNumbers &draw);
    bool empty() const { return m_draws == 0; }
    // True once every five-number combination was drawn: no further draw can
    // change the outcome, so a long window need not be read to its end.
    bool complete() const { return m_combinations == kAllCombinations; }

    // True when the combination shares threshold or more of its five entries
    // with one draw (an entry given twice counts twice, as a row's five fields
    // do); a threshold below 1 matches nothing.
    bool matches(const DrawNumbers &combination, int threshold) const;

private:
    static constexpr int kAllCombinations = 462;
    std::bitset<4096> m_within;  // the key set lies within a draw
    std::bitset<4096> m_seen;    // a draw with exactly these numbers was added
    int m_draws = 0;
    int m_combinations = 0;  // distinct draws of five different numbers
};
