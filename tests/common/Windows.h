#pragma once
// Two things every test of windows needs: a window brought forward as a player's click brings
// it, and the deletions that closed windows leave for the event loop run at once.

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

// Brings the window of `w` forward as the window system does when the player clicks it; false
// when it never becomes the active window.
[[nodiscard]] inline bool activate(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitFor([w] { return w->isActiveWindow(); });
}

// Runs the deletions that closed windows left for the event loop.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
