#include "widgets/DialogRunner.h"

#include <QDialog>

namespace {
DialogRunner::Hook g_hook;
}

namespace DialogRunner {

int exec(QDialog &dialog)
{
    if (!g_hook)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    g_hook(dialog);
    return dialog.result();
}

void setHook(Hook hook) { g_hook = std::move(hook); }

}  // namespace DialogRunner
