/*
 * Defines the program's global window references and its contact-cost table.
 */
#include "frame/Globals.h"

#include "editor/frmPersonnage.h"
#include "frame/frmMain.h"
#include "sheet/frmFeuille.h"

QPointer<frmMain> gfrmMain;
QPointer<frmPersonnage> gfrmPerso;
QPointer<frmFeuille> gfrmFeuille;
// All zero until fncStartUp sets the costs to 1, 2 and 3.
std::array<int, 3> gaiContactCost = {0, 0, 0};
