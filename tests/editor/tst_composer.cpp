// The sheet composer: what "V&isualiser" prints into each marker of the two pages, read back
// from the lines the pages received; the skill-row filter; and the whole road to the saved files.

#include "EditorFixture.h"
#include "common/MainWindowScene.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "frame/frmMain.h"
#include "refdata/Globals.h"
#include "sheet/PagePicture.h"
#include "sheet/frmFeuille.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The lines a page received inside a marker's rectangle, in the order printed.
QList<PagePicture::PrintedLine> linesIn(frmFeuille* f, const QString& marker)
{
    // The marker is looked up on the front page first; a name the front lacks is taken from the
    // back page.
    const PageMarker* m = f->shp(marker);
    const PagePicture* page = f->pctRecto->marker(marker) ? f->pctRecto : f->pctVerso;
    QList<PagePicture::PrintedLine> lines;
    for (const auto& l : page->printedLines()) {
        // The left edge has 0.01 of tolerance, the right edge and top are inclusive and the bottom
        // is exclusive, so a line starting exactly at a marker's bottom is not counted in it.
        if (l.x >= m->Left() - 0.01 && l.x <= m->Left() + m->Width() && l.y >= m->Top()
            && l.y < m->Top() + m->Height())
            lines.append(l);
    }
    return lines;
}

QStringList textsIn(frmFeuille* f, const QString& marker)
{
    QStringList t;
    for (const auto& l : linesIn(f, marker))
        t << l.text;
    return t;
}

// A description of exactly `length` characters, made of words.
QString descriptionOf(int length)
{
    // Repeating "mot " and truncating gives the exact length. 6 gives "mot mo"; 8 gives "mot mot
    // ", whose trailing space becomes 'x' ("mot motx"), so the text never ends in a blank.
    QString s;
    while (s.size() < length)
        s += QStringLiteral("mot ");
    s.truncate(length);
    if (s.endsWith(u' '))
        s[s.size() - 1] = u'x';
    return s;
}

// One profile, not sworn (the sworn one is never offered); two nameable skills and the martial
// arts; powers whose descriptions are printed at 10 points up to 260 characters and at 8 beyond;
// two arts of three offensive techniques each.
Tables composerTables()
{
    Tables t;
    t.ethnies = {"Kessportais;8"};
    t.grades = {"1850;Agent;Agent", "2320;Inspecteur;Inspecteur"};
    t.profiles = {"Détective;False;Détective;1;", "Assermenté;True;Assermenté;2;"};
    t.skills = {{1, "Athlétisme", 0, "Athlétisme"},
                {2, "Bagarre", 0, "Bagarre"},
                {56, "Langue ancienne", 2, "Langue ancienne"},
                {57, "Science", 0, "Science"},
                {58, "Arts martiaux", 0, "Arts martiaux"}};
    // The 260- and 261-character descriptions sit on either side of the font-size change that
    // chosenPower checks; Alpha holds three powers and Bêta one.
    t.mutations = {"Alpha;Plus;7;Force accrue;Les muscles se densifient.",
                   "Alpha;Plus;12;Peau d'écorce;" + descriptionOf(260),
                   "Alpha;Plus;123;Souffle long;" + descriptionOf(261),
                   "Bêta;Plus;4;Vision nocturne;Voit dans le noir."};
    t.districts = {"Les Docks;Le port"};
    t.technics = {"Balayage;o;1;Balayage", "Clé de bras;o;2;Clé de bras", "Projection;o;3;Projection"};
    t.arts = {"Krav;0;0;Krav;1;2;3;", "Boxe;0;0;Boxe;1;2;3;"};
    return t;
}

