#pragma once
// How a long run reports its progress and learns that the user pressed stop,
// without knowing which control shows it. Tests pass a recording one.

#include <QString>

class Progress {
public:
    virtual ~Progress() = default;
    // Shows the display with the bounds 0..maximum and the value 0.
    virtual void start(int maximum) { (void)maximum; }
    virtual void setValue(int value) { (void)value; }
    // Hides the display.
    virtual void finish() {}
    // A free text beside the display (the status bar's middle panel).
    virtual void setText(const QString &text) { (void)text; }
    // Whether the display's stop button takes clicks (start() turns it on);
    // runs that cannot stop turn it off, and so does a run at the step a stop
    // can no longer undo (its commit).
    virtual void setStopEnabled(bool enabled) { (void)enabled; }
    // Shows at once what the display still holds back: a run's last value
    // before a step that shows nothing of its own on this display.
    virtual void showNow() {}
    // True once a stop was asked for. In the program every display reads the
    // one stop flag, AppState::UserStop, which every stop button and the
    // session end set.
    virtual bool stopRequested() const { return false; }
};

// Shows a display for a scope: started with the maximum, finished on every
// way out, or earlier by finish() (once, whichever comes first).
class ProgressShown {
public:
    ProgressShown(Progress &progress, int maximum) : m_progress(progress) { m_progress.start(maximum); }
    ~ProgressShown() { finish(); }
    ProgressShown(const ProgressShown &) = delete;
    ProgressShown &operator=(const ProgressShown &) = delete;

    void finish()
    {
        if (m_shown) {
            m_shown = false;
            m_progress.finish();
        }
    }

private:
    Progress &m_progress;
    bool m_shown = true;
};

// Reports nowhere.
inline Progress &noProgress()
{
    static Progress none;
    return none;
}
