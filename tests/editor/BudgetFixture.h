#pragma once
// The smallest reference tables on which an editor opens without a message, loaded from a
// temporary folder, and helpers that drive an editor window as a player does.

#include "common/Fixture.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "frame/Globals.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace budget {

// Loads the tables; returns the loader's reports (none expected).
inline QStringList loadTables()
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeTable(d, "ethnie.txt", {"Kessportois;8"});
    writeTable(d, "grade.txt", {"1850;Agent;Description agent"});
    writeTable(d, "profil.txt",
               {"Enquêteur;False;Description enquêteur;1;", "Assermenté;True;Description assermenté;2;"});
    writeTable(d, "skill.txt", {"1;Course;0;Description course", "2;Tir;0;Description tir"});
    writeTable(d, "mutation.txt", {"Alpha;Plus;1;Force;Description force"});
    writeTable(d, "martial_technic.txt", {"Direct;o;1;Description direct"});
    writeTable(d, "martial_art.txt", {"Boxe;0;0;Description boxe;1;"});
    writeTable(d, "district.txt", {"Le Port;Description port"});
    prcClearReferenceData();
    QStringList reports;
    Tools::prcLoadReferenceData([&reports](const QString& text, MsgIcon) { reports << text; }, d);
    gaiContactCost = {1, 2, 3};
    return reports;
}

// A new editor, shown and active, or nullptr when its load printed any message.
inline frmPersonnage* newEditor(MsgRecorder& msgs)
{
    frmPersonnage* editor = frmPersonnage::NewPJ();
    if (!editor)
        return nullptr;
    editor->activateWindow();
    QApplication::setActiveWindow(editor);
    if (!QTest::qWaitForWindowActive(editor) || !msgs.boxes.isEmpty())
        return nullptr;
    return editor;
}

// Clicks a control with the mouse, so that it takes the focus as it would for a player.
inline void click(QWidget* w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::KeyboardModifiers(), at.isNull() ? w->rect().center() : at);
}

} // namespace budget
