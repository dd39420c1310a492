// The martial-arts tab: the ratio of each art, the points per side, the technique slots and
// the ticks, all kept in the editor's own copies of the arts.
#include "EditorFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>


namespace {

// Prefix of the pane when the ratio refuses a step; the art's description follows it.
const QString kRestriction = QStringLiteral("!!! Vous devez tenir compte des restrictions en vigueur !!!\r\n\r\n");
// Pane text when minus would leave fewer points than ticked techniques.
const QString kFreeSlotFirst =
    QStringLiteral("!!! Retirer d'abord une technique martial pour libérer un point !!!");

Tables martialTables()
{
    Tables t = fighterTables();
    // Techniques are numbered 1..4 in this order; the letter after the name is the side: "o"
    // listed on offensive rows, "d" on defensive rows, "O" on neither.
    t.technics = {"Direct;o;1;Description direct", "Crochet;o;2;Description crochet",
                  "Parade;d;3;Description parade", "Balayage;O;4;Description balayage"};
    // Fields after the name are the offensive:defensive ratio and the description, then the
    // numbers of the art's techniques. Libre's 1;2;4 are Direct, Crochet and Balayage, and only
    // the two "o" ones are listed. Art n fills rows 2n-1 (offensive) and 2n (defensive).
    t.arts = {"Libre;0;0;Description libre;1;2;4;",      // rows 1-2: two offensive, none defensive
              "Deux-un;2;1;Description deux-un;",        // rows 3-4
              "Un-trois;1;3;Description un-trois;",      // rows 5-6
              "Un-un;1;1;Description un-un;",            // rows 7-8
              "Zéro-cinq;0;5;Description zéro-cinq;",    // rows 9-10
              "Garde;0;0;Description garde;3;1;"};       // rows 11-12: Direct / Parade
    return t;
}

} // namespace

class tst_MartialArts : public QObject {
    Q_OBJECT

    EditorFixture fx;
    QPointer<frmPersonnage> ed;

    // Positions are 1-based; column 2 holds the row's points.
    ListItem* artRow(int position) const { return ed->lvwMartialArt->Item(position); }
    ListItem* technicRow(int position) const { return ed->lvwMartialTechnic->Item(position); }
    QString points(int position) const { return artRow(position)->SubItem(2); }

