// Martial arts: points per side and techniques.
#include "editor/frmPersonnage.h"

void frmPersonnage::cmdMartialArtModif_Click(int) {}
void frmPersonnage::lvwMartialArt_ItemClick(ListItem*) {}
void frmPersonnage::lvwMartialTechnic_ItemCheck(ListItem*) {}
void frmPersonnage::lvwMartialTechnic_ItemClick(ListItem*) {}

bool Tools::fncCheckMartialArtRestriction(ListItem*&, int16_t&)
{
    return true;
}