// Sets a combo's selection without running its handler.
void quietSelect(QComboBox* combo, int index)
{
    // The blocker restores the combo's signals when it goes out of scope, after the selection has
    // changed.
    QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

// The mutant power chosen in category `categ`, its name list holding that category's powers
// (entries carry their position in gcolMutation), entry `entry` selected; no handler runs.
// False when the editor offers no such category with the sign "Plus".
[[nodiscard]] bool setChosenPower(frmPersonnage* e, const QString& categ, int entry)
{
    // All three blockers stay active until the function returns, including the early false, so no
    // editor handler sees these changes.
    QSignalBlocker b1(e->cmbMutaCateg), b2(e->cmbMutaName), b3(e->chkMuta);
    e->chkMuta->setChecked(true);
    e->cmdMutaRandomChoice->setEnabled(true);
    e->cmbMutaCateg->setCurrentIndex(e->cmbMutaCateg->findText(categ));
    // An unknown category makes findText return -1, which leaves no current text, so the
    // comparison fails.
    if (e->cmbMutaCateg->currentText() != categ || e->cmbMutaSign->currentText() != QStringLiteral("Plus"))
        return false;
    e->cmbMutaName->clear();
    // gcolMutation is read from 1 up to Count. With composerTables, "Alpha" collects items 1 to 3,
    // shown as "  7 Force accrue", " 12 Peau d'écorce" and "123 Souffle long" because the number
    // is right-aligned to width 3.
    for (int i = 1; i <= gcolMutation.Count(); ++i) {
        const auto& m = gcolMutation.Item(i);
        if (m->sCateg == categ)
            comboAddItem(e->cmbMutaName, QStringLiteral("%1 %2").arg(m->iNum, 3).arg(m->sName), i);
    }
    // Entry -1 leaves no name selected.
    e->cmbMutaName->setCurrentIndex(entry);
    return true;
}

// The state a draw leaves: entry `entry` of the category drawn, the list hidden for good.
[[nodiscard]] bool setDrawnPower(frmPersonnage* e, const QString& categ, int entry)
{
    if (!setChosenPower(e, categ, entry))
        return false;
    // On top of the choice, the tick box, the draw button and the category box are disabled and
    // the name list is hidden.
    e->chkMuta->setEnabled(false);
    e->cmdMutaRandomChoice->setEnabled(false);
    e->cmbMutaCateg->setEnabled(false);
    e->cmbMutaName->hide();
    return true;
}

void setSkillRows(frmPersonnage* e, const QList<QStringList>& rows)
{
    // The current-skill pointer is cleared first, so nothing refers to the rows that Clear
    // removes.
    e->mitmCurrSkill = nullptr;
    e->lvwSkillGen->Clear();
    for (const QStringList& r : rows) {
        // Each row is {name, level, key}: column 1 gets the level, column 2 the key, and column 3
        // repeats the level.
        ListItem* item = e->lvwSkillGen->Add();
        item->SetText(r[0]);
        item->SetSubItem(1, r[1]);
        item->SetSubItem(2, r[2]);
        item->SetSubItem(3, r[1]);
    }
}

} // namespace

// Each test builds a character that passes validation, presses "V&isualiser" and reads back the
// lines each page marker received, inside a main-window scene set up per test.
class tst_Composer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frontPageItems();
    void heightAndWeight_data();
    void heightAndWeight();
    void thirdLanguageName_data();
    void thirdLanguageName();
    void contactsWithValuesOnly();
    void chosenPower_data();
    void chosenPower();
    void drawnPowerStaysSecretAndIsKept();
    void noPowerAndPowerWithoutName_data();
    void noPowerAndPowerWithoutName();
    void skillFilter_data();
    void skillFilter();
    void skillColumns_data();
    void skillColumns();
    void martialArtRowsListedTwice();
    void equipmentOfASwornProfile();
    void noEquipmentOtherwise();
    void sameNameReplacesTheEarlierSheet();
    void invalidCharacterMakesNoSheet();
    void wholeRoadToTheSavedFiles();

private:
    frmPersonnage* validEditor(const QString& name);
    frmFeuille* compose(frmPersonnage* e);

    // The fixture supplies editors, tables and recorded messages; the scene supplies the main
    // window the sheets open in.
    EditorFixture fx;
    MainWindowScene m_scene;
};

