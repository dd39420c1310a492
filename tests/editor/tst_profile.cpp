/*
 * Checks how choosing a profile rebuilds the general skill list and the points left out of 100,
 * from which a taken mutant power removes 20 and a drawn one only 15. The rebuild sets profile
 * skills in bold, opens the grade combo for sworn profiles, and turns code 101 into a vehicle
 * choice whose skill joins the profile. It reports repeated codes in at most four boxes, and it
 * stops on too few points or on a repeated 101, which closes the editor. Each test starts from
 * fx.init and a fresh copy of skillTables. Some tests change that copy before fx.load, then take
 * an editor from loadedEditor and read the message boxes recorded in fx.msgs.
 */
#include "EditorFixture.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {
// Makes `text` the combo's current entry; false when it holds no such entry.
[[nodiscard]] bool choose(QComboBox* combo, const QString& text)
{
    // findText matches exactly and case-sensitively by default. Setting the index runs the combo's
    // change handler, which is how the tests trigger a rebuild.
    const int i = combo->findText(text);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

// Critical box shown when the points left cannot pay for a profile skill.
const QString kTooFew = "Pas assez de points de compétences pour toutes les compétences du profil!";
} // namespace

// Each test builds its own editor after optionally changing `tables`, so one test's table edits
// never reach another.
class tst_Profile : public QObject {
    Q_OBJECT

    EditorFixture fx;
    Tables tables;   // loaded by each test, changed first by some

    QString skillName(int key) const
    {
        // Linear search by key; returns an empty name when no skill has that key.
        for (const SkillLine& s : tables.skills)
            if (s.key == key)
                return s.name;
        return QString();
    }

private slots:
    void init()
    {
        fx.init();
        tables = skillTables();
    }
    void cleanup() { fx.cleanup(); }

