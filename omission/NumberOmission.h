#pragma once
// How long each number 1..11 has stayed away, over a window of draws in
// ascending issue order (positions 0 .. N-1, the last one being the issue the
// figures are "as of"). Pure arithmetic; the database read is OmissionAnalysis.
//
// The gaps of a number are the draws before its first hit and the draws
// between two hits; the draws after its last hit are its current omission and
// are not a gap.

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <vector>

struct NumberOmission {
    int hits = 0;     // H
    int longest = 0;  // largest gap
    int average = 0;  // all gaps summed over H - 1, rounded half to even
    int last = 0;     // the gap before the last hit
    int current = 0;  // draws after the last hit up to the end of the window

    bool operator==(const NumberOmission &) const = default;
};

struct OmissionFigures {
    // Index 1..11; index 0 stays empty.
    std::array<NumberOmission, 12> numbers{};
    // The largest longest omission of all numbers: the page's scale.
    int scaleMax = 0;
    // Draws in the window.
    int windowSize = 0;

    const NumberOmission &operator[](int n) const { return numbers[size_t(n)]; }
    bool operator==(const OmissionFigures &) const = default;
};

// One draw of the window: its five numbers (values outside 1..11 are ignored).
using WindowDraw = std::array<std::uint8_t, 5>;

// Takes the draws of the window one by one, oldest first, and gives the
// figures of every number so far:
//  - two or more hits: as defined above;
//  - one hit: its one gap is the longest, the average and the last omission;
//  - no hit: longest, average and last 0, current = the window's length.
class OmissionCounter {
public:
    OmissionCounter() { m_prev.fill(-1); }
    void add(const WindowDraw &draw);
    int size() const { return m_size; }
    OmissionFigures figures() const;

private:
    int m_size = 0;
    // Per number: position of the latest hit (-1 before the first), hits, the
    // sum of the gaps, the longest and the latest gap.
    std::array<int, 12> m_prev, m_hits{}, m_longest{}, m_lastGap{};
    std::array<std::int64_t, 12> m_sum{};
};
