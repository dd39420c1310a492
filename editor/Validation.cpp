// Checking the character before it goes onto the sheet. Every check paints its control in
// a fault colour or in its normal colour; essential faults (pale red, red skill text) make
// the character invalid, secondary ones (pale yellow) only incomplete.
#include "editor/frmPersonnage.h"
#include "editor/SkillKeys.h"

#include "controls/BoxNumbers.h"
#include "refdata/Conversions.h"
#include "refdata/Globals.h"
#include "services/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QColor kPaleRed(0xFF, 0xC0, 0xC0);
const QColor kPaleYellow(0xFF, 0xFF, 0xC0);
const QColor kRed(0xFF, 0x00, 0x00);

constexpr int kMartialArtsTab = 4;

} // namespace

bool frmPersonnage::fncPersoValid()
{
    bool essential = false;
    bool secondary = false;

    // Paints `control` with `fault` (and raises the flag) when `faulty`, else with `normal`.
    auto check = [](QWidget* control, bool faulty, const QColor& fault, bool& flag, const QColor& normal) {
        setBackColor(control, faulty ? fault : normal);
        if (faulty)
            flag = true;
    };

    // 1-2. Names.
    check(txtJoueur, txtJoueur->text().isEmpty(), kPaleYellow, secondary, SysColor::WindowBackground());
    check(txtPerso, txtPerso->text().isEmpty(), kPaleRed, essential, SysColor::WindowBackground());

    // 3. Age from 25 to 40; an age outside is corrected in place.
    const double age = fncBoxValue(txtAge);
    const bool badAge = age < 25 || age > 40;
    check(txtAge, badAge, kPaleYellow, secondary, SysColor::WindowBackground());
    if (badAge) {
        if (fncBoxValue(txtAge) < 25)
            txtAge->setText(QStringLiteral("25"));
        if (fncBoxValue(txtAge) > 40)
            txtAge->setText(QStringLiteral("40"));
    }

    // 4. District.
    check(cmbDistrict, cmbDistrict->currentText().isEmpty(), kPaleYellow, secondary, SysColor::WindowBackground());

    // 5. Languages.
    check(txtLangRest, fncBoxValue(txtLangRest) > 0, kPaleYellow, secondary, SysColor::ButtonFace());

    // 6. A third language spoken must have a name of its own.
    const QString otherName = txtOtherLang->text();
    check(txtOtherLang, fncBoxValue(txtLang[2]) > 0 && (otherName == QLatin1String("Autre") || otherName.isEmpty()),
          kPaleRed, essential, SysColor::WindowBackground());

    // 7-9. Budgets left.
    check(txtCaractRest, fncBoxValue(txtCaractRest) > 0, kPaleYellow, secondary, SysColor::ButtonFace());
    check(txtContactRest, fncBoxValue(txtContactRest) > 0, kPaleYellow, secondary, SysColor::ButtonFace());
    check(txtSkillRest, fncBoxValue(txtSkillRest) > 0, kPaleYellow, secondary, SysColor::ButtonFace());

    // 10. A nameable skill raised above its start must carry a name of the player's own.
    for (ListItem* row : lvwSkillGen->Items()) {
        const QString key = row->SubItem(2);
        if (!fncIsNameableSkillKey(key))
            continue;
        const double keyValue = fncLeadingNumber(key);
        const double level = fncLeadingNumber(row->SubItem(1));
        for (const auto& skill : gcolSkill) {
            if (skill->iKey != keyValue)
                continue;
            const bool faulty = level > skill->iStart && row->Text() == skill->sName;
            if (faulty)
                essential = true;
            row->SetForeColor(faulty ? kRed : SysColor::WindowText());
        }
    }

    // 11-12. Martial arts, while the character has them.
    if (SSTabPerso->TabEnabled(kMartialArtsTab)) {
        check(txtMartialArtRest, fncBoxValue(txtMartialArtRest) > 0, kPaleYellow, secondary, SysColor::ButtonFace());
        for (ListItem* row : lvwMartialArt->Items()) {
            lvwMartialArt_ItemClick(row);
            const bool techniquesLeft = fncBoxValue(txtMartialTechnicRest) > 0;
            check(txtMartialTechnicRest, techniquesLeft, kPaleYellow, secondary, SysColor::ButtonFace());
            if (techniquesLeft)
                break;
        }
    }

    // Closing message.
    if (essential) {
        MsgBox(QStringLiteral("Attention, le personnage n'est pas valide.\r\n"
                              "Les contraintes essentielles non valides sont indiquées en rouge.\r\n"
                              "(vérifez aussi les compétences)"),
               MsgIcon::Exclamation);
        return false;
    }
    if (secondary) {
        MsgBox(QStringLiteral("Attention, le personnage est valide mais incomplet.\r\n"
                              "Les contraintes accessoires non valides sont indiquées en jaune."),
               MsgIcon::Information);
    }
    return true;
}
