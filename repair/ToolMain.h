#pragma once
// The tool's run, from its start procedure to its end, on the folders of this
// process: main() runs it with the real message boxes; a test driver runs it
// with a prompter of its own and acts on the repair window once it is shown.

#include "Prompts.h"

#include <functional>

namespace tollisk {

class FormRepair;

// Needs a QApplication. Returns the tool's exit code. windowShown is called
// once the repair window stands on the screen with its report.
int runTollisk(Prompter &prompter, const std::function<void(FormRepair &)> &windowShown = {});

} // namespace tollisk
