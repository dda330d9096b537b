#include "filter/BusyDisplay.h"

void BusyDisplay::on(int maximum)
{
    ++m_depth;
    m_maximum = maximum < 0 ? 0 : maximum;
    m_value = 0;
    m_progress.start(m_maximum);
}

void BusyDisplay::setValue(int value)
{
    // A value above the maximum leaves the bar as it is, as a progress bar does.
    if (m_depth == 0 || value < 0 || value > m_maximum || value == m_value)
        return;
    m_value = value;
    m_progress.setValue(value);
}

void BusyDisplay::off()
{
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        m_progress.finish();
}

void BusyDisplay::reset()
{
    if (m_depth == 0)
        return;
    m_depth = 0;
    m_progress.finish();
}
