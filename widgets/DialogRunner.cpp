#include "widgets/DialogRunner.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
DialogRunner::Hook g_hook;
}

namespace DialogRunner {

void centre(QWidget &window)
{
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QRect r = window.frameGeometry();
    r.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : available.center());
    // Wholly on the screen where it fits, its top left corner in any case.
    if (available.isValid()) {
        r.moveLeft(std::max(available.left(), std::min(r.left(), available.right() + 1 - r.width())));
        r.moveTop(std::max(available.top(), std::min(r.top(), available.bottom() + 1 - r.height())));
    }
    window.move(r.topLeft());
}

int exec(QDialog &dialog)
{
    centre(dialog);
    if (!g_hook)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    g_hook(dialog);
    return dialog.result();
}

void setHook(Hook hook) { g_hook = std::move(hook); }

}  // namespace DialogRunner
