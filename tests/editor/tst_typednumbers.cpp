// Numbers the player types into the boxes that accept typing, however large or small: every
// rule that reads such a box gives a sound result. A computed value is written as exact
// plain decimal text (never a wrapped or rounded figure, never an exponent), and a value that
// is stored or used as a level stays within its range.
#include "EditorFixture.h"
#include "controls/SysColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>


namespace {

// Every digit of two doubles, as an exact integer arithmetic writes them: 1e300 and the
// largest double, to which any number beyond the double range is brought.
const QString k1e300 = QStringLiteral("1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160");
const QString kLargest = QStringLiteral("179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368");

// How the typed value compares with the small numbers the rules add, take and test.
enum class Size { HugePositive, HugeNegative, TinyPositive, Zero };

const QString kPaleYellow = QStringLiteral("#FFFFC0");
const QString kPaleRed = QStringLiteral("#FFC0C0");

// The rows every test runs: what is typed, its size, and for a huge value the digits it is
// written with (a small number added to it or taken from it changes none of them).
void addTypedRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Size>("size");
    QTest::addColumn<QString>("digits");
    QTest::newRow("1e300") << "1e300" << Size::HugePositive << k1e300;
    QTest::newRow("-1e300") << "-1e300" << Size::HugeNegative << "-" + k1e300;
    QTest::newRow("9.3e18") << "9.3e18" << Size::HugePositive << "9300000000000000000";
    QTest::newRow("-9.3e18") << "-9.3e18" << Size::HugeNegative << "-9300000000000000000";
    QTest::newRow("2^63 in digits") << "9223372036854775808" << Size::HugePositive << "9223372036854775808";
    QTest::newRow("1e999, beyond a double") << "1e999" << Size::HugePositive << kLargest;
    QTest::newRow("-1e999") << "-1e999" << Size::HugeNegative << "-" + kLargest;
    QTest::newRow("four hundred digits") << QString(400, u'9') << Size::HugePositive << kLargest;
    QTest::newRow("1e-300") << "1e-300" << Size::TinyPositive << QString();
    QTest::newRow("smallest double") << "4.9e-324" << Size::TinyPositive << QString();
    QTest::newRow("1e-999, below a double") << "1e-999" << Size::Zero << QString();
    QTest::newRow("inf") << "inf" << Size::Zero << QString();
    QTest::newRow("nan") << "nan" << Size::Zero << QString();
}

bool isHuge(Size s) { return s == Size::HugePositive || s == Size::HugeNegative; }
bool isPositive(Size s) { return s == Size::HugePositive || s == Size::TinyPositive; }

// The text a rule writes for the typed value plus `step` (a small whole number).
QString afterStep(Size size, const QString& digits, int step)
{
    return isHuge(size) ? digits : QString::number(step);
}

QString colourName(const QWidget* w)
{
    return backColor(w).name(QColor::HexRgb).toUpper();
}

QString degreeHeading(int degree)
{
    return QStringLiteral("Langue Degré %1 ").arg(degree);
}

} // namespace

Q_DECLARE_METATYPE(Size)

class tst_TypedNumbers : public QObject {
    Q_OBJECT

    EditorFixture fx;
    QPointer<frmPersonnage> ed;

    // The player clicks into the box, selects what it holds and types `text`.
    void type(QLineEdit* box, const QString& text)
    {
        click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // A contact named Alice with both values 0, current; true when the dialog accepted it.
    [[nodiscard]] bool addAlice()
    {
        return addContact(ed, "Alice", "Indicatrice") && ed->mcolContact.Count() == 1 && ed->lstContact->currentItem();
    }

private slots:
    void initTestCase() { QCOMPARE(fx.load(Tables()), QStringList()); }
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
    }
    void cleanup() { fx.cleanup(); }

