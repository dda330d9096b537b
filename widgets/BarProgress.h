#pragma once
// A long run on the history page reports through its progress bar; free texts
// go to the middle panel of the status bar. The bar has no stop button of its
// own: a stop request is the stop flag given (AppState::UserStop in the
// program), set by whichever stop button or by the session end.

#include "store/Progress.h"

#include <functional>

class QProgressBar;

class BarProgress : public Progress {
public:
    BarProgress(QProgressBar &bar, std::function<void(const QString &)> statusText,
                const bool *stopFlag = nullptr)
        : m_bar(bar), m_statusText(std::move(statusText)), m_stopFlag(stopFlag)
    {
    }
    void start(int maximum) override;
    void setValue(int value) override;
    void finish() override;
    void setText(const QString &text) override;
    bool stopRequested() const override { return m_stopFlag && *m_stopFlag; }

private:
    QProgressBar &m_bar;
    std::function<void(const QString &)> m_statusText;
    const bool *m_stopFlag;
};
