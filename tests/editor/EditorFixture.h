#pragma once
// Small reference tables for the editor's tests, written into a temporary folder and loaded
// into the global collections. Tests change the lists before calling load().
//
// The default skill table has 49 records: position p (1..44) holds key p, except position 40
// which holds the martial arts (key 58); positions 16, 18 and 44 are the motorbike, car and
// helicopter; positions 45..48 hold the nameable keys 56, 57, 59, 60 and position 49 the
// vehicle placeholder 101.

#include "common/Fixture.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

struct SkillLine {
    int key;
    QString name;
    int start;
};

inline QList<SkillLine> defaultSkills()
{
    QList<SkillLine> skills;
    for (int p = 1; p <= 44; ++p)
        skills.append({p, QStringLiteral("Compétence %1").arg(p, 2, 10, QLatin1Char('0')), 0});
    skills[2].start = 2;    // key 3
    skills[3].start = 5;    // key 4: above the highest level of a free skill
    skills[4].start = 1;    // key 5
    skills[15].name = QStringLiteral("Pilotage moto");
    skills[17].name = QStringLiteral("Conduite auto");
    skills[39] = {58, QStringLiteral("Arts martiaux"), 0};
    skills[43].name = QStringLiteral("Pilotage hélicoptère");
    skills.append({56, QStringLiteral("Spécialité A"), 0});
    skills.append({57, QStringLiteral("Spécialité B"), 0});
    skills.append({59, QStringLiteral("Spécialité C"), 0});
    skills.append({60, QStringLiteral("Spécialité D"), 0});
    skills.append({101, QStringLiteral("Véhicule"), 0});
    return skills;
}

inline QString skillDescro(int key)
{
    return QStringLiteral("Description de la compétence %1").arg(key);
}

struct EditorFixture {
    QTemporaryDir dir;
    QStringList ethnies = {"Kessportois;8", "Nordique;9"};
    QStringList grades = {"1850;Agent;Description agent", "2320;Brigadier;Description brigadier",
                          "2800;Sergent;Description sergent", "3200;Lieutenant;Description lieutenant",
                          "4000;Capitaine;Description capitaine"};
    // Skill codes: 1, 2 cost a point each (start 0), 3 costs nothing (start 2).
    QStringList profiles = {
        "Enquêteur;False;Description enquêteur[return]Deuxième ligne;1;2;3;",
        "Patrouilleur;True;Description patrouilleur;1;6;",
        "Assermenté;True;Description assermenté;6;7;",
        "Combattant;False;Description combattant;58;",
        "Pilote;False;Description pilote;101;9;",
        "Double;False;Description double;101;101;",
    };
    QList<SkillLine> skills = defaultSkills();
    QStringList mutations = {"Alpha;Plus;1;Force;Description force", "Alpha;Plus;2;Peau;Description peau",
                             "Psy;Plus;3;Télépathie;Description télépathie"};
    QStringList technics = {"Direct;o;1;Description direct", "Crochet;o;2;Description crochet",
                            "Parade;d;3;Description parade"};
    QStringList arts = {"Boxe;2;1;Description boxe;1;2;3;", "Judo;0;0;Description judo;3;",
                        "Karaté;1;1;Description karaté;1;3;"};
    QStringList districts = {"Le Port;Description port", "La Ville Haute;Description ville haute"};
    QStringList reports;

    void write()
    {
        const QString d = dir.path();
        writeTable(d, "ethnie.txt", ethnies);
        writeTable(d, "grade.txt", grades);
        writeTable(d, "profil.txt", profiles);
        QStringList skillLines;
        for (const auto& s : skills)
            skillLines << QStringLiteral("%1;%2;%3;%4").arg(s.key).arg(s.name).arg(s.start).arg(skillDescro(s.key));
        writeTable(d, "skill.txt", skillLines);
        writeTable(d, "mutation.txt", mutations);
        writeTable(d, "martial_technic.txt", technics);
        writeTable(d, "martial_art.txt", arts);
        writeTable(d, "district.txt", districts);
    }

    // Writes the tables and loads them; returns false when the loader reported anything.
    bool load()
    {
        write();
        prcClearReferenceData();
        reports.clear();
        Tools::prcLoadReferenceData([this](const QString& text, MsgIcon) { reports << text; }, dir.path());
        return reports.isEmpty();
    }

    // Position in the default skill table of a key.
    static int position(int key)
    {
        const auto s = defaultSkills();
        for (int i = 0; i < s.size(); ++i)
            if (s[i].key == key)
                return i + 1;
        return 0;
    }
};
