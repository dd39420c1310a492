#pragma once
// The modal dialog in which the player types a contact's name and description: a top-level
// window that writes its result into the editor that opened it.

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class TextBox;
class frmPersonnage;

class frmContact : public QDialog {
    Q_OBJECT
public:
    // `editor` receives the contact; `parent` only keeps the dialog above its window.
    explicit frmContact(frmPersonnage* editor, QWidget* parent = nullptr);

    void OKButton_Click();
    void CancelButton_Click();

    // Screen position of the client area's top-left corner when the dialog opens, in pixels.
    static QPoint designPosition();

    QLabel* Label19 = nullptr;
    QLineEdit* txtContactName = nullptr;
    QLabel* Label20 = nullptr;
    TextBox* txtContactDescro = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    // Esc and the close box act as "&Cancel".
    void reject() override;

private:
    QPointer<frmPersonnage> m_editor;
};
