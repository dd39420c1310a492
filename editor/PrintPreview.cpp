// Temporary: the sheet composer replaces this file.
#include "editor/frmPersonnage.h"

void frmPersonnage::cmdPrintPreview_Click()
{
    if (!fncPersoValid())
        return;
}

bool frmPersonnage::fncSkillExcluded(ListItem*)
{
    return false;
}
