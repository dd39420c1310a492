/*
 * Checks the civil-status part of the character editor: long pastes into the name and district
 * boxes, and the descriptions the district and grade combos put in the shared pane. It also checks
 * that typed combo text chooses no entry and that the window caption updates when the name box
 * loses focus. Every test opens its editors through EditorFixture, which loads the tables once and
 * is reset around each test by init and cleanup. Message boxes go to fx.msgs, so a test can assert
 * that none appeared.
 */
#include "EditorFixture.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <memory>

namespace {
// sendEvent delivers the focus-out synchronously to this one widget, so the leave handling runs
// without real focus moving.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// The pane text expected whenever the district is not one of the listed entries.
const QString kOutside = "Le quartier d'origine du personnage n'est pas de Kessport.";
} // namespace

class tst_CivilStatus : public QObject {
    Q_OBJECT

    EditorFixture fx;

private slots:
    void initTestCase() { QCOMPARE(fx.load(skillTables()), QStringList()); }
    void init() { fx.init(); }
    void cleanup() { fx.cleanup(); }

    // A pasted text longer than Qt's default limit of a one-line box stays whole: no character
    // is cut in two (here an emoji straddles the 32767th 16-bit unit) and none is lost.
    void longPasteKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("character name") << "txtPerso";
        QTest::newRow("player name") << "txtJoueur";
        QTest::newRow("district typed") << "cmbDistrict";
    }
    void longPasteKeepsEveryCharacter()
    {
        QFETCH(QString, box);
        auto w = loadedEditor();
        QWidget* control = w->findChild<QWidget*>(box);
        QVERIFY(control);
        auto* edit = qobject_cast<QLineEdit*>(control);
        // A combo box is reached through its own line edit.
        if (auto* combo = qobject_cast<QComboBox*>(control))
            edit = combo->lineEdit();
        QVERIFY(edit);
        // 32766 + 2 + 2 = 32770 units; the emoji's surrogate pair occupies units 32767 and 32768.
        const QString pasted = QString(32766, u'a') + QStringLiteral("\U0001F600") + QStringLiteral("bc");
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text().size(), pasted.size());
        QCOMPARE(edit->text(), pasted);
    }

    void choosingADistrictShowsIt()
    {
        auto w = loadedEditor();
        w->cmbDistrict->setCurrentIndex(1);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description ville haute"));
        // Index -1 means no listed district is chosen, which shows kOutside.
        w->cmbDistrict->setCurrentIndex(-1);
        QCOMPARE(w->txtAllDescro->Text(), kOutside);
    }

    void typingADistrict_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("own district") << "Faubourg";
        QTest::newRow("listed name") << "Le Port";
    }
    void typingADistrict()
    {
        QFETCH(QString, typed);
        auto w = loadedEditor();
        // The pane is filled first, so the check proves the typing replaced it.
        w->txtAllDescro->SetText("avant");
        QTest::keyClicks(w->cmbDistrict->lineEdit(), typed);
        QCOMPARE(w->txtAllDescro->Text(), kOutside);
        QCOMPARE(w->cmbDistrict->currentText(), typed);
    }

    // In an open editor the player types into a combo box's edit field, even the exact name of
    // a listed entry, then presses Enter or leaves with Tab: the typed text stays, no entry is
    // chosen (no Click runs) and none is added. A typed district is never one of Kessport's.
    void typedTextChoosesNoEntry_data()
    {
        // Three rows for each way of leaving, nine rows in all.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        for (const char* leave : {"Enter", "Tab", "Enter then Tab"}) {
            QTest::addRow("district, listed name, %s", leave) << "cmbDistrict" << "Le Port" << leave;
            QTest::addRow("district, own name, %s", leave) << "cmbDistrict" << "Faubourg" << leave;
            QTest::addRow("vehicle, listed name, %s", leave) << "cmbVehicle" << "Moto" << leave;
        }
    }
    void typedTextChoosesNoEntry()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        frmPersonnage* w = fx.newEditor();
        QVERIFY2(w, qPrintable(fx.fault));
        // A profile with a favourite vehicle: "Voiture" is chosen.
        w->cmbProfil->setCurrentIndex(w->cmbProfil->findText("Pilote"));
        QCOMPARE(w->cmbVehicle->currentText(), QString("Voiture"));
        // Messages raised while choosing the profile are dropped, so only those caused by the
        // typing count.
        fx.msgs->clear();
        auto* combo = w->findChild<QComboBox*>(box);
        QVERIFY(combo);
        // A snapshot of the selection and entry count before the typing; the spy records any index
        // change.
        const int index = combo->currentIndex();
        const int count = combo->count();
        QSignalSpy chosen(combo, &QComboBox::currentIndexChanged);

        click(combo);
        QVERIFY(combo->hasFocus());
        typeKey(Qt::Key_A, Qt::ControlModifier);   // the text shown is replaced by the typing
        typeText(combo, typed);
        if (leave.startsWith("Enter")) {
            typeKey(Qt::Key_Return);
            // Enter keeps focus in the box, so "Enter then Tab" still needs the Tab to leave.
            QVERIFY(combo->hasFocus());
        }
        if (leave.endsWith("Tab")) {
            typeKey(Qt::Key_Tab);
            QVERIFY(!combo->hasFocus());
        }
        QCOMPARE(combo->currentText(), typed);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(combo->count(), count);
        QCOMPARE(chosen.count(), 0);
        if (box == "cmbDistrict") {
            // The district box had no selection, so typing a listed name must not select it.
            QCOMPARE(index, -1);
            QCOMPARE(w->txtAllDescro->Text(), kOutside);
        } else {
            // No rebuild: the car stays the favourite vehicle.
            QVERIFY(rowOfKey(w, 18)->Bold());
            QVERIFY(!rowOfKey(w, 16)->Bold());
        }
        QCOMPARE(fx.msgs->texts(), QStringList());
    }

    void choosingAGradeShowsIt()
    {
        auto w = loadedEditor();
        w->cmbProfil->setCurrentIndex(w->cmbProfil->findText("Patrouilleur"));
        // Choosing this profile selects grade 0.
        QCOMPARE(w->cmbGrade->currentIndex(), 0);
        w->cmbGrade->setCurrentIndex(1);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description brigadier"));
        // Unlike the district, clearing the grade leaves the last description in the pane.
        w->cmbGrade->setCurrentIndex(-1);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description brigadier"));
    }

    void leavingTheNameSetsTheCaption()
    {
        auto w = loadedEditor();
        leave(w->txtPerso);
        // Leaving an empty name gives "Définition " with its trailing space; setText alone never
        // changes the caption.
        QCOMPARE(w->windowTitle(), QString("Définition "));
        w->txtPerso->setText("Jade Morel");
        QCOMPARE(w->windowTitle(), QString("Définition "));
        leave(w->txtPerso);
        QCOMPARE(w->windowTitle(), QString("Définition Jade Morel"));
        w->txtPerso->setText("Jade");
        leave(w->txtPerso);
        QCOMPARE(w->windowTitle(), QString("Définition Jade"));
    }

    // Two open editors may carry the same character name, and neither is refused nor warned about.
    void twoEditorsMayShowTheSameName()
    {
        auto a = loadedEditor();
        auto b = loadedEditor();
        a->txtPerso->setText("Jade");
        leave(a->txtPerso);
        b->txtPerso->setText("Jade");
        leave(b->txtPerso);
        QCOMPARE(a->windowTitle(), QString("Définition Jade"));
        QCOMPARE(b->windowTitle(), QString("Définition Jade"));
        QCOMPARE(b->txtPerso->text(), QString("Jade"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }
};

// QTEST_MAIN builds the test program's main for this class.
QTEST_MAIN(tst_CivilStatus)
#include "tst_civilstatus.moc"
