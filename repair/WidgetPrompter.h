#pragma once
// Real message boxes, a detached process start and the desktop's browser.

#include "Prompts.h"

namespace tollisk {

class WidgetPrompter : public Prompter {
public:
    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons) override;
    bool startProgram(const QString &program, const QString &workingDir) override;
    UrlOpened openUrl(const QString &url) override;
};

} // namespace tollisk
