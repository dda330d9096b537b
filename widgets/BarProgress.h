#pragma once
// A long run on the history page reports through its progress bar; free texts
// go to the middle panel of the status bar. The bar has no stop button of its
// own: a stop request is the stop flag given (AppState::UserStop in the
// program), set by whichever stop button or by the session end. Bar and text
// repaint at the throttle's pace.

#include "store/ThrottledProgress.h"

#include <functional>

class QProgressBar;

class BarProgress : public ThrottledProgress {
public:
    BarProgress(QProgressBar &bar, std::function<void(const QString &)> statusText,
                const bool *stopFlag = nullptr)
        : m_bar(bar), m_statusText(std::move(statusText)), m_stopFlag(stopFlag)
    {
    }
    bool stopRequested() const override { return m_stopFlag && *m_stopFlag; }

protected:
    void open() override;
    void showRange(int maximum) override;
    void showValue(int value) override;
    void showText(const QString &text) override;
    void close() override;

private:
    QProgressBar &m_bar;
    std::function<void(const QString &)> m_statusText;
    const bool *m_stopFlag;
};