    // Button 1 adds a point, button 0 removes one.
    void press(int index) { QTest::mouseClick(ed->cmdMartialArtModif[index], Qt::LeftButton); }
    // The player toggles a technique's check box; false when the list has no such row.
    [[nodiscard]] bool toggle(int position, bool on)
    {
        ListItem* row = technicRow(position);
        if (!row)
            return false;
        row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        return true;
    }
    // One character per listed technique row, in list order, '1' when ticked.
    QString tickMask() const
    {
        QString mask;
        for (ListItem* row : ed->lvwMartialTechnic->Items())
            mask += row->Checked() ? u'1' : u'0';
        return mask;
    }
    // Reads the editor's own copy of the art, so it covers every technique of the art, listed or
    // not: Libre gives three characters for two listed rows.
    QString selectedMask(int art) const
    {
        QString mask;
        for (const auto& t : *ed->mcolMartialArt.Item(art)->colMartialTechnic())
            mask += t->bSelected ? u'1' : u'0';
        return mask;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(fx.load(martialTables()), QStringList());
        QCOMPARE(gcolMartialArt.Count(), 6);
    }
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
        // The default profile has martial arts: tab 4 is enabled and 10 points are free.
        QVERIFY(ed->SSTabPerso->TabEnabled(4));
        QCOMPARE(ed->txtMartialArtRest->text(), QString("10"));
        ed->SSTabPerso->SetTab(4);
    }
    void cleanup() { fx.cleanup(); }

    void ratioRule_data()
    {
        QTest::addColumn<int>("art");
        // Steps "o+", "d-" ... each followed by ":A" accepted, ":R" refused by the ratio.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("final");   // offensive/defensive points

        // Ratio 2:1 traced: at 0/0 a defensive point is refused, 1/0 and 2/0 are accepted, 2/1
        // fits, 2/2 is refused, and lowering to 1/1 is refused.
        QTest::newRow("2:1") << 2 << "d+:R o+:A o+:A d+:A d+:R o-:R" << "2/1";
        QTest::newRow("2:1 lowering") << 2 << "o+:A o+:A d+:A d-:A o-:A o-:A" << "0/0";
        QTest::newRow("1:3") << 3 << "o+:R d+:A d+:A o+:R d+:A o+:A o+:R d+:A d+:A o+:R d+:A o+:A d-:R"
                             << "2/6";
        QTest::newRow("1:1 offensive leads") << 4 << "d+:R o+:A d+:A d+:R o+:A d+:A o-:R" << "2/2";
        QTest::newRow("0:0 any spread") << 1 << "o+:A o+:A o+:A d+:A d+:A o-:A" << "2/2";
        QTest::newRow("0:5 any spread") << 5 << "d+:A d+:A d+:A o+:A d-:A" << "1/2";
    }
    void ratioRule()
    {
        QFETCH(int, art);
        QFETCH(QString, steps);
        QFETCH(QString, final);

        // Art n's offensive and defensive rows, e.g. art 2 on rows 3 and 4.
        const int off = 2 * art - 1;
        const int def = 2 * art;
        const QString descro = ed->mcolMartialArt.Item(art)->sDescro;
        for (const QString& step : steps.split(u' ')) {
            const int row = step[0] == u'o' ? off : def;
            const bool plus = step[1] == u'+';
            const bool accepted = step.endsWith(u'A');
            // The plus and minus buttons act on the selected art row, so each step selects its row
            // first.
            QVERIFY2(clickRow(ed->lvwMartialArt, artRow(row)), qPrintable(step));
            const int before = points(row).toInt();
            const int restBefore = ed->txtMartialArtRest->text().toInt();
            // An accepted step leaves this marker; a refused one replaces it with the restriction
            // and the art's description.
            ed->txtAllDescro->SetText("avant");
            press(plus ? 1 : 0);
            const int change = accepted ? (plus ? 1 : -1) : 0;
            QVERIFY2(points(row).toInt() == before + change, qPrintable(step));
            // Points left move opposite to the row's points.
            QCOMPARE(ed->txtMartialArtRest->text().toInt(), restBefore - change);
            QCOMPARE(ed->txtAllDescro->Text(), accepted ? QString("avant") : kRestriction + descro);
        }
        QCOMPARE(points(off) + "/" + points(def), final);
        // Ratio refusals show only in the pane, never in a message box.
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void silentRefusals()
    {
        // Minus at 0 points, plus with no point left: nothing changes, nothing is shown.
        QVERIFY(clickRow(ed->lvwMartialArt, artRow(1)));
        ed->txtAllDescro->SetText("avant");
        press(0);
        QCOMPARE(points(1), QString("0"));
        QCOMPARE(ed->txtMartialArtRest->text(), QString("10"));
        // Typing 0 into the rest box is enough to refuse the plus.
        ed->txtMartialArtRest->setText("0");
        press(1);
        QCOMPARE(points(1), QString("0"));
        QCOMPARE(ed->txtMartialArtRest->text(), QString("0"));
        QCOMPARE(ed->txtAllDescro->Text(), QString("avant"));
    }

    void noSelectedRow()
    {
        // A new editor shown on another tab has no art row selected.
        QScopedPointer<frmPersonnage> other(frmPersonnage::NewPJ());
        QVERIFY(other);
        QVERIFY(!other->lvwMartialArt->SelectedItem());
        other->cmdMartialArtModif_Click(1);
        QCOMPARE(other->txtAllDescro->Text(), QString("!!! Pas d'art martial sélectionné !!!"));
        QCOMPARE(other->txtMartialArtRest->text(), QString("10"));
        other->cmdMartialArtModif_Click(0);
        QCOMPARE(other->txtAllDescro->Text(), QString("!!! Pas d'art martial sélectionné !!!"));
    }

    void restrictionErrorBoxes()
    {
        // Rows the load never makes: an unknown side, an art whose other row is missing.
        ListItem* row = artRow(3);
        row->SetSubItem(1, "Neutre");
        int16_t delta = 1;
        QVERIFY(!Tools::fncCheckMartialArtRestriction(row, delta));
        QCOMPARE(fx.msgs->texts(), QStringList{"Error : type of Martial Art unknown."});
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(fx.msgs->boxes[0].title, QString("Morvane"));

        fx.msgs->clear();
        row->SetSubItem(1, "Offensif");
        // Changing column 3 of the defensive row leaves the offensive row without its partner; the
        // check then fails, leaving the row pointer and delta as they were.
        artRow(4)->SetSubItem(3, "9");
        QVERIFY(!Tools::fncCheckMartialArtRestriction(row, delta));
        QCOMPARE(fx.msgs->texts(), QStringList{"Error : Values for 2 Martial technic types not found."});
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(row, artRow(3));
        QCOMPARE(delta, int16_t(1));
    }

    void restrictionReadsTheSteeredEditor()
    {
        // The check reads the rows and copies of the editor gfrmPerso names.
        ListItem* row = artRow(4);   // defensive row of 2:1
        int16_t delta = 1;
        QVERIFY(!Tools::fncCheckMartialArtRestriction(row, delta));
        artRow(3)->SetSubItem(2, "2");
        QVERIFY(Tools::fncCheckMartialArtRestriction(row, delta));
        ed->mcolMartialArt.Item(2)->iRestrictO = 0;
        artRow(3)->SetSubItem(2, "0");
        QVERIFY(Tools::fncCheckMartialArtRestriction(row, delta));
    }

    void slotsAndTicks_data()
    {
        // Steps: cN clicks art row N, "+" and "-" press the buttons, tN and uN tick and untick
        // technique row N.
        QTest::addColumn<QString>("steps");    // cN click art row N, + -, tN / uN tick / untick
        QTest::addColumn<QString>("points");   // of the selected row
        QTest::addColumn<QString>("rest");     // txtMartialArtRest
        QTest::addColumn<QString>("openSlots");    // txtMartialTechnicRest
        QTest::addColumn<QString>("ticks");    // listed rows
        QTest::addColumn<QString>("chosen");   // bSelected of art 1's techniques
        QTest::addColumn<QString>("pane");

        // Open slots are min(points, listed techniques) minus ticks: three points on Libre's
        // offensive row give min(3, 2) - 0 = 2.
        QTest::newRow("each point opens a slot up to the techniques")
            << "c1 + + +" << "3" << "7" << "2" << "00" << "000" << "Description libre";
        QTest::newRow("ticks take slots") << "c1 + + + t1 t2" << "3" << "7" << "0" << "11" << "110"
                                          << "Description crochet";
        // Two points still cover the two ticks, so the minus is free; the next minus would leave
        // one point for two ticks and is refused.
        QTest::newRow("minus beyond the techniques is free") << "c1 + + + t1 t2 -" << "2" << "8" << "0" << "11"
                                                             << "110" << "Description crochet";
        QTest::newRow("minus on full slots is refused") << "c1 + + + t1 t2 - -" << "2" << "8" << "0" << "11"
                                                        << "110" << kFreeSlotFirst;
        QTest::newRow("minus with a free slot") << "c1 + + t1 -" << "1" << "9" << "0" << "10" << "100"
                                                << "Description direct";
        QTest::newRow("untick frees a slot") << "c1 + + t1 t2 u1" << "2" << "8" << "1" << "01" << "010"
                                             << "Description direct";
        // One point opens one slot; Direct takes it, so ticking Crochet is undone, though the pane
        // still shows Crochet's description.
        QTest::newRow("refused tick is undone") << "c1 + t1 t2" << "1" << "9" << "0" << "10" << "100"
                                                << "Description crochet";
        QTest::newRow("tick without points") << "c1 t2" << "0" << "10" << "0" << "00" << "000"
                                             << "Description crochet";
        QTest::newRow("choices survive a relisting") << "c1 + + t2 c2 c1" << "2" << "8" << "1" << "01" << "010"
                                                     << "Description libre";
        QTest::newRow("points above techniques when listed") << "c1 + + + c2 c1" << "3" << "7" << "2" << "00"
                                                             << "000" << "Description libre";
        // Libre's defensive row lists no technique, so the tick mask is empty.
        QTest::newRow("side without techniques") << "c2 + +" << "2" << "8" << "0" << "" << "000"
                                                 << "Description libre";
    }
    void slotsAndTicks()
    {
        QFETCH(QString, steps);
        QFETCH(QString, points);
        QFETCH(QString, rest);
        QFETCH(QString, openSlots);
        QFETCH(QString, ticks);
        QFETCH(QString, chosen);
        QFETCH(QString, pane);

        for (const QString& step : steps.split(u' ')) {
            if (step == "+" || step == "-")
                press(step == "+" ? 1 : 0);
            else if (step[0] == u'c')
                QVERIFY2(clickRow(ed->lvwMartialArt, artRow(step.mid(1).toInt())), qPrintable(step));
            else
                QVERIFY2(toggle(step.mid(1).toInt(), step[0] == u't'), qPrintable(step));
        }
        // Every row has a cN step, so a row is selected here.
        QCOMPARE(ed->lvwMartialArt->SelectedItem()->SubItem(2), points);
        QCOMPARE(ed->txtMartialArtRest->text(), rest);
        QCOMPARE(ed->txtMartialTechnicRest->text(), openSlots);
        QCOMPARE(tickMask(), ticks);
        QCOMPARE(selectedMask(1), chosen);
        QCOMPARE(ed->txtAllDescro->Text(), pane);
        // The reference records never change.
        for (const auto& art : gcolMartialArt)
            for (const auto& t : *art->colMartialTechnic())
                QVERIFY(!t->bSelected);
    }

    // The technique list always belongs to the art row the player sees selected: a drag
    // lists the row it ends on, and Ctrl+Space on the selected row keeps it.
    void techniquesFollowTheSelectedRow_data()
    {
        QTest::addColumn<int>("first");   // the row clicked first
        QTest::addColumn<QString>("how");
        QTest::newRow("drag from the defensive row") << 2 << "drag";
        QTest::newRow("Ctrl+Space on the selected row") << 1 << "ctrl+space";
    }
    void techniquesFollowTheSelectedRow()
    {
        QFETCH(int, first);
        QFETCH(QString, how);
        ListView* list = ed->lvwMartialArt;
        QWidget* area = list->viewport();
        QVERIFY(clickRow(list, artRow(first)));
        if (how == "drag") {
            // The press lands on row 2 and the release on row 1, so row 1 must end both selected
            // and listed.
            QTest::mousePress(area, Qt::LeftButton, {}, list->visualItemRect(artRow(2)).center());
            QTest::mouseMove(area, list->visualItemRect(artRow(1)).center());
            QTest::mouseRelease(area, Qt::LeftButton, {}, list->visualItemRect(artRow(1)).center());
        } else {
            QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        }
        QCOMPARE(list->SelectedItem(), artRow(1));
        QCOMPARE(ed->lvwMartialTechnic->Count(), 2);
        // A point and a tick that work here show that the two listed techniques are those of row
        // 1.
        press(1);
        QVERIFY(toggle(1, true));
        QCOMPARE(points(1), QString("1"));
        QCOMPARE(tickMask(), QString("10"));
        QCOMPARE(selectedMask(1), QString("100"));
        QCOMPARE(ed->txtMartialTechnicRest->text(), QString("0"));
    }

    void listingBySide()
    {
        // Offensive row: the "o" techniques in list order; "O" is listed on neither side.
        ed->lvwMartialArt_ItemClick(artRow(1));
        QCOMPARE(ed->lvwMartialTechnic->Count(), 2);
        QCOMPARE(technicRow(1)->Text(), QString("Direct"));
        QCOMPARE(technicRow(1)->SubItem(1), QString("1"));
        QCOMPARE(technicRow(2)->Text(), QString("Crochet"));
        QCOMPARE(technicRow(2)->SubItem(1), QString("2"));
        // Libre's defensive row lists nothing and carries no name.
        ed->lvwMartialArt_ItemClick(artRow(2));
        QCOMPARE(ed->lvwMartialTechnic->Count(), 0);
        QCOMPARE(artRow(2)->Text(), QString());

        // Defensive row of "Garde" (Parade first in its list, then Direct): only Parade.
        ed->lvwMartialArt_ItemClick(artRow(12));
        QCOMPARE(ed->lvwMartialArt->SelectedItem(), artRow(12));
        QCOMPARE(ed->lvwMartialTechnic->Count(), 1);
        QCOMPARE(technicRow(1)->Text(), QString("Parade"));
        QCOMPARE(technicRow(1)->SubItem(1), QString("1"));
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description garde"));

        // Technique description: the technique of the selected art row.
        ed->lvwMartialTechnic_ItemClick(technicRow(1));
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description parade"));
    }

    void listingCountsTicksAndPoints()
    {
        // Ticks stored in the copy are shown; slots are min(points, listed) minus ticked.
        ed->mcolMartialArt.Item(1)->colMartialTechnic()->Item(2)->bSelected = true;
        artRow(1)->SetSubItem(2, "5");
        ed->lvwMartialArt_ItemClick(artRow(1));
        QCOMPARE(tickMask(), QString("01"));
        QCOMPARE(ed->txtMartialTechnicRest->text(), QString("1"));
        artRow(1)->SetSubItem(2, "1");
        ed->lvwMartialArt_ItemClick(artRow(1));
        QCOMPARE(ed->txtMartialTechnicRest->text(), QString("0"));
    }

    void tabFourListsTheFirstRow()
    {
        QScopedPointer<frmPersonnage> other(frmPersonnage::NewPJ());
        QVERIFY(other);
        // Switching to tab 4 selects the first art row and lists its techniques; with 0 points no
        // slot is open.
        other->SSTabPerso->SetTab(4);
        QCOMPARE(other->lvwMartialArt->SelectedItem(), other->lvwMartialArt->Item(1));
        QCOMPARE(other->lvwMartialTechnic->Count(), 2);
        QCOMPARE(other->txtMartialTechnicRest->text(), QString("0"));
        QCOMPARE(other->txtAllDescro->Text(), QString("Description libre"));
    }

    void profileChangeResetsChoices()
    {
        QVERIFY(clickRow(ed->lvwMartialArt, artRow(1)));
        press(1);
        QVERIFY(toggle(1, true));
        QCOMPARE(selectedMask(1), QString("100"));
        // The second profile has no martial arts: the copy's ticks and the points are cleared and
        // tab 4 is disabled.
        ed->cmbProfil->setCurrentIndex(1);   // no martial arts
        QCOMPARE(selectedMask(1), QString("000"));
        QCOMPARE(points(1), QString("0"));
        QVERIFY(!ed->SSTabPerso->TabEnabled(4));
    }
};

QTEST_MAIN(tst_MartialArts)
#include "tst_martialarts.moc"
