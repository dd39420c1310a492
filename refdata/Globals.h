#pragma once
// The global reference collections, filled once by the loader and read by the editor and
// the sheet for the rest of the run, and the table of contact costs.

#include "refdata/Records.h"

#include <array>

extern EthnieList gcolEthnie;
extern GradeList gcolGrade;
extern ProfilList gcolProfil;
extern SkillList gcolSkill;
extern MutationList gcolMutation;
extern MartialArtList gcolMartialArt;
extern DistrictList gcolDistrict;
// Position in gcolProfil of the last profile named "Assermenté"; 0 when none was loaded.
extern int16_t giProfilAsserm;

// Points needed to raise a contact value to 1, 2 or 3 (index 0, 1, 2): filled first thing at
// start-up, read by the editor's contacts.
extern std::array<int, 3> gaiContactCost;

// Empties every global collection (tests load several fixtures in one run).
void prcClearReferenceData();
