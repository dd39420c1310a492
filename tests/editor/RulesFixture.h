#pragma once
// Small reference tables for the martial-art, mutant-power and validation tests, loaded from
// a temporary folder, and the editor they open.

#include "common/Fixture.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace rules {

struct Tables {
    QStringList ethnies = {"Kessportois;8"};
    QStringList grades = {"1850;Agent;Description agent"};
    // The first profile holds the martial-arts skill (58, start 0: 10 points); the second
    // does not.
    QStringList profiles = {"Combattant;False;Description combattant;58;",
                            "Enquêteur;False;Description enquêteur;1;",
                            "Assermenté;True;Description assermenté;2;"};
    QStringList skills = {"1;Course;0;Description course",
                          "2;Tir;0;Description tir",
                          "56;Spécialité A;0;Description spécialité A",
                          "57;Spécialité B;1;Description spécialité B",
                          "58;Arts martiaux;0;Description arts martiaux",
                          "59;Spécialité C;0;Description spécialité C",
                          "60;Spécialité D;0;Description spécialité D"};
    QStringList mutations = {"Alpha;Plus;1;Force;Description force"};
    QStringList technics;
    QStringList arts;
    QStringList districts = {"Le Port;Description port"};
};

// Writes and loads the tables; returns the loader's reports (none expected).
inline QStringList load(const Tables& t)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeTable(d, "ethnie.txt", t.ethnies);
    writeTable(d, "grade.txt", t.grades);
    writeTable(d, "profil.txt", t.profiles);
    writeTable(d, "skill.txt", t.skills);
    writeTable(d, "mutation.txt", t.mutations);
    writeTable(d, "martial_technic.txt", t.technics);
    writeTable(d, "martial_art.txt", t.arts);
    writeTable(d, "district.txt", t.districts);
    prcClearReferenceData();
    QStringList reports;
    Tools::prcLoadReferenceData([&reports](const QString& text, MsgIcon) { reports << text; }, d);
    gaiContactCost = {1, 2, 3};
    return reports;
}

// A new editor (gfrmPerso names it), or nullptr when its load showed any message.
inline frmPersonnage* newEditor(const MsgRecorder& msgs)
{
    frmPersonnage* editor = frmPersonnage::NewPJ();
    if (!editor || !msgs.boxes.isEmpty())
        return nullptr;
    editor->Form_Activate();
    return editor;
}

inline QString colourName(const QColor& c)
{
    return c.name(QColor::HexRgb).toUpper();
}

} // namespace rules
