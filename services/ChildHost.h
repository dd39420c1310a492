#pragma once
// Where the program's child windows live: the multiple-document area of the main window. The
// main window hands its area down once it is built; the editors, the sheets and the read-me
// window open in it without knowing the main window. Without an area (before start-up, and in
// tests that build a window alone) a window stands on its own as a top-level window.

#include <QList>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QObject;
class QWidget;

namespace ChildHost {

// The area that holds the child windows from now on; it is forgotten when it is destroyed.
// When a child window of the area closes, whatever closes it, the window that was active
// before it (the most recently active one still open) becomes active and takes the keyboard.
void setHostArea(QMdiArea* area);
// The area that holds the child windows, or null.
QMdiArea* hostArea();

// Makes `child` a child window of the host area (its window title is the child window's
// caption), opening it one caption lower and to the right of the one before it from the
// top-left corner, so that a window larger than the area still shows its caption. The child
// is deleted once closed. Null when there is no host area: `child` is then a top-level window
// of its own, deleted once closed too.
QMdiSubWindow* hostChild(QWidget* child);

// Runs `activated` each time `sub` becomes the active child window, for as long as `context`
// lives.
void onActivated(QMdiSubWindow* sub, QObject* context, std::function<void()> activated);

// The program's open windows in the order they were opened: the shown child windows of the
// host area, or the visible top-level windows when there is no host area.
QList<QWidget*> fncOpenWindows();

} // namespace ChildHost
