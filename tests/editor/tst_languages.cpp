// The languages frame: degrees 0..5 bought from 9 points, the current language, the third
// language's name box and the degree texts.
#include "EditorFixture.h"

#include <QComboBox>


namespace {
// Headings indexed by degree, 0 to 5; each ends with a space before the line break that degreeText
// adds.
const QStringList kHeadings = {"Langue Degré 0 ", "Langue Degré 1 ", "Langue Degré 2 ",
                               "Langue Degré 3 ", "Langue Degré 4 ", "Langue Degré 5 "};
// Descriptions indexed by degree, in the same order as kHeadings.
const QStringList kTexts = {
    "Le personnage ne parle pas et ne comprend pas la langue. Il ne connaît que quelques mots très courants "
    "(bonjour, au revoir, etc...)",
    "Le personnage est capable de communiquer de manière très basique, avec des phrases très simples concernant "
    "des sujets de la vie quotidienne.",
    "Le personnage comprend la langue mais la parle très mal, même s'il commence à faire passer d'autres concepts "
    "que ceux de la vie quotidienne.",
    "Le personnage parle relativement couramment, mais avec un accent étranger et un vocabulaire un peu faible "
    "parfois. C'est le niveau d'un autochtone mal éduqué ou d'un primo-arrivant ayant étudié la langue sur place.",
    "Le personnage parle couramment la langue, connais plus de 80% du vocabulaire et communique sans accent.",
    "Le personnage est un spécialiste de la langue. Il la connaît parfaitement, avec toutes ses subtilités.",
};
// The text the pane is expected to show for degree d: heading, CR LF, description. d must be 0..5,
// so callers keep "pane unchanged" (-1) away from it.
QString degreeText(int d)
{
    return kHeadings[d] + "\r\n" + kTexts[d];
}
} // namespace

class tst_Languages : public QObject {
    Q_OBJECT

    EditorFixture fx;
    QPointer<frmPersonnage> ed;

