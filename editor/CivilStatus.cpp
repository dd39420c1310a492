// Civil status: name, district of origin and grade.
#include "editor/frmPersonnage.h"

#include "refdata/Globals.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
const QString kOutsideKessport = QStringLiteral("Le quartier d'origine du personnage n'est pas de Kessport.");
}

// A district typed by the player is never one of the city's, even when it bears a listed name.
void frmPersonnage::cmbDistrict_Change()
{
    txtAllDescro->SetText(kOutsideKessport);
}

void frmPersonnage::cmbDistrict_Click()
{
    const int position = comboItemData(cmbDistrict);
    if (cmbDistrict->currentIndex() < 0 || position < 1 || position > gcolDistrict.Count()) {
        txtAllDescro->SetText(kOutsideKessport);
        return;
    }
    txtAllDescro->SetText(gcolDistrict.Item(position)->sDescro);
}

void frmPersonnage::cmbGrade_Click()
{
    const int position = comboItemData(cmbGrade);
    if (cmbGrade->currentIndex() < 0 || position < 1 || position > gcolGrade.Count())
        return;
    txtAllDescro->SetText(gcolGrade.Item(position)->sDescro);
}

QString frmPersonnage::fncCaption(const QString& name)
{
    return QStringLiteral("Définition ") + name;
}

// Two editors may show the same name: nothing relies on names being unique.
void frmPersonnage::txtPerso_LostFocus()
{
    setWindowTitle(fncCaption(txtPerso->text()));
}
