// Skill levels and the skills the player names.
#include "editor/frmPersonnage.h"

void frmPersonnage::cmdSkillGenModif_Click(int) {}
void frmPersonnage::lvwSkillGen_ItemClick(ListItem* Item)
{
    mitmCurrSkill = Item;
}
void frmPersonnage::lvwSkillGen_BeforeLabelEdit(bool&) {}
void frmPersonnage::lvwSkillGen_AfterLabelEdit(bool&, QString&) {}
