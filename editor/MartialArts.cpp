// Martial arts: points per side and techniques.
//
// Each art has two rows in lvwMartialArt (offensive first, then defensive); sub-item 1 is
// the side, sub-item 2 the points and sub-item 3 the art's position in mcolMartialArt. The
// technique list shows the techniques of the selected row's art and side; the choices live
// in the editor's copies (bSelected), never in the reference records.
#include "editor/frmPersonnage.h"

#include "controls/BoxNumbers.h"
#include "refdata/Conversions.h"
#include "services/MsgBox.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kOffensive = QStringLiteral("Offensif");
const QString kDefensive = QStringLiteral("Défensif");

double rowPoints(const ListItem* row)
{
    return fncLeadingNumber(row->SubItem(2));
}

// The art of a row of lvwMartialArt in `arts`, or nullptr when the row names no art there.
std::shared_ptr<clsMartialArt> artOfRow(const MartialArtList& arts, const ListItem* row)
{
    if (!row)
        return nullptr;
    const double position = fncLeadingNumber(row->SubItem(3));
    if (position < 1 || position > arts.Count())
        return nullptr;
    return arts.Item(static_cast<int>(position));
}

// The technique at position SubItem(1) of a technique row, or nullptr.
std::shared_ptr<clsMartialTechnic> technicOfRow(const std::shared_ptr<clsMartialArt>& art, const ListItem* row)
{
    if (!art || !row)
        return nullptr;
    const colMartialTechnicPtr technics = art->colMartialTechnic();
    const double position = fncLeadingNumber(row->SubItem(1));
    if (position < 1 || position > technics->Count())
        return nullptr;
    return technics->Item(static_cast<int>(position));
}

// The editor that holds `row`: the one gfrmPerso names when the row is among its art rows,
// else the window the row's list stands in.
frmPersonnage* editorOfRow(const ListItem* row)
{
    if (gfrmPerso && row && row->listView() == gfrmPerso->lvwMartialArt)
        return gfrmPerso;
    if (row && row->listView()) {
        for (QWidget* w = row->listView(); w; w = w->parentWidget()) {
            if (auto* editor = qobject_cast<frmPersonnage*>(w))
                return editor;
        }
    }
    return gfrmPerso;
}

// Points of a side read as a 16-bit number (the texts are whole numbers written here).
int pointsAsInt16(const ListItem* row)
{
    return fncTextToInt16(row->SubItem(2)).value_or(0);
}

// Whole ratio units of `count` for a ratio part `part` (rounded down).
double ratioUnits(int count, int part)
{
    return std::floor(double(count) / double(part));
}

} // namespace

bool Tools::fncCheckMartialArtRestriction(ListItem*& row, int16_t& delta)
{
    frmPersonnage* editor = editorOfRow(row);
    if (!editor || !row)
        return false;

    // 1-2. An art without a ratio accepts any spread.
    const std::shared_ptr<clsMartialArt> art = artOfRow(editor->mcolMartialArt, row);
    if (!art)
        return false;
    if (art->iRestrictO == 0 || art->iRestrictD == 0)
        return true;

    // 3. The side that changes.
    std::optional<int> offensive;
    std::optional<int> defensive;
    const QString side = row->SubItem(1);
    if (side == kOffensive) {
        offensive = pointsAsInt16(row) + delta;
    } else if (side == kDefensive) {
        defensive = pointsAsInt16(row) + delta;
    } else {
        MsgBox(QStringLiteral("Error : type of Martial Art unknown."), MsgIcon::Critical);
        return false;
    }

    // 4. The other side from the art's other row.
    const QString position = row->SubItem(3);
    for (ListItem* other : editor->lvwMartialArt->Items()) {
        if (other->SubItem(3) != position)
            continue;
        const QString otherSide = other->SubItem(1);
        if (otherSide == kDefensive && !defensive)
            defensive = pointsAsInt16(other);
        else if (otherSide == kOffensive && !offensive)
            offensive = pointsAsInt16(other);
    }

    // 5.
    if (!offensive || !defensive) {
        MsgBox(QStringLiteral("Error : Values for 2 Martial technic types not found."), MsgIcon::Critical);
        return false;
    }

    // 6. The side with the larger ratio part keeps at least as many whole units as the other;
    // with equal parts the offensive side leads.
    const int rO = art->iRestrictO;
    const int rD = art->iRestrictD;
    const double unitsO = ratioUnits(*offensive, rO);
    const double unitsD = ratioUnits(*defensive, rD);
    const bool refused = rO < rD ? unitsD < unitsO : unitsO < unitsD;

    // 7.
    if (refused) {
        editor->txtAllDescro->SetText(QStringLiteral("!!! Vous devez tenir compte des restrictions en vigueur !!!")
                                      + QStringLiteral("\r\n\r\n") + art->sDescro);
        return false;
    }
    return true;
}