    // The three degree boxes joined by commas, English first; e.g. three pluses on a new editor
    // give "3,0,0".
    QString degrees() const
    {
        return ed->txtLang[0]->text() + "," + ed->txtLang[1]->text() + "," + ed->txtLang[2]->text();
    }
    // "+", "-", "o0".."o2" (option buttons), "name" (a click into the third language's name box),
    // "tab1", "tab0" (the player's choice of a tab); false at a step it does not know or a tab
    // that does not come up.
    [[nodiscard]] bool play(const QString& sequence)
    {
        // cmdLangModif[1] is the plus button and [0] the minus button; "name" clicks the third
        // language's name box rather than an option.
        QHash<QString, std::function<bool()>> steps = {{"+", clicking(ed->cmdLangModif[1])},
                                                       {"-", clicking(ed->cmdLangModif[0])},
                                                       {"name", clicking(ed->txtOtherLang)}};
        for (int i = 0; i < 3; ++i)
            steps.insert(QStringLiteral("o%1").arg(i), clicking(ed->optLang[i]));
        // All six tabs get a step, not only the two the sequences use.
        for (int tab = 0; tab < 6; ++tab)
            steps.insert(QStringLiteral("tab%1").arg(tab), [this, tab] { return clickTab(ed->SSTabPerso, tab); });
        return playSteps(sequence, steps);
    }

private slots:
    void initTestCase() { QCOMPARE(fx.load(Tables()), QStringList()); }
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
        // The "tab0" step relies on a new editor starting on tab 0.
        QCOMPARE(ed->SSTabPerso->Tab(), 0);
    }
    void cleanup() { fx.cleanup(); }

    // A new editor: 9 points to spend, every degree 0, the third language named "Autre", and
    // English current.
    void newEditorState()
    {
        QCOMPARE(ed->txtLangRest->text(), QString("9"));
        QCOMPARE(degrees(), QString("0,0,0"));
        QCOMPARE(ed->txtOtherLang->text(), QString("Autre"));
        QVERIFY(ed->optLang[0]->isChecked());
        QCOMPARE(ed->miCurrLang, int16_t(0));
    }

    // paneDegree is the degree whose text the pane shows at the end. Trace of "nine points spent,
    // plus refused": five pluses put English at 5, four on the second language spend the other 4
    // points (rest 0), and a plus on the third is refused, leaving its degree 0 in the pane.
    void sequences_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("degrees");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("paneDegree");

        QTest::newRow("plus three times raises English") << "+ + +" << "3,0,0" << "6" << 3;
        QTest::newRow("minus at 0 changes nothing") << "o1 -" << "0,0,0" << "9" << 0;
        QTest::newRow("plus stops at 5") << "+ + + + + + +" << "5,0,0" << "4" << 5;
        QTest::newRow("minus gives a point back") << "o1 + + + -" << "0,2,0" << "7" << 2;
        QTest::newRow("nine points spent, plus refused") << "+ + + + + o1 + + + + o2 +" << "5,4,0" << "0" << 0;
        QTest::newRow("nine points spent, plus refused below 5") << "+ + + + + o1 + + + + +" << "5,4,0" << "0"
                                                                  << 4;
        QTest::newRow("nine points spent, minus at 0") << "+ + + + + o1 + + + + o2 -" << "5,4,0" << "0" << 0;
        QTest::newRow("the name box makes the third language current") << "name + +" << "0,0,2" << "7" << 2;
        QTest::newRow("option of the third language") << "o2 + o0 + +" << "2,0,1" << "6" << 2;
        // The name box makes the third language current and it gets 1; leaving for tab 1 and back
        // to tab 0 makes English current, so the last plus raises English; 9 - 2 = 7 points left.
        QTest::newRow("tab 0 makes English current again") << "name + tab1 tab0 +" << "1,0,1" << "7" << 1;
        QTest::newRow("choosing shows the degree") << "+ + o1 + o0" << "2,1,0" << "6" << 2;
    }
    void sequences()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, degrees);
        QFETCH(QString, rest);
        QFETCH(int, paneDegree);
        QVERIFY(play(sequence));
        QCOMPARE(this->degrees(), degrees);
        QCOMPARE(ed->txtLangRest->text(), rest);
        QCOMPARE(ed->txtAllDescro->Text(), degreeText(paneDegree));
        // Refusals only change the boxes and never raise a message box.
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // Back on tab 0, the English option is selected again and the pane shows the profile.
    void tabZeroSelectsEnglish()
    {
        // The pane's first line is the profile combo's text, not a degree heading.
        QVERIFY(play("o1 tab2 tab0"));
        QVERIFY(ed->optLang[0]->isChecked());
        QCOMPARE(ed->miCurrLang, int16_t(0));
        QVERIFY(ed->txtAllDescro->Text().startsWith(ed->cmbProfil->currentText() + "\r\n"));
    }

    // Entering the name box again while the third language is current changes nothing.
    void nameBoxAgain()
    {
        // After "name +" the third language is at 1, and "o1" makes the second language current;
        // the click then makes the third current again and shows its degree.
        QVERIFY(play("name + o1"));
        click(ed->txtOtherLang);
        QCOMPARE(ed->miCurrLang, int16_t(2));
        QCOMPARE(ed->txtAllDescro->Text(), degreeText(1));
        const QString pane = ed->txtAllDescro->Text();
        // The plus raises the third language to 2 and moves the focus, so the next click enters
        // the name box anew.
        QVERIFY(play("+"));   // the button takes the focus
        click(ed->txtOtherLang);
        QCOMPARE(ed->miCurrLang, int16_t(2));
        QCOMPARE(ed->txtAllDescro->Text(), degreeText(2));
        QCOMPARE(pane, degreeText(1));
    }

    void degreeTexts_data()
    {
        QTest::addColumn<int>("degree");
        for (int d = 0; d <= 5; ++d)
            QTest::addRow("degree %d", d) << d;
    }
    void degreeTexts()
    {
        QFETCH(int, degree);
        // The degree is typed straight into the box; choosing the option reads the box and shows
        // that degree.
        ed->txtLang[1]->setText(QString::number(degree));
        click(ed->optLang[1]);
        QCOMPARE(ed->txtAllDescro->Text(), degreeText(degree));
    }

    // Boxes typed by the player: a text without a number counts as 0; a value that is no degree
    // leaves the pane as it was.
    void typedBoxes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("paneDegree");   // -1: pane unchanged

        // "abc" counts as 0, so minus is refused, the text stays as typed and the pane shows
        // degree 0; with plus it becomes "1" and costs a point.
        QTest::newRow("no number, minus") << "abc" << "-" << "abc" << "9" << 0;
        QTest::newRow("no number, plus") << "abc" << "+" << "1" << "8" << 1;
        QTest::newRow("leading number") << "3 langues" << "+" << "4" << "8" << 4;
        // 7 is above 5: plus is refused and minus still returns a point (rest 10) without showing
        // a degree.
        QTest::newRow("above 5, plus") << "7" << "+" << "7" << "9" << -1;
        QTest::newRow("above 5, minus") << "7" << "-" << "6" << "10" << -1;
        QTest::newRow("negative, minus") << "-1" << "-" << "-1" << "9" << -1;
        QTest::newRow("negative, plus") << "-2" << "+" << "-1" << "8" << -1;
        // 2.5 + 1 gives 3.5 and costs a point, but 3.5 is no degree, so the pane keeps "avant".
        QTest::newRow("fraction") << "2.5" << "+" << "3.5" << "8" << -1;
    }
    void typedBoxes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, step);
        QFETCH(QString, after);
        QFETCH(QString, rest);
        QFETCH(int, paneDegree);
        // Marker that shows whether the step rewrote the pane.
        ed->txtAllDescro->SetText("avant");
        ed->txtLang[0]->setText(typed);
        QVERIFY(play(step));
        QCOMPARE(ed->txtLang[0]->text(), after);
        QCOMPARE(ed->txtLangRest->text(), rest);
        QCOMPARE(ed->txtAllDescro->Text(), paneDegree < 0 ? QString("avant") : degreeText(paneDegree));
    }

    // Points left typed by the player: a plus needs more than 0.
    void typedRest()
    {
        // 0.5 is above 0, so the first plus is accepted and the rest goes to -0.5; the second plus
        // is refused.
        ed->txtLangRest->setText("0.5");
        QVERIFY(play("+"));
        QCOMPARE(degrees(), QString("1,0,0"));
        QCOMPARE(ed->txtLangRest->text(), QString("-0.5"));
        QVERIFY(play("+"));
        QCOMPARE(degrees(), QString("1,0,0"));
    }
};

QTEST_MAIN(tst_Languages)
#include "tst_languages.moc"
