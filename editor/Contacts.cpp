// The character's contacts.
#include "editor/frmPersonnage.h"

void frmPersonnage::cmdContactNew_Click() {}
void frmPersonnage::cmdContactChange_Click() {}
void frmPersonnage::cmdContactDel_Click() {}
void frmPersonnage::cmdContactModif_Click(int) {}
void frmPersonnage::cmdContactModif_LostFocus(int) {}
void frmPersonnage::lstContact_Click() {}
void frmPersonnage::optContact_Click(int) {}
void frmPersonnage::txtContactDescro_LostFocus() {}
