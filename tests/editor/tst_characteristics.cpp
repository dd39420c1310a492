// The characteristics tab: the budget, the limits, the option-button pass, the derived
// values and the explanations.
#include "EditorFixture.h"

#include <QLabel>


// Each test runs against a fresh editor on the characteristics tab. The helpers below read its
// eight value boxes and option buttons back as comma lists and bit masks, so one table row can
// state the whole expected state in a few strings.
class tst_Characteristics : public QObject {
    Q_OBJECT

    EditorFixture fx;
    // A QPointer, so a deleted editor reads as null instead of dangling; init replaces it before
    // every test.
    QPointer<frmPersonnage> ed;

    // Texts of the eight value boxes in index order, the same shape that split(u',') gives for a
    // data row.
    QStringList values() const
    {
        QStringList v;
        for (auto* box : ed->txtCaract)
            v << box->text();
        return v;
    }
    // One character per option button in index order, '1' when enabled: "11111100" means options 6
    // and 7 are disabled.
    QString enabledMask() const
    {
        QString m;
        for (auto* opt : ed->optCaract)
            m += opt->isEnabled() ? u'1' : u'0';
        return m;
    }
    // "o3" clicks the option button of characteristic 3, "+" and "-" the arrow buttons; false
    // at a step it does not know.
    [[nodiscard]] bool play(const QString& sequence)
    {
        // The arrow buttons are indexed 1 for "+" and 0 for "-".
        QHash<QString, std::function<bool()>> steps = {{"+", clicking(ed->cmdCaractModif[1])},
                                                       {"-", clicking(ed->cmdCaractModif[0])}};
        // Only o0 to o7 exist, one per option button, so a token such as "o8" makes play return
        // false.
        for (int i = 0; i < 8; ++i)
            steps.insert(QStringLiteral("o%1").arg(i), clicking(ed->optCaract[i]));
        return playSteps(sequence, steps);
    }

private slots:
    // The fixture's tables are loaded once for the whole suite, and load must return an empty list
    // before any test runs.
    void initTestCase() { QCOMPARE(fx.load(Tables()), QStringList()); }
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
        // Every test starts on tab 1, where the characteristics are.
        ed->SSTabPerso->SetTab(1);
    }
    void cleanup() { fx.cleanup(); }

    // A new character starts with 10 points to spend, every value at 0, the first characteristic
    // current and checked, and every option enabled.
    void newEditorState()
    {
        QCOMPARE(ed->txtCaractRest->text(), QString("10"));
        QCOMPARE(values(), QString("0,0,0,0,0,0,0,0").split(u','));
        QCOMPARE(ed->txtEV->text(), QString("0"));
        QCOMPARE(ed->txtR->text(), QString("0"));
        QCOMPARE(ed->txtSF->text(), QString("0"));
        QCOMPARE(enabledMask(), QString("11111111"));
        QCOMPARE(ed->miCurrCaract, int16_t(0));
        QVERIFY(ed->optCaract[0]->isChecked());
        QVERIFY(ed->txtCaractRest->isReadOnly());
    }

    // Worked row "two zeros are disabled": six values raised to 1 leave 10 - 6 = 4 points. EV =
    // Corps + Résistance = 1 + 1 = 2, R = Sens + Réflexe = 1 + 1 = 2, and SF = Détermination +
    // Intelligence = 1 + 0 = 1. The two values still at 0, options 6 and 7, are disabled.
    void sequences_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("derived");   // EV,R,SF
        QTest::addColumn<QString>("enabled");

        // miCurrCaract starts at 0, so a "+" before any option is clicked goes to Corps.
        QTest::newRow("plus before any choice raises Corps") << "+" << "1,0,0,0,0,0,0,0" << "9" << "1,0,0"
                                                             << "11111111";
        // The fourth "+" is refused at 3, which leaves 10 - 3 = 7.
        QTest::newRow("plus stops at 3") << "+ + + +" << "3,0,0,0,0,0,0,0" << "7" << "3,0,0" << "11111111";
        // 3 + 3 + 3 + 1 spends all 10 points, so the final "o4 +" leaves Résistance at 0.
        QTest::newRow("plus with no point left") << "+ + + o1 + + + o2 + + + o3 + o4 +"
                                                 << "3,3,3,1,0,0,0,0" << "0" << "3,3,3" << "11111111";
        // Each "-" gives one point back: -2 leaves 12, and the third "-" is refused.
        QTest::newRow("minus gives points back, stops at -2") << "- - -" << "-2,0,0,0,0,0,0,0" << "12"
                                                               << "-2,0,0" << "11111111";
        // Corps at -1 and Sens at -2 return 3 points, giving 13. With two values already negative,
        // Détermination may not drop below 0.
        QTest::newRow("no third value below 0") << "o0 - o1 - - o2 -" << "-1,-2,0,0,0,0,0,0" << "13"
                                                << "-1,-2,0" << "11111111";
        // Corps is already negative, so it may still drop to -2 while two negatives exist: rest 10
        // + 2 + 2 = 14.
        QTest::newRow("a value already below 0 may go lower") << "o0 - o1 - - o2 - o0 -"
                                                               << "-2,-2,0,0,0,0,0,0" << "14" << "-2,-2,0"
                                                               << "11111111";
        QTest::newRow("two zeros are disabled") << "o0 + o1 + o2 + o3 + o4 + o5 +" << "1,1,1,1,1,1,0,0" << "4"
                                                << "2,2,1" << "11111100";
        // The last "-" applies to Réflexe, the current characteristic, which makes three zeros. R
        // becomes 1 + 0 = 1 and all options are enabled again.
        QTest::newRow("three zeros enable all again") << "o0 + o1 + o2 + o3 + o4 + o5 + -"
                                                      << "1,1,1,1,1,0,0,0" << "5" << "2,1,1" << "11111111";
        // The last "+" raises Réflexe to 2 (R = 1 + 2 = 3, rest 3). Two zeros remain, so options 6
        // and 7 stay disabled.
        QTest::newRow("raising keeps the two disabled") << "o0 + o1 + o2 + o3 + o4 + o5 + +"
                                                        << "1,1,1,1,1,2,0,0" << "3" << "2,3,1" << "11111100";
        // The click on disabled option 6 changes nothing, so "+" still raises Réflexe and the
        // result equals the previous row.
        QTest::newRow("disabled options cannot be chosen") << "o0 + o1 + o2 + o3 + o4 + o5 + o6 +"
                                                           << "1,1,1,1,1,2,0,0" << "3" << "2,3,1" << "11111100";
        // +2 on Adresse and -2 on Relation cancel in the budget and change none of EV, R or SF.
        QTest::newRow("Adresse and Relation feed nothing") << "o3 + + o7 - -" << "0,0,0,2,0,0,0,-2" << "10"
                                                           << "0,0,0" << "11111111";
        // EV = 3 + (-2) = 1; rest 10 - 3 + 2 = 9.
        QTest::newRow("EV sums Corps and Resistance") << "+ + + o4 - -" << "3,0,0,0,-2,0,0,0" << "9" << "1,0,0"
                                                      << "11111111";
        // R = 2 + (-1) = 1 and SF = 1 + 3 = 4; rest 10 - 2 - 1 - 3 + 1 = 5.
        QTest::newRow("R and SF") << "o1 + + o5 - o2 + o6 + + +" << "0,2,1,0,0,-1,3,0" << "5" << "0,1,4"
                                  << "11111111";
        // Intelligence stops at -2, giving rest 10 - 5 + 2 = 7 and SF = 1 - 2 = -1. The refused
        // third "-" still leaves the two zeros, Réflexe and Relation, disabled: mask 11111010.
        QTest::newRow("minus at -2 still runs the pass") << "o0 + o1 + o2 + o3 + o4 + o6 - - -"
                                                         << "1,1,1,1,1,0,-2,0" << "7" << "2,1,-1" << "11111010";
    }
    // Besides the values, every row must leave no message box behind.
    void sequences()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, values);
        QFETCH(QString, rest);
        QFETCH(QString, derived);
        QFETCH(QString, enabled);
        QVERIFY(play(sequence));
        QCOMPARE(this->values(), values.split(u','));
        QCOMPARE(ed->txtCaractRest->text(), rest);
        QCOMPARE(QStringList({ed->txtEV->text(), ed->txtR->text(), ed->txtSF->text()}), derived.split(u','));
        QCOMPARE(enabledMask(), enabled);
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // The buttons leave the pane alone; the refused third negative leaves the options too.
    void refusedMinusChangesNothing()
    {
        QVERIFY(play("o0 + o1 + o2 + o3 + o4 +"));   // 1,1,1,1,1,0,0,0: three zeros
        QVERIFY(play("o0 - - o1 - -"));               // -1,-1,1,1,1,0,0,0
        // Réflexe is one of three zeros, so choosing it keeps all options enabled and puts its
        // explanation in the pane.
        QVERIFY(play("o5"));
        QCOMPARE(enabledMask(), QString("11111111"));
        const QString pane = ed->txtAllDescro->Text();
        // The third negative is refused: the values stay, the rest stays at 10 - 5 + 4 = 9, and
        // the pane keeps Réflexe's text.
        QVERIFY(play("-"));
        QCOMPARE(values(), QString("-1,-1,1,1,1,0,0,0").split(u','));
        QCOMPARE(ed->txtCaractRest->text(), QString("9"));
        QCOMPARE(ed->txtAllDescro->Text(), pane);
    }

    void explanations_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // The typographic apostrophe U+2019 is built explicitly, and explanations checks that no
        // expected text holds an ASCII one.
        const QString apostrophe = QString(QChar(0x2019));
        QTest::newRow("Corps") << 0 << "Corps (Cp) : cette caractéristique représente la force physique du personnage.";
        QTest::newRow("Sens") << 1
                              << "Sens (Sn) : cette caractéristique représente la perception, la réaction du personnage.";
        QTest::newRow("Détermination")
            << 2 << "Détermination (Dt) : cette caractéristique représente la volonté, la ténacité du personnage.";
        QTest::newRow("Adresse") << 3
                                 << "Adresse (Ad) : cette caractéristique représente la dextérité, la précision "
                                    "manuelle du personnage.";
        QTest::newRow("Résistance") << 4
                                    << "Résistance (Rt) : cette caractéristique représente l" + apostrophe
                                           + "endurance et la constitution du personnage.";
        QTest::newRow("Réflexe") << 5
                                 << "Réflexe (Rf) : cette caractéristique représente l" + apostrophe
                                        + "agilité et la vitesse de réaction du personnage.";
        QTest::newRow("Intelligence") << 6
                                      << "Intelligence (In) : cette caractéristique représente le raisonnement, la "
                                         "mémoire, la puissance de calcul du personnage.";
        QTest::newRow("Relation") << 7
                                  << "Relation (Rl) : cette caractéristique représente l" + apostrophe
                                         + "empathie, le charisme du personnage.";
    }
    // Clicking an option makes it the current characteristic and shows its explanation in the
    // shared pane.
    void explanations()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        click(ed->optCaract[index]);
        QCOMPARE(ed->miCurrCaract, int16_t(index));
        QCOMPARE(ed->txtAllDescro->Text(), text);
        QVERIFY(!text.contains(u'\''));
    }

    void derivedLabels_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("EV") << 0 << "Energie Vitale (EV) est calculée en faisant la somme de Corps + Résistance";
        QTest::newRow("R") << 1 << "Réaction (R) est calculée en faisant la somme de Sens + Réflexe";
        QTest::newRow("SF") << 2 << "Sang Froid (SF) est calculé en faisant la somme de Détermination + Intelligence";
    }
    // A derived-value label only shows its formula: Intelligence stays current and checked, so the
    // following "+" still raises it to 1.
    void derivedLabels()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        click(ed->optCaract[6]);
        click(ed->lblSecondCaract[index]);
        QCOMPARE(ed->txtAllDescro->Text(), text);
        QCOMPARE(ed->miCurrCaract, int16_t(6));
        QVERIFY(ed->optCaract[6]->isChecked());
        QVERIFY(play("+"));
        QCOMPARE(ed->txtCaract[6]->text(), QString("1"));
    }

    // Tab 1 selects the characteristic last chosen and shows its explanation.
    void tabShowsChosenCharacteristic()
    {
        QVERIFY(play("o2"));
        // Switching to another tab leaves the pane empty.
        ed->SSTabPerso->SetTab(2);
        QCOMPARE(ed->txtAllDescro->Text(), QString());
        ed->SSTabPerso->SetTab(1);
        QVERIFY(ed->optCaract[2]->isChecked());
        // The explanation shown is the option's "Tag" property. "+" then goes to Détermination,
        // which feeds SF, giving 1.
        QCOMPARE(ed->txtAllDescro->Text(), ed->optCaract[2]->property("Tag").toString());
        QVERIFY(play("+"));
        QCOMPARE(ed->txtCaract[2]->text(), QString("1"));
        QCOMPARE(ed->txtSF->text(), QString("1"));
    }
};

// QTEST_MAIN builds the test program's main for this class.
QTEST_MAIN(tst_Characteristics)
#include "tst_characteristics.moc"