void tst_Composer::initTestCase()
{
    QCOMPARE(fx.load(composerTables()), QStringList());
}

void tst_Composer::init()
{
    fx.init();
    // Saved sheets go under the scene's current folder.
    QVERIFY(m_scene.setUp(QSize(1200, 900)));
}

void tst_Composer::cleanup()
{
    // The fixture is cleaned first, then the scene is torn down.
    fx.cleanup();
    m_scene.tearDown();
}

// An editor whose character passes the validation without any fault; null when it did not
// open (fx.fault says why).
frmPersonnage* tst_Composer::validEditor(const QString& name)
{
    frmPersonnage* e = fx.newEditor();
    if (!e)
        return nullptr;
    // Player, name, age and district are filled, and every remaining-points box is set to 0.
    e->txtJoueur->setText("Camille");
    e->txtPerso->setText(name);
    // The caption is set directly because no focus-out is sent to the name box.
    e->setWindowTitle("Définition " + name);
    e->txtAge->setText("33");
    e->cmbDistrict->setEditText("Les Docks");
    for (QLineEdit* rest : {e->txtLangRest, e->txtCaractRest, e->txtContactRest, e->txtSkillRest})
        rest->setText("0");
    return e;
}

// gfrmFeuille is the latest sheet; if the click leaves it unchanged, no sheet was made and null is
// returned.
frmFeuille* tst_Composer::compose(frmPersonnage* e)
{
    // A QPointer, so the comparison still works if the earlier sheet is deleted during the click.
    QPointer<frmFeuille> before = gfrmFeuille;
    e->cmdPrintPreview->click();
    if (gfrmFeuille == before)
        return nullptr;
    return gfrmFeuille;
}

void tst_Composer::frontPageItems()
{
    frmPersonnage* e = validEditor("Ivo Stark");
    QVERIFY2(e, qPrintable(fx.fault));
    e->txtYeux->setText("gris");
    e->txtCheveux->setText("roux");
    // Index 1 of cmbSexe is printed as "F".
    quietSelect(e->cmbSexe, 1);
    for (int i = 0; i < 3; ++i)
        e->txtLang[size_t(i)]->setText(QString::number(3 - i));
    e->txtOtherLang->setText("Breton");
    for (int i = 0; i < 8; ++i)
        e->txtCaract[size_t(i)]->setText(QString::number(i + 1));
    e->txtEV->setText("21");
    e->txtR->setText("9");
    e->txtSF->setText("14");

    frmFeuille* f = compose(e);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Ivo Stark"));
    // The sheet closes its editor once saved under the name the editor bears.
    QPointer<frmPersonnage> editor = e;
    // Emitting Saved with the editor's name is enough: the editor is deleted on the next
    // deferred-delete pass.
    emit f->Saved(QStringLiteral("Ivo Stark"));
    flushDeletes();
    QVERIFY(editor.isNull());
    QCOMPARE(f->pctRecto->FontName(), QStringLiteral("Times New Roman"));
    QCOMPARE(f->pctVerso->FontName(), QStringLiteral("Times New Roman"));

    // Each of these markers gets exactly one line, at 10 points, placed at its top-left corner.
    const QList<QPair<QString, QString>> expected = {
        {"shpJoueur", "Camille"},       {"shpPerso", "Ivo Stark"},   {"shpYeux", "gris"},
        {"shpSexe", "F"},               {"shpCheveux", "roux"},      {"shpAge", "33"},
        {"shpEthnie", "Kessportais"},   {"shpDistrict", "Les Docks"}, {"shpProfil", "Détective"},
        {"shpLangValue_0", "3"},        {"shpLangValue_1", "2"},     {"shpLangValue_2", "1"},
        {"shpOtherLang", "Breton"},     {"shpCaract_0", "1"},        {"shpCaract_1", "2"},
        {"shpCaract_2", "3"},           {"shpCaract_3", "4"},        {"shpCaract_4", "5"},
        {"shpCaract_5", "6"},           {"shpCaract_6", "7"},        {"shpCaract_7", "8"},
        {"shpEV", "21"},                {"shpR", "9"},               {"shpSF", "14"},
    };
    for (const auto& [marker, text] : expected) {
        const auto lines = linesIn(f, marker);
        QVERIFY2(lines.size() == 1, qPrintable(marker));
        QCOMPARE(lines[0].text, text);
        QCOMPARE(lines[0].fontSize, 10.0);
        QCOMPARE(lines[0].x, double(f->shp(marker)->Left()));
        QCOMPARE(lines[0].y, double(f->shp(marker)->Top()));
    }
    // A profile that is not sworn has no grade; every front marker was printed into.
    QCOMPARE(textsIn(f, "shpGrade"), QStringList());
    for (const PageMarker* m : f->pctRecto->markers())
        QVERIFY2(m->BorderStyle() == 0, qPrintable(m->objectName()));
}

