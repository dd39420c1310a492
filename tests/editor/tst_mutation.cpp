// The mutant power: taking and dropping it with its 20 points, the categories and the name
// list, and the secret random draw with its refund of 5.
#include "EditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


namespace {

// Expected text of the category label for Alpha. It is checked on a new editor and after the power
// is ticked again.
const QString kAlphaText = QStringLiteral("Les Alpha sont les capacités d'améliorations physiques classiques.");
// Text of the box shown when the power is ticked. The leading space is part of what is compared.
const QString kTaken = QStringLiteral(" 20 points de compétence retirés.");
// Text of the box shown when the power is unticked and its 20 points come back.
const QString kGiven = QStringLiteral(" 20 points de compétence ajoutés.");
// Text of the draw's OK/Cancel question. The tests append the category name to it, as in kQuestion
// + "Alpha".
const QString kQuestion =
    QStringLiteral("Confirmation du choix aléatoire du pouvoir mutant dans la catégorie \r\n");
// Second box after a confirmed draw. The tests expect it only when the question was answered with
// OK.
const QString kAfterDraw = QStringLiteral(" La mutation tirée sera tenue secrète jusqu'à la validation du "
                                          "personnage.\r\n5 points de compétence ajoutés.");

Tables mutationTables()
{
    Tables t = fighterTables();
    t.mutations = {"Alpha;Plus;7;Force;Description force",         // 1
                   "Alpha;Moins;3;Faiblesse;Description faiblesse", // 2: other sign
                   "alpha;Plus;5;Minuscule;Description minuscule",  // 3: other case
                   "Alpha;Plus;42;Peau;Description peau",           // 4
                   "Bêta;Plus;123;Vol;Description vol",             // 5
                   "Psy;Plus;1000;Esprit;Description esprit",       // 6
                   "Psy;Plus;-5;Écho;Description écho",             // 7
                   "Alpha;Plus;9;Souffle;Description souffle"};     // 8
    t.technics = {"Direct;o;1;Description direct"};
    t.arts = {"Boxe;0;0;Description boxe;1;"};
    return t;
}

// A clock value whose draw among `count` entries gives `entry`.
double clockFor(int count, int entry)
{
    // Tries clock values from 36000 s upward in steps of 0.37 s (36000.0, 36000.37, ...) and
    // returns the first one that Tools::fncDrawEntry maps to `entry`.
    for (int i = 0; i < 100000; ++i) {
        const double seconds = 36000.0 + i * 0.37;
        if (Tools::fncDrawEntry(seconds, count) == entry)
            return seconds;
    }
    // No value among the 100000 tries drew `entry`; callers reject this with QVERIFY(clock >= 0).
    return -1;
}

} // namespace

// Runs the mutant-power tests against one editor per test. The tables are loaded once in
// initTestCase, and each test then gets a fresh editor from fx that is already on tab 5.
class tst_Mutation : public QObject {
    Q_OBJECT

    EditorFixture fx;
    // QPointer reads null once the editor object is deleted, so QVERIFY2(ed, ...) in init()
    // catches a failed creation.
    QPointer<frmPersonnage> ed;

    // Visible texts of the name combo in list order, e.g. {"  7 Force", " 42 Peau", "  9 Souffle"}
    // for Alpha.
    QStringList names(const frmPersonnage* e) const
    {
        QStringList list;
        for (int i = 0; i < e->cmbMutaName->count(); ++i)
            list << e->cmbMutaName->itemText(i);
        return list;
    }
    // Item data of each name entry, which is the line's position in t.mutations counted from 1: 1,
    // 4 and 8 for Alpha.
    QList<int> numbers(const frmPersonnage* e) const
    {
        QList<int> list;
        for (int i = 0; i < e->cmbMutaName->count(); ++i)
            list << e->cmbMutaName->itemData(i).toInt();
        return list;
    }
    // clickBox and clickDraw send real mouse clicks to the fixture's editor. clickDrawOn calls the
    // click handler directly, for editors created inside a test.
    void clickBox() { QTest::mouseClick(ed->chkMuta, Qt::LeftButton); }
    void clickDraw() { QTest::mouseClick(ed->cmdMutaRandomChoice, Qt::LeftButton); }
    void clickDrawOn(frmPersonnage* e) { e->cmdMutaRandomChoice_Click(); }

