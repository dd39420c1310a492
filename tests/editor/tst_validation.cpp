// The validation: twelve checks that paint their controls, the age correction, the visit of
// the martial-art rows and the closing message.
#include "EditorFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMap>


namespace {

// Pale red marks essential faults (character name, third language); kPaleYellow marks secondary
// ones.
const QString kPaleRed = QStringLiteral("#FFC0C0");
const QString kPaleYellow = QStringLiteral("#FFFFC0");
// The exact text, including the \r\n breaks, that unexpectedBoxes compares with the one recorded
// box when a fault is essential.
const QString kInvalid = QStringLiteral("Attention, le personnage n'est pas valide.\r\n"
                                        "Les contraintes essentielles non valides sont indiquées en rouge.\r\n"
                                        "(vérifez aussi les compétences)");
// The text expected when only secondary faults are found.
const QString kIncomplete = QStringLiteral("Attention, le personnage est valide mais incomplet.\r\n"
                                           "Les contraintes accessoires non valides sont indiquées en jaune.");

// Adds three techniques and two martial arts to the fighter tables, so the martial-art visit below
// has rows and techniques to walk through.
Tables validationTables()
{
    Tables t = fighterTables();
    t.technics = {"Projection;o;1;Description projection", "Esquive;d;2;Description esquive",
                  "Direct;o;3;Description direct"};
    t.arts = {"Judo;0;0;Description judo;1;2;", "Boxe;0;0;Description boxe;3;"};
    return t;
}

// Selects which closing box unexpectedBoxes expects. NoMessage expects none, Essential expects
// kInvalid with an exclamation icon, and Secondary expects kIncomplete with an information icon.
enum Message { NoMessage, Essential, Secondary };

// Upper-case #RRGGBB, so comparisons with kPaleRed and the other constants do not depend on letter
// case.
QString colourName(const QColor& c)
{
    return c.name(QColor::HexRgb).toUpper();
}

} // namespace

class tst_Validation : public QObject {
    Q_OBJECT

    EditorFixture fx;
    // QPointer reads null instead of dangling once the editor object is destroyed.
    QPointer<frmPersonnage> ed;

