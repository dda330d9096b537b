#pragma once
// A click on a button as the window system hands one over: a press and a
// release queued at the window at the button's middle, seen at the next
// event turn of whatever runs then.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

inline void postClick(QWidget &window, const QWidget &button)
{
    const QPointF local = button.mapTo(&window, QRectF(button.rect()).center());
    const QPointF global = window.mapToGlobal(local);
    for (const auto &[type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}})
        QCoreApplication::postEvent(window.windowHandle(),
                                    new QMouseEvent(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier));
}
