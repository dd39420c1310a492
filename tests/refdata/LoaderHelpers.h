#pragma once
// Shared by the reference-data tests: a recorder for the loader's reports and a complete,
// minimal set of tables that loads without any report.

#include "common/Fixture.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "refdata/Report.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

struct ReportLog {
    QList<QPair<QString, MsgIcon>> items;

    ReportFn fn()
    {
        return [this](const QString& text, MsgIcon icon) { items.append({text, icon}); };
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& i : items)
            t << i.first;
        return t;
    }
};

inline const QStringList& tableNames()
{
    static const QStringList names{"ethnie.txt",   "grade.txt",           "profil.txt",      "skill.txt",
                                   "mutation.txt", "martial_technic.txt", "martial_art.txt", "district.txt"};
    return names;
}

// One record per table; every table loads without a report.
inline QMap<QString, QStringList> baseTables()
{
    return {
        {"ethnie.txt", {"Nordique;7"}},
        {"grade.txt", {"1500;Agent;Premier grade"}},
        {"profil.txt", {QString::fromUtf8("Assermenté;0;Formation;4;19;")}},
        {"skill.txt", {"1;Athlétisme;1;Courir"}},
        {"mutation.txt", {"Alpha;Plus;1;Force;Très fort"}},
        {"martial_technic.txt", {"Parade;d;1;Dévie"}},
        {"martial_art.txt", {"Boxe;2;1;Frappe;1;"}},
        {"district.txt", {"Le Port;Docks"}},
    };
}

// False when a table cannot be written.
[[nodiscard]] inline bool writeTables(const QString& dir, const QMap<QString, QStringList>& tables)
{
    for (auto it = tables.begin(); it != tables.end(); ++it)
        if (!writeTable(dir, it.key(), it.value()))
            return false;
    return true;
}

// Counts of the global collections in file order (the technique list is not global).
inline QList<int> globalCounts()
{
    return {gcolEthnie.Count(),   gcolGrade.Count(),      gcolProfil.Count(),
            gcolSkill.Count(),    gcolMutation.Count(),   gcolMartialArt.Count(),
            gcolDistrict.Count()};
}
