// Characteristics and their derived values.
#include "editor/frmPersonnage.h"

void frmPersonnage::cmdCaractModif_Click(int) {}
void frmPersonnage::optCaract_Click(int) {}
void frmPersonnage::txtCaract_Change(int) {}
void frmPersonnage::lblSecondCaract_Click(int) {}