void tst_Composer::heightAndWeight_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("both") << "182" << "75" << QStringList{"182 / 75"};
    // With one side empty, only the slash stays beside the other value. With both empty nothing is
    // printed, yet the border is still 0.
    QTest::newRow("height only") << "182" << "" << QStringList{"182 /"};
    QTest::newRow("weight only") << "" << "75" << QStringList{"/ 75"};
    QTest::newRow("neither") << "" << "" << QStringList();
}

void tst_Composer::heightAndWeight()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QStringList, lines);
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    e->txtTaille->setText(height);
    e->txtPoids->setText(weight);
    frmFeuille* f = compose(e);
    QVERIFY(f);
    QCOMPARE(textsIn(f, "shpTaillePoids"), lines);
    QCOMPARE(f->shp("shpTaillePoids")->BorderStyle(), 0);
}

void tst_Composer::thirdLanguageName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    // Only the exact word "Autre" is left out, because the comparison respects letter case.
    QTest::newRow("Autre is left out") << "Autre" << QStringList();
    QTest::newRow("other letter case is printed") << "autre" << QStringList{"autre"};
    QTest::newRow("a name") << "Breton" << QStringList{"Breton"};
}

void tst_Composer::thirdLanguageName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    e->txtOtherLang->setText(name);
    frmFeuille* f = compose(e);
    QVERIFY(f);
    QCOMPARE(textsIn(f, "shpOtherLang"), lines);
}

void tst_Composer::contactsWithValuesOnly()
{
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    auto contact = [](const QString& name, int info, int react, const QString& descro) {
        auto c = std::make_shared<clsContact>();
        c->sName = name;
        c->iInfo = int16_t(info);
        c->iReact = int16_t(react);
        c->sDescro = descro;
        return c;
    };
    e->mcolContact.Add(contact("Lou", 2, 1, "Indic du port"));
    // Max has both values at 0 and is left out; Noé is kept with only a reaction value.
    e->mcolContact.Add(contact("Max", 0, 0, "Oublié"));
    e->mcolContact.Add(contact("Noé", 0, 3, "Flic"));
    frmFeuille* f = compose(e);
    QVERIFY(f);
    const auto lines = linesIn(f, "shpContact");
    QCOMPARE(textsIn(f, "shpContact"),
             QStringList({"Lou ( Info: 2 - Réact: 1 ) Indic du port", "Noé ( Info: 0 - Réact: 3 ) Flic"}));
    for (const auto& l : lines)
        QCOMPARE(l.fontSize, 8.0);
    // Back to 10 for what follows.
    QCOMPARE(linesIn(f, "shpParticulSign").isEmpty(), true);
    QCOMPARE(f->pctRecto->FontSize(), 10.0);
}