    // Languages: the points left typed, then plus and minus on English.
    void languagePointsLeft_data() { addTypedRows(); }
    void languagePointsLeft()
    {
        QFETCH(QString, typed);
        QFETCH(Size, size);
        QFETCH(QString, digits);
        QVERIFY(clickTab(ed->SSTabPerso, 0));
        type(ed->txtLangRest, typed);
        click(ed->cmdLangModif[1]);
        const bool bought = isPositive(size);
        QCOMPARE(ed->txtLang[0]->text(), bought ? QString("1") : QString("0"));
        QCOMPARE(ed->txtLangRest->text(), bought ? afterStep(size, digits, -1) : typed);
        click(ed->cmdLangModif[0]);
        QCOMPARE(ed->txtLang[0]->text(), QString("0"));
        QCOMPARE(ed->txtLangRest->text(), bought ? afterStep(size, digits, 0) : typed);
    }

    // Languages: a degree typed into each of the three boxes, then plus or minus on it; the
    // pane names a degree only for a whole degree from 0 to 5.
    void languageDegrees_data()
    {
        addTypedRows();
    }
    void languageDegrees()
    {
        QFETCH(QString, typed);
        QFETCH(Size, size);
        QFETCH(QString, digits);
        QVERIFY(clickTab(ed->SSTabPerso, 0));
        for (int language = 0; language < 3; ++language) {
            for (const bool plus : {true, false}) {
                const QString step = QStringLiteral("language %1 %2").arg(language).arg(plus ? "plus" : "minus");
                click(ed->optLang[size_t(language)]);
                ed->txtAllDescro->SetText("avant");
                type(ed->txtLang[size_t(language)], typed);
                click(ed->cmdLangModif[plus ? 1 : 0]);
                // Plus needs a degree below 5, minus one above 0.
                const bool changes = plus ? size != Size::HugePositive : isPositive(size);
                const QString box = changes ? afterStep(size, digits, plus ? 1 : -1) : typed;
                QVERIFY2(ed->txtLang[size_t(language)]->text() == box, qPrintable(step));
                const QString rest = changes ? QString(plus ? "8" : "10") : QString("9");
                QVERIFY2(ed->txtLangRest->text() == rest, qPrintable(step));
                // The degree now held: 1 after a plus from nothing, 0 for an untouched box
                // without a number, none otherwise.
                int degree = -1;
                if (plus && !isHuge(size))
                    degree = 1;
                else if (!plus && size == Size::Zero)
                    degree = 0;
                const QString pane = ed->txtAllDescro->Text();
                QVERIFY2(degree < 0 ? pane == "avant" : pane.startsWith(degreeHeading(degree)), qPrintable(step));
                ed->txtLang[size_t(language)]->setText("0");
                ed->txtLangRest->setText("9");
            }
        }
    }

    // Contacts: the points left typed, then "&Nouveau", plus, minus and the delete refund.
    void contactPointsLeft_data() { addTypedRows(); }
    void contactPointsLeft()
    {
        QFETCH(QString, typed);
        QFETCH(Size, size);
        QFETCH(QString, digits);
        QVERIFY(clickTab(ed->SSTabPerso, 2));
        QVERIFY(addAlice());

        // "&Nouveau" is refused at exactly 0 points only.
        type(ed->txtContactRest, typed);
        ed->txtAllDescro->SetText("avant");
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [](frmContact*) {});
        QCOMPARE(run.fault, QString());
        QCOMPARE(run.opened, size != Size::Zero);
        QCOMPARE(ed->txtAllDescro->Text(), size == Size::Zero
                     ? QString("!!! Plus de points de contact disponible !!!") : QString("avant"));
        QVERIFY(clickContact(ed, "Alice"));

        // Plus on Information needs the first level's cost, 1 point.
        click(ed->optContact[0]);
        type(ed->txtContactRest, typed);
        click(ed->cmdContactModif[1]);
        const bool bought = size == Size::HugePositive;
        QCOMPARE(ed->txtContact[0]->text(), bought ? QString("1") : QString("0"));
        QCOMPARE(ed->txtContactRest->text(), bought ? digits : typed);

