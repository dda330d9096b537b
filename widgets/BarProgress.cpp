/*
 * Shows a long run on a QProgressBar and passes free texts to the status callback, when one was
 * given.
 */
#include "widgets/BarProgress.h"

#include "widgets/Controls.h"

#include <QProgressBar>

void BarProgress::open()
{
    m_bar.show();
    Controls::raiseIfCovered(m_bar);
}

void BarProgress::showRange(int maximum)
{
    // The maximum is at least 1: showRange(0) gives the range 0..1, never an empty one.
    m_bar.setRange(0, std::max(maximum, 1));
    m_bar.setValue(0);
}

void BarProgress::showValue(int value)
{
    if (value >= m_bar.minimum() && value <= m_bar.maximum())
        m_bar.setValue(value);
}

void BarProgress::close() { m_bar.hide(); }

void BarProgress::showText(const QString &text)
{
    if (m_statusText)
        m_statusText(text);
}