void tst_Composer::chosenPower_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("categ");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("size");
    QTest::newRow("short description") << 0 << "Alpha Plus 7" << "Force accrue" << 10.0;
    // Description lengths 260 and 261 fall on either side of the change from 10 to 8 points.
    QTest::newRow("260 characters at 10") << 1 << "Alpha Plus 12" << "Peau d'écorce" << 10.0;
    QTest::newRow("261 characters at 8") << 2 << "Alpha Plus 123" << "Souffle long" << 8.0;
}

void tst_Composer::chosenPower()
{
    QFETCH(int, entry);
    QFETCH(QString, categ);
    QFETCH(QString, name);
    QFETCH(double, size);
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    QVERIFY(setChosenPower(e, "Alpha", entry));
    // The name list holds Alpha's three powers.
    QCOMPARE(e->cmbMutaName->count(), 3);

    frmFeuille* f = compose(e);
    QVERIFY(f);
    QCOMPARE(textsIn(f, "shpMutaCateg"), QStringList{categ});
    QCOMPARE(textsIn(f, "shpMutaName"), QStringList{name});
    const auto descro = linesIn(f, "shpMutaDescro");
    QVERIFY(!descro.isEmpty());
    QStringList words;
    for (const auto& l : descro) {
        QCOMPARE(l.fontSize, size);
        words << l.text;
    }
    // Rejoining the lines with single spaces must give the description back, so lines break only
    // at spaces and no word is lost. entry + 1 is the power's 1-based item number, since Alpha's
    // powers come first.
    QCOMPARE(words.join(' '), gcolMutation.Item(entry + 1)->sDescro);
    QCOMPARE(linesIn(f, "shpMutaName")[0].fontSize, 10.0);
    // A power that was chosen rather than drawn leaves no drawn power on the sheet.
    QVERIFY(!f->drawnPower().has_value());
}

void tst_Composer::drawnPowerStaysSecretAndIsKept()
{
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    // Entry 1 of Alpha is item 2 of gcolMutation.
    QVERIFY(setDrawnPower(e, "Alpha", 1));
    frmFeuille* f = compose(e);
    QVERIFY(f);
    for (const char* m : {"shpMutaCateg", "shpMutaName", "shpMutaDescro"}) {
        QCOMPARE(textsIn(f, m), QStringList());
        QCOMPARE(f->shp(m)->BorderStyle(), 0);
    }
    // Nothing is printed, but the sheet keeps the category, the sign and the power itself.
    QVERIFY(f->drawnPower().has_value());
    QCOMPARE(f->drawnPower()->sCateg, QStringLiteral("Alpha"));
    QCOMPARE(f->drawnPower()->sSign, QStringLiteral("Plus"));
    QCOMPARE(f->drawnPower()->mutation, gcolMutation.Item(2));
}

void tst_Composer::noPowerAndPowerWithoutName_data()
{
    QTest::addColumn<bool>("unticked");
    QTest::newRow("no power") << true;
    QTest::newRow("chosen power, category without any") << false;
}

void tst_Composer::noPowerAndPowerWithoutName()
{
    QFETCH(bool, unticked);
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    if (unticked) {
        QSignalBlocker b(e->chkMuta);
        e->chkMuta->setChecked(false);
        e->cmdMutaRandomChoice->setEnabled(false);
    } else {
        // "Psy" has no power in the table: the name list is empty.
        QVERIFY(setChosenPower(e, "Psy", -1));
        QCOMPARE(e->cmbMutaName->count(), 0);
    }
    frmFeuille* f = compose(e);
    QVERIFY(f);
    // Both cases print nothing into the three power markers and keep no drawn power.
    for (const char* m : {"shpMutaCateg", "shpMutaName", "shpMutaDescro"}) {
        QCOMPARE(textsIn(f, m), QStringList());
        QCOMPARE(f->shp(m)->BorderStyle(), 0);
    }
    QVERIFY(!f->drawnPower().has_value());
}

