#include "widgets/DialogRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {
DialogRunner::Hook g_hook;
bool g_sessionEnding = false;

// Closes the menus that are popped up (a menu's exec waits like a box).
void closePopups()
{
    // Bounded: a popup that refuses to close must not hold the end.
    for (int i = 0; i < 16; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

// Rejects every modal window that is shown: its exec() returns as if it
// was cancelled, the innermost first.
void rejectModalWindows()
{
    QList<QPointer<QDialog>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->isModal())
            open.append(d);
    if (auto *active = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        open.removeAll(QPointer<QDialog>(active));
        open.prepend(active);
    }
    for (const QPointer<QDialog> &d : open)
        if (d && d->isVisible())
            d->reject();
}
}  // namespace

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
    if (g_sessionEnding) {
        dialog.setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    centre(dialog);
    if (!g_hook)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    g_hook(dialog);
    return dialog.result();
}

void setHook(Hook hook) { g_hook = std::move(hook); }

void setSessionEnding(bool ending)
{
    g_sessionEnding = ending;
    if (!ending || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    closePopups();
    rejectModalWindows();
}

bool sessionEnding() { return g_sessionEnding; }

}  // namespace DialogRunner
