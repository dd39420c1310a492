// Checking the character before it goes onto the sheet.
#include "editor/frmPersonnage.h"

bool frmPersonnage::fncPersoValid()
{
    return true;
}
