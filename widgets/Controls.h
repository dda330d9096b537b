#pragma once
// Controls are known by the names the program gives them ("Frm_Sub(1)",
// "cmm_C7(7)"): each widget carries its name as object name, so the layout,
// the tab switches and the tests find it without a table of pointers.
// Positions and sizes are given in twips (1440 an inch) and converted through
// the screen's logical DPI.

#include <QString>

class QWidget;

namespace Controls {

// "name(index)", the name of an element of a control array.
QString name(const QString &array, int index);
// Gives the widget its name; returns it for chaining.
template <typename W>
W *named(W *widget, const QString &name);

int twipsToPxX(const QWidget *w, double twips);
int twipsToPxY(const QWidget *w, double twips);
double pxToTwipsX(const QWidget *w, int px);
double pxToTwipsY(const QWidget *w, int px);
// Places w inside its parent, in twips.
void place(QWidget *w, double left, double top, double width, double height);

// Raises w over its siblings when a visible one above it covers any part of
// it; otherwise a raise would change nothing on screen and only cost a
// repaint (a display shown again at every step of a run).
void raiseIfCovered(QWidget &w);

// The element of a control array under root; throws AppError when it is missing.
QWidget *element(QWidget *root, const QString &array, int index);
// Hides elements 0..last of the array, then shows element shown and repaints
// it at once. An element that does not exist is an error for the caller.
void showOnlyFrame(QWidget *root, const QString &array, int shown, int last);

}  // namespace Controls

#include <QWidget>

template <typename W>
W *Controls::named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}