    // A complete character; profile 0 has the martial arts, profile 1 has not.
    void complete(int profile)
    {
        ed->cmbProfil->setCurrentIndex(profile);
        ed->txtJoueur->setText("Joueur");
        ed->txtPerso->setText("Héros");
        ed->txtAge->setText("30");
        ed->cmbDistrict->setCurrentIndex(0);
        ed->txtLangRest->setText("0");
        ed->txtCaractRest->setText("0");
        ed->txtContactRest->setText("0");
        ed->txtSkillRest->setText("0");
        fx.msgs->clear();
    }
    // Normal colour of every painted box.
    QMap<QString, QString> normalColours() const
    {
        const QString window = colourName(SysColor::WindowBackground());
        const QString face = colourName(SysColor::ButtonFace());
        return {{"txtJoueur", window},    {"txtPerso", window},       {"txtAge", window},
                {"cmbDistrict", window},  {"txtOtherLang", window},   {"txtLangRest", face},
                {"txtCaractRest", face},  {"txtContactRest", face},   {"txtSkillRest", face}};
    }
    // Gives "missing" when no child has that object name, so the failing comparison prints a
    // readable value.
    QString colourOf(const QString& name) const
    {
        auto* w = ed->findChild<QWidget*>(name);
        return w ? colourName(backColor(w)) : QString("missing");
    }
    // Empty when the message boxes shown are those of `kind`; otherwise what was shown.
    QString unexpectedBoxes(Message kind) const
    {
        const QList<RecordedBox>& boxes = fx.msgs->boxes;
        const auto one = [&boxes](const QString& text, MsgIcon icon) {
            return boxes.size() == 1 && boxes[0].text == text && boxes[0].icon == icon && boxes[0].title == "Morvane";
        };
        const bool expected = kind == NoMessage ? boxes.isEmpty()
                            : kind == Essential ? one(kInvalid, MsgIcon::Exclamation)
                                                : one(kIncomplete, MsgIcon::Information);
        if (expected)
            return QString();
        QStringList shown;
        for (const RecordedBox& b : boxes)
            shown << QStringLiteral("[%1, icon %2] %3").arg(b.title).arg(int(b.icon)).arg(b.text);
        return shown.isEmpty() ? QStringLiteral("no message") : shown.join(" | ");
    }

private slots:
    void initTestCase() { QCOMPARE(fx.load(validationTables()), QStringList()); }
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
    }
    void cleanup() { fx.cleanup(); }

    // Each row injects one fault. Rows with an empty control expect no box painted and no message.
    // Examples are a typed district "Ailleurs", a lower-case "autre", a single blank, "Autre" at
    // degree 0, and skill points of -1, since only points above 0 count as a fault.
    void oneFault_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("control");   // the one box in a fault colour, or ""
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("message");

        QTest::newRow("none") << "none" << "" << "" << true << int(NoMessage);
        QTest::newRow("player name") << "player name" << "txtJoueur" << kPaleYellow << true << int(Secondary);
        QTest::newRow("character name") << "character name" << "txtPerso" << kPaleRed << false << int(Essential);
        QTest::newRow("age") << "age" << "txtAge" << kPaleYellow << true << int(Secondary);
        QTest::newRow("district") << "district" << "cmbDistrict" << kPaleYellow << true << int(Secondary);
        QTest::newRow("typed district") << "typed district" << "" << "" << true << int(NoMessage);
        QTest::newRow("language points") << "language points" << "txtLangRest" << kPaleYellow << true
                                         << int(Secondary);
        QTest::newRow("third language Autre") << "third Autre" << "txtOtherLang" << kPaleRed << false
                                              << int(Essential);
        QTest::newRow("third language empty") << "third empty" << "txtOtherLang" << kPaleRed << false
                                              << int(Essential);
        QTest::newRow("third language autre") << "third autre" << "" << "" << true << int(NoMessage);
        QTest::newRow("third language one blank") << "third blank" << "" << "" << true << int(NoMessage);
        QTest::newRow("Autre at degree 0") << "third unspoken" << "" << "" << true << int(NoMessage);
        QTest::newRow("characteristic points") << "caract points" << "txtCaractRest" << kPaleYellow << true
                                               << int(Secondary);
        QTest::newRow("contact points") << "contact points" << "txtContactRest" << kPaleYellow << true
                                        << int(Secondary);
        QTest::newRow("skill points") << "skill points" << "txtSkillRest" << kPaleYellow << true
                                      << int(Secondary);
        QTest::newRow("negative budget") << "negative budget" << "" << "" << true << int(NoMessage);
    }
    void oneFault()
    {
        QFETCH(QString, fault);
        QFETCH(QString, control);
        QFETCH(QString, colour);
        QFETCH(bool, valid);
        QFETCH(int, message);

        // Profile 1 is used, the one without martial arts, so the martial-art check adds no colour
        // or message of its own.
        complete(1);
        if (fault == "player name")
            ed->txtJoueur->clear();
        else if (fault == "character name")
            ed->txtPerso->clear();
        else if (fault == "age")
            ed->txtAge->setText("18");
        else if (fault == "district")
            ed->cmbDistrict->setCurrentIndex(-1);
        else if (fault == "typed district")
            ed->cmbDistrict->setEditText("Ailleurs");
        else if (fault == "language points")
            ed->txtLangRest->setText("2");
        else if (fault.startsWith("third ")) {
            // Degree 1 makes the third language spoken; "third unspoken" keeps it at 0 while still
            // naming it "Autre".
            ed->txtLang[2]->setText(fault == "third unspoken" ? "0" : "1");
            const QMap<QString, QString> names = {{"third Autre", "Autre"},     {"third empty", ""},
                                                  {"third autre", "autre"},     {"third blank", " "},
                                                  {"third unspoken", "Autre"}};
            ed->txtOtherLang->setText(names[fault]);
        } else if (fault == "caract points")
            ed->txtCaractRest->setText("1");
        else if (fault == "contact points")
            ed->txtContactRest->setText("3");
        else if (fault == "skill points")
            ed->txtSkillRest->setText("4");
        else if (fault == "negative budget")
            ed->txtSkillRest->setText("-1");

        // Start from fault colours everywhere: every check paints its box.
        for (const QString& name : normalColours().keys())
            setBackColor(ed->findChild<QWidget*>(name), QColor("#123456"));

        // Essential faults make fncPersoValid return false; secondary faults still return true.
        QCOMPARE(ed->fncPersoValid(), valid);
        QMap<QString, QString> expected = normalColours();
        if (!control.isEmpty())
            expected[control] = colour;
        // Every box other than the faulty one must be back to its normal colour, which shows that
        // each check repaints its box even when it passes.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(colourOf(it.key()) == it.value(), qPrintable(it.key() + " " + colourOf(it.key())));
        QCOMPARE(unexpectedBoxes(Message(message)), QString());
    }

    // Two faults of different kinds: both boxes are painted in their own colours, but only the
    // essential message is shown.
    void nameMissingAndBudgetLeft()
    {
        complete(1);
        ed->txtPerso->clear();
        ed->txtCaractRest->setText("3");
        QVERIFY(!ed->fncPersoValid());
        QCOMPARE(colourOf("txtPerso"), kPaleRed);
        QCOMPARE(colourOf("txtCaractRest"), kPaleYellow);
        QCOMPARE(unexpectedBoxes(Essential), QString());
    }

    // An age outside 25..40 is brought to the nearer bound and painted yellow: 24.9 becomes 25,
    // 40.5 becomes 40, and "trente" or an empty box becomes 25. "32 ans" is left untouched and
    // passes.
    void ageCorrection_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("fault");
        QTest::newRow("18") << "18" << "25" << true;
        QTest::newRow("24.9") << "24.9" << "25" << true;
        QTest::newRow("25") << "25" << "25" << false;
        QTest::newRow("40") << "40" << "40" << false;
        QTest::newRow("40.5") << "40.5" << "40" << true;
        QTest::newRow("41") << "41" << "40" << true;
        QTest::newRow("32 ans") << "32 ans" << "32 ans" << false;
        QTest::newRow("not a number") << "trente" << "25" << true;
        QTest::newRow("empty") << "" << "25" << true;
    }
    void ageCorrection()
    {
        QFETCH(QString, age);
        QFETCH(QString, after);
        QFETCH(bool, fault);

        complete(1);
        ed->txtAge->setText(age);
        // An age fault is secondary, so validation still succeeds.
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(ed->txtAge->text(), after);
        QCOMPARE(colourOf("txtAge"), fault ? kPaleYellow : colourName(SysColor::WindowBackground()));
        QCOMPARE(unexpectedBoxes(fault ? Secondary : NoMessage), QString());
        // The corrected age passes the next time.
        fx.msgs->clear();
        // A second validation with the corrected age finds no fault, restores the normal colour
        // and shows no message.
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(colourOf("txtAge"), colourName(SysColor::WindowBackground()));
        QCOMPARE(unexpectedBoxes(NoMessage), QString());
    }

    // Fixing the player name does not repaint the box; only the next validation brings back the
    // window colour.
    void faultColourStaysUntilNextValidation()
    {
        complete(1);
        ed->txtJoueur->clear();
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(colourOf("txtJoueur"), kPaleYellow);
        ed->txtJoueur->setText("Joueur");
        QCOMPARE(colourOf("txtJoueur"), kPaleYellow);
        fx.msgs->clear();
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(colourOf("txtJoueur"), colourName(SysColor::WindowBackground()));
        QCOMPARE(unexpectedBoxes(NoMessage), QString());
    }

    // A row is a fault when it is raised above its start while keeping its reference name. Key 56
    // at 2 is a fault; key 57, which starts at 1, is not a fault at 1 but is at 2. An own name
    // such as "Escalade" passes.
    void nameableSkills_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fault");

        QTest::newRow("raised, reference name") << "56" << "2" << "Spécialité A" << true;
        QTest::newRow("raised, own name") << "56" << "2" << "Escalade" << false;
        QTest::newRow("not raised, reference name") << "56" << "0" << "Spécialité A" << false;
        QTest::newRow("start 1, at 1") << "57" << "1" << "Spécialité B" << false;
        QTest::newRow("start 1, raised to 2") << "57" << "2" << "Spécialité B" << true;
        QTest::newRow("key 60 raised") << "60" << "4" << "Spécialité D" << true;
    }
    void nameableSkills()
    {
        QFETCH(QString, key);
        QFETCH(QString, level);
        QFETCH(QString, name);
        QFETCH(bool, fault);

        complete(1);
        ListItem* row = rowOfKey(ed, key.toInt());
        QVERIFY(row);
        row->SetSubItem(1, level);
        row->SetText(name);
        row->SetForeColor(QColor("#00C000"));
        ListItem* other = rowOfKey(ed, 2);
        other->SetForeColor(QColor("#0000FF"));

        // A fault paints the row #FF0000 and makes the character invalid; otherwise the row gets
        // the window text colour. Key 2's blue must stay as it was.
        QCOMPARE(ed->fncPersoValid(), !fault);
        QCOMPARE(colourName(row->ForeColor()), fault ? QString("#FF0000") : colourName(SysColor::WindowText()));
        QCOMPARE(colourName(other->ForeColor()), QString("#0000FF"));
        QCOMPARE(unexpectedBoxes(fault ? Essential : NoMessage), QString());
    }

    void martialArtVisitStopsAtTheFirstRowWithTechniquesLeft()
    {
        complete(0);
        QVERIFY(ed->SSTabPerso->TabEnabled(4));
        // Judo offensive: 1 point, its technique chosen; Boxe offensive: 9 points, none chosen.
        ed->lvwMartialArt->Item(1)->SetSubItem(2, "1");
        ed->mcolMartialArt.Item(1)->colMartialTechnic()->Item(1)->bSelected = true;
        ed->lvwMartialArt->Item(3)->SetSubItem(2, "9");
        ed->txtMartialArtRest->setText("0");
        // The odd colour shows that the pale yellow checked below was painted by this validation.
        setBackColor(ed->txtMartialTechnicRest, QColor("#123456"));

        // The visit stops on Boxe, the first row with techniques left. It lists Direct, sets one
        // technique left, shows Boxe's description and selects that row.
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(colourOf("txtMartialArtRest"), colourName(SysColor::ButtonFace()));
        QCOMPARE(colourOf("txtMartialTechnicRest"), kPaleYellow);
        QCOMPARE(ed->txtMartialTechnicRest->text(), QString("1"));
        QCOMPARE(ed->lvwMartialTechnic->Count(), 1);
        QCOMPARE(ed->lvwMartialTechnic->Item(1)->Text(), QString("Direct"));
        QCOMPARE(ed->txtAllDescro->Text(), QString("Description boxe"));
        // The listed row is the selected one, so later ticks go to the art shown.
        QCOMPARE(ed->lvwMartialArt->SelectedItem(), ed->lvwMartialArt->Item(3));
        QCOMPARE(unexpectedBoxes(Secondary), QString());
    }

    void martialArtVisitEndsOnTheLastRow()
    {
        complete(0);
        ed->lvwMartialArt->Item(1)->SetSubItem(2, "1");
        ed->lvwMartialArt->Item(3)->SetSubItem(2, "9");
        // Marks each technique whose sType is "o" as selected and every other one as not selected,
        // so no row has a technique left to choose.
        for (const auto& art : ed->mcolMartialArt)
            for (const auto& t : *art->colMartialTechnic())
                t->bSelected = t->sType == "o";
        ed->txtMartialArtRest->setText("0");

        // With nothing left to choose, the visit ends on Item(4), the last row: the technique list
        // is empty, 0 are left and no message is shown.
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(colourOf("txtMartialTechnicRest"), colourName(SysColor::ButtonFace()));
        QCOMPARE(ed->lvwMartialTechnic->Count(), 0);
        QCOMPARE(ed->lvwMartialArt->SelectedItem(), ed->lvwMartialArt->Item(4));
        QCOMPARE(ed->txtMartialTechnicRest->text(), QString("0"));
        QCOMPARE(unexpectedBoxes(NoMessage), QString());
    }

    void martialArtPointsLeft()
    {
        complete(0);
        // Profile 0 starts with 10 art points unspent; they paint the art box yellow and bring the
        // secondary message, while the technique box stays normal.
        QCOMPARE(ed->txtMartialArtRest->text(), QString("10"));
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(colourOf("txtMartialArtRest"), kPaleYellow);
        QCOMPARE(colourOf("txtMartialTechnicRest"), colourName(SysColor::ButtonFace()));
        QCOMPARE(unexpectedBoxes(Secondary), QString());
    }

    void martialArtsSkippedWithoutTheTab()
    {
        complete(1);
        // With tab 4 disabled, the art points and the art row's 9 are not read: nothing is
        // painted, no technique is listed and no message is shown.
        QVERIFY(!ed->SSTabPerso->TabEnabled(4));
        ed->txtMartialArtRest->setText("5");
        ed->lvwMartialArt->Item(3)->SetSubItem(2, "9");
        QVERIFY(ed->fncPersoValid());
        QCOMPARE(colourOf("txtMartialArtRest"), colourName(SysColor::ButtonFace()));
        QCOMPARE(ed->lvwMartialTechnic->Count(), 0);
        QCOMPARE(unexpectedBoxes(NoMessage), QString());
    }

    void previewStopsOnAnInvalidCharacter()
    {
        complete(1);
        ed->txtPerso->clear();
        // The click handler is called directly. An invalid character paints the name red and shows
        // kInvalid; value(0) gives an empty string, which fails the comparison, if no message was
        // recorded.
        ed->cmdPrintPreview_Click();
        QCOMPARE(colourOf("txtPerso"), kPaleRed);
        QCOMPARE(fx.msgs->texts().value(0), kInvalid);
    }
};

QTEST_MAIN(tst_Validation)
#include "tst_validation.moc"
