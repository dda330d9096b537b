#pragma once
// A long run on the history page reports through its progress bar; free texts
// go to the middle panel of the status bar.

#include "store/Progress.h"

#include <functional>

class QProgressBar;

class BarProgress : public Progress {
public:
    BarProgress(QProgressBar &bar, std::function<void(const QString &)> statusText)
        : m_bar(bar), m_statusText(std::move(statusText))
    {
    }
    void start(int maximum) override;
    void setValue(int value) override;
    void finish() override;
    void setText(const QString &text) override;

private:
    QProgressBar &m_bar;
    std::function<void(const QString &)> m_statusText;
};
