/*
 * Qt Test suite for the character editor window: the fixed layout of its controls, its state once
 * tables are loaded, what the description pane shows on each tab, and how NewPJ opens editors
 * inside the main window's MDI area. Each slot loads tables through fx.load and expects an empty
 * error list before it takes an editor from loadedEditor() or calls frmPersonnage::NewPJ. init and
 * cleanup run around every slot. Tests that need the main window call scene.setUp first, and
 * cleanup tears it down again.
 */
#include "EditorFixture.h"
#include "common/MainWindowScene.h"
#include "common/MsgRecorder.h"
#include "common/TextContrast.h"
#include "editor/frmPersonnage.h"
#include "frame/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace {
// Gathers each entry's user data as an int, in list order, so one QCOMPARE can check every code a
// combo offers. An empty combo gives an empty list, and data that is not numeric reads as 0
// through QVariant::toInt.
QList<int> itemData(const QComboBox* combo)
{
    QList<int> data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toInt();
    return data;
}
} // namespace

class tst_EditorWindow : public QObject {
    Q_OBJECT

    EditorFixture fx;
    MainWindowScene scene;   // for the tests of "New PJ" inside the main window

private slots:
    void init() { fx.init(); }
    // Runs after every slot, including slots that never called scene.setUp.
    void cleanup()
    {
        fx.cleanup();
        scene.tearDown();
    }

    // Pins pixel geometry, icons, focus policy, read-only flags, fonts, tab captions, combo codes
    // and list column setup, so that any layout change shows up here.
    void controlsStandAtTheirPlaces()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        auto w = loadedEditor();
        QCOMPARE(w->objectName(), QString("frmPersonnage"));
        QCOMPARE(w->size(), QSize(682, 424));
        QCOMPARE(w->SSTabPerso->geometry(), QRect(24, 48, 633, 249));
        QCOMPARE(w->txtAllDescro->geometry(), QRect(24, 312, 633, 89));
        // This is the first language button, found by object name; it shows only an icon and no
        // caption.
        auto* plus = w->findChild<QPushButton*>("cmdLangModif_1");
        QVERIFY(plus);
        QCOMPARE(plus->parentWidget(), w->frmLangue);
        QCOMPARE(plus->geometry(), QRect(96, 40, 33, 33));
        QVERIFY(!plus->icon().isNull());
        QVERIFY(plus->text().isEmpty());
        QCOMPARE(w->findChild<QLineEdit*>("txtCaract_5")->geometry(), QRect(304, 120, 33, 19));
        QCOMPARE(w->lvwSkillGen->parentWidget(), w->SSTabPerso->page(3));
        QCOMPARE(w->cmdPrintPreview->text(), QString("V&isualiser"));
        QCOMPARE(w->optCaract[4]->width(), 73);
        // Tab stops: only the help button of the buttons, no text box.
        QCOMPARE(w->cmdHelp->focusPolicy(), Qt::StrongFocus);
        // ClickFocus keeps the button out of the tab chain while it can still take focus on a
        // click.
        QCOMPARE(w->cmdClose->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(w->txtPerso->focusPolicy(), Qt::ClickFocus);
        QVERIFY(w->txtCaractRest->isReadOnly());
        QVERIFY(!w->txtSkillRest->isReadOnly());
        QVERIFY(w->txtAllDescro->isReadOnly());
        // 9.75 is a fractional point size, so pointSizeF is compared rather than the integer
        // pointSize.
        QCOMPARE(w->txtAllDescro->font().pointSizeF(), 9.75);
        QCOMPARE(w->lvwSkillGen->font().pointSizeF(), 9.75);
        QStringList captions;
        // Reads all eight captions, including tabs 6 and 7, which keep their default names and are
        // hidden in a new editor.
        for (int i = 0; i < 8; ++i)
            captions << w->SSTabPerso->TabCaption(i);
        QCOMPARE(captions, (QStringList{"Etat Civil / Langues", "Caractéristiques", "Contacts", "Compétences",
                                        "Arts Martiaux", "Mutation", "Tab 6", "Tab 7"}));
        // The vehicle codes are compared in list order: 18, 16, then 44 for the helicopter.
        QCOMPARE(itemData(w->cmbVehicle), (QList<int>{18, 16, 44}));
        QCOMPARE(w->cmbVehicle->itemText(2), QString("Hélicoptère"));
        // Column widths are compared in twips, not pixels.
        QCOMPARE(w->lvwSkillGen->ColumnWidthTwips(0), 3255);
        QCOMPARE(w->lvwMartialArt->ColumnWidthTwips(0), 1385);
        QCOMPARE(w->lvwMartialTechnic->ColumnWidthTwips(0), 1875);
        QVERIFY(w->lvwSkillGen->isColumnHidden(2));
        QVERIFY(w->lvwMartialArt->isColumnHidden(3));
        QVERIFY(w->lvwMartialTechnic->isColumnHidden(1));
        QVERIFY(w->lvwMartialTechnic->Checkboxes());
        QVERIFY(w->lvwSkillGen->LabelEdit());
        QVERIFY(!w->lvwMartialArt->LabelEdit());
    }

