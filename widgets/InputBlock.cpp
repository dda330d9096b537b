#include "widgets/InputBlock.h"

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
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        if (m_window && isInside(watched)) {
            event->accept();
            return true;
        }
        return false;
    default:
        return false;
    }
}
