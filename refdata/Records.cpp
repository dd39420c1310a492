/*
 * Deep copies of profiles and martial arts, and the technique collection an art creates when first
 * asked for. Each Duplicate builds a new record with new collections, so editing a copy's skill
 * codes or techniques leaves the loaded reference record as it was.
 */
#include "refdata/Records.h"

std::shared_ptr<clsProfil> clsProfil::Duplicate() const
{
    auto copy = std::make_shared<clsProfil>();
    copy->bAsserm = bAsserm;
    copy->sName = sName;
    copy->sDescro = sDescro;
    auto codes = std::make_shared<NumberList>();
    // A profile without a code list still gives its copy an empty one.
    if (colSkillPro) {
        for (double code : *colSkillPro)
            codes->Add(code);
    }
    copy->colSkillPro = codes;
    return copy;
}

std::shared_ptr<clsMartialTechnic> clsMartialTechnic::Duplicate() const
{
    auto copy = std::make_shared<clsMartialTechnic>();
    copy->sName = sName;
    copy->sType = sType;
    copy->sDescro = sDescro;
    copy->bSelected = bSelected;
    return copy;
}

void colMartialTechnic::Add(const std::shared_ptr<clsMartialTechnic>& technic, const QString& sKey)
{
    Q_UNUSED(sKey); // every caller adds without a key
    mCol.Add(technic);
}

colMartialTechnicPtr clsMartialArt::colMartialTechnic()
{
    // Created on the first call, so callers never get a null collection.
    if (!m_colMartialTechnic)
        m_colMartialTechnic = std::make_shared<::colMartialTechnic>();
    return m_colMartialTechnic;
}

std::shared_ptr<clsMartialArt> clsMartialArt::Duplicate() const
{
    auto copy = std::make_shared<clsMartialArt>();
    copy->sName = sName;
    copy->iRestrictO = iRestrictO;
    copy->iRestrictD = iRestrictD;
    copy->sDescro = sDescro;
    // Reads the member rather than calling colMartialTechnic(), so duplicating an art with no
    // collection creates none on the source; positions run from 1 to Count().
    const int count = m_colMartialTechnic ? m_colMartialTechnic->Count() : 0;
    for (int i = 1; i <= count; ++i)
        copy->colMartialTechnic()->Add(m_colMartialTechnic->Item(i)->Duplicate());
    return copy;
}
