// The character's contacts: the list, the two values bought with contact points, and the
// dialog that names and describes a contact.
#include "editor/frmContact.h"
#include "editor/frmPersonnage.h"

#include "controls/BoxNumbers.h"
#include "controls/ListBox.h"
#include "refdata/Conversions.h"
#include "refdata/Globals.h"
#include "services/MsgBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>

namespace {

// A contact value as a level of the cost table. The value boxes accept typing, so a box may
// hold anything; a value is rounded (halves to the even neighbour) and kept within 0..3, so
// that no cost outside the table is read and no record receives another value.
int16_t contactLevel(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value >= 3)
        return 3;
    return fncRoundToInt16(value).value_or(0);
}

// Points needed to raise a value from level - 1 to level (1..3).
int levelCost(int level)
{
    return gaiContactCost[static_cast<size_t>(level - 1)];
}

// Opens a fresh contact dialog for `editor` and waits until it has closed.
void openContactDialog(frmPersonnage* editor, const QString& caption, const QString& name, const QString& descro)
{
    auto* dialog = new frmContact(editor, editor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->txtContactName->setText(name);
    dialog->txtContactDescro->SetText(descro);
    dialog->setWindowTitle(caption);
    dialog->exec();
}

} // namespace

void frmPersonnage::cmdContactNew_Click()
{
    if (fncBoxValue(txtContactRest) == 0) {
        txtAllDescro->SetText(QStringLiteral("!!! Plus de points de contact disponible !!!"));
        return;
    }
    lstContact->setCurrentRow(-1);
    miCurrContact = 0;
    openContactDialog(this, QStringLiteral("Nouveau contact"), QString(), QString());
}

void frmPersonnage::cmdContactChange_Click()
{
    QListWidgetItem* line = selectedLine(lstContact);
    if (!line || miCurrContact < 1 || miCurrContact > mcolContact.Count()) {
        MsgBox(QStringLiteral("Pas de contact à modifier."), MsgIcon::Exclamation);
        return;
    }
    openContactDialog(this, QStringLiteral("modification de contact"), line->text(),
                      mcolContact.Item(miCurrContact)->sDescro);
}

void frmPersonnage::cmdContactDel_Click()
{
    if (mcolContact.Count() != lstContact->count())
        MsgBox(QStringLiteral("Problème de synchronisation entre la liste et la collection."), MsgIcon::Critical);
    if (lstContact->count() == 0)
        MsgBox(QStringLiteral("Pas de contact à effacer."), MsgIcon::Critical);

    QListWidgetItem* line = selectedLine(lstContact);
    if (!line || miCurrContact < 1 || miCurrContact > mcolContact.Count())
        return;

    // The points come back from the record's values, level by level.
    const auto contact = mcolContact.Item(miCurrContact);
    for (int16_t* value : {&contact->iInfo, &contact->iReact}) {
        int16_t level = contactLevel(*value);
        while (level > 0) {
            prcSetBoxValue(txtContactRest, fncBoxValue(txtContactRest) + levelCost(level));
            --level;
            *value = level;
        }
    }

    mcolContact.Remove(miCurrContact);
    {
        // Removing the line itself is not a choice of another line.
        const QSignalBlocker block(lstContact);
        delete lstContact->takeItem(lstContact->row(line));
        lstContact->setCurrentRow(-1);
    }

    if (lstContact->count() > 0) {
        lstContact->setCurrentRow(0);
    } else {
        lstContact->setCurrentRow(-1);
        prcEnableContactButtons(false);
        txtContactDescro->SetText(QString());
        miCurrContact = 0;
    }
}

void frmPersonnage::cmdContactModif_Click(int Index)
{
    if (!selectedLine(lstContact)) {
        MsgBox(QStringLiteral("Pas de contact à modifier."), MsgIcon::Exclamation);
        return;
    }
    QLineEdit* box = txtContact[miCurrContactValue == 1 ? 1 : 0];
    const int16_t v = contactLevel(fncBoxValue(box));
    const double r = fncBoxValue(txtContactRest);
    if (Index == 0) {
        if (v > 0) {
            prcSetBoxValue(txtContactRest, r + levelCost(v));
            box->setText(fncIntText(v - 1));
        }
    } else if (v < 3 && r >= levelCost(v + 1)) {
        prcSetBoxValue(txtContactRest, r - levelCost(v + 1));
        box->setText(fncIntText(v + 1));
    }
}

void frmPersonnage::cmdContactModif_LostFocus(int /*Index*/)
{
    if (miCurrContact < 1 || miCurrContact > mcolContact.Count())
        return;
    const auto& contact = mcolContact.Item(miCurrContact);
    if (optContact[0]->isChecked())
        contact->iInfo = contactLevel(fncBoxValue(txtContact[0]));
    else if (optContact[1]->isChecked())
        contact->iReact = contactLevel(fncBoxValue(txtContact[1]));
}

void frmPersonnage::lstContact_Click()
{
    QListWidgetItem* line = selectedLine(lstContact);
    if (!line)
        return;
    miCurrContact = 0;
    const QString name = line->text();
    for (int i = 1; i <= mcolContact.Count(); ++i) {
        if (mcolContact.Item(i)->sName == name)
            miCurrContact = static_cast<int16_t>(i);
    }
    if (miCurrContact == 0) {
        MsgBox(QStringLiteral("Problème de synchronisation entre la collection et la liste des contacts."),
               MsgIcon::Critical);
        return;
    }
    const auto& contact = mcolContact.Item(miCurrContact);
    txtContactDescro->SetText(contact->sDescro);
    txtContact[0]->setText(fncIntText(contact->iInfo));
    txtContact[1]->setText(fncIntText(contact->iReact));
}

void frmPersonnage::optContact_Click(int Index)
{
    miCurrContactValue = static_cast<int16_t>(Index);
}

void frmPersonnage::prcEnableContactButtons(bool enabled)
{
    for (QPushButton* button : {cmdContactChange, cmdContactDel, cmdContactModif[0], cmdContactModif[1]})
        button->setEnabled(enabled);
}

void frmPersonnage::txtContactDescro_LostFocus()
{
    if (miCurrContact < 1 || miCurrContact > mcolContact.Count())
        return;
    mcolContact.Item(miCurrContact)->sDescro = txtContactDescro->Text();
}
