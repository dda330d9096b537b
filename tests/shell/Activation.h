#pragma once
// The main window activated as the window system activates it (a small window
// closed, a click into it): the activation event, then everything it left
// posted for the window (the action a small window left waiting).

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

inline void activate(QWidget &window)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activation);
    QCoreApplication::sendPostedEvents(&window, 0);
}