void tst_Composer::skillFilter_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("excluded");
    // Keys are compared as whole strings, so "056" and " 56" do not match 56. Skill 56 carries 2
    // in composerTables: it is dropped up to level 2 and kept at 3. Skill 57 carries 0: it is
    // dropped at 0 and kept at 1. Key 59 has no table entry and is kept, and key 58 is always
    // dropped.
    QTest::newRow("martial arts") << "58" << "5" << true;
    QTest::newRow("named skill at its start") << "56" << "2" << true;
    QTest::newRow("named skill below its start") << "56" << "1" << true;
    QTest::newRow("named skill raised") << "56" << "3" << false;
    QTest::newRow("named skill from 0") << "57" << "0" << true;
    QTest::newRow("named skill raised from 0") << "57" << "1" << false;
    QTest::newRow("named key without reference skill") << "59" << "0" << false;
    QTest::newRow("key not exactly 56") << "056" << "0" << false;
    QTest::newRow("key with a blank") << " 56" << "0" << false;
    QTest::newRow("ordinary skill") << "2" << "0" << false;
}

void tst_Composer::skillFilter()
{
    QFETCH(QString, key);
    QFETCH(QString, level);
    QFETCH(bool, excluded);
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    setSkillRows(e, {{"Compétence", level, key}});
    // Item(1) is the single row set just above.
    QCOMPARE(e->fncSkillExcluded(e->lvwSkillGen->Item(1)), excluded);
}

void tst_Composer::skillColumns_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("none") << 0 << QList<int>{0, 0, 0};
    QTest::newRow("two") << 2 << QList<int>{0, 0, 2};
    QTest::newRow("ten") << 10 << QList<int>{3, 3, 4};
}

void tst_Composer::skillColumns()
{
    QFETCH(int, n);
    QFETCH(QList<int>, sizes);
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    // n included rows, with an excluded row (key 58) among them.
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i) {
        // Names are zero-padded, "Compétence 01" to "Compétence 10", with level and key both equal
        // to i.
        rows << QStringList{QStringLiteral("Compétence %1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i),
                            QString::number(i)};
        // The martial-arts row (key 58) after the first row is excluded and must not shift the
        // numbering.
        if (i == 1)
            rows << QStringList{"Arts martiaux", "4", "58"};
    }
    setSkillRows(e, rows);
    frmFeuille* f = compose(e);
    QVERIFY(f);

    // row runs across the three columns, so names read in order from the top of column 0 to the
    // bottom of column 2. Ten rows split 3, 3, 4, and two rows both go to column 2.
    int row = 1;
    for (int c = 0; c < 3; ++c) {
        const auto names = linesIn(f, QStringLiteral("shpNames_%1").arg(c));
        const auto values = linesIn(f, QStringLiteral("shpValues_%1").arg(c));
        QCOMPARE(names.size(), sizes[c]);
        QCOMPARE(values.size(), sizes[c]);
        const PageMarker* valueBox = f->shp(QStringLiteral("shpValues_%1").arg(c));
        for (int i = 0; i < names.size(); ++i, ++row) {
            QCOMPARE(names[i].text, QStringLiteral("Compétence %1").arg(row, 2, 10, QLatin1Char('0')));
            QCOMPARE(values[i].text, QString::number(row));
            // Values end at their box's right edge; every row 60 twips below the previous.
            QCOMPARE(values[i].x + f->pctVerso->TextWidth(values[i].text), double(valueBox->Left() + valueBox->Width()));
            QCOMPARE(names[i].y, values[i].y);
            if (i > 0)
                QCOMPARE(names[i].y - names[i - 1].y, f->pctVerso->TextHeight(QString()) + 60);
        }
        // Columns 0 and 1 are printed (empty) as soon as there is a row; not at all without.
        const int expectedBorder = (n == 0 && c < 2) ? 1 : 0;
        QCOMPARE(f->shp(QStringLiteral("shpNames_%1").arg(c))->BorderStyle(), expectedBorder);
        QCOMPARE(valueBox->BorderStyle(), expectedBorder);
    }
}

