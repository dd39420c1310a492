/*
 * Defines the reference collections and values declared in the header; the reset empties the
 * collections and the "Assermenté" position but leaves the contact costs filled at start-up.
 */
#include "refdata/Globals.h"

EthnieList gcolEthnie;
GradeList gcolGrade;
ProfilList gcolProfil;
SkillList gcolSkill;
MutationList gcolMutation;
MartialArtList gcolMartialArt;
DistrictList gcolDistrict;
int16_t giProfilAsserm = 0;
std::array<int, 3> gaiContactCost = {0, 0, 0};

void prcClearReferenceData()
{
    gcolEthnie = {};
    gcolGrade = {};
    gcolProfil = {};
    gcolSkill = {};
    gcolMutation = {};
    gcolMartialArt = {};
    gcolDistrict = {};
    giProfilAsserm = 0;
}
