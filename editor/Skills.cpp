// Skill levels and the skills the player names.
#include "editor/frmPersonnage.h"
#include "editor/SkillKeys.h"

#include "controls/BoxNumbers.h"
#include "controls/Characters.h"
#include "refdata/Conversions.h"
#include "refdata/Globals.h"

#include <QLineEdit>

namespace {

// Longest name a renamed skill keeps, applied in lvwSkillGen_AfterLabelEdit.
constexpr int kMaxNameLength = 25;
// Level text turns red when lowered to its bound.
const QColor kRed(0xFF, 0x00, 0x00);
// Level text turns green after any raise.
const QColor kGreen(0x00, 0xC0, 0x00);

// The first skill of the table whose key is the row's key.
const clsSkill* skillOfRow(const ListItem* row)
{
    // The key is the leading number of sub-item 2; the first skill with that key wins, and an
    // unmatched key gives nullptr.
    const double key = fncLeadingNumber(row->SubItem(2));
    for (const auto& skill : gcolSkill)
        if (skill->iKey == key)
            return skill.get();
    return nullptr;
}

struct LevelBounds {
    int lowest = 0;
    int highest = 0;
};

// Bold rows are the profile's skills: 1 to 8, or 10 to 99 for martial arts. Other rows range from
// the skill's start level to 4. An unknown skill has bounds 0 to 0.
LevelBounds boundsOf(const ListItem* row, const clsSkill* skill)
{
    if (!skill)
        return {0, 0};
    if (row->Bold())
        return skill->iKey == kMartialArtsSkillKey ? LevelBounds{10, 99} : LevelBounds{1, 8};
    return {skill->iStart, 4};
}

} // namespace

// Index 0 lowers the current row by one level and returns a skill point; any other index raises it
// by one and spends a point. For example, a bold row at level 1 with txtSkillRest 3 rises to 2,
// leaving 2, but cannot drop below 1.
void frmPersonnage::cmdSkillGenModif_Click(int Index)
{
    ListItem* row = mitmCurrSkill;
    if (!row) {
        txtAllDescro->SetText(QStringLiteral("!!! Pas de compétence sélectionnée !!!"));
        return;
    }
    const clsSkill* skill = skillOfRow(row);
    const LevelBounds bounds = boundsOf(row, skill);
    const bool martialArts = fncLeadingNumber(row->SubItem(2)) == kMartialArtsSkillKey;
    double level = fncLeadingNumber(row->SubItem(1));

    if (Index == 0) {
        if (level > bounds.lowest) {
            if (martialArts) {
                const double left = fncBoxValue(txtMartialArtRest);
                // Each martial-arts level gave one martial-art point, so lowering it needs one
                // still unspent.
                if (left == 0) {
                    txtAllDescro->SetText(QStringLiteral("!!! Plus de point restant en arts martiaux à retirer !!!"));
                    return;
                }
                prcSetBoxValue(txtMartialArtRest, left - 1);
            }
            prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) + 1);
            level -= 1;
            row->SetSubItem(1, fncNumberText(level));
            if (level == bounds.lowest)
                row->SetSubItemForeColor(1, kRed);
        }
    } else if (level < bounds.highest && fncBoxValue(txtSkillRest) > 0) {
        prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) - 1);
        level += 1;
        row->SetSubItem(1, fncNumberText(level));
        row->SetSubItemForeColor(1, kGreen);
        if (martialArts)
            prcSetBoxValue(txtMartialArtRest, fncBoxValue(txtMartialArtRest) + 1);
    }

    // The martial-arts tab stays open while the skill has any level.
    if (martialArts)
        SSTabPerso->SetTabEnabled(4, level != 0);
}

void frmPersonnage::lvwSkillGen_ItemClick(ListItem* Item)
{
    if (!Item)
        return;
    Item->Select();
    // This row is the one cmdSkillGenModif_Click acts on.
    mitmCurrSkill = Item;
    if (const clsSkill* skill = skillOfRow(Item))
        txtAllDescro->SetText(skill->sDescro);
}

// Only the four skills that the player names can be renamed in place.
void frmPersonnage::lvwSkillGen_BeforeLabelEdit(bool& Cancel)
{
    ListItem* row = lvwSkillGen->SelectedItem();
    if (!row) {
        Cancel = true;
        return;
    }
    // Rows not among the nameable keys refuse the edit and get the normal text colour back.
    if (!fncIsNameableSkillKey(row->SubItem(2))) {
        Cancel = true;
        row->SetForeColor(SysColor::WindowText());
    }
}

void frmPersonnage::lvwSkillGen_AfterLabelEdit(bool& /*Cancel*/, QString& NewString)
{
    NewString = leftCharacters(NewString, kMaxNameLength);
}
