#pragma once
// The global reference collections, filled once by the loader and read by the editor and
// the sheet for the rest of the run.

#include "refdata/Records.h"

extern EthnieList gcolEthnie;
extern GradeList gcolGrade;
extern ProfilList gcolProfil;
extern SkillList gcolSkill;
extern MutationList gcolMutation;
extern MartialArtList gcolMartialArt;
extern DistrictList gcolDistrict;
// Position in gcolProfil of the last profile named "Assermenté"; 0 when none was loaded.
extern int16_t giProfilAsserm;

// Empties every global collection (tests load several fixtures in one run).
void prcClearReferenceData();
