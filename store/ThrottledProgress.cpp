#include "store/ThrottledProgress.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void ThrottledProgress::start(int maximum)
{
    if (!m_shown) {
        // The display appears with its range at once; its first repaint comes
        // an interval later.
        m_shown = true;
        m_range.reset();
        m_value.reset();
        setGrain(maximum);
        if (m_text)
            showText(*std::exchange(m_text, std::nullopt));
        showRange(maximum);
        open();
        m_throttle.restart();
        return;
    }
    // A new range on a display already shown (the next step of a run).
    open();
    m_range = maximum;
    m_value.reset();
    setGrain(maximum);
    if (m_throttle.due())
        flush();
}

void ThrottledProgress::setGrain(int maximum)
{
    m_grain = std::max(1, maximum / kGrains);
    m_asked = 0;
}

void ThrottledProgress::setValue(int value)
{
    // A hidden display repaints nothing: it takes the value at once.
    if (!m_shown) {
        showValue(value);
        return;
    }
    m_value = value;
    // Nothing finer than a thousandth of the range shows: the clock is asked
    // only once the value moved that far (the last value is shown all the same).
    if (std::abs(value - m_asked) < m_grain)
        return;
    m_asked = value;
    if (m_throttle.due())
        flush();
}

void ThrottledProgress::setText(const QString &text)
{
    // A cleared text is shown at once: it is a run's last word, and nothing
    // may come after it to show it.
    if (text.isEmpty()) {
        m_text.reset();
        showText(text);
        return;
    }
    m_text = text;
    if (m_throttle.due())
        flush();
}

void ThrottledProgress::finish()
{
    // Hidden first: the display takes its final value without a repaint
    // nobody would see (the area under it repaints anyway).
    m_shown = false;
    close();
    flush();
}

void ThrottledProgress::showNow()
{
    if (!m_shown)
        return;
    flush();
    m_throttle.restart();
}

void ThrottledProgress::flush()
{
    if (m_range)
        showRange(*std::exchange(m_range, std::nullopt));
    if (m_value)
        showValue(*std::exchange(m_value, std::nullopt));
    if (m_text)
        showText(*std::exchange(m_text, std::nullopt));
}
