#include "widgets/InputBlock.h"

#include "widgets/InputEvents.h"

#include <QCoreApplication>
#include <QEvent>

InputBlock::InputBlock(QWidget &window) : m_window(&window) {}

InputBlock::~InputBlock() { setBlocked(false); }

void InputBlock::setBlocked(bool blocked)
{
    if (blocked == m_blocked)
        return;
    m_blocked = blocked;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (blocked)
            app->installEventFilter(this);
        else
            app->removeEventFilter(this);
    }
}

bool InputBlock::isInside(const QObject *object) const
{
    // A widget of the window (not a window of its own, such as a dialog it
    // owns), or an action or shortcut that belongs to it.
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == m_window)
            return true;
        if (const auto *w = qobject_cast<const QWidget *>(o); w && w->isWindow())
            return false;
    }
    return false;
}

bool InputBlock::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!InputEvents::isMouseButton(type) && !InputEvents::isOtherInput(type) && type != QEvent::DragEnter)
        return false;
    if (m_window && isInside(watched)) {
        event->accept();
        return true;
    }
    return false;
}
