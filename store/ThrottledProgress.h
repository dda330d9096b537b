#pragma once
// A progress display that costs a long run nothing. What the run reports (the
// range, the value, the text) is repainted at most once a Throttle interval,
// and the clock is asked about a value only once it moved a thousandth of the
// range (nothing finer shows); whatever still waits is shown when the display starts, and taken by the
// display when it goes (after it is hidden: a repaint then would cost a
// repaint of everything under it, and be gone at once), so the display always
// ends on the final value. The display appearing, its stop button and the stop
// request are never held back, and neither is a cleared text (a run's last
// word). A hidden display takes a value at once: it repaints nothing. Every
// progress display of the program derives from this and only says how it
// shows; a run reports to it as often as it likes.

#include "store/Progress.h"
#include "store/Seams.h"

#include <optional>

class ThrottledProgress : public Progress {
public:
    void start(int maximum) final;
    void setValue(int value) final;
    void finish() final;
    void setText(const QString &text) final;
    void showNow() final;

protected:
    // At every start(), at once: the display is shown and raised, and made
    // ready for a run (stop button on and the like).
    virtual void open() = 0;
    // The range 0..maximum with the value 0: at once on a display that was
    // hidden (before open()), else when the throttle allows.
    virtual void showRange(int maximum) = 0;
    virtual void showValue(int value) = 0;
    virtual void showText(const QString &text) { (void)text; }
    // Hides the display.
    virtual void close() = 0;

private:
    // The finest step of the range a display shows.
    static constexpr int kGrains = 1000;

    // Repaints what waits.
    void flush();
    void setGrain(int maximum);

    Throttle m_throttle;
    bool m_shown = false;
    std::optional<int> m_range;
    std::optional<int> m_value;
    std::optional<QString> m_text;
    // The value the throttle was last asked for, and how far from it a value
    // must be before it is asked again.
    int m_asked = 0;
    int m_grain = 1;
};
