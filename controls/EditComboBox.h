#pragma once
// A combo box with an edit field: the player may type any text into the field, and only a
// choice from the list (its drop-down, the arrow keys, the wheel while it has the focus)
// selects an entry. Qt's editable combo box selects the listed entry whose text equals the
// typed one when Enter is pressed in the field or the field loses the focus; this one never
// does, and it neither completes nor adds what is typed.

#include <QComboBox>

class EditComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit EditComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
