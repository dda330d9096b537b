#include "omission/NumberOmission.h"

#include <algorithm>
#include <cmath>

void OmissionCounter::add(const WindowDraw &draw)
{
    const int p = m_size++;
    for (std::uint8_t n : draw) {
        if (n < 1 || n > 11 || m_prev[n] == p)
            continue;
        const int gap = p - m_prev[n] - 1;
        m_longest[n] = std::max(m_longest[n], gap);
        m_sum[n] += gap;
        m_lastGap[n] = gap;
        m_prev[n] = p;
        ++m_hits[n];
    }
}

OmissionFigures OmissionCounter::figures() const
{
    OmissionFigures f;
    f.windowSize = m_size;
    for (int n = 1; n <= 11; ++n) {
        NumberOmission &o = f.numbers[size_t(n)];
        o.hits = m_hits[n];
        // The draws after the last hit, the last draw of the window included;
        // the whole window when the number never came.
        o.current = m_size - 1 - m_prev[n];
        if (o.hits >= 2) {
            o.longest = m_longest[n];
            o.last = m_lastGap[n];
            // Exact halves round to the even neighbour (the default rounding mode).
            o.average = int(std::nearbyint(double(m_sum[n]) / double(o.hits - 1)));
        } else if (o.hits == 1) {
            o.longest = o.average = o.last = m_lastGap[n];
        }
        f.scaleMax = std::max(f.scaleMax, o.longest);
    }
    return f;
}
