#pragma once
// Records of the reference tables and the contact record. Plain holders of values:
// nothing is checked when a field is set.

#include "refdata/Collection.h"

#include <QString>
#include <cstdint>
#include <memory>

struct clsEthnie {
    QString sName;
    int16_t iMaxD = 0;
};

struct clsGrade {
    int16_t iSalaire = 0;
    QString sName;
    QString sDescro;
};

struct clsContact {
    QString sName;
    int16_t iInfo = 0;
    int16_t iReact = 0;
    QString sDescro;
};

// Skill codes of a profile (numbers, the code 101 stands for the favourite vehicle).
using NumberList = Collection<double>;

struct clsProfil {
    QString sName;
    bool bAsserm = false;
    std::shared_ptr<NumberList> colSkillPro;   // every loaded profile has one
    QString sDescro;

    std::shared_ptr<clsProfil> Duplicate() const;
};

struct clsSkill {
    int16_t iKey = 0;
    QString sName;
    int16_t iStart = 0;
    QString sDescro;
};

struct clsMutation {
    QString sCateg;
    QString sSign;
    QString sName;
    QString sDescro;
    int16_t iNum = 0;
};

struct clsMartialTechnic {
    QString sName;
    QString sType;     // "o" offensive, "d" defensive
    QString sDescro;
    int16_t iKey = 0;  // read only while loading
    bool bSelected = false;

    std::shared_ptr<clsMartialTechnic> Duplicate() const;
};

// The techniques of one martial art, in the order they were added.
class colMartialTechnic {
public:
    void Add(const std::shared_ptr<clsMartialTechnic>& technic, const QString& sKey = QString());
    const std::shared_ptr<clsMartialTechnic>& Item(int position) const { return mCol.Item(position); }
    int Count() const { return mCol.Count(); }
    void Remove(int position) { mCol.Remove(position); }
    auto begin() const { return mCol.begin(); }
    auto end() const { return mCol.end(); }

private:
    Collection<std::shared_ptr<clsMartialTechnic>> mCol;
};
using colMartialTechnicPtr = std::shared_ptr<colMartialTechnic>;

class clsMartialArt {
public:
    QString sName;
    int16_t iRestrictO = 0;
    int16_t iRestrictD = 0;
    QString sDescro;

    // The art's techniques; an empty collection is created on first read.
    colMartialTechnicPtr colMartialTechnic();
    void setColMartialTechnic(const colMartialTechnicPtr& col) { m_colMartialTechnic = col; }
    bool hasColMartialTechnic() const { return m_colMartialTechnic != nullptr; }

    std::shared_ptr<clsMartialArt> Duplicate() const;

private:
    colMartialTechnicPtr m_colMartialTechnic;
};

struct clsDistrict {
    QString sName;
    QString sDescro;
};

using EthnieList = Collection<std::shared_ptr<clsEthnie>>;
using GradeList = Collection<std::shared_ptr<clsGrade>>;
using ProfilList = Collection<std::shared_ptr<clsProfil>>;
using SkillList = Collection<std::shared_ptr<clsSkill>>;
using MutationList = Collection<std::shared_ptr<clsMutation>>;
using MartialArtList = Collection<std::shared_ptr<clsMartialArt>>;
using DistrictList = Collection<std::shared_ptr<clsDistrict>>;
using ContactList = Collection<std::shared_ptr<clsContact>>;
