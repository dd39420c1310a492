#pragma once
// The modal dialog in which the player types a contact's name and description.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TextBox;

class frmContact : public QDialog {
    Q_OBJECT
public:
    explicit frmContact(QWidget* parent = nullptr);

    void OKButton_Click();
    void CancelButton_Click();

    QLabel* Label19 = nullptr;
    QLineEdit* txtContactName = nullptr;
    QLabel* Label20 = nullptr;
    TextBox* txtContactDescro = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
