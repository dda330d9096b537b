#include "widgets/StopButtons.h"

#include "widgets/InputEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

const char *const kStopButton = "pravikStopButton";

std::vector<QPointer<QAbstractButton>> &stopButtons()
{
    static std::vector<QPointer<QAbstractButton>> buttons;
    return buttons;
}

QWidget *topLevelOf(const QWindow *window)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// Lets through the window-level presses that land on a stop button (and their
// releases), drops every other waiting input.
class PendingPresses : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (InputEvents::isMouseButton(event->type())) {
            auto *window = qobject_cast<QWindow *>(watched);
            // A widget gets its mouse events from its window, decided there.
            if (!window)
                return false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (event->type() == QEvent::MouseButtonRelease)
                return !m_pressed.remove(window);
            if (!landsOnStopButton(window, mouse->position().toPoint()))
                return true;
            m_pressed.insert(window);
            return false;
        }
        if (InputEvents::isOtherInput(event->type())) {
            event->accept();
            return true;
        }
        return false;
    }

private:
    static bool landsOnStopButton(const QWindow *window, const QPoint &at)
    {
        QWidget *top = topLevelOf(window);
        for (QWidget *w = top ? top->childAt(at) : nullptr; w; w = w->parentWidget())
            if (auto *b = qobject_cast<QAbstractButton *>(w); b && StopButtons::isStopButton(b))
                return b->isEnabled();
        return false;
    }

    QSet<const QWindow *> m_pressed;
};

}  // namespace

namespace StopButtons {

void mark(QAbstractButton *button)
{
    if (!button || isStopButton(button))
        return;
    button->setProperty(kStopButton, true);
    auto &buttons = stopButtons();
    std::erase_if(buttons, [](const QPointer<QAbstractButton> &b) { return b.isNull(); });
    buttons.emplace_back(button);
}

bool isStopButton(const QAbstractButton *button) { return button && button->property(kStopButton).toBool(); }

void deliverPendingPresses()
{
    // Another box opening while the waiting events go through comes here
    // again: the outer call does the work.
    static bool delivering = false;
    if (delivering || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Only while a run shows a live stop button: the run lets the waiting
    // events through at every row anyway. Outside a run the box takes them
    // in its own loop, as it always has.
    const auto &buttons = stopButtons();
    if (std::none_of(buttons.begin(), buttons.end(),
                     [](const QPointer<QAbstractButton> &b) { return b && b->isVisible() && b->isEnabled(); }))
        return;
    delivering = true;
    {
        PendingPresses filter;
        qApp->installEventFilter(&filter);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&filter);
    }
    // Pressed, not yet released: the release would meet the box. A button that
    // acts on the press acted already; one that acts on the click acts now.
    for (const QPointer<QAbstractButton> &b : std::vector<QPointer<QAbstractButton>>(stopButtons())) {
        if (b && b->isDown()) {
            b->setDown(false);
            b->click();
        }
    }
    delivering = false;
}

}  // namespace StopButtons
