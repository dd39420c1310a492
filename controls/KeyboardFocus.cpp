#include "controls/KeyboardFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QWheelEvent>

namespace {

bool usable(const QAbstractButton* button)
{
    return button && button->isEnabled() && button->isVisible();
}

// Gives the button the focus where it can take it, then clicks it, as a mouse click does: the
// focus loss of the control that had the focus runs to its end before the click.
void pressFocusFirst(QAbstractButton* button)
{
    QPointer<QAbstractButton> guard(button);
    if (button->focusPolicy() != Qt::NoFocus && !button->hasFocus())
        button->setFocus(Qt::ShortcutFocusReason);
    if (usable(guard))
        guard->click();
}

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier)
        || (key->key() == Qt::Key_Enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
}

// The dialog's default push button, as the toolkit finds it for Enter.
QPushButton* defaultButton(QDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && button->window() == dialog)
            return button;
    return nullptr;
}

// The window a control belongs to for the keyboard: the child window holding it (a window of
// the main window's area), else its own top-level window.
QWidget* ownWindow(QWidget* w)
{
    QWidget* own = w->parentWidget();
    while (own && !own->isWindow() && own->windowType() != Qt::SubWindow)
        own = own->parentWidget();
    return own;
}

// Whether the player could give `w` the focus with the Tab key inside `own`.
bool canTakeFocus(const QWidget* w, const QWidget* own)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(own);
}

// `window`, a child window of the main window's area, is being hidden. When it is hidden to be
// minimized with the focus on one of its controls, it keeps that control to give the keyboard
// back to once restored; but the toolkit, seeing the focus in a window being hidden, would
// first hand it on to the next control of the window that the Tab key reaches: that control
// would take it while the window is minimized, and run its focus-loss rules when the window
// gives it back. The area that holds the window takes the focus instead, until the minimized
// window takes it itself. A child window that closes or is hidden otherwise hands the keyboard on as
// the area decides (to the window active before it).
void leaveMinimizedWindow(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (window->isMinimized() && focus && window->isAncestorOf(focus) && window->parentWidget())
        window->parentWidget()->setFocus(Qt::OtherFocusReason);
}

