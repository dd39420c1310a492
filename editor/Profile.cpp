// The profile and the skill list built from it.
#include "editor/frmPersonnage.h"
#include "editor/SkillKeys.h"

#include "controls/BoxNumbers.h"
#include "refdata/Conversions.h"
#include "refdata/Globals.h"
#include "services/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kVehicleCode = 101;
const QString kTooFewPoints =
    QStringLiteral("Pas assez de points de compétences pour toutes les compétences du profil!");

// The boxes of the skills that the profiles name more than once: the first few one by one,
// then how many more.
RepeatedReport redundantSkillReport()
{
    auto summary = [](qsizetype more, qsizetype skills, const QString& skill) -> QString {
        if (skills > 1)
            return QStringLiteral("Encore %1 redondances dans %2 compétences.")
                .arg(fncCountText(more), fncCountText(skills));
        return QStringLiteral("Compétence %1 redondante encore %2 fois.").arg(skill, fncCountText(more));
    };
    return RepeatedReport(msgBoxReporter(), MsgIcon::Exclamation, summary);
}

} // namespace

void frmPersonnage::cmbProfil_Click()
{
    // 1. A new list: no row is current.
    lvwSkillGen->Clear();
    mitmCurrSkill = nullptr;

    // 2. Budget: 80, 100 without a mutant power, 85 after a power was drawn.
    txtSkillRest->setText(QStringLiteral("80"));
    if (!chkMuta->isChecked())
        prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) + 20);
    if (!chkMuta->isEnabled())
        prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) + 5);

    // 3.
    SSTabPerso->SetTabEnabled(4, false);
    bool vehicle = false;

    const int chosen = comboItemData(cmbProfil);
    const bool hasProfile = cmbProfil->currentIndex() >= 0 && chosen >= 1 && chosen <= gcolProfil.Count();
    if (!hasProfile) {
        // 4. No profile: the list stays empty.
        cmbGrade->setEnabled(false);
        cmbVehicle->setEnabled(false);
        SSTabPerso->SetTabEnabled(3, false);
        SSTabPerso->SetTabEnabled(5, false);
    } else {
        // 5. The rebuild works on copies of the chosen profile and, for a sworn one, of the
        // sworn profile.
        QList<std::shared_ptr<clsProfil>> copies;
        copies.append(gcolProfil.Item(chosen)->Duplicate());
        if (copies.first()->bAsserm && giProfilAsserm >= 1 && giProfilAsserm <= gcolProfil.Count())
            copies.append(gcolProfil.Item(giProfilAsserm)->Duplicate());

        // 6. The favourite vehicle replaces the code 101 by the skill at the vehicle's
        // position in the skill table. A position outside the table counts as no code 101.
        for (const auto& copy : copies) {
            if (!copy->colSkillPro)
                copy->colSkillPro = std::make_shared<NumberList>();
            NumberList& codes = *copy->colSkillPro;
            int remaining = codes.Count();
            int i = 1;
            while (remaining-- > 0) {
                if (codes.Item(i) != kVehicleCode) {
                    ++i;
                    continue;
                }
                const int position = cmbVehicle->currentIndex() >= 0 ? comboItemData(cmbVehicle)
                                                                     : cmbVehicle->itemData(0).toInt();
                if (position < 1 || position > gcolSkill.Count()) {
                    codes.Remove(i);
                    continue;
                }
                if (vehicle) {
                    MsgBox(QStringLiteral("Code 101 plusieurs fois dans le profil !"), MsgIcon::Critical);
                    prcCloseWindow();
                    return;
                }
                vehicle = true;
                if (cmbVehicle->currentIndex() < 0) {
                    mbSkipClick = true;
                    cmbVehicle->setCurrentIndex(0);
                }
                codes.Remove(i);
                codes.Add(gcolSkill.Item(comboItemData(cmbVehicle))->iKey);
            }
        }

        // 7. The martial-art points and techniques start again from nothing.
        txtMartialArtRest->setText(QStringLiteral("0"));
        for (ListItem* row : lvwMartialArt->Items())
            row->SetSubItem(2, QStringLiteral("0"));
        for (const auto& art : mcolMartialArt)
            for (const auto& technic : *art->colMartialTechnic())
                technic->bSelected = false;

        // 8. One row per skill; the profile's skills in bold.
        RepeatedReport redundant = redundantSkillReport();
        for (const auto& skill : gcolSkill) {
            if (skill->iKey == kVehicleCode)
                continue;
            int occurrences = 0;
            for (const auto& copy : copies) {
                for (double code : *copy->colSkillPro) {
                    if (code != skill->iKey)
                        continue;
                    if (++occurrences > 1)
                        redundant.add(skill.get(), skill->sName, [&skill] {
                            return QStringLiteral("Compétence ") + skill->sName + QStringLiteral(" redondante.");
                        });
                }
            }
            const QString key = fncIntText(skill->iKey);
            ListItem* row = nullptr;
            if (occurrences > 0) {
                const int cost = skill->iStart < 1 ? 1 - skill->iStart : 0;
                if (fncBoxValue(txtSkillRest) < cost) {
                    redundant.flush();
                    MsgBox(kTooFewPoints, MsgIcon::Critical);
                    return;
                }
                prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) - cost);
                row = lvwSkillGen->Add();
                row->SetText(skill->sName);
                row->SetSubItem(1, QStringLiteral("1"));
                row->SetSubItem(2, key);
                row->SetSubItem(3, QStringLiteral("1"));
                row->SetBold(true);
                if (skill->iKey == kMartialArtsSkillKey) {
                    // The martial arts cost ten points and give ten martial-art points.
                    SSTabPerso->SetTabEnabled(4, true);
                    txtMartialArtRest->setText(QStringLiteral("10"));
                    if (fncBoxValue(txtSkillRest) < 9) {
                        redundant.flush();
                        MsgBox(kTooFewPoints, MsgIcon::Critical);
                        return;
                    }
                    prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) - 9);
                    row->SetSubItem(1, QStringLiteral("10"));
                    row->SetSubItem(3, QStringLiteral("10"));
                }
            } else {
                const QString level = fncIntText(skill->iStart);
                row = lvwSkillGen->Add();
                row->SetText(skill->sName);
                row->SetSubItem(1, level);
                row->SetSubItem(2, key);
                row->SetSubItem(3, level);
                row->SetBold(false);
            }
            row->SetSubItemForeColor(1, QColor(0xFF, 0x00, 0x00));
            row->SetSubItemBold(1, true);
        }
        redundant.flush();

        // 9, 10. Rows in name order; the first is the current skill.
        lvwSkillGen->SetSortKey(0);
        lvwSkillGen->SetSorted(true);
        if (ListItem* first = lvwSkillGen->Item(1)) {
            first->Select();
            lvwSkillGen_ItemClick(first);
        }

        // 11, 12.
        txtSkillPro->setText(cmbProfil->currentText());
        SSTabPerso->SetTabEnabled(3, true);
        SSTabPerso->SetTabEnabled(5, true);

        // 13. A sworn profile has a grade; the pane then shows the profile.
        if (copies.first()->bAsserm) {
            cmbGrade->setEnabled(true);
            lblGrade->setEnabled(true);
            if (cmbGrade->count() > 0)
                cmbGrade->setCurrentIndex(0);
        } else {
            cmbGrade->setEnabled(false);
            lblGrade->setEnabled(false);
            cmbGrade->setCurrentIndex(-1);
        }
        txtAllDescro->SetText(copies.first()->sName + QStringLiteral("\r\n") + copies.first()->sDescro);
    }

    // 14. The vehicle combo serves only a profile with a favourite vehicle. Clearing a chosen
    // vehicle raises its Click, which rebuilds once more.
    cmbVehicle->setEnabled(vehicle);
    lblVehicle->setEnabled(vehicle);
    if (!vehicle)
        cmbVehicle->setCurrentIndex(-1);
}

void frmPersonnage::cmbVehicle_Click()
{
    if (mbSkipClick) {
        mbSkipClick = false;
        return;
    }
    cmbProfil_Click();
}
