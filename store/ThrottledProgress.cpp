#include "store/ThrottledProgress.h"

#include <utility>

void ThrottledProgress::start(int maximum)
{
    if (!m_shown) {
        // The display appears with its range at once; its first repaint comes
        // an interval later.
        m_shown = true;
        m_range.reset();
        m_value.reset();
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
    if (m_throttle.due())
        flush();
}

void ThrottledProgress::setValue(int value)
{
    // A hidden display repaints nothing: it takes the value at once.
    if (!m_shown) {
        showValue(value);
        return;
    }
    m_value = value;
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

void ThrottledProgress::flush()
{
    if (m_range)
        showRange(*std::exchange(m_range, std::nullopt));
    if (m_value)
        showValue(*std::exchange(m_value, std::nullopt));
    if (m_text)
        showText(*std::exchange(m_text, std::nullopt));
}
