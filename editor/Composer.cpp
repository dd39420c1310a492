// The sheet composer: "V&isualiser" of the editor puts the character onto a new sheet window.

#include "editor/frmPersonnage.h"
#include "editor/SkillKeys.h"
#include "refdata/Conversions.h"
#include "refdata/Globals.h"
#include "services/ChildHost.h"
#include "sheet/FramePrinter.h"
#include "sheet/frmFeuille.h"
#include "sheet/PagePicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The line-break marker that prcPrintTextInFrame is given inside a frame's text; it is spaced off
// from the words.
const QString kBreak = QStringLiteral(" [CR] ");

QString breaks(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += kBreak;
    return s;
}

// The standard equipment of a sworn character.
QString fncStandardEquipment()
{
    // Parts are joined with one or two break markers, giving blank lines between the weapon, tonfa
    // and vehicle groups.
    return QStringLiteral("Un uniforme d'intervention, un de cérémonie et un badge métallique du V.A.R.D.E.N., "
                          "une radio scanner longue portée équipée d\u2019un micro-cravate, une paire de menottes, "
                          "un gilet pare-balles léger (PR 5) et un lourd (PR 7), un casque en kevlar équipé "
                          "d'une visière thermographique et d'une mini-caméra émettrice (PR 7).")
        + breaks(2) + QStringLiteral("Une arme de poing au choix:") + breaks(1)
        + QStringLiteral("Magnum Typhon (BD +6 Res 2/2 Dif 0 Portée 100m Charges 18 TpA 3 PA -4)") + breaks(1)
        + QStringLiteral("ou Jackhammer 9mm (BD +6 Res 2/2 Dif 0 Portée 50m Charges 10 TpA 3 PA -6)") + breaks(1)
        + QStringLiteral("Un fusil à pompe Grifith (BD +9 Res 3 Dif 0 Portée 30m Charges 6 TpA 1 PA -6)") + breaks(1)
        + QStringLiteral("Un Tonfa (BD +2 Res 2/3 Dif 0 Note: bonus de +1N à la parade)") + breaks(2)
        + QStringLiteral("Pour le team, un patrouilleur électrique Pontiac-Isuku Gold (places: 2 + 2 à l'arrière).")
        + breaks(1) + QStringLiteral("Vit 230 Acc +15 Ner +1 Tr +1 PM/RM 6/2 Aut 500") + breaks(1)
        + QStringLiteral("Lecteur de Puce Davies (identification des armes à feu) et DéDé (détecteur "
                         "d'empreintes digitales électronique portable)");
}

// The mutation record that the selected entry of the name list stands for; null when no entry
// is selected.
std::shared_ptr<clsMutation> fncSelectedMutation(const QComboBox* cmbMutaName)
{
    // Each combo entry carries a 1-based position in gcolMutation. A missing selection or an
    // out-of-range position gives null, which the composer reads as no power.
    const int position = comboItemData(cmbMutaName);
    if (cmbMutaName->currentIndex() < 0 || position < 1 || position > gcolMutation.Count())
        return nullptr;
    return gcolMutation.Item(position);
}

} // namespace

bool frmPersonnage::fncSkillExcluded(ListItem* Item)
{
    // SubItem(2) holds the skill key, and its leading number is compared with gcolSkill's iKey.
    const QString key = Item->SubItem(2);
    // Martial arts rows are left out of the skill columns; they are printed in their own frame on
    // the back page.
    if (fncIsMartialArtsSkillKey(key))
        return true;
    if (fncIsNameableSkillKey(key)) {
        const double keyValue = fncLeadingNumber(key);
        // A nameable skill is left out when a reference skill with the same key starts at or above
        // the row's level, such as key 12 at level 5 against an iStart of 5. Other keys are always
        // kept.
        const double level = fncLeadingNumber(Item->SubItem(1));
        for (const auto& skill : gcolSkill) {
            if (skill->iKey == keyValue && skill->iStart >= level)
                return true;
        }
        return false;
    }
    return false;
}

void frmPersonnage::prcCloseWhenSaved(frmFeuille* sheet)
{
    // The editor closes once the sheet is saved under a name whose caption equals the editor's
    // current title.
    connect(sheet, &frmFeuille::Saved, this, [this](const QString& name) {
        if (windowTitle() == fncCaption(name))
            prcCloseWindow();
    });
}

