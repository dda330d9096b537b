#pragma once
// Windows as a window manager handles them, for UI tests that also run under
// one: a window shown, moved or resized takes its place a moment later, and
// may be placed by its frame, a title bar away from where it was put. On the
// offscreen platform everything happens at once and exactly.

#include <QApplication>
#include <QGuiApplication>

#include <unistd.h>

inline bool underAWindowManager() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// Lets the window manager place the windows just shown or moved (offscreen,
// the events only).
inline void settleWindows()
{
    const int rounds = underAWindowManager() ? 30 : 1;
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        if (rounds > 1)
            usleep(10000);
    }
}

// How far a window's centre may lie from where it was put under a window
// manager, which may place it by its frame (a title bar and borders away).
inline constexpr int kTitleBarSlackPx = 40;

// The slack of a check of a window's place: exact (offscreen) or that of a
// window manager.
inline int placementSlackPx(int offscreen) { return underAWindowManager() ? kTitleBarSlackPx : offscreen; }
