// Languages and their degrees.
#include "editor/frmPersonnage.h"

void frmPersonnage::cmdLangModif_Click(int) {}
void frmPersonnage::optLang_Click(int) {}
void frmPersonnage::txtOtherLang_GotFocus() {}
void frmPersonnage::prcLangDegréDescro() {}