    // The rebuild reads the power's state from the check box. Ticked and enabled means taken (80
    // points), unticked means none (100), ticked and disabled means drawn (85). The first
    // profile's 2 points give 78, 98 and 83.
    void budgetFollowsTheMutantPower_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("rest");
        // The first profile costs 2 points (two skills starting at 0).
        QTest::newRow("power taken") << true << true << "78";
        QTest::newRow("no power") << false << true << "98";
        QTest::newRow("power drawn") << true << false << "83";
    }
    void budgetFollowsTheMutantPower()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, enabled);
        QFETCH(QString, rest);
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        {
            // The blocker keeps the box's own handler from running, so no points are taken or
            // given before the rebuild. It is released at the end of this block.
            const QSignalBlocker block(w->chkMuta);
            w->chkMuta->setChecked(ticked);
        }
        w->chkMuta->setEnabled(enabled);
        w->cmbProfil_Click();
        QCOMPARE(w->txtSkillRest->text(), rest);
    }

    void rowsOfAProfile()
    {
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        // Key 101 is the vehicle code and gets no row, hence one row fewer than the table has.
        QCOMPARE(w->lvwSkillGen->Count(), tables.skills.size() - 1);   // no row for 101
        QVERIFY(!rowOfKey(w.get(), 101));

        struct Expect {
            int key;
            QString level;
            bool bold;
        };
        const QList<Expect> expected = {
            {1, "1", true},    // profile skill starting at 0: one point
            {3, "1", true},    // profile skill starting at 2: free, level 1
            {5, "1", false},   // other skill starting at 1
            {4, "5", false},   // other skill starting at 5
            {6, "0", false},   // other skill starting at 0
        };
        for (const auto& e : expected) {
            ListItem* row = rowOfKey(w.get(), e.key);
            QVERIFY(row);
            // Columns 1 and 3 both show the skill's level.
            QCOMPARE(row->SubItem(1), e.level);
            QCOMPARE(row->SubItem(3), e.level);
            QCOMPARE(row->Bold(), e.bold);
            QCOMPARE(row->Text(), skillName(e.key));
        }
        // Column 1 of every row is red and bold.
        for (ListItem* row : w->lvwSkillGen->Items()) {
            QCOMPARE(row->SubItemForeColor(1), QColor("#FF0000"));
            QVERIFY(row->SubItemBold(1));
        }
        // Name order.
        QCollator collator(QLocale(QLocale::French, QLocale::France));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const QList<ListItem*> rows = w->lvwSkillGen->Items();
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(collator.compare(rows[i - 1]->Text(), rows[i]->Text()) <= 0);
        QCOMPARE(rows.first()->Text(), QString("Arts martiaux"));
        // The first row is current; the pane shows the profile.
        QCOMPARE(w->mitmCurrSkill, rows.first());
        QCOMPARE(w->lvwSkillGen->SelectedItem(), rows.first());
        QCOMPARE(w->txtSkillPro->text(), QString("Enquêteur"));
        QCOMPARE(w->txtAllDescro->Text(), QString("Enquêteur\r\nDescription enquêteur\r\nDeuxième ligne"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // Combattant includes key 58, which starts at level 10. It leaves 70 points and 10 martial-art
    // points and opens tab 4. Switching to Enquêteur sets both back to 0 and closes tab 4.
    void martialArtsCostTenPoints()
    {
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(choose(w->cmbProfil, "Combattant"));
        ListItem* arts = rowOfKey(w.get(), 58);
        QVERIFY(arts);
        QCOMPARE(arts->SubItem(1), QString("10"));
        QCOMPARE(arts->SubItem(3), QString("10"));
        QVERIFY(arts->Bold());
        QCOMPARE(w->txtSkillRest->text(), QString("70"));
        QCOMPARE(w->txtMartialArtRest->text(), QString("10"));
        QVERIFY(w->SSTabPerso->TabEnabled(4));

        QVERIFY(choose(w->cmbProfil, "Enquêteur"));
        QVERIFY(!w->SSTabPerso->TabEnabled(4));
        QCOMPARE(w->txtMartialArtRest->text(), QString("0"));
        QCOMPARE(rowOfKey(w.get(), 58)->SubItem(1), QString("0"));
    }

    // Patrouilleur is sworn: its grade combo opens on the first grade, and keys 1, 6 and 7 are
    // bold.
    void swornProfileHasAGradeAndTheSwornSkills()
    {
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(choose(w->cmbProfil, "Patrouilleur"));
        QVERIFY(w->cmbGrade->isEnabled());
        QVERIFY(w->lblGrade->isEnabled());
        QCOMPARE(w->cmbGrade->currentIndex(), 0);
        for (int key : {1, 6, 7})
            QVERIFY(rowOfKey(w.get(), key)->Bold());
        // Key 6 stands in both profiles: one row, one message.
        int sixes = 0;
        for (ListItem* row : w->lvwSkillGen->Items())
            sixes += row->SubItem(2) == "6";
        QCOMPARE(sixes, 1);
        QCOMPARE(fx.msgs->texts(), QStringList{"Compétence Compétence 06 redondante."});
        QCOMPARE(fx.msgs->boxes.first().icon, MsgIcon::Exclamation);
        // The rest must read 77 with the grade's skills included.
        QCOMPARE(w->txtSkillRest->text(), QString("77"));
        // The grade's description is replaced by the profile's.
        QCOMPARE(w->txtAllDescro->Text(), QString("Patrouilleur\r\nDescription patrouilleur"));

        QVERIFY(choose(w->cmbProfil, "Enquêteur"));
        QVERIFY(!w->cmbGrade->isEnabled());
        QVERIFY(!w->lblGrade->isEnabled());
        QCOMPARE(w->cmbGrade->currentIndex(), -1);
    }

    // Without grades the combo is enabled but has no current entry.
    void swornProfileWithoutGrades()
    {
        tables.grades.clear();
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(choose(w->cmbProfil, "Patrouilleur"));
        QVERIFY(w->cmbGrade->isEnabled());
        QCOMPARE(w->cmbGrade->currentIndex(), -1);
    }

    void favouriteVehicle()
    {
        // This Pilote line holds code 101 and key 9 twice. Each rebuild therefore reports 9 once,
        // which lets the boxes count the rebuilds.
        tables.profiles[4] = "Pilote;False;Description pilote;101;9;9;";
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(!w->cmbVehicle->isEnabled());
        QCOMPARE(w->cmbVehicle->currentIndex(), -1);

        QVERIFY(choose(w->cmbProfil, "Pilote"));
        // One rebuild only: the redundant skill is reported once.
        QCOMPARE(fx.msgs->boxes.size(), 1);
        QCOMPARE(w->cmbVehicle->currentText(), QString("Voiture"));
        QVERIFY(w->cmbVehicle->isEnabled());
        QVERIFY(w->lblVehicle->isEnabled());
        QVERIFY(!w->mbSkipClick);
        QVERIFY(rowOfKey(w.get(), 18)->Bold());
        QVERIFY(!rowOfKey(w.get(), 16)->Bold());
        QVERIFY(!rowOfKey(w.get(), 101));

        // A raised level goes back with the next rebuild.
        w->lvwSkillGen_ItemClick(rowOfKey(w.get(), 9));
        w->cmdSkillGenModif_Click(1);
        QCOMPARE(rowOfKey(w.get(), 9)->SubItem(1), QString("2"));

        // Changing the vehicle rebuilds the list (a second box). Moto moves the bold row from 18
        // to 16, and the raised level of 9 falls back to 1.
        QVERIFY(choose(w->cmbVehicle, "Moto"));
        QCOMPARE(fx.msgs->boxes.size(), 2);
        QVERIFY(rowOfKey(w.get(), 16)->Bold());
        QVERIFY(!rowOfKey(w.get(), 18)->Bold());
        QCOMPARE(rowOfKey(w.get(), 9)->SubItem(1), QString("1"));
        QCOMPARE(w->txtSkillRest->text(), QString("78"));

        QVERIFY(choose(w->cmbVehicle, "Hélicoptère"));
        QVERIFY(rowOfKey(w.get(), 44)->Bold());

        // A profile without the code: no vehicle.
        QVERIFY(choose(w->cmbProfil, "Enquêteur"));
        QVERIFY(!w->cmbVehicle->isEnabled());
        QVERIFY(!w->lblVehicle->isEnabled());
        QCOMPARE(w->cmbVehicle->currentIndex(), -1);
        QVERIFY(!rowOfKey(w.get(), 44)->Bold());
        QVERIFY(rowOfKey(w.get(), 1)->Bold());
    }

    void vehicleCodeTwiceClosesTheEditor_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("sworn");
        // Code 101 appears twice in a row, twice apart, or once in the chosen line and once in the
        // Assermenté line, whose codes join because the chosen line's second field is True.
        QTest::newRow("twice in a row") << "Double;False;Description double;101;101;" << "Assermenté;True;D;6;";
        QTest::newRow("apart") << "Double;False;Description double;101;2;101;" << "Assermenté;True;D;6;";
        QTest::newRow("chosen and sworn") << "Double;True;Description double;101;2;" << "Assermenté;True;D;101;";
    }
    void vehicleCodeTwiceClosesTheEditor()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, sworn);
        // Enquêteur comes first so the editor starts on it, and the failed rebuild can be seen to
        // leave that name in place.
        tables.profiles = {"Enquêteur;False;Description enquêteur;1;", chosen, sworn};
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(!w->mbClosing);
        bool closed = false;
        // The filter turns the editor's Close event into closeSeen.
        w->installEventFilter(this);
        QObject rowScope; // ends the connection with this row, whose `closed` it writes
        connect(this, &tst_Profile::closeSeen, &rowScope, [&] { closed = true; });
        QVERIFY(choose(w->cmbProfil, "Double"));
        QCOMPARE(fx.msgs->texts(), QStringList{"Code 101 plusieurs fois dans le profil !"});
        QCOMPARE(fx.msgs->boxes.first().icon, MsgIcon::Critical);
        QVERIFY(closed);
        QVERIFY(w->mbClosing);
        // Nothing more of the rebuild ran.
        QCOMPARE(w->lvwSkillGen->Count(), 0);
        QCOMPARE(w->txtSkillPro->text(), QString("Enquêteur"));
    }

    // A profile that names its skills again and again: the first three repeats have a box of
    // their own, one more box counts the others, at each rebuild; what stops a rebuild comes
    // after that box.
    void repeatedSkillsCostAFewBoxes_data()
    {
        // For 5000 times there are 4999 repeats: three get their own box and 4996 are counted,
        // with U+202F (narrow no-break space) as the thousands separator. For keys 6 to 10 at 1000
        // each, 5 × 999 = 4995 repeats leave 4992 after the first three boxes of key 6. In "the
        // others of several skills", key 1's three repeats fill the boxes; the one repeat of 2 and
        // two of 6 make "3 in 2 skills".
        QTest::addColumn<QString>("codes");   // the profile's list
        QTest::addColumn<QStringList>("boxes");

        const QString one = "Compétence Compétence 01 redondante.";
        QString thousands;
        for (int key = 6; key <= 10; ++key)
            thousands += QStringLiteral("%1;").arg(key).repeated(1000);
        QTest::newRow("four times: three repeats") << "1;1;1;1;" << QStringList{one, one, one};
        QTest::newRow("five times: one more")
            << "1;1;1;1;1;" << QStringList{one, one, one, "Compétence Compétence 01 redondante encore 1 fois."};
        QTest::newRow("5 000 times")
            << QString("1;").repeated(5000)
            << QStringList{one, one, one, QStringLiteral("Compétence Compétence 01 redondante encore 4\u202F996 fois.")};
        QTest::newRow("the others of one skill")
            << "1;1;1;2;2;6;6;"
            << QStringList{one, one, "Compétence Compétence 02 redondante.",
                           "Compétence Compétence 06 redondante encore 1 fois."};
        QTest::newRow("the others of several skills")
            << "1;1;1;1;2;2;6;6;6;" << QStringList{one, one, one, "Encore 3 redondances dans 2 compétences."};
        QTest::newRow("thousands of several skills")
            << thousands
            << QStringList{"Compétence Compétence 06 redondante.", "Compétence Compétence 06 redondante.",
                           "Compétence Compétence 06 redondante.",
                           QStringLiteral("Encore 4\u202F992 redondances dans 5 compétences.")};
        QTest::newRow("then too few points")
            << "1;1;1;1;1;1;12;"
            << QStringList{one, one, one, "Compétence Compétence 01 redondante encore 2 fois.", kTooFew};
    }
    void repeatedSkillsCostAFewBoxes()
    {
        QFETCH(QString, codes);
        QFETCH(QStringList, boxes);
        // Key 12 starts at -100, so reaching level 1 costs 1 - (-100) = 101 points, more than any
        // budget here.
        tables.skills[11].start = -100;   // key 12 costs 101 points
        tables.profiles.append("Répétitif;False;Description répétitif;" + codes);
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        // Each choice of the profile rebuilds the list and shows the same boxes.
        for (int choice = 0; choice < 2; ++choice) {
            fx.msgs->clear();
            QVERIFY(choose(w->cmbProfil, "Répétitif"));
            QCOMPARE(fx.msgs->texts(), boxes);
            for (const RecordedBox& box : std::as_const(fx.msgs->boxes))
                QCOMPARE(box.icon, box.text == kTooFew ? MsgIcon::Critical : MsgIcon::Exclamation);
            fx.msgs->clear();
            QVERIFY(choose(w->cmbProfil, "Enquêteur"));
            QVERIFY(fx.msgs->boxes.isEmpty());
        }
    }

    void tooFewPointsStopsTheRebuild()
    {
        tables.skills[11].start = -100;   // key 12 costs 101 points
        // Key 2 is paid for before key 12 fails, and key 30 is never reached.
        tables.profiles.append("Cher;False;Description cher;2;12;30;");
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        w->txtAllDescro->SetText("avant");
        QVERIFY(choose(w->cmbProfil, "Cher"));
        QCOMPARE(fx.msgs->texts(), QStringList{kTooFew});
        QCOMPARE(fx.msgs->boxes.first().icon, MsgIcon::Critical);
        // The rows of the skills before the failing one, in table order.
        QCOMPARE(w->lvwSkillGen->Count(), 11);
        QVERIFY(rowOfKey(w.get(), 11));
        QVERIFY(!rowOfKey(w.get(), 12));
        QVERIFY(!w->mitmCurrSkill);
        QCOMPARE(w->txtAllDescro->Text(), QString("avant"));
        QCOMPARE(w->txtSkillPro->text(), QString("Enquêteur"));
        // With no current skill, raising a level only shows the "no skill selected" warning.
        w->cmdSkillGenModif_Click(1);
        QCOMPARE(w->txtAllDescro->Text(), QString("!!! Pas de compétence sélectionnée !!!"));
    }

    void tooFewPointsForTheMartialArts()
    {
        // Key 2 now costs 1 - (-71) = 72 points, leaving 8 of 80. The arts row still gets level 1,
        // the rest reads 7, and kTooFew follows with 40 rows listed.
        tables.skills[1].start = -71;   // key 2 costs 72 points, 8 are left for the martial arts
        tables.profiles.append("Lutteur;False;Description lutteur;2;58;");
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(choose(w->cmbProfil, "Lutteur"));
        QCOMPARE(fx.msgs->texts(), QStringList{kTooFew});
        ListItem* arts = rowOfKey(w.get(), 58);
        QVERIFY(arts);
        QCOMPARE(arts->SubItem(1), QString("1"));
        QCOMPARE(w->lvwSkillGen->Count(), 40);
        QVERIFY(w->SSTabPerso->TabEnabled(4));
        QCOMPARE(w->txtMartialArtRest->text(), QString("10"));
        QCOMPARE(w->txtSkillRest->text(), QString("7"));
        QVERIFY(!w->mitmCurrSkill);
    }

    // Only the first 20 skills are kept. Choosing Hélicoptère, whose skill is past the table's
    // end, acts like a profile without the vehicle code and brings back Voiture without any box.
    void vehicleBeyondTheSkillTable()
    {
        tables.skills = tables.skills.mid(0, 20);   // positions 16 and 18 exist, 44 does not
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(choose(w->cmbProfil, "Pilote"));
        QCOMPARE(w->cmbVehicle->currentText(), QString("Voiture"));
        QVERIFY(choose(w->cmbVehicle, "Hélicoptère"));
        // Treated as a profile without the vehicle code; the cleared choice starts again
        // with the first vehicle.
        QCOMPARE(w->cmbVehicle->currentText(), QString("Voiture"));
        QVERIFY(w->cmbVehicle->isEnabled());
        QVERIFY(rowOfKey(w.get(), 18)->Bold());
        QVERIFY(fx.msgs->boxes.isEmpty());

        // With 10 skills no vehicle position exists, so the vehicle combo stays disabled and
        // unselected, yet key 9 is still bold.
        tables.skills = tables.skills.mid(0, 10);   // no vehicle position exists
        QCOMPARE(fx.load(tables), QStringList());
        auto small = loadedEditor();
        QVERIFY(choose(small->cmbProfil, "Pilote"));
        QVERIFY(!small->cmbVehicle->isEnabled());
        QCOMPARE(small->cmbVehicle->currentIndex(), -1);
        QVERIFY(small->lvwSkillGen->Item(1));
        QVERIFY(rowOfKey(small.get(), 9)->Bold());
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // The arts points, one technique's selection and the martial-art rest are changed by hand,
    // then switching to Enquêteur must reset all of them to zero.
    void martialArtPointsAndTechniquesAreReset()
    {
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(choose(w->cmbProfil, "Combattant"));
        w->lvwMartialArt->Item(1)->SetSubItem(2, "3");
        w->lvwMartialArt->Item(4)->SetSubItem(2, "2");
        w->txtMartialArtRest->setText("5");
        w->mcolMartialArt.Item(2)->colMartialTechnic()->Item(1)->bSelected = true;
        QVERIFY(choose(w->cmbProfil, "Enquêteur"));
        for (ListItem* row : w->lvwMartialArt->Items())
            QCOMPARE(row->SubItem(2), QString("0"));
        QVERIFY(!w->mcolMartialArt.Item(2)->colMartialTechnic()->Item(1)->bSelected);
        QCOMPARE(w->txtMartialArtRest->text(), QString("0"));
    }

    // With no skills the rebuild makes no rows and sets no current skill; tabs 3 and 5 stay
    // enabled and no box appears.
    void emptySkillTable()
    {
        tables.skills.clear();
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QCOMPARE(w->lvwSkillGen->Count(), 0);
        QVERIFY(!w->mitmCurrSkill);
        QVERIFY(w->SSTabPerso->TabEnabled(3));
        QVERIFY(w->SSTabPerso->TabEnabled(5));
        QCOMPARE(w->txtSkillPro->text(), QString("Enquêteur"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void unknownCodeGivesNoRowAndNoMessage()
    {
        // Code 999 matches no skill and is skipped without a message. Key 1 costs one point,
        // leaving 79.
        tables.profiles.append("Rêveur;False;Description rêveur;999;1;");
        QCOMPARE(fx.load(tables), QStringList());
        auto w = loadedEditor();
        QVERIFY(choose(w->cmbProfil, "Rêveur"));
        QVERIFY(fx.msgs->boxes.isEmpty());
        // Key 101 still gets no row, hence one row fewer than the table has.
        QCOMPARE(w->lvwSkillGen->Count(), tables.skills.size() - 1);
        QCOMPARE(w->txtSkillRest->text(), QString("79"));
    }

signals:
    // Emitted by eventFilter each time the watched editor receives a Close event.
    void closeSeen();

protected:
    // Returns the base class result, so the Close event goes on to the editor.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            emit closeSeen();
        return QObject::eventFilter(watched, event);
    }
};

QTEST_MAIN(tst_Profile)
#include "tst_profile.moc"
