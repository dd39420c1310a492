/*
 * Collects a contact's name and description in a modal dialog and writes them into the
 * frmPersonnage editor that opened it. OKButton_Click checks the input in a fixed order: a blank
 * name, then a blank description, then a name already used by another contact. It then adds a new
 * clsContact when the editor's contact list has no selected line, or updates the current contact
 * and its line when one is selected. The editor is held through a QPointer, so a destroyed editor
 * makes OK act like Cancel. Every way of cancelling ends in CancelButton_Click.
 */
#include "editor/frmContact.h"

#include "controls/Characters.h"
#include "controls/KeyboardFocus.h"
#include "controls/ListBox.h"
#include "controls/Palette.h"
#include "controls/TextBox.h"
#include "controls/Units.h"
#include "editor/frmPersonnage.h"
#include "services/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <memory>

namespace {

// The checks of the two texts remove space characters only: a description of line breaks
// is a description.
bool isBlankText(const QString& text)
{
    // Returns false at the first character that is not a space. An empty text is blank too,
    // because the loop never runs; so "" and "   " are both refused.
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

QPoint frmContact::designPosition()
{
    // Both coordinates pass through twipsToPixels, like every other size and position in the
    // dialog.
    return QPoint(twipsToPixels(2760), twipsToPixels(3750));
}

frmContact::frmContact(frmPersonnage* editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_editor(editor)
{
    setObjectName("frmContact");
    prcReadableGreyedText(this);
    setWindowTitle("Contact");
    setFont(frmPersonnage::defaultFont());
    setModal(true);
    // With a fixed size, the description box and buttons keep the places laid out for them below.
    const QSize client(twipsToPixels(4455), twipsToPixels(3735));
    setFixedSize(client);
    // Opens at its own place on the screen, not centred over the editor.
    setGeometry(QRect(designPosition(), client));

    Label19 = new QLabel("Nom", this);
    Label19->setObjectName("Label19");
    Label19->setGeometry(twipsRect(240, 240, 375, 255));
    txtContactName = new QLineEdit(this);
    txtContactName->setObjectName("txtContactName");
    txtContactName->setGeometry(twipsRect(720, 240, 3495, 285));
    prcNoLengthLimit(txtContactName);
    Label20 = new QLabel("Description", this);
    Label20->setObjectName("Label20");
    Label20->setGeometry(twipsRect(240, 720, 855, 255));
    txtContactDescro = new TextBox(this);
    txtContactDescro->setObjectName("txtContactDescro");
    txtContactDescro->setGeometry(twipsRect(240, 960, 3975, 1935));
    // With both scroll bars off, text longer than the box scrolls only with the caret.
    txtContactDescro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtContactDescro->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OKButton = new QPushButton("&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(twipsRect(480, 3120, 1215, 375));
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(twipsRect(2760, 3120, 1215, 375));
    // Enter presses no button: in the description it starts a new line.
    for (QPushButton* b : {OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Tab moves from name to description to OK to Cancel.
    setTabOrder(txtContactName, txtContactDescro);
    setTabOrder(txtContactDescro, OKButton);
    setTabOrder(OKButton, CancelButton);
    txtContactName->setFocus();

    // The lambdas route clicks through the named handlers, so clicking OK always runs the checks
    // in OKButton_Click.
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    KeyboardFocus::install(this, CancelButton);
}

void frmContact::reject()
{
    // Routing through the handler gives Esc, the close box and the Cancel button one shared path.
    CancelButton_Click();
}

void frmContact::CancelButton_Click()
{
    // Calls the base class directly: calling reject() here would re-enter the override above and
    // recurse without end.
    QDialog::reject();
}

void frmContact::OKButton_Click()
{
    const QString name = txtContactName->text();
    const QString descro = txtContactDescro->Text();

    // Each failed check shows its message, puts focus on the field at fault and leaves the dialog
    // open for another try.
    if (isBlankText(name)) {
        MsgBox("Le contact doit avoir un nom !", MsgIcon::Information);
        txtContactName->setFocus();
        return;
    }
    if (isBlankText(descro)) {
        MsgBox("Le contact doit être décrit !", MsgIcon::Information);
        txtContactDescro->setFocus();
        return;
    }

    // data() is null once the editor has been destroyed, since QPointer clears itself then.
    frmPersonnage* editor = m_editor.data();
    if (!editor) {
        // The editor that opened the dialog is gone: there is nothing left to write into.
        QDialog::reject();
        return;
    }

    // mcolContact is 1-based. The current contact is skipped, so keeping its own name is no clash.
    // For example, with "Bob" at 1 and "Ann" at 2 and the current contact at 2, typing "Ann"
    // passes but "Bob" is refused. The comparison is exact and case-sensitive.
    for (int i = 1; i <= editor->mcolContact.Count(); ++i) {
        if (i == editor->miCurrContact)
            continue;
        if (editor->mcolContact.Item(i)->sName == name) {
            MsgBox("Ce contact existe déjà.", MsgIcon::Information);
            txtContactName->setFocus();
            return;
        }
    }

    QListWidget* list = editor->lstContact;
    QListWidgetItem* selected = selectedLine(list);
    // A selected line means a change to an existing contact; no selection means a new one.
    if (!selected) {
        auto contact = std::make_shared<clsContact>();
        contact->sName = name;
        contact->sDescro = descro;
        // A new contact starts with both of its point values at zero.
        contact->iInfo = 0;
        contact->iReact = 0;
        // The contact goes to the end of the collection, while the sorted list places its line by
        // name. List order and collection order can therefore differ.
        editor->mcolContact.Add(contact);
        // The sorted list puts the line in its place; choosing it makes the contact current.
        auto* line = new QListWidgetItem(name);
        list->addItem(line);
        list->setCurrentItem(line);
    } else {
        // The change goes to the contact at miCurrContact. An out-of-range position leaves the
        // collection untouched and updates only the line and the pane.
        const int position = editor->miCurrContact;
        if (position >= 1 && position <= editor->mcolContact.Count()) {
            const auto& contact = editor->mcolContact.Item(position);
            contact->sName = name;
            contact->sDescro = descro;
        }
        {
            // The line keeps its contact: renaming it is no choice of a line.
            const QSignalBlocker block(list);
            selected->setText(name);
        }
        // Refreshes the editor's read-only description pane, which otherwise shows the text from
        // before the change.
        editor->txtContactDescro->SetText(descro);
    }

    // Runs on both paths, once at least one contact exists.
    editor->prcEnableContactButtons(true);

    accept();
}