void tst_Composer::martialArtRowsListedTwice()
{
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    // Two arts, each with an offensive and a defensive row, give four rows.
    QCOMPARE(e->lvwMartialArt->Count(), 4);
    e->lvwMartialArt->Item(1)->SetSubItem(2, "2");   // Krav, Offensif
    e->lvwMartialArt->Item(2)->SetSubItem(2, "1");   // Krav, Défensif
    const auto krav = e->mcolMartialArt.Item(1)->colMartialTechnic();
    krav->Item(1)->bSelected = true;
    krav->Item(3)->bSelected = true;
    // Boxe has a selected technique but no points, so nothing of it is printed.
    e->mcolMartialArt.Item(2)->colMartialTechnic()->Item(1)->bSelected = true;   // Boxe has no points
    frmFeuille* f = compose(e);
    QVERIFY(f);
    // Krav is printed once per row with points. The offensive line carries the art's name and the
    // defensive line only ":Défensif". Each is followed by the selected techniques 1 and 3 and an
    // empty line.
    QCOMPARE(textsIn(f, "shpMartialArt"),
             QStringList({"Krav :Offensif", "Balayage / Projection / ", "", ":Défensif", "Balayage / Projection / ", ""}));
}

void tst_Composer::equipmentOfASwornProfile()
{
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    // With the grade box enabled and a grade selected, the grade and the equipment are printed,
    // here for Inspecteur.
    e->cmbGrade->setEnabled(true);
    quietSelect(e->cmbGrade, 1);
    frmFeuille* f = compose(e);
    QVERIFY(f);
    QCOMPARE(textsIn(f, "shpGrade"), QStringList{"Inspecteur"});
    const auto lines = linesIn(f, "shpMatos");
    QVERIFY(lines.size() > 8);
    QStringList texts;
    for (int i = 0; i < lines.size(); ++i) {
        // Equipment lines are at 9 points, with 50 added to the text height between lines.
        QCOMPARE(lines[i].fontSize, 9.0);
        if (i > 0)
            QCOMPARE(lines[i].y - lines[i - 1].y, f->pctVerso->TextHeight(QString()) + 50);
        texts << lines[i].text;
    }
    const QString all = texts.join('|');
    QVERIFY(texts[0].startsWith("Un uniforme d'intervention, un de cérémonie"));
    // The equipment text uses the typographic apostrophe.
    QVERIFY(all.contains(QStringLiteral("d\u2019un")));
    QVERIFY(!all.contains(QStringLiteral("d'un micro")));
    QVERIFY(all.contains(QStringLiteral("|(PR 7).||Une arme de poing au choix:|"
                                        "Magnum Typhon (BD +6 Res 2/2 Dif 0 Portée 100m Charges 18 TpA 3 PA -4)|"
                                        "ou Jackhammer 9mm (BD +6 Res 2/2 Dif 0 Portée 50m Charges 10 TpA 3 PA -6)|"
                                        "Un fusil à pompe Grifith (BD +9 Res 3 Dif 0 Portée 30m Charges 6 TpA 1 PA -6)|"
                                        "Un Tonfa (BD +2 Res 2/3 Dif 0 Note: bonus de +1N à la parade)||Pour le team,")));
    QVERIFY(all.contains(QStringLiteral("||Pour le team, un patrouilleur électrique Pontiac-Isuku Gold")));
    // The text is longer than the field at this size: it stops at the field's bottom.
    const int fitting = int(f->shp("shpMatos")->Height() / (f->pctVerso->TextHeight(QString()) + 50));
    QCOMPARE(lines.size(), fitting);
    // Both pages stay at 9 points.
    QCOMPARE(f->pctRecto->FontSize(), 9.0);
    QCOMPARE(f->pctVerso->FontSize(), 9.0);
}