void frmPersonnage::cmdMartialArtModif_Click(int Index)
{
    ListItem* selected = lvwMartialArt->SelectedItem();
    if (!selected) {
        txtAllDescro->SetText(QStringLiteral("!!! Pas d'art martial sélectionné !!!"));
        return;
    }
    const double points = rowPoints(selected);
    const int listed = lvwMartialTechnic->Count();

    if (Index == 0) {
        if (points <= 0)
            return;
        ListItem* row = selected;
        int16_t delta = -1;
        if (!Tools::fncCheckMartialArtRestriction(row, delta))
            return;
        // The point given back held a technique slot.
        if (points <= listed) {
            const double openSlots = fncBoxValue(txtMartialTechnicRest);
            if (openSlots <= 0) {
                txtAllDescro->SetText(
                    QStringLiteral("!!! Retirer d'abord une technique martial pour libérer un point !!!"));
                return;
            }
            prcSetBoxValue(txtMartialTechnicRest, openSlots - 1);
        }
        prcSetBoxValue(txtMartialArtRest, fncBoxValue(txtMartialArtRest) + 1);
        selected->SetSubItem(2, fncNumberText(points - 1));
    } else {
        if (fncBoxValue(txtMartialArtRest) <= 0)
            return;
        ListItem* row = selected;
        int16_t delta = 1;
        if (!Tools::fncCheckMartialArtRestriction(row, delta))
            return;
        // The new point opens a technique slot while the side has techniques left.
        if (points < listed)
            prcSetBoxValue(txtMartialTechnicRest, fncBoxValue(txtMartialTechnicRest) + 1);
        prcSetBoxValue(txtMartialArtRest, fncBoxValue(txtMartialArtRest) - 1);
        selected->SetSubItem(2, fncNumberText(points + 1));
    }
}

void frmPersonnage::lvwMartialArt_ItemClick(ListItem* Item)
{
    if (!Item)
        return;
    Item->Select();
    ListItem* row = lvwMartialArt->SelectedItem();
    if (!row)
        row = Item;

    lvwMartialTechnic->Clear();
    const std::shared_ptr<clsMartialArt> art = artOfRow(mcolMartialArt, row);
    if (!art) {
        txtMartialTechnicRest->setText(QStringLiteral("0"));
        return;
    }

    const QString side = row->SubItem(1);
    const QString type = side == kOffensive ? QStringLiteral("o") : side == kDefensive ? QStringLiteral("d") : QString();
    int ticked = 0;
    const colMartialTechnicPtr technics = art->colMartialTechnic();
    for (int i = 1; i <= technics->Count(); ++i) {
        const auto& technic = technics->Item(i);
        if (type.isEmpty() || technic->sType != type)
            continue;
        ListItem* line = lvwMartialTechnic->Add();
        line->SetText(technic->sName);
        line->SetSubItem(1, fncIntText(i));
        if (technic->bSelected) {
            line->SetChecked(true);
            ++ticked;
        }
    }

    const double openSlots = std::min<double>(rowPoints(row), lvwMartialTechnic->Count());
    prcSetBoxValue(txtMartialTechnicRest, openSlots - ticked);
    txtAllDescro->SetText(art->sDescro);
}

void frmPersonnage::lvwMartialTechnic_ItemCheck(ListItem* Item)
{
    if (!Item)
        return;
    Item->Select();
    lvwMartialTechnic_ItemClick(Item);

    const double openSlots = fncBoxValue(txtMartialTechnicRest);
    if (Item->Checked()) {
        if (openSlots <= 0) {
            // No slot left: the tick is undone at once.
            Item->SetChecked(false);
            return;
        }
        prcSetBoxValue(txtMartialTechnicRest, openSlots - 1);
    } else {
        prcSetBoxValue(txtMartialTechnicRest, openSlots + 1);
    }

    const auto art = artOfRow(mcolMartialArt, lvwMartialArt->SelectedItem());
    if (const auto technic = technicOfRow(art, Item))
        technic->bSelected = Item->Checked();
}

void frmPersonnage::lvwMartialTechnic_ItemClick(ListItem* Item)
{
    const auto art = artOfRow(mcolMartialArt, lvwMartialArt->SelectedItem());
    if (const auto technic = technicOfRow(art, Item))
        txtAllDescro->SetText(technic->sDescro);
}
