// The mutant power.
#include "editor/frmPersonnage.h"

void frmPersonnage::chkMuta_Click() {}
void frmPersonnage::cmbMutaCateg_Click() {}
void frmPersonnage::cmbMutaSign_Change() {}
void frmPersonnage::cmbMutaName_Click() {}
void frmPersonnage::cmdMutaRandomChoice_Click() {}
void frmPersonnage::prcMutaNameChange() {}
