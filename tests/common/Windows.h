#pragma once
// What every test of windows needs: a window brought forward as a player's click brings it,
// the deletions that closed windows leave for the event loop run at once, and keys and clicks
// that go the player's way, through the window system.

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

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

// A key as the player types it: through the window system to the window that has the keyboard
// (an open menu, else the active window), which hands it to its shortcut or its focus widget.
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target && target->windowHandle())
        QTest::keyClick(target->windowHandle(), key, modifiers);
}

// The widget that a key typed now reaches, or null. The key (F12) changes nothing in the program.
inline QWidget* keyReceiver()
{
    struct Probe : QObject {
        QPointer<QWidget> receiver;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && !receiver && watched->isWidgetType())
                receiver = static_cast<QWidget*>(watched);
            return false;
        }
    } probe;
    qApp->installEventFilter(&probe);
    typeKey(Qt::Key_F12);
    qApp->removeEventFilter(&probe);
    return probe.receiver;
}

// The mouse moves onto `at` in `w`, then clicks there with `button`: both through the window
// system to the window holding `w`, which hands them to the widget under the mouse (a right
// click thus opens a context menu, and a caption button lights up before it is clicked).
inline void moveAndClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QWindow* window = w->window()->windowHandle();
    if (!window)
        return;
    const QPoint inWindow = w->mapTo(w->window(), at);
    QTest::mouseMove(window, inWindow);
    QTest::mouseClick(window, button, Qt::NoModifier, inWindow);
}

// Whether a window manager frames the top-level windows: the window tests run on X only on a
// desktop with one (scripts/test-desktop); offscreen nothing frames them.
inline bool framedByWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Waits until the window manager has framed `w` (at once without one); false when it never does.
[[nodiscard]] inline bool waitForFrame(QWidget* w)
{
    if (!framedByWindowManager())
        return true;
    return QTest::qWaitFor([w] { return w->windowHandle() && !w->windowHandle()->frameMargins().isNull(); });
}

// The rectangle `w` takes on the screen with its frame, as the window system reports it now.
inline QRect outerRect(QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
}
