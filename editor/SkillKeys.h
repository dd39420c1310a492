#pragma once
// Skill keys with rules of their own. A row of the skill list holds its skill's key as text
// (sub-item 2); these checks compare that text as it stands.

#include <QString>

// The martial-arts skill: its levels are bought with martial-art points, and it never goes
// onto the sheet.
constexpr int kMartialArtsSkillKey = 58;
// The skills that the player names.
constexpr int kNameableSkillKeys[] = {56, 57, 59, 60};

inline bool fncIsMartialArtsSkillKey(const QString& keyText)
{
    return keyText == QString::number(kMartialArtsSkillKey);
}

inline bool fncIsNameableSkillKey(const QString& keyText)
{
    for (const int key : kNameableSkillKeys)
        if (keyText == QString::number(key))
            return true;
    return false;
}
