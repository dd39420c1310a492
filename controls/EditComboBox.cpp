#include "controls/EditComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

EditComboBox::EditComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The completer that an editable combo box gets would fill in and select listed names.
    setCompleter(nullptr);
}

void EditComboBox::keyPressEvent(QKeyEvent* event)
{
    // Enter does not reach the edit field, whose Enter makes the combo box select the entry of
    // the typed name; it goes on to the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void EditComboBox::focusOutEvent(QFocusEvent* event)
{
    // The edit field loses the focus without saying that its editing finished, on which the
    // combo box would select the entry of the typed name.
    const QSignalBlocker quiet(lineEdit());
    QComboBox::focusOutEvent(event);
}
