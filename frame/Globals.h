#pragma once
// The program's global window references and the contact-cost table.

#include <QPointer>
#include <array>

class frmMain;
class frmPersonnage;
class frmFeuille;

extern QPointer<frmMain> gfrmMain;
// The editor window created or activated last; empty once it is destroyed.
extern QPointer<frmPersonnage> gfrmPerso;
// The sheet window created or activated last.
extern QPointer<frmFeuille> gfrmFeuille;
// Points needed to raise a contact value to 1, 2 or 3 (index 0, 1, 2); filled at start-up.
extern std::array<int, 3> gaiContactCost;