    // What keeps the power from the state "chosen" with the category Alpha; empty when it is in
    // that state.
    static QString notChosen(const frmPersonnage* e)
    {
        // Each condition is paired with the text reported when it fails. Collecting every failure
        // lets a single QCOMPARE against an empty string print all broken conditions at once.
        const std::pair<bool, const char*> checks[] = {
            {e->chkMuta->isChecked(), "the box is not ticked"},
            {e->chkMuta->isEnabled(), "the box is disabled"},
            {e->cmdMutaRandomChoice->isEnabled(), "the draw is disabled"},
            {e->cmbMutaCateg->isEnabled(), "the categories are disabled"},
            {e->cmbMutaCateg->currentText() == "Alpha", "the category is not Alpha"},
            {!e->cmbMutaName->isHidden(), "the names are hidden"},
            {e->cmbMutaName->isEnabled(), "the names are disabled"},
            {e->cmbMutaName->currentIndex() == 0, "the first name is not selected"},
            {e->txtAllDescro->isEnabled(), "the pane is greyed"},
        };
        QStringList faults;
        for (const auto& [ok, fault] : checks)
            if (!ok)
                faults << QString::fromUtf8(fault);
        return faults.join(", ");
    }

private slots:
    // fx.load returns the problems it found, so an empty list means all tables were accepted. This
    // runs once for the whole class.
    void initTestCase() { QCOMPARE(fx.load(mutationTables()), QStringList()); }
    // Each test resets the fixture and starts from a new editor placed on tab 5.
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
        ed->SSTabPerso->SetTab(5);
    }
    void cleanup() { fx.cleanup(); }

    void newEditorHasAChosenPower()
    {
        QCOMPARE(notChosen(ed), QString());
        QCOMPARE(ed->txtSkillRest->text(), QString("70"));
        QCOMPARE(ed->lblCatDescro->text(), kAlphaText);
        QCOMPARE(names(ed), (QStringList{"  7 Force", " 42 Peau", "  9 Souffle"}));
        QCOMPARE(numbers(ed), (QList<int>{1, 4, 8}));
        QCOMPARE(ed->cmbMutaSign->currentText(), QString("Plus"));
        QVERIFY(ed->cmbMutaSign->isHidden());
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description force"));
    }

    // An index of -1 clears the category, and the label then shows only the "unknown category"
    // text. The Psy row checks that 1000 is not cut and that -5 is padded to " -5".
    void categories_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<int>>("data");
        QTest::addColumn<QString>("pane");

        QTest::newRow("Bêta") << 1
                              << "Les Bêta sont des capacités apportant des facultés normalement inconnues de "
                                 "l'espèce humaine."
                              << QStringList{"123 Vol"} << QList<int>{5} << "Description vol";
        QTest::newRow("Epsilon without mutation")
            << 2 << "Les Epsilon sont des capacités d'améliorations des facultés mentales et intellectuelles."
            << QStringList{} << QList<int>{} << "";
        QTest::newRow("Psy: long and negative numbers")
            << 3 << "Les Psy sont des capacités liées aux rayonnements mentaux du cerveau humain."
            << QStringList{"1000 Esprit", " -5 Écho"} << QList<int>{6, 7} << "Description esprit";
        QTest::newRow("no category") << -1 << " : catégorie de mutations inconnue." << QStringList{} << QList<int>{}
                                     << "";
    }
    void categories()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QFETCH(QList<int>, data);
        QFETCH(QString, pane);

        // Setting the index alone refills the names and the pane; no click is sent.
        ed->cmbMutaCateg->setCurrentIndex(index);
        QCOMPARE(ed->lblCatDescro->text(), text);
        QCOMPARE(names(ed), entries);
        QCOMPARE(numbers(ed), data);
        // With no entries the name combo has no current item (-1); otherwise its first entry is
        // selected.
        QCOMPARE(ed->cmbMutaName->currentIndex(), entries.isEmpty() ? -1 : 0);
        QCOMPARE(ed->txtAllDescro->Text(), pane);
    }

    // After leaving for tab 0 and coming back to tab 5, the pane must still show the selected
    // third name's description, not the first name's.
    void nameClickShowsDescription()
    {
        ed->cmbMutaName->setCurrentIndex(2);
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description souffle"));
        ed->SSTabPerso->SetTab(0);
        ed->SSTabPerso->SetTab(5);
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description souffle"));
    }

    // Starting on Psy shows that unticking clears any chosen category and that ticking again
    // returns to Alpha. Unticking gives back 20 points (70 → 90), and ticking takes them again (90
    // → 70).
    void untickThenTick()
    {
        ed->cmbMutaCateg->setCurrentIndex(3);
        clickBox();
        QVERIFY(!ed->chkMuta->isChecked());
        QCOMPARE(ed->txtSkillRest->text(), QString("90"));
        QCOMPARE(fx.msgs->texts(), QStringList{kGiven});
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(fx.msgs->boxes[0].title, QString("Morvane"));
        QVERIFY(!ed->cmdMutaRandomChoice->isEnabled());
        QCOMPARE(ed->cmbMutaCateg->currentIndex(), -1);
        QVERIFY(!ed->cmbMutaCateg->isEnabled());
        QCOMPARE(ed->cmbMutaName->count(), 0);
        QVERIFY(!ed->cmbMutaName->isEnabled());
        QVERIFY(!ed->cmbMutaName->isHidden());
        QVERIFY(!ed->txtAllDescro->isEnabled());
        QCOMPARE(ed->lblCatDescro->text(), QString(" : catégorie de mutations inconnue."));
        // Unticking moves the editor to tab 3.
        QCOMPARE(ed->SSTabPerso->Tab(), 3);
        // The pane stays greyed on every tab.
        for (int tab : {0, 1, 2, 4, 5}) {
            // SetTab is only called on enabled tabs; each visited tab must still leave the pane
            // greyed.
            if (ed->SSTabPerso->TabEnabled(tab))
                ed->SSTabPerso->SetTab(tab);
            QVERIFY(!ed->txtAllDescro->isEnabled());
        }

        fx.msgs->clear();
        // The editor was left on tab 3, so the test returns to tab 5 before ticking again.
        ed->SSTabPerso->SetTab(5);
        clickBox();
        QCOMPARE(ed->txtSkillRest->text(), QString("70"));
        QCOMPARE(fx.msgs->texts(), QStringList{kTaken});
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(notChosen(ed), QString());
        QCOMPARE(ed->lblCatDescro->text(), kAlphaText);
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description force"));
        QVERIFY(!ed->mbSkipClick);
    }

    // `points` is written into the rest field before ticking. Exactly 20 is enough and leaves "0";
    // an empty text is refused like 19.
    void tickNeedsTwentyPoints_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("after");
        QTest::newRow("19 refused") << "19" << false << "19";
        QTest::newRow("20 taken") << "20" << true << "0";
        QTest::newRow("empty refused") << "" << false << "";
    }
    void tickNeedsTwentyPoints()
    {
        QFETCH(QString, points);
        QFETCH(bool, taken);
        QFETCH(QString, after);

        // The first click unticks the power the new editor starts with; its box is then cleared so
        // that only the second click's boxes are counted.
        clickBox();
        fx.msgs->clear();
        ed->SSTabPerso->SetTab(5);
        ed->txtSkillRest->setText(points);
        clickBox();
        QCOMPARE(ed->chkMuta->isChecked(), taken);
        QCOMPARE(ed->txtSkillRest->text(), after);
        QVERIFY(!ed->mbSkipClick);
        if (taken) {
            QCOMPARE(fx.msgs->texts(), QStringList{kTaken});
            QCOMPARE(notChosen(ed), QString());
        } else {
            // A refusal opens no box, only the warning in the pane, and the editor stays on tab 5.
            QVERIFY(fx.msgs->boxes.isEmpty());
            QCOMPARE(ed->txtAllDescro->Text(), QString("!!! Libérer d'abord 20 points de compétence !!!"));
            QVERIFY(!ed->cmdMutaRandomChoice->isEnabled());
            QCOMPARE(ed->cmbMutaCateg->currentIndex(), -1);
            QCOMPARE(ed->SSTabPerso->Tab(), 5);
        }
    }

    void budgetAfterEachState()
    {
        // The profile rebuild reads the state: 80 chosen, 100 none, 85 drawn (here minus the
        // 10 points of the profile's martial arts).
        ed->cmbProfil->setCurrentIndex(1);
        ed->cmbProfil->setCurrentIndex(0);
        QCOMPARE(ed->txtSkillRest->text(), QString("70"));
        clickBox();
        ed->cmbProfil->setCurrentIndex(1);
        ed->cmbProfil->setCurrentIndex(0);
        QCOMPARE(ed->txtSkillRest->text(), QString("90"));
        ed->SSTabPerso->SetTab(5);
        clickBox();
        QCOMPARE(ed->txtSkillRest->text(), QString("70"));
        // A fixed clock makes the draw repeatable. The drawn power gives back 5 of its 20 points:
        // 70 + 5 = 75.
        Tools::setClockSource([] { return 1234.5; });
        clickDraw();
        QCOMPARE(ed->txtSkillRest->text(), QString("75"));
        ed->cmbProfil->setCurrentIndex(1);
        ed->cmbProfil->setCurrentIndex(0);
        QCOMPARE(ed->txtSkillRest->text(), QString("75"));
    }

    void drawCancelled()
    {
        // The question box is answered with Cancel. The second name is selected beforehand to
        // check that a cancelled draw keeps the user's choice.
        fx.msgs->answers = {MsgAnswer::Cancel};
        ed->cmbMutaName->setCurrentIndex(1);
        clickDraw();
        // Only the question box appears; the "after draw" box needs OK.
        QCOMPARE(fx.msgs->boxes.size(), 1);
        QCOMPARE(fx.msgs->boxes[0].text, kQuestion + "Alpha");
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Question);
        QCOMPARE(fx.msgs->boxes[0].buttons, MsgButtons::OKCancel);
        QVERIFY(ed->chkMuta->isEnabled());
        QVERIFY(ed->cmdMutaRandomChoice->isEnabled());
        QVERIFY(ed->cmbMutaCateg->isEnabled());
        QVERIFY(!ed->cmbMutaName->isHidden());
        QCOMPARE(ed->cmbMutaName->currentIndex(), 1);
        QCOMPARE(ed->txtSkillRest->text(), QString("70"));
        QCOMPARE(ed->SSTabPerso->Tab(), 5);
    }

    void drawKeepsThePowerSecret_data()
    {
        QTest::addColumn<int>("entry");
        // Alpha has three entries; entry 0 covers a draw landing on the entry already selected.
        QTest::newRow("the entry already selected") << 0;
        QTest::newRow("another entry") << 2;
    }
    void drawKeepsThePowerSecret()
    {
        QFETCH(int, entry);
        // clockFor(3, entry) picks a clock value that draws `entry` among Alpha's three names.
        const double clock = clockFor(3, entry);
        QVERIFY(clock >= 0);
        Tools::setClockSource([clock] { return clock; });

        clickDraw();
        QCOMPARE(fx.msgs->texts(), (QStringList{kQuestion + "Alpha", kAfterDraw}));
        QCOMPARE(fx.msgs->boxes[1].icon, MsgIcon::Information);
        QCOMPARE(ed->cmbMutaName->currentIndex(), entry);
        QCOMPARE(ed->cmbMutaName->currentData().toInt(), QList<int>({1, 4, 8})[entry]);
        QVERIFY(ed->chkMuta->isChecked());
        QVERIFY(!ed->chkMuta->isEnabled());
        QVERIFY(!ed->cmdMutaRandomChoice->isEnabled());
        QVERIFY(!ed->cmbMutaCateg->isEnabled());
        QVERIFY(ed->cmbMutaName->isHidden());
        QVERIFY(!ed->txtAllDescro->isHidden());
        QCOMPARE(ed->txtSkillRest->text(), QString("75"));
        QCOMPARE(ed->SSTabPerso->Tab(), 3);
        // The description is never seen, on tab 5 either.
        ed->SSTabPerso->SetTab(5);
        // After the draw the pane is empty on tab 5 too, so the drawn name's description never
        // appears.
        QCOMPARE(ed->txtAllDescro->Text(), QString());
        QVERIFY(!ed->mbSkipClick);
    }

    void drawFollowsTheClock()
    {
        // Reseeded at each draw: the same clock draws the same entry in two editors, another
        // clock another entry.
        const double first = clockFor(3, 1);
        const double second = clockFor(3, 2);
        double now = first;
        // The clock returns `now`, which is captured by reference, so assigning `now` later
        // changes the clock for the third editor.
        Tools::setClockSource([&now] { return now; });
        clickDraw();
        QCOMPARE(ed->cmbMutaName->currentIndex(), 1);

        // NewPJ builds an editor outside the fixture. QScopedPointer deletes it when the test
        // ends. The same clock gives it the same entry as `ed`.
        QScopedPointer<frmPersonnage> other(frmPersonnage::NewPJ());
        QVERIFY(other);
        clickDrawOn(other.data());
        QCOMPARE(other->cmbMutaName->currentIndex(), 1);

        QScopedPointer<frmPersonnage> third(frmPersonnage::NewPJ());
        QVERIFY(third);
        now = second;
        clickDrawOn(third.data());
        QCOMPARE(third->cmbMutaName->currentIndex(), 2);
    }
    void drawIsUniform()
    {
        // 3000 draws over clock values 0.01 s apart. Each of the 3 entries must get between 900
        // and 1100, within 10% of the even share of 1000.
        QList<int> counts(3, 0);
        for (int i = 0; i < 3000; ++i)
            ++counts[Tools::fncDrawEntry(30000.0 + i * 0.01, 3)];
        for (int c : counts)
            QVERIFY2(c > 900 && c < 1100, qPrintable(QString::number(c)));
        // With a single entry every clock value draws entry 0.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(Tools::fncDrawEntry(i * 1.5, 1), 0);
        // The real clock: seconds since midnight.
        const double now = Tools::fncTimer();
        QVERIFY(now >= 0 && now < 86400);
    }

    void drawOfTheOnlyEntry()
    {
        ed->cmbMutaCateg->setCurrentIndex(1);
        Tools::setClockSource([] { return 50000.25; });
        clickDraw();
        QCOMPARE(fx.msgs->boxes[0].text, kQuestion + "Bêta");
        QCOMPARE(ed->cmbMutaName->currentIndex(), 0);
        QCOMPARE(ed->cmbMutaName->currentData().toInt(), 5);
        // Tab 3 is shown with its skill's description, never the power's.
        QCOMPARE(ed->SSTabPerso->Tab(), 3);
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description arts martiaux"));
    }

    void drawOnAnEmptyListIsRefused()
    {
        // Epsilon has no lines, so the draw is refused before any question box, and the 20 points
        // stay taken at 70.
        ed->cmbMutaCateg->setCurrentIndex(2);
        clickDraw();
        QVERIFY(fx.msgs->boxes.isEmpty());
        QCOMPARE(ed->txtAllDescro->Text(), QString("!!! Aucun pouvoir mutant à tirer dans cette catégorie !!!"));
        QVERIFY(ed->chkMuta->isEnabled());
        QVERIFY(ed->cmdMutaRandomChoice->isEnabled());
        QVERIFY(ed->cmbMutaCateg->isEnabled());
        QVERIFY(!ed->cmbMutaName->isHidden());
        QCOMPARE(ed->txtSkillRest->text(), QString("70"));
    }
};

QTEST_MAIN(tst_Mutation)
#include "tst_mutation.moc"
