#pragma once
// The smallest reference tables on which an editor opens without a message, loaded from a
// temporary folder, and helpers that drive an editor window as a player does.

#include "common/Fixture.h"
#include "common/MsgRecorder.h"
#include "editor/frmContact.h"
#include "controls/TextBox.h"
#include "editor/frmPersonnage.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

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

// Types a text key by key into a widget;
// "\n" is the Enter key.
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// What a test saw of the contact dialog that an action opened.
struct DialogRun {
    bool opened = false;
    QString caption;
    QString name;      // the texts the dialog opened with
    QString descro;
    bool accepted = false;   // closed by its own OK (otherwise closed by the test's Cancel)
};

// Runs `open` (the click that opens the dialog); once the modal dialog is up, `act` plays the
// player's part on it. A dialog still open after `act` is closed with "&Cancel".
inline DialogRun runContactDialog(const std::function<void()>& open, const std::function<void(frmContact*)>& act)
{
    auto run = std::make_shared<DialogRun>();
    QTimer::singleShot(0, [run, act] {
        auto* dialog = qobject_cast<frmContact*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        run->opened = true;
        run->caption = dialog->windowTitle();
        run->name = dialog->txtContactName->text();
        run->descro = dialog->txtContactDescro->Text();
        QPointer<frmContact> guard(dialog);
        act(dialog);
        if (guard && guard->isVisible())
            guard->CancelButton->click();
        else
            run->accepted = guard && guard->result() == QDialog::Accepted;
    });
    QWidget* before = QApplication::activeWindow();
    open();
    QCoreApplication::processEvents();
    // The window system gives the activation back to the editor when the dialog closes; the
    // offscreen platform does not, so the test does it.
    if (before && QApplication::activeWindow() != before) {
        QApplication::setActiveWindow(before);
        if (!QTest::qWaitForWindowActive(before))
            qWarning("the window that opened the dialog is not active again");
    }
    return *run;
}

// Types a name and a description into the dialog and presses OK.
inline std::function<void(frmContact*)> typeAndOk(const QString& name, const QString& descro)
{
    return [name, descro](frmContact* d) {
        d->txtContactName->selectAll();
        typeText(d->txtContactName, name);
        d->txtContactDescro->selectAll();
        typeText(d->txtContactDescro, descro);
        click(d->OKButton);
    };
}

// "&Nouveau", then a name and a description and OK; true when the dialog accepted them.
inline bool addContact(frmPersonnage* ed, const QString& name, const QString& descro)
{
    return runContactDialog([ed] { click(ed->cmdContactNew); }, typeAndOk(name, descro)).accepted;
}

// Base of the contact tests: the editor under test and its contact list.
class ContactTest : public QObject {
protected:
    QPointer<frmPersonnage> ed;
    MsgRecorder* msgs = nullptr;

    QListWidgetItem* line(const QString& name) const
    {
        const auto found = ed->lstContact->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void clickLine(const QString& name)
    {
        QListWidgetItem* item = line(name);
        QVERIFY2(item, qPrintable(name));
        click(ed->lstContact->viewport(), ed->lstContact->visualItemRect(item).center());
        QCOMPARE(ed->lstContact->currentItem(), item);
    }
    std::shared_ptr<clsContact> record(const QString& name) const
    {
        for (const auto& c : ed->mcolContact)
            if (c->sName == name)
                return c;
        return nullptr;
    }
};

} // namespace budget