        // Minus on a bought level gives its point back onto whatever the box holds.
        type(ed->txtContactRest, "14");
        click(ed->cmdContactModif[1]);
        QCOMPARE(ed->txtContact[0]->text(), QString(bought ? "2" : "1"));
        type(ed->txtContactRest, typed);
        click(ed->cmdContactModif[0]);
        QCOMPARE(ed->txtContact[0]->text(), QString(bought ? "1" : "0"));
        QCOMPARE(ed->txtContactRest->text(), afterStep(size, digits, bought ? 2 : 1));

        // The delete gives back the values of the record: Information 1 costs 1 point.
        type(ed->txtContactRest, "14");
        if (!bought)
            click(ed->cmdContactModif[1]);
        click(ed->optContact[1]);   // the plus or minus button loses the focus: Information is stored
        QCOMPARE(ed->mcolContact.Item(1)->iInfo, int16_t(1));
        type(ed->txtContactRest, typed);
        click(ed->cmdContactDel);
        QCOMPARE(ed->mcolContact.Count(), 0);
        QCOMPARE(ed->txtContactRest->text(), afterStep(size, digits, 1));
    }

    // Contacts: a value typed into either value box is a level from 0 to 3 for the cost table
    // and for the record, whatever its size.
    void contactValues_data() { addTypedRows(); }
    void contactValues()
    {
        QFETCH(QString, typed);
        QFETCH(Size, size);
        QVERIFY(clickTab(ed->SSTabPerso, 2));
        QVERIFY(addAlice());
        for (int value = 0; value < 2; ++value) {
            for (const bool plus : {true, false}) {
                const QString step = QStringLiteral("value %1 %2").arg(value).arg(plus ? "plus" : "minus");
                auto stored = [this, value] {
                    const auto c = ed->mcolContact.Item(1);
                    return value == 0 ? c->iInfo : c->iReact;
                };
                click(ed->optContact[size_t(value)]);
                ed->txtContactRest->setText("14");
                type(ed->txtContact[size_t(value)], typed);
                click(ed->cmdContactModif[plus ? 1 : 0]);
                // A huge positive value counts as level 3, anything else here as level 0.
                const bool top = size == Size::HugePositive;
                QString box = typed;
                QString rest = "14";
                int level = top ? 3 : 0;
                if (plus && !top) {
                    box = "1";
                    rest = "13";
                    level = 1;
                } else if (!plus && top) {
                    box = "2";
                    rest = "17";
                    level = 2;
                }
                QVERIFY2(ed->txtContact[size_t(value)]->text() == box, qPrintable(step));
                QVERIFY2(ed->txtContactRest->text() == rest, qPrintable(step));
                click(ed->optContact[size_t(1 - value)]);   // the button loses the focus
                QVERIFY2(stored() == level, qPrintable(step + ": " + QString::number(stored())));
                // The delete refunds the stored level (the other value is 0), never more
                // than a level of 3 costs.
                const int refund[] = {0, 1, 3, 6};
                if (!plus) {
                    ed->txtContactRest->setText("0");
                    click(ed->cmdContactDel);
                    QVERIFY2(ed->txtContactRest->text() == QString::number(refund[level]), qPrintable(step));
                    ed->txtContactRest->setText("14");
                    QVERIFY(addAlice());
                }
            }
        }
    }

    // Skills: the points left typed, then plus and minus on the current skill.
    void skillPointsLeft_data() { addTypedRows(); }
    void skillPointsLeft()
    {
        QFETCH(QString, typed);
        QFETCH(Size, size);
        QFETCH(QString, digits);
        QVERIFY(clickTab(ed->SSTabPerso, 3));
        ListItem* row = ed->mitmCurrSkill;   // the profile's skill, at its lowest level 1
        QVERIFY(row);
        QCOMPARE(row->SubItem(1), QString("1"));
        type(ed->txtSkillRest, typed);
        click(ed->cmdSkillGenModif[1]);
        const bool raised = isPositive(size);
        QCOMPARE(row->SubItem(1), raised ? QString("2") : QString("1"));
        QCOMPARE(ed->txtSkillRest->text(), raised ? afterStep(size, digits, -1) : typed);

        if (!raised) {
            type(ed->txtSkillRest, "1");
            click(ed->cmdSkillGenModif[1]);
        }
        QCOMPARE(row->SubItem(1), QString("2"));
        type(ed->txtSkillRest, typed);
        click(ed->cmdSkillGenModif[0]);
        QCOMPARE(row->SubItem(1), QString("1"));
        QCOMPARE(ed->txtSkillRest->text(), afterStep(size, digits, 1));
    }

    // The mutant power: unticked it gives 20 points back, ticked again it takes 20 when they
    // are there, and a draw gives 5 back, onto whatever the player typed.
    void mutantPowerPoints_data() { addTypedRows(); }
    void mutantPowerPoints()
    {
        QFETCH(QString, typed);
        QFETCH(Size, size);
        QFETCH(QString, digits);
        QVERIFY(clickTab(ed->SSTabPerso, 3));
        type(ed->txtSkillRest, typed);
        QVERIFY(clickTab(ed->SSTabPerso, 5));
        click(ed->chkMuta);
        QVERIFY(!ed->chkMuta->isChecked());
        QCOMPARE(ed->txtSkillRest->text(), afterStep(size, digits, 20));
        QCOMPARE(ed->txtSkillRest->cursorPosition(), 0);   // shown from its first digit

        QVERIFY(clickTab(ed->SSTabPerso, 5));
        click(ed->chkMuta);
        const bool taken = size != Size::HugeNegative;
        QCOMPARE(ed->chkMuta->isChecked(), taken);
        QCOMPARE(ed->txtSkillRest->text(), taken ? afterStep(size, digits, 0) : digits);
        if (!taken) {
            QCOMPARE(ed->txtAllDescro->Text(), QString("!!! Libérer d'abord 20 points de compétence !!!"));
            return;
        }

        QVERIFY(clickTab(ed->SSTabPerso, 3));
        type(ed->txtSkillRest, typed);
        QVERIFY(clickTab(ed->SSTabPerso, 5));
        click(ed->cmdMutaRandomChoice);
        QVERIFY(!ed->chkMuta->isEnabled());
        QCOMPARE(ed->txtSkillRest->text(), afterStep(size, digits, 5));
    }

    // The validation reads every open box: points left above 0 are a secondary fault, a third
    // language spoken needs a name, an age is brought into 25..40.
    void validation_data() { addTypedRows(); }
    void validation()
    {
        QFETCH(QString, typed);
        QFETCH(Size, size);
        QVERIFY(clickTab(ed->SSTabPerso, 0));
        for (QLineEdit* box : {ed->txtLangRest, ed->txtLang[2], ed->txtAge})
            type(box, typed);
        QVERIFY(clickTab(ed->SSTabPerso, 2));
        type(ed->txtContactRest, typed);
        QVERIFY(clickTab(ed->SSTabPerso, 3));
        type(ed->txtSkillRest, typed);
        click(ed->cmdPrintPreview);
        // No name: the character is not valid, and no sheet is composed.
        QCOMPARE(fx.msgs->texts().size(), 1);
        QVERIFY(fx.msgs->texts().first().startsWith("Attention, le personnage n'est pas valide."));
        const QString left = isPositive(size) ? kPaleYellow : SysColor::ButtonFace().name(QColor::HexRgb).toUpper();
        QCOMPARE(colourName(ed->txtLangRest), left);
        QCOMPARE(colourName(ed->txtContactRest), left);
        QCOMPARE(colourName(ed->txtSkillRest), left);
        QCOMPARE(colourName(ed->txtOtherLang) == kPaleRed, isPositive(size));
        QCOMPARE(ed->txtAge->text(), size == Size::HugePositive ? QString("40") : QString("25"));
        QCOMPARE(colourName(ed->txtAge), kPaleYellow);
    }
};

QTEST_MAIN(tst_TypedNumbers)
#include "tst_typednumbers.moc"
