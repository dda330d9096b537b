#pragma once
// A long run reports through the progress control with a stop button: shown
// at the start with the range 0..maximum and a live stop button, hidden at the
// end. The stop request is the flag the control shows as Tingzhi, in the
// program AppState::UserStop (see MyJinDuCTL::setStopFlag); a new run starts
// with it cleared.

#include "store/Progress.h"

class MyJinDuCTL;

class JinDuProgress : public Progress {
public:
    explicit JinDuProgress(MyJinDuCTL &control) : m_c(control) {}
    void start(int maximum) override;
    void setValue(int value) override;
    void finish() override;
    void setText(const QString &text) override;
    void setStopEnabled(bool enabled) override;
    bool stopRequested() const override;

private:
    MyJinDuCTL &m_c;
};
