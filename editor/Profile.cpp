// The profile and the skill list built from it.
#include "editor/frmPersonnage.h"

void frmPersonnage::cmbProfil_Click() {}
void frmPersonnage::cmbVehicle_Click() {}
