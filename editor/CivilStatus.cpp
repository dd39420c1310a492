// Civil status: name, district of origin and grade.
#include "editor/frmPersonnage.h"

void frmPersonnage::txtPerso_LostFocus() {}
void frmPersonnage::cmbDistrict_Change() {}
void frmPersonnage::cmbDistrict_Click() {}
void frmPersonnage::cmbGrade_Click() {}