// `hidden` is being hidden by the program or the toolkit. Only a control that is itself hidden
// while its window stays shown (a tab giving way to another) hands the keyboard on: the
// controls of a window that is minimized or hidden are hidden with it and keep the keyboard, so
// that the window gives it back to the same control, and no other control takes it meanwhile.
// When the control that has the focus in its top-level window is `hidden` or lies in it, the
// focus moves on to the next control of the same window that can take it, in the order the
// window made its controls, or to that window itself. The toolkit does this only while the
// window has the keyboard; while a message box has it, the focus would stay on the hidden
// control, and when the window gets the keyboard back the toolkit would look for another
// control along the whole main window, in the next child window: a key typed then would change
// another character. (The toolkit's own chain of controls is not followed: once windows are
// moved into the main window's area it no longer runs through all of a window's controls.)
void keepFocusInItsWindow(QWidget* hidden)
{
    // Hidden with what holds it: a window, a child window or a tab page hidden itself.
    if (!hidden->isHidden())
        return;
    if (hidden->windowType() == Qt::SubWindow) {
        leaveMinimizedWindow(hidden);
        return;
    }
    // A window that closes or is hidden hands the keyboard on as the window system decides.
    if (hidden->isWindow())
        return;
    QWidget* focus = hidden->window()->focusWidget();
    if (!focus || (focus != hidden && !hidden->isAncestorOf(focus)))
        return;
    QWidget* own = ownWindow(hidden);
    if (!own || !own->isVisible())
        return;
    const QList<QWidget*> controls = own->findChildren<QWidget*>();
    const qsizetype at = controls.indexOf(focus);
    for (qsizetype k = 1; k <= controls.size(); ++k) {
        QWidget* next = controls.at((at + k) % controls.size());
        if (next != hidden && !hidden->isAncestorOf(next) && canTakeFocus(next, own)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    own->setFocus(Qt::OtherFocusReason);
}

// A list box takes the focus only by a click or the keyboard, never by the wheel rolled over it.
void noFocusByWheel(QWidget* w)
{
    if (qobject_cast<QComboBox*>(w) && w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

// Whether the wheel rolled over `w` must leave it as it is: a list box that does not have the
// keyboard. Its choice changes with the wheel only while the player works in it.
bool wheelPassesOver(QObject* w)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return !(focus && (focus == combo || combo->isAncestorOf(focus)));
}

// Hands the wheel on to what holds `w`, as the toolkit does with a wheel that a control leaves:
// each parent in turn, up to the window, until one takes it (a scrolling area scrolls).
void passWheelOn(QWidget* w, const QWheelEvent* wheel)
{
    QPointF at = wheel->position();
    while (!w->isWindow() && !w->testAttribute(Qt::WA_NoMousePropagation) && w->parentWidget()) {
        at = w->mapToParent(at);
        w = w->parentWidget();
        QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                           wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                           wheel->pointingDevice());
        passed.setTimestamp(wheel->timestamp());
        QCoreApplication::sendEvent(w, &passed);
        if (passed.isAccepted())
            return;
    }
}

class KeyboardPressFilter : public QObject {
public:
    explicit KeyboardPressFilter(QObject* parent) : QObject(parent) {}

    void setCancelButton(QWidget* window, QAbstractButton* button)
    {
        if (!m_cancel.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { m_cancel.remove(window); });
        m_cancel.insert(window, button);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            // The window system hides each control of a window that it minimizes: none of them
            // is hidden for itself.
            if (watched->isWidgetType() && !event->spontaneous())
                keepFocusInItsWindow(static_cast<QWidget*>(watched));
            return false;
        case QEvent::Polish:
            if (watched->isWidgetType())
                noFocusByWheel(static_cast<QWidget*>(watched));
            return false;
        case QEvent::Wheel:
            if (!wheelPassesOver(watched))
                return false;
            passWheelOn(static_cast<QWidget*>(watched), static_cast<QWheelEvent*>(event));
            event->accept();
            return true;
        default:
            break;
        }
        QAbstractButton* target = nullptr;
        if (event->type() == QEvent::Shortcut)
            target = accessKeyTarget(watched, static_cast<QShortcutEvent*>(event));
        else if (event->type() == QEvent::KeyPress)
            target = keyTarget(watched, static_cast<QKeyEvent*>(event));
        if (!usable(target))
            return false;
        event->accept();
        pressFocusFirst(target);
        return true;
    }

private:
    // The button whose own access key this is. A key shared by several visible controls is
    // left to the toolkit, which moves the focus between them and presses none.
    static QAbstractButton* accessKeyTarget(QObject* watched, const QShortcutEvent* shortcut)
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
            return nullptr;
        return button;
    }

    // The button that a key reaching `watched` presses: Enter on a focused push button that
    // the toolkit would not press itself, Enter that reaches a dialog with a default button,
    // Esc that reaches a window with a cancel button.
    QAbstractButton* keyTarget(QObject* watched, const QKeyEvent* key) const
    {
        if (key->isAutoRepeat())
            return nullptr;
        if (isEnter(key)) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                return button->hasFocus() && !button->autoDefault() && !button->isDefault() ? button : nullptr;
            if (auto* dialog = qobject_cast<QDialog*>(watched))
                return defaultButton(dialog);
            return nullptr;
        }
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            return m_cancel.value(watched);
        return nullptr;
    }

    QHash<const QObject*, QPointer<QAbstractButton>> m_cancel;
};

KeyboardPressFilter* filter()
{
    static QPointer<KeyboardPressFilter> instance;
    if (!instance && qApp) {
        instance = new KeyboardPressFilter(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

} // namespace

void KeyboardFocus::install()
{
    filter();
}

void KeyboardFocus::install(QWidget* window, QAbstractButton* cancelButton)
{
    if (KeyboardPressFilter* f = filter(); f && window)
        f->setCancelButton(window, cancelButton);
}
