#pragma once
// A long run reports through the progress control with a stop button: shown
// at the start with the range 0..maximum and a live stop button, hidden at the
// end. The stop request is the flag the control shows as Tingzhi, in the
// program AppState::UserStop (see MyJinDuCTL::setStopFlag); a new run starts
// with it cleared. Bar, numbers and tip line repaint at the throttle's pace.

#include "store/ThrottledProgress.h"

class MyJinDuCTL;

class JinDuProgress : public ThrottledProgress {
public:
    explicit JinDuProgress(MyJinDuCTL &control) : m_c(control) {}
    void setStopEnabled(bool enabled) override;
    bool stopRequested() const override;

protected:
    void open() override;
    void showRange(int maximum) override;
    void showValue(int value) override;
    void showText(const QString &text) override;
    void close() override;

private:
    MyJinDuCTL &m_c;
};