    // Checks the defaults of a freshly loaded editor: first tab, first offered profile, the
    // starting point pools, disabled contact buttons and the first skill made current.
    void newEditorState()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        auto w = loadedEditor();
        QCOMPARE(w->SSTabPerso->Tab(), 0);
        QVERIFY(!w->SSTabPerso->TabVisible(6));
        QVERIFY(!w->SSTabPerso->TabVisible(7));
        QCOMPARE(w->SSTabPerso->TabsPerRow(), 3);
        QCOMPARE(w->SSTabPerso->rowCount(), 2);
        QCOMPARE(w->cmbProfil->currentText(), QString("Enquêteur"));
        // The profile description uses \r\n line breaks, with the profile name as its first line.
        QCOMPARE(w->txtAllDescro->Text(), QString("Enquêteur\r\nDescription enquêteur\r\nDeuxième ligne"));
        QVERIFY(w->optLang[0]->isChecked());
        QCOMPARE(w->cmbEthnie->currentIndex(), 0);
        QCOMPARE(w->cmbEthnie->currentText(), QString("Kessportois"));
        QCOMPARE(itemData(w->cmbEthnie), (QList<int>{1, 2}));
        QCOMPARE(w->cmbSexe->currentText(), QString("H"));
        // The district combo has two entries, but none is selected, so its index is -1 and its
        // text is empty.
        QCOMPARE(w->cmbDistrict->currentIndex(), -1);
        QCOMPARE(w->cmbDistrict->currentText(), QString());
        QCOMPARE(itemData(w->cmbDistrict), (QList<int>{1, 2}));
        QCOMPARE(w->cmbGrade->currentIndex(), -1);
        QVERIFY(!w->cmbGrade->isEnabled());
        // Nine language points stay to spend, since every language box starts at 0.
        QCOMPARE(w->txtLangRest->text(), QString("9"));
        for (auto* box : w->txtLang)
            QCOMPARE(box->text(), QString("0"));
        QCOMPARE(w->txtOtherLang->text(), QString("Autre"));
        QCOMPARE(w->txtCaractRest->text(), QString("10"));
        for (auto* box : w->txtCaract)
            QCOMPARE(box->text(), QString("0"));
        QCOMPARE(w->txtContactRest->text(), QString("14"));
        QCOMPARE(w->txtContact[0]->text(), QString("0"));
        QCOMPARE(w->txtContact[1]->text(), QString("0"));
        QCOMPARE(w->mcolContact.Count(), 0);
        QVERIFY(w->cmdContactNew->isEnabled());
        QVERIFY(!w->cmdContactChange->isEnabled());
        QVERIFY(!w->cmdContactDel->isEnabled());
        QVERIFY(!w->cmdContactModif[0]->isEnabled());
        QVERIFY(!w->cmdContactModif[1]->isEnabled());
        QVERIFY(w->cmbMutaSign->isHidden());
        QVERIFY(w->lblMutaSign->isHidden());
        QCOMPARE(w->cmbMutaSign->currentText(), QString("Plus"));
        QCOMPARE(w->cmbMutaCateg->currentText(), QString("Alpha"));
        QVERIFY(w->chkMuta->isChecked());
        QVERIFY(w->SSTabPerso->TabEnabled(3));
        QVERIFY(!w->SSTabPerso->TabEnabled(4));
        QVERIFY(w->SSTabPerso->TabEnabled(5));
        QCOMPARE(w->txtMartialArtRest->text(), QString("0"));
        QCOMPARE(w->txtSkillRest->text(), QString("78"));
        QCOMPARE(w->windowTitle(), QString());
        QVERIFY(!w->mbSkipClick);
        QVERIFY(w->mitmCurrSkill);
        // List items are numbered from 1, so Item(1) is the first skill row.
        QCOMPARE(w->mitmCurrSkill, w->lvwSkillGen->Item(1));
    }

    void firstProfileWithMartialArtsEnablesTab4()
    {
        Tables t = skillTables();
        // Moves the profile at index 3 to the front, so that it becomes the editor's default
        // profile.
        t.profiles.move(3, 0);   // "Combattant" first
        QCOMPARE(fx.load(t), QStringList());
        auto w = loadedEditor();
        QCOMPARE(w->cmbProfil->currentText(), QString("Combattant"));
        QVERIFY(w->SSTabPerso->TabEnabled(4));
        // That profile enables the martial-arts tab and grants 10 points, where the default
        // profile gives 0.
        QCOMPARE(w->txtMartialArtRest->text(), QString("10"));
    }

    void onlyTheFirstTwoGradesAreOffered()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        // Five grades are loaded globally, but the combo offers only the first two, with codes 1
        // and 2.
        QCOMPARE(gcolGrade.Count(), 5);
        auto w = loadedEditor();
        QCOMPARE(w->cmbGrade->count(), 2);
        QCOMPARE(itemData(w->cmbGrade), (QList<int>{1, 2}));
        QCOMPARE(w->cmbGrade->itemText(1), QString("Brigadier"));
    }

    void theSwornProfileIsNeverOffered()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        QCOMPARE(giProfilAsserm, int16_t(3));
        auto w = loadedEditor();
        // Code 3, the value of giProfilAsserm, is skipped among the offered profile codes.
        QCOMPARE(itemData(w->cmbProfil), (QList<int>{1, 2, 4, 5, 6}));
        QCOMPARE(w->cmbProfil->findText("Assermenté"), -1);
    }

    void martialArtRowsTwoPerArt()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        auto w = loadedEditor();
        QCOMPARE(w->mcolMartialArt.Count(), 3);
        // Different pointers show that the editor holds its own copies of the arts and their
        // techniques, so its edits stay apart from gcolMartialArt.
        QVERIFY(w->mcolMartialArt.Item(1) != gcolMartialArt.Item(1));
        QCOMPARE(w->mcolMartialArt.Item(1)->colMartialTechnic()->Count(), 3);
        QVERIFY(w->mcolMartialArt.Item(1)->colMartialTechnic()->Item(1)
                != gcolMartialArt.Item(1)->colMartialTechnic()->Item(1));
        QCOMPARE(w->lvwMartialArt->Count(), 6);
        const QStringList names = {"Boxe", "Judo", "Karaté"};
        // Art k takes rows 2k-1 (offensive, named) and 2k (defensive, blank name). For example,
        // Judo, art 2, takes rows 3 and 4, and column 3 of both holds 2.
        for (int art = 1; art <= 3; ++art) {
            ListItem* off = w->lvwMartialArt->Item(2 * art - 1);
            ListItem* def = w->lvwMartialArt->Item(2 * art);
            QCOMPARE(off->Text(), names[art - 1]);
            QCOMPARE(off->SubItem(1), QString("Offensif"));
            QCOMPARE(off->SubItem(2), QString("0"));
            QCOMPARE(off->SubItem(3), QString::number(art));
            QCOMPARE(def->Text(), QString());
            QCOMPARE(def->SubItem(1), QString("Défensif"));
            QCOMPARE(def->SubItem(2), QString("0"));
            QCOMPARE(def->SubItem(3), QString::number(art));
        }
    }

    // Each SetTab call refills the description pane for its tab and resets that tab's option
    // buttons to the first one.
    void tabHandlerRefillsThePane()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        auto w = loadedEditor();
        w->SSTabPerso->SetTab(2);
        QCOMPARE(w->txtAllDescro->Text(), QString());
        QVERIFY(w->optContact[0]->isChecked());

        w->SSTabPerso->SetTab(1);
        QVERIFY(w->optCaract[0]->isChecked());
        QCOMPARE(w->txtAllDescro->Text(),
                 QString("Corps (Cp) : cette caractéristique représente la force physique du personnage."));

        // Checking the third language option and then returning to tab 0 proves that the handler
        // selects the first option again.
        w->optLang[2]->setChecked(true);
        w->SSTabPerso->SetTab(0);
        QVERIFY(w->optLang[0]->isChecked());
        QCOMPARE(w->txtAllDescro->Text(), QString("Enquêteur\r\nDescription enquêteur\r\nDeuxième ligne"));

        // Tab 3: the current skill's description.
        w->SSTabPerso->SetTab(3);
        QCOMPARE(w->txtAllDescro->Text(), skillDescro(w->mitmCurrSkill->SubItem(2).toInt()));

        // Tab 4 with no art row selected: the first art.
        w->SSTabPerso->SetTab(4);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description boxe"));

        // Tab 5: the chosen power while its list is shown, nothing once it is hidden.
        {
            // Blocks cmbMutaName's signals while the list is refilled, so no handler connected to
            // it runs. The block ends with this scope.
            const QSignalBlocker block(w->cmbMutaName);
            w->cmbMutaName->clear();
            // The item text starts with the padded power number, and the item data holds the same
            // number, 3.
            w->cmbMutaName->addItem("  3 Télépathie", 3);
            w->cmbMutaName->setCurrentIndex(0);
        }
        w->SSTabPerso->SetTab(5);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description télépathie"));
        // Leaves tab 5 first, so the next SetTab(5) is a new tab change.
        w->SSTabPerso->SetTab(0);
        w->cmbMutaName->hide();
        w->SSTabPerso->SetTab(5);
        QCOMPARE(w->txtAllDescro->Text(), QString());
    }

    void tab3WithoutCurrentSkillKeepsThePane()
    {
        Tables t = skillTables();
        // With no skills loaded, the skill list is empty and there is no current skill.
        t.skills.clear();
        QCOMPARE(fx.load(t), QStringList());
        auto w = loadedEditor();
        QCOMPARE(w->lvwSkillGen->Count(), 0);
        QVERIFY(!w->mitmCurrSkill);
        // Text set beforehand shows that tab 3 leaves the pane untouched rather than clearing it.
        w->txtAllDescro->SetText("avant");
        w->SSTabPerso->SetTab(3);
        QCOMPARE(w->txtAllDescro->Text(), QString("avant"));
    }

    void tab4WithoutArtRowsKeepsThePane()
    {
        Tables t = skillTables();
        // With no arts loaded, the martial-art list has no rows for tab 4 to fall back on.
        t.arts.clear();
        QCOMPARE(fx.load(t), QStringList());
        auto w = loadedEditor();
        w->txtAllDescro->SetText("avant");
        w->SSTabPerso->SetTab(4);
        QCOMPARE(w->txtAllDescro->Text(), QString("avant"));
    }

    void emptyProfileAndEthnicTablesDoNotFail()
    {
        Tables t = skillTables();
        // The only profile left is the sworn one, which is never offered, so the profile combo
        // ends up empty.
        t.profiles = {"Assermenté;True;Description assermenté;6;"};
        t.ethnies.clear();
        QCOMPARE(fx.load(t), QStringList());
        auto w = loadedEditor();
        QCOMPARE(w->cmbProfil->count(), 0);
        QCOMPARE(w->cmbEthnie->currentIndex(), -1);
        QCOMPARE(w->lvwSkillGen->Count(), 0);
        QVERIFY(!w->SSTabPerso->TabEnabled(3));
        QVERIFY(!w->SSTabPerso->TabEnabled(5));
        QVERIFY(!w->cmbGrade->isEnabled());
        QVERIFY(!w->cmbVehicle->isEnabled());
        // 80 skill points remain here, against 78 with the default profile.
        QCOMPARE(w->txtSkillRest->text(), QString("80"));
        QCOMPARE(w->txtAllDescro->Text(), QString());
        QCOMPARE(w->txtLangRest->text(), QString("9"));
        // None of these empty cases raises a message box.
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void newPJOpensChildWindowsAndTracksTheActiveOne()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        QVERIFY(scene.setUp(QSize(900, 700)));
        QPointer<frmMain> main = scene.main;

        // QPointer turns null once the editor is deleted, and the closing steps below rely on
        // that.
        QPointer<frmPersonnage> first = frmPersonnage::NewPJ();
        QVERIFY(first);
        // gfrmPerso follows the newest editor, and later the subwindow that is made active.
        QCOMPARE(gfrmPerso.data(), first.data());
        auto* sub1 = qobject_cast<QMdiSubWindow*>(first->parentWidget());
        QVERIFY(sub1);
        QVERIFY(sub1->isVisible());
        // No maximize button but a minimize button, and equal minimum and maximum sizes, so the
        // subwindow cannot be resized.
        QVERIFY(!(sub1->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(sub1->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(sub1->minimumSize(), sub1->maximumSize());

        QPointer<frmPersonnage> second = frmPersonnage::NewPJ();
        QVERIFY(second);
        QCOMPARE(gfrmPerso.data(), second.data());
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);

        main->mdiArea()->setActiveSubWindow(sub1);
        QCOMPARE(gfrmPerso.data(), first.data());

        // Two editors hold separate characters.
        first->txtPerso->setText("Un");
        QCOMPARE(second->txtPerso->text(), QString());

        // Closing the editor that gfrmPerso names leaves it empty, never dangling.
        first->cmdClose->click();
        QTRY_VERIFY(first.isNull());
        QTRY_COMPARE(main->mdiArea()->subWindowList().size(), 1);
        QVERIFY(gfrmPerso.isNull() || gfrmPerso.data() == second.data());

        // Closing and then deleting the main window must leave the second editor either deleted or
        // hidden.
        main->close();
        delete main.data();
        QVERIFY(second.isNull() || !second->isVisible());
    }

    // With the mutant power unticked the description pane is greyed, and a refusal written into
    // it stays readable on the pane's grey: at least 3:1, lighter than its enabled text.
    void greyedPaneStaysReadable()
    {
        QCOMPARE(fx.load(skillTables()), QStringList());
        auto w = loadedEditor();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->SSTabPerso->SetTab(5);
        // The first click unticks the mutant power.
        QTest::mouseClick(w->chkMuta, Qt::LeftButton);
        QVERIFY(!w->chkMuta->isChecked());
        // Only 5 skill points remain, fewer than the 20 the refusal asks for, so ticking the power
        // again is refused.
        w->txtSkillRest->setText("5");
        QTest::mouseClick(w->chkMuta, Qt::LeftButton);
        QVERIFY(!w->chkMuta->isChecked());
        QCOMPARE(w->txtAllDescro->Text(), QString("!!! Libérer d'abord 20 points de compétence !!!"));
        QVERIFY(!w->txtAllDescro->isEnabled());

        // Measuring only the viewport keeps the frame out of the contrast sample.
        const QRect text = w->txtAllDescro->viewport()->geometry();
        const auto greyed = measureText(w->txtAllDescro->grab().toImage(), text);
        // Re-enables the same pane to measure the same text as enabled text, for the comparison
        // below.
        w->txtAllDescro->setEnabled(true);
        const auto normal = measureText(w->txtAllDescro->grab().toImage(), text);
        QVERIFY(greyed && normal);
        // The greyed pane's background must be the system InactiveBorder colour.
        QCOMPARE(greyed->background, SysColor::InactiveBorder());
        QVERIFY2(greyed->ratio >= 3.0, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                      .arg(greyed->text.name(), greyed->background.name())
                                                      .arg(greyed->ratio)));
        QVERIFY(greyed->ratio < normal->ratio);
    }

    void newPJWithTwoVehicleCodesIsNotOpened()
    {
        Tables t = skillTables();
        // Moves the profile at index 5 to the front; its data lists vehicle code 101 twice.
        t.profiles.move(5, 0);   // "Double" first
        QCOMPARE(fx.load(t), QStringList());
        QVERIFY(scene.setUp());
        frmMain* main = scene.main;
        frmPersonnage* editor = frmPersonnage::NewPJ();
        // NewPJ returns null, and the only message is one critical box naming the repeated code.
        QVERIFY(!editor);
        QCOMPARE(fx.msgs->texts(), QStringList{"Code 101 plusieurs fois dans le profil !"});
        QCOMPARE(fx.msgs->boxes.first().icon, MsgIcon::Critical);
        // No subwindow is left open, and gfrmPerso stays empty.
        QTRY_COMPARE(main->mdiArea()->subWindowList().size(), 0);
        QTRY_VERIFY(gfrmPerso.isNull());
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_EditorWindow)
#include "tst_editorwindow.moc"
