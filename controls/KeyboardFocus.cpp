#include "controls/KeyboardFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>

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
