#pragma once
// The mouse wheel as the player rolls it: the mouse moves onto a point of a widget, then the
// wheel turns there by whole notches, through the window system to the window under the mouse,
// which hands it to the widget there (and on to what holds it when that one leaves it).

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// Rolls the wheel by `notches` over `at` in `w` (its middle by default): positive away from
// the player (up), negative towards the player (down).
inline void rollWheel(QWidget* w, int notches, QPoint at = QPoint())
{
    QWindow* window = w->window()->windowHandle();
    if (!window)
        return;
    const QPoint inWindow = w->mapTo(w->window(), at.isNull() ? w->rect().center() : at);
    QTest::mouseMove(window, inWindow);
    QWindowSystemInterface::handleWheelEvent(window, QPointF(inWindow), QPointF(window->mapToGlobal(inWindow)),
                                             QPoint(), QPoint(0, 120 * notches));
    QWindowSystemInterface::flushWindowSystemEvents();
}