void frmPersonnage::cmdPrintPreview_Click()
{
    // Nothing is composed unless fncPersoValid accepts the character.
    if (!fncPersoValid())
        return;

    const QString sName = txtPerso->text();

    // An earlier sheet of the same character gives way to the new one.
    for (QWidget* w : ChildHost::fncOpenWindows()) {
        // Only the first open sheet titled with the same name is closed.
        if (w->objectName() == QLatin1String("frmFeuille") && w->windowTitle() == sName) {
            if (auto* earlier = qobject_cast<frmFeuille*>(w))
                earlier->prcCloseWindow();
            break;
        }
    }

    frmFeuille* sheet = frmFeuille::NewSheet();
    sheet->setWindowTitle(sName);
    PagePicture& recto = *sheet->pctRecto;
    PagePicture& verso = *sheet->pctVerso;
    for (PagePicture* page : {&recto, &verso}) {
        page->setFontSize(10);
        page->setFontName(QStringLiteral("Times New Roman"));
    }
    // Each frame is looked up on the sheet by its marker name. The default alignment and spacing
    // are 0, and the value columns below use alignment 1.
    auto print = [sheet](PagePicture& page, const QString& marker, QString text, int align = 0, int spacing = 0) {
        Tools::prcPrintTextInFrame(text, page, *sheet->shp(marker), align, spacing);
    };
    auto bothPages = [&](double size) {
        recto.setFontSize(size);
        verso.setFontSize(size);
    };

    // Front page.
    print(recto, QStringLiteral("shpJoueur"), txtJoueur->text());
    print(recto, QStringLiteral("shpPerso"), txtPerso->text());
    print(recto, QStringLiteral("shpYeux"), txtYeux->text());
    // The separator is printed only when height or weight has text; when both are empty the frame
    // gets an empty string.
    const bool sized = !txtTaille->text().isEmpty() || !txtPoids->text().isEmpty();
    print(recto, QStringLiteral("shpTaillePoids"),
          sized ? txtTaille->text() + QStringLiteral(" / ") + txtPoids->text() : QString());
    print(recto, QStringLiteral("shpSexe"), cmbSexe->currentText());
    print(recto, QStringLiteral("shpCheveux"), txtCheveux->text());
    print(recto, QStringLiteral("shpAge"), txtAge->text());
    print(recto, QStringLiteral("shpEthnie"), cmbEthnie->currentText());
    print(recto, QStringLiteral("shpDistrict"), cmbDistrict->currentText());
    print(recto, QStringLiteral("shpProfil"), cmbProfil->currentText());
    print(recto, QStringLiteral("shpGrade"), cmbGrade->currentText());
    for (int i = 0; i < 3; ++i)
        print(recto, QStringLiteral("shpLangValue_%1").arg(i), txtLang[size_t(i)]->text());
    const QString otherLang = txtOtherLang->text();
    // The text "Autre" is printed as an empty frame.
    print(recto, QStringLiteral("shpOtherLang"), otherLang == QLatin1String("Autre") ? QString() : otherLang);
    for (int i = 0; i < 8; ++i)
        print(recto, QStringLiteral("shpCaract_%1").arg(i), txtCaract[size_t(i)]->text());
    print(recto, QStringLiteral("shpEV"), txtEV->text());
    print(recto, QStringLiteral("shpR"), txtR->text());
    print(recto, QStringLiteral("shpSF"), txtSF->text());

    // Contacts, smaller.
    bothPages(8);
    QString contacts;
    for (const auto& c : mcolContact) {
        // Contacts with both values at 0 or below are left off the sheet.
        if (c->iInfo > 0 || c->iReact > 0) {
            contacts += c->sName + QStringLiteral(" ( Info: ") + fncIntText(c->iInfo) + QStringLiteral(" - Réact: ")
                + fncIntText(c->iReact) + QStringLiteral(" ) ") + c->sDescro + kBreak;
        }
    }
    print(recto, QStringLiteral("shpContact"), contacts);
    bothPages(10);

    // Mutant power: printed now when chosen openly; a drawn power stays secret until the
    // sheet is saved, and the sheet keeps it for then.
    std::optional<frmFeuille::DrawnPower> drawn;
    const std::shared_ptr<clsMutation> mutation = fncSelectedMutation(cmbMutaName);
    // A power counts as chosen openly while the random-choice button is enabled; when that button
    // is disabled, the power counts as drawn.
    if (cmdMutaRandomChoice->isEnabled() && chkMuta->isChecked() && mutation) {
        print(recto, QStringLiteral("shpMutaCateg"),
              cmbMutaCateg->currentText() + u' ' + cmbMutaSign->currentText() + u' ' + fncIntText(mutation->iNum));
        print(recto, QStringLiteral("shpMutaName"), mutation->sName);
        // Descriptions longer than 260 characters are printed at size 8 so they fit the frame, and
        // the size is set back to 10 afterwards.
        recto.setFontSize(mutation->sDescro.size() > 260 ? 8 : 10);
        print(recto, QStringLiteral("shpMutaDescro"), mutation->sDescro);
        recto.setFontSize(10);
    } else {
        // No power, a drawn power, or a category without any power to choose from.
        print(recto, QStringLiteral("shpMutaCateg"), QString());
        print(recto, QStringLiteral("shpMutaName"), QString());
        print(recto, QStringLiteral("shpMutaDescro"), QString());
        if (!cmdMutaRandomChoice->isEnabled() && chkMuta->isChecked() && mutation)
            drawn = frmFeuille::DrawnPower{cmbMutaCateg->currentText(), cmbMutaSign->currentText(), mutation};
    }
    // The sheet is always given this value, so with no drawn power it holds an empty optional.
    sheet->setDrawnPower(drawn);
    prcCloseWhenSaved(sheet);

    print(recto, QStringLiteral("shpParticulSign"), txtParticulSign->Text());

    // Back page: martial arts, every row with points, each with all the art's chosen techniques.
    QString arts;
    for (ListItem* row : lvwMartialArt->Items()) {
        // SubItem(2) holds the art's points and SubItem(3) its 1-based position in mcolMartialArt;
        // a row with no points is skipped, and a row with an out-of-range position prints only its
        // name.
        if (fncLeadingNumber(row->SubItem(2)) <= 0)
            continue;
        arts += row->Text() + QStringLiteral(" :") + row->SubItem(1) + QStringLiteral("\r\n");
        const double position = fncLeadingNumber(row->SubItem(3));
        if (position >= 1 && position <= mcolMartialArt.Count()) {
            for (const auto& technic : *mcolMartialArt.Item(int(position))->colMartialTechnic()) {
                if (technic->bSelected)
                    arts += technic->sName + QStringLiteral(" / ");
            }
        }
        arts += kBreak + kBreak;
    }
    print(verso, QStringLiteral("shpMartialArt"), arts);

    // Skills in three columns.
    const QList<ListItem*> rows = lvwSkillGen->Items();
    // The rows are counted in a first pass so the column sizes are known before any column is
    // filled.
    int n = 0;
    for (ListItem* row : rows) {
        if (!fncSkillExcluded(row))
            ++n;
    }
    // Columns 0 and 1 get q = n / 3 rows each and column 2 gets the rest. With n = 10, q = 3, so
    // the rows go 3, 3 and 4. With n below 3, q is 0 and both column switches happen at the first
    // row, which leaves columns 0 and 1 empty.
    const int q = n / 3;
    QString names[3];
    QString values[3];
    auto printColumn = [&](int c) {
        print(verso, QStringLiteral("shpNames_%1").arg(c), names[c], 0, 60);
        print(verso, QStringLiteral("shpValues_%1").arg(c), values[c], 1, 60);
    };
    int count = 0;
    int column = 0;
    for (ListItem* row : rows) {
        if (fncSkillExcluded(row))
            continue;
        ++count;
        // A column is printed as soon as the row after its last one arrives; the last column is
        // printed after the loop.
        if (count == q + 1) {
            printColumn(0);
            column = 1;
        }
        if (count == 2 * q + 1) {
            printColumn(1);
            column = 2;
        }
        names[column] += row->Text() + QStringLiteral("\r\n");
        values[column] += row->SubItem(1) + QStringLiteral("\r\n");
    }
    printColumn(2);

    // Standard equipment of a sworn character.
    if (cmbGrade->isEnabled()) {
        bothPages(9);
        print(verso, QStringLiteral("shpMatos"), fncStandardEquipment(), 0, 50);
    } else {
        // An empty text still goes through the printer, so the equipment frame is filled with
        // nothing.
        print(verso, QStringLiteral("shpMatos"), QString(), 0, 0);
    }
}