void tst_Composer::noEquipmentOtherwise()
{
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    // A fresh editor's grade box is disabled, so no equipment is printed and both pages stay at 10
    // points.
    QVERIFY(!e->cmbGrade->isEnabled());
    frmFeuille* f = compose(e);
    QVERIFY(f);
    QCOMPARE(textsIn(f, "shpMatos"), QStringList());
    QCOMPARE(f->shp("shpMatos")->BorderStyle(), 0);
    QCOMPARE(f->pctRecto->FontSize(), 10.0);
    QCOMPARE(f->pctVerso->FontSize(), 10.0);
}

void tst_Composer::sameNameReplacesTheEarlierSheet()
{
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    QPointer<frmFeuille> first = compose(e);
    QPointer<frmFeuille> second = compose(e);
    // A second sheet for the same name deletes the first once deferred deletes run, and
    // gfrmFeuille points to the second.
    flushDeletes();
    QVERIFY(first.isNull());
    QVERIFY(!second.isNull());
    QCOMPARE(gfrmFeuille.data(), second.data());

    // Only the name box changes; the editor's caption stays "Définition Ivo", yet the new sheet is
    // titled "Ivo II" and exists alongside the earlier one.
    e->txtPerso->setText("Ivo II");
    QPointer<frmFeuille> third = compose(e);
    flushDeletes();
    QVERIFY(!second.isNull());
    QVERIFY(!third.isNull());
    QStringList titles;
    // Sheets are found by object name among the MDI sub-windows, then sorted for a stable
    // comparison.
    for (QMdiSubWindow* sub : m_scene.main->mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == "frmFeuille")
            titles << sub->windowTitle();
    titles.sort();
    QCOMPARE(titles, QStringList({"Ivo", "Ivo II"}));
}

void tst_Composer::invalidCharacterMakesNoSheet()
{
    frmPersonnage* e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    e->txtPerso->setText(QString());
    fx.msgs->clear();
    // An empty name fails validation: one exclamation box and no sheet.
    QCOMPARE(compose(e), nullptr);
    QCOMPARE(fx.msgs->boxes.size(), 1);
    QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Exclamation);
}

void tst_Composer::wholeRoadToTheSavedFiles()
{
    // Two editors share the same caption; only the one whose sheet is saved must close.
    QPointer<frmPersonnage> other = validEditor("Ivo");   // same caption, opened first
    QVERIFY2(other, qPrintable(fx.fault));
    QPointer<frmPersonnage> e = validEditor("Ivo");
    QVERIFY2(e, qPrintable(fx.fault));
    // Entry 0 of Alpha is drawn, so it is hidden on screen.
    QVERIFY(setDrawnPower(e, "Alpha", 0));
    QPointer<frmFeuille> f = compose(e);
    QVERIFY(f);
    const QImage shown = f->pctRecto->Image();
    fx.msgs->clear();
    // The first save button writes both pages. The second recorded box reports the save as
    // Ivo_x.bmp, while the files written are Ivo_1.bmp and Ivo_2.bmp.
    f->cmdSave[0]->click();
    QCOMPARE(fx.msgs->boxes.size(), 2);
    QCOMPARE(fx.msgs->boxes[1].text, QStringLiteral("Ivo sauvé(e) dans ./Perso/Ivo_x.bmp."));

    // Relative paths resolve under the scene's current folder.
    const QImage front("Perso/Ivo_1.bmp");
    const QImage back("Perso/Ivo_2.bmp");
    // The two saved pages differ in size: 660×1028 for the front and 657×1024 for the back.
    QCOMPARE(front.size(), QSize(660, 1028));
    QCOMPARE(back.size(), QSize(657, 1024));
    QVERIFY(front.convertToFormat(QImage::Format_RGB32) != shown);   // the drawn power revealed
    flushDeletes();
    // After saving, the sheet and its own editor are deleted, while the other editor with the same
    // caption survives, so closing follows the editor and not the caption.
    QVERIFY(f.isNull());
    QVERIFY(e.isNull());
    QVERIFY(!other.isNull());
}

QTEST_MAIN(tst_Composer)
#include "tst_composer.moc"
