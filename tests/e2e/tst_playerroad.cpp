// The whole road of a player, offscreen, with the shipped tables in a temporary current
// folder: start-up as Declaration::Main runs it, "New PJ" by its shortcut, every tab filled through its controls, the
// sheet composed, saved with its questions answered, and the program closed through "Exit".
// Then the two bitmap files, the revealed mutant power and the stored placement are checked.
// Each stretch of the road is a test function of its own, run in order; after a failed one the
// rest are skipped.

#include "common/MsgRecorder.h"
#include "editor/EditorFixture.h"
#include "editor/frmContact.h"
#include "editor/frmPersonnage.h"
#include "frame/Declaration.h"
#include "services/Settings.h"
#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/SheetMarkers.h"
#include "sheet/frmFeuille.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

const char* const kShipped[] = {"ethnie.txt",      "grade.txt",           "profil.txt",
                                "skill.txt",       "mutation.txt",        "martial_technic.txt",
                                "martial_art.txt", "district.txt",        "ReadMe.rtf"};

const QString kPlayer = QStringLiteral("Camille Roux");
const QString kName = QStringLiteral("Ysolde Marchal");
const QString kSkillName = QStringLiteral("Connaissance des gangs");

// The clock value that seeds the mutant-power draw.
constexpr double kDrawClock = 41234.5625;

void clicks(QWidget* w, int n)
{
    for (int i = 0; i < n; ++i)
        click(w);
}

// Chooses the entry `text` of a closed combo box with the arrow keys, as a player does.
bool chooseWithKeys(QComboBox* combo, const QString& text)
{
    const int target = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (target < 0)
        return false;
    combo->setFocus();
    for (int guard = 0; combo->currentIndex() != target && guard < 100; ++guard)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return combo->currentIndex() == target;
}

// The 24-bit BMP header of a file: width, height and bits per pixel.
struct BmpHeader {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bits = 0;
};

BmpHeader readBmpHeader(const QString& path)
{
    BmpHeader h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray head = f.read(54);
    if (head.size() < 54 || !head.startsWith("BM"))
        return h;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    h.width = qFromLittleEndian<qint32>(p + 18);
    h.height = std::abs(qFromLittleEndian<qint32>(p + 22));
    h.bits = qFromLittleEndian<quint16>(p + 28);
    h.ok = true;
    return h;
}

QRect pixelsOf(const SheetMarkers::Spec& m)
{
    const int k = kTwipsPerPixel;
    return QRect(m.left / k, m.top / k, m.width / k, m.height / k);
}

bool dark(QRgb c)
{
    return qGray(c) < 128;
}

// Pixels inside `rect` that are dark on `page` and not on `blank`: what was printed there.
int printedPixels(const QImage& page, const QImage& blank, const QRect& rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (dark(page.pixel(x, y)) && !dark(blank.pixel(x, y)))
                ++n;
    return n;
}

} // namespace

class tst_PlayerRoad : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previousCurrent;
    std::unique_ptr<MsgRecorder> m_msgs;

    frmMain* m_main = nullptr;
    QPointer<frmPersonnage> m_editor;
    QPointer<frmFeuille> m_sheet;
    QString m_drawnName;           // the power the draw picked
    QImage m_rectoShown;           // the front page as the sheet window showed it
    bool m_stepFailed = false;     // the steps after a failed one are skipped

    QString addContact(const QString& name, const QString& descro, int info, int react);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The steps of the road, in the player's order.
    void startUp();
    void newPJ();
    void civilStatusAndLanguages();
    void characteristics();
    void contacts();
    void mutation();
    void skills();
    void martialArts();
    void visualise();
    void save();
    void exitProgram();
    void checkFiles();
};

void tst_PlayerRoad::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    for (const char* name : kShipped)
        QVERIFY2(QFile::copy(QStringLiteral(VQ_ASSETS_DIR "/") + QLatin1String(name), m_dir.filePath(QLatin1String(name))),
                 name);
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    setSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
    // A placement left by an earlier run, which the main window restores.
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1200"));
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("900"));
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("15600"));
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QStringLiteral("13200"));
    Tools::setClockSource([] { return kDrawClock; });
    QApplication::setQuitOnLastWindowClosed(false);
    m_msgs = std::make_unique<MsgRecorder>();
}

void tst_PlayerRoad::cleanupTestCase()
{
    m_msgs.reset();
    Tools::setClockSource({});
    Declaration::setStartupClock({});
    setSettingsFile(QString());
    QDir::setCurrent(m_previousCurrent);
}

void tst_PlayerRoad::init()
{
    if (m_stepFailed)
        QSKIP("an earlier step of the road failed");
}

void tst_PlayerRoad::cleanup()
{
    m_stepFailed = m_stepFailed || QTest::currentTestFailed();
}

void tst_PlayerRoad::startUp()
{
    // The real loader, watched: the splash window is up while it reads the tables.
    bool splashUpWhileLoading = false;
    auto loader = [&](const ReportFn& report, const QString& folder) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash*>(w) && w->isVisible())
                splashUpWhileLoading = true;
        Tools::prcLoadReferenceData(report, folder);
    };
    QElapsedTimer elapsed;
    elapsed.start();
    m_main = Declaration::fncLaunch(QStringLiteral("."), msgBoxReporter(), Declaration::fncQtTranslationsFolder(),
                                    loader);
    QVERIFY(m_main);
    QVERIFY(elapsed.elapsed() >= Declaration::kSplashMinimumMs - 1);
    QVERIFY(splashUpWhileLoading);
    QCOMPARE(m_msgs->boxes.size(), 0);   // the shipped tables load without a report
    QCOMPARE(gfrmMain.data(), m_main);
    QVERIFY(m_main->isVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!(qobject_cast<frmSplash*>(w) && w->isVisible()), "the splash window is still up");
    QVERIFY(gcolProfil.Count() > 0 && gcolSkill.Count() >= 60 && giProfilAsserm > 0);
    QTRY_COMPARE(m_main->fncPlacementTwips(), QRect(1200, 900, 15600, 13200));
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    QVERIFY(activate(m_main));
}

void tst_PlayerRoad::newPJ()
{
    QTest::keyClick(m_main, Qt::Key_P, Qt::ControlModifier);
    m_editor = gfrmPerso;
    QVERIFY(m_editor);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(m_main->mdiArea()->activeSubWindow()->widget(), m_editor.data());
    QCOMPARE(m_msgs->boxes.size(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void tst_PlayerRoad::civilStatusAndLanguages()
{
    frmPersonnage* w = m_editor;
    QVERIFY(clickTab(w->SSTabPerso, 0));
    clickAndType(w->txtJoueur, kPlayer);
    clickAndType(w->txtPerso, kName);
    clickAndType(w->txtYeux, QStringLiteral("Gris"));   // leaving the name box captions the editor
    QCOMPARE(w->windowTitle(), QStringLiteral("Définition ") + kName);
    clickAndType(w->txtTaille, QStringLiteral("174"));
    clickAndType(w->txtPoids, QStringLiteral("63"));
    clickAndType(w->txtCheveux, QStringLiteral("Noirs"));
    clickAndType(w->txtAge, QStringLiteral("32"));
    QVERIFY(chooseWithKeys(w->cmbSexe, QStringLiteral("F")));
    QVERIFY(chooseWithKeys(w->cmbEthnie, QStringLiteral("Métis")));
    QVERIFY(chooseWithKeys(w->cmbDistrict, QStringLiteral("Les Canaux")));
    QVERIFY(w->txtAllDescro->Text().startsWith(QStringLiteral("Ancien quartier d'artisans")));

    // A sworn profile with the martial-arts skill and a favourite vehicle.
    QVERIFY(chooseWithKeys(w->cmbProfil, QStringLiteral("Agent d'intervention")));
    QCOMPARE(m_msgs->boxes.size(), 0);
    QVERIFY(w->cmbGrade->isEnabled());
    QCOMPARE(w->cmbGrade->currentText(), QStringLiteral("Agent"));
    QVERIFY(w->cmbVehicle->isEnabled());
    QCOMPARE(w->cmbVehicle->currentText(), QStringLiteral("Voiture"));
    QVERIFY(chooseWithKeys(w->cmbVehicle, QStringLiteral("Moto")));
    QVERIFY(rowOfKey(w, 16) && rowOfKey(w, 16)->Bold());
    QVERIFY(rowOfKey(w, 58) && rowOfKey(w, 58)->SubItem(1) == QStringLiteral("10"));
    QVERIFY(chooseWithKeys(w->cmbGrade, QStringLiteral("Brigadier")));
    QCOMPARE(w->txtMartialArtRest->text(), QStringLiteral("10"));
    QVERIFY(w->SSTabPerso->TabEnabled(4));

    // Languages: the 9 points on English and Spanish; the third language stays "Autre" at 0.
    QCOMPARE(w->txtLangRest->text(), QStringLiteral("9"));
    click(w->optLang[0]);
    clicks(w->cmdLangModif[1], 5);
    click(w->optLang[1]);
    clicks(w->cmdLangModif[1], 4);
    QCOMPARE(w->txtLang[0]->text(), QStringLiteral("5"));
    QCOMPARE(w->txtLang[1]->text(), QStringLiteral("4"));
    QCOMPARE(w->txtLang[2]->text(), QStringLiteral("0"));
    QCOMPARE(w->txtLangRest->text(), QStringLiteral("0"));
}

void tst_PlayerRoad::characteristics()
{
    frmPersonnage* w = m_editor;
    QVERIFY(clickTab(w->SSTabPerso, 1));
    QCOMPARE(w->txtCaractRest->text(), QStringLiteral("10"));
    // Ten points on the first six characteristics; Corps goes one step back and up again.
    const int values[8] = {3, 2, 2, 1, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        QVERIFY(w->optCaract[size_t(i)]->isEnabled());
        click(w->optCaract[size_t(i)]);
        QCOMPARE(w->miCurrCaract, int16_t(i));
        clicks(w->cmdCaractModif[1], values[i]);
    }
    click(w->optCaract[0]);
    click(w->cmdCaractModif[0]);
    QCOMPARE(w->txtCaractRest->text(), QStringLiteral("1"));
    click(w->cmdCaractModif[1]);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(w->txtCaract[size_t(i)]->text(), QString::number(values[i]));
    QCOMPARE(w->txtCaractRest->text(), QStringLiteral("0"));
    // The two characteristics left at 0 can no longer be chosen.
    QVERIFY(!w->optCaract[6]->isEnabled() && !w->optCaract[7]->isEnabled());
    QCOMPARE(w->txtEV->text(), QStringLiteral("4"));
    QCOMPARE(w->txtR->text(), QStringLiteral("3"));
    QCOMPARE(w->txtSF->text(), QStringLiteral("2"));
}

// "&Nouveau" and the dialog filled as the player does, then Information and Réaction raised;
// empty, or what went otherwise.
QString tst_PlayerRoad::addContact(const QString& name, const QString& descro, int info, int react)
{
    frmPersonnage* w = m_editor;
    const DialogRun run = runContactDialog([w] { click(w->cmdContactNew); }, [&](frmContact* dialog) {
        clickAndType(dialog->txtContactName, name);
        clickAndType(dialog->txtContactDescro, descro);
        click(dialog->OKButton);
    });
    if (!run.fault.isEmpty())
        return run.fault;
    if (!run.opened || run.caption != QStringLiteral("Nouveau contact"))
        return QStringLiteral("the contact dialog did not open");
    if (!run.accepted)
        return QStringLiteral("the contact dialog refused ") + name;
    if (!w->lstContact->currentItem() || w->lstContact->currentItem()->text() != name)
        return name + QStringLiteral(" is not the current contact");

    click(w->optContact[0]);
    clicks(w->cmdContactModif[1], info);
    click(w->optContact[1]);   // the plus button loses the focus: Information is written back
    clicks(w->cmdContactModif[1], react);
    click(w->optContact[0]);   // and Réaction
    const QString shown = w->txtContact[0]->text() + QLatin1Char('/') + w->txtContact[1]->text();
    if (shown != QStringLiteral("%1/%2").arg(info).arg(react))
        return name + QStringLiteral(": values ") + shown;
    return QString();
}

void tst_PlayerRoad::contacts()
{
    frmPersonnage* w = m_editor;
    QVERIFY(clickTab(w->SSTabPerso, 2));
    QCOMPARE(w->txtContactRest->text(), QStringLiteral("14"));
    QCOMPARE(addContact(QStringLiteral("Inspecteur Vasseur"), QStringLiteral("Un vieux collègue du port."), 3, 3),
             QString());
    QCOMPARE(addContact(QStringLiteral("Lina la Fouine"), QStringLiteral("Indicatrice du Dédale."), 1, 1), QString());
    QCOMPARE(w->txtContactRest->text(), QStringLiteral("0"));
    QCOMPARE(w->mcolContact.Count(), 2);
    QCOMPARE(w->mcolContact.Item(1)->iInfo, int16_t(3));
    QCOMPARE(w->mcolContact.Item(1)->iReact, int16_t(3));
    QCOMPARE(w->mcolContact.Item(2)->iInfo, int16_t(1));
    QCOMPARE(w->mcolContact.Item(2)->iReact, int16_t(1));
    QCOMPARE(m_msgs->boxes.size(), 0);
}

void tst_PlayerRoad::mutation()
{
    frmPersonnage* w = m_editor;
    QVERIFY(clickTab(w->SSTabPerso, 5));
    QVERIFY(w->chkMuta->isChecked());
    QVERIFY(chooseWithKeys(w->cmbMutaCateg, QStringLiteral("Psy")));
    QStringList names;
    for (int i = 0; i < w->cmbMutaName->count(); ++i)
        names << w->cmbMutaName->itemText(i);
    QCOMPARE(names.size(), 5);
    const int drawn = Tools::fncDrawEntry(kDrawClock, int(names.size()));
    const auto drawnRecord = gcolMutation.Item(w->cmbMutaName->itemData(drawn).toInt());
    m_drawnName = drawnRecord->sName;

    const int before = w->txtSkillRest->text().toInt();
    click(w->cmdMutaRandomChoice);
    // The confirmation (answered OK) and the message after the draw.
    QCOMPARE(m_msgs->boxes.size(), 2);
    QCOMPARE(m_msgs->boxes[0].icon, MsgIcon::Question);
    QVERIFY(m_msgs->boxes[0].text.endsWith(QStringLiteral("\r\nPsy")) || m_msgs->boxes[0].text.endsWith(QStringLiteral("\nPsy")));
    m_msgs->clear();
    QCOMPARE(w->txtSkillRest->text().toInt(), before + 5);
    QVERIFY(!w->chkMuta->isEnabled());
    QVERIFY(!w->cmdMutaRandomChoice->isEnabled());
    QVERIFY(w->cmbMutaName->isHidden());
    QCOMPARE(w->cmbMutaName->currentIndex(), drawn);
    QCOMPARE(w->SSTabPerso->Tab(), 3);
    // The pane shows the current skill again, never the drawn power.
    QVERIFY(!w->txtAllDescro->Text().contains(drawnRecord->sDescro));
}

void tst_PlayerRoad::skills()
{
    frmPersonnage* w = m_editor;
    QVERIFY(clickTab(w->SSTabPerso, 3));
    ListView* list = w->lvwSkillGen;

    // A nameable skill raised twice and named.
    ListItem* named = rowOfKey(w, 56);
    QVERIFY(clickRow(list, named));
    QCOMPARE(w->mitmCurrSkill, named);
    clicks(w->cmdSkillGenModif[1], 2);
    QCOMPARE(named->SubItem(1), QStringLiteral("2"));
    QVERIFY(named->Selected());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    auto* edit = list->viewport()->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, kSkillName);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(named->Text(), kSkillName);

    // The martial-arts skill raised twice: two more martial-art points.
    ListItem* arts = rowOfKey(w, 58);
    QVERIFY(clickRow(list, arts));
    clicks(w->cmdSkillGenModif[1], 2);
    QCOMPARE(arts->SubItem(1), QStringLiteral("12"));
    QCOMPARE(w->txtMartialArtRest->text(), QStringLiteral("12"));

    // The rest of the budget on the other skills, row after row, the nameable ones left alone.
    for (ListItem* row : list->Items()) {
        const int key = row->SubItem(2).toInt();
        if (key == 56 || key == 57 || key == 58 || key == 59 || key == 60)
            continue;
        if (w->txtSkillRest->text() == QStringLiteral("0"))
            break;
        QVERIFY(clickRow(list, row));
        QCOMPARE(w->mitmCurrSkill, row);
        for (int i = 0; i < 8 && w->txtSkillRest->text() != QStringLiteral("0"); ++i)
            click(w->cmdSkillGenModif[1]);
    }
    QCOMPARE(w->txtSkillRest->text(), QStringLiteral("0"));
    QCOMPARE(m_msgs->boxes.size(), 0);
}

void tst_PlayerRoad::martialArts()
{
    frmPersonnage* w = m_editor;
    QVERIFY(clickTab(w->SSTabPerso, 4));
    ListView* artsList = w->lvwMartialArt;
    ListView* techs = w->lvwMartialTechnic;

    // (art, side row, points): a free art on both sides, and an art of ratio 2:1.
    struct Spend {
        QString art;
        bool offensive;
        int points;
    };
    const QList<Spend> spends = {{QStringLiteral("Combat Varden"), true, 3},
                                 {QStringLiteral("Combat Varden"), false, 3},
                                 {QStringLiteral("Boxe des docks"), true, 4},
                                 {QStringLiteral("Boxe des docks"), false, 2}};
    for (const Spend& s : spends) {
        ListItem* row = nullptr;
        const QList<ListItem*> rows = artsList->Items();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i]->Text() == s.art)
                row = s.offensive ? rows[i] : rows.value(i + 1);
        QVERIFY2(row, qPrintable(s.art));
        QVERIFY(clickRow(artsList, row));
        clicks(w->cmdMartialArtModif[1], s.points);
        QCOMPARE(row->SubItem(2), QString::number(s.points));
        // Every slot filled: one technique per point (each side here has enough of them).
        QCOMPARE(w->txtMartialTechnicRest->text(), QString::number(std::min(s.points, techs->Count())));
        for (ListItem* t : techs->Items()) {
            if (w->txtMartialTechnicRest->text() == QStringLiteral("0"))
                break;
            QVERIFY2(clickRow(techs, t), qPrintable(t->Text()));
            QTest::keyClick(techs, Qt::Key_Space);
            QVERIFY2(t->Checked(), qPrintable(t->Text()));
        }
        QCOMPARE(w->txtMartialTechnicRest->text(), QStringLiteral("0"));
    }
    QCOMPARE(w->txtMartialArtRest->text(), QStringLiteral("0"));
    int chosen = 0;
    for (const auto& art : w->mcolMartialArt)
        for (const auto& t : *art->colMartialTechnic())
            chosen += t->bSelected ? 1 : 0;
    QCOMPARE(chosen, 3 + 3 + 4 + 2);
    QCOMPARE(m_msgs->boxes.size(), 0);
}

void tst_PlayerRoad::visualise()
{
    frmPersonnage* w = m_editor;
    click(w->cmdPrintPreview);
    // Nothing left to complain about: no message, and a sheet window of the character's name.
    QCOMPARE(m_msgs->texts(), QStringList());
    m_sheet = gfrmFeuille;
    QVERIFY(m_sheet);
    QCOMPARE(m_sheet->windowTitle(), kName);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    QVERIFY(m_sheet->optFeuille[0]->isChecked());
    QVERIFY(!m_sheet->pctRecto->isHidden());
    m_rectoShown = m_sheet->pctRecto->Image();
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
    // The back page, as a player looks at it.
    click(m_sheet->optFeuille[1]);
    QVERIFY(!m_sheet->pctVerso->isHidden());
    click(m_sheet->optFeuille[0]);
}

void tst_PlayerRoad::save()
{
    click(m_sheet->cmdSave[0]);
    QCOMPARE(m_msgs->boxes.size(), 2);
    QCOMPARE(m_msgs->boxes[0].text, QStringLiteral("Après la sauvegarde, vous ne pourrez plus modifier le personnage.\n"
                                                   "Etes-vous certain de vouloir continuer ?"));
    QCOMPARE(m_msgs->boxes[0].icon, MsgIcon::Question);
    QCOMPARE(m_msgs->boxes[0].buttons, MsgButtons::OKCancel);
    QCOMPARE(m_msgs->boxes[0].title, QStringLiteral("Sauvegarde de ") + kName);
    QCOMPARE(m_msgs->boxes[1].text, kName + QStringLiteral(" sauvé(e) dans ./Perso/") + kName + QStringLiteral("_x.bmp."));
    QCOMPARE(m_msgs->boxes[1].icon, MsgIcon::Information);
    m_msgs->clear();

    // The editor and the sheet are closed.
    QTRY_VERIFY(!m_editor);
    QTRY_VERIFY(!m_sheet);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 0);
}

void tst_PlayerRoad::exitProgram()
{
    // The player moved and resized the main window before leaving.
    m_main->setGeometry(QRect(m_main->geometry().topLeft() + QPoint(40, 20), QSize(900, 760)));
    QCoreApplication::processEvents();
    const QRect placement = m_main->fncPlacementTwips();
    QVERIFY(placement != QRect(1200, 900, 15600, 13200));

    QPointer<frmMain> main(m_main);
    QAction* exit = m_main->findChild<QAction*>(QStringLiteral("mnuFileExit"));
    QVERIFY(exit);
    exit->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main || !main->isVisible());
    QCOMPARE(m_msgs->boxes.size(), 0);

    const auto stored = [](const char* key) {
        return qRound(fncGetSettingNumber(QStringLiteral("Settings"), QLatin1String(key), -1));
    };
    QCOMPARE(QRect(stored("MainLeft"), stored("MainTop"), stored("MainWidth"), stored("MainHeight")), placement);
    delete main.data();
    m_main = nullptr;
}

void tst_PlayerRoad::checkFiles()
{
    const QString front = QStringLiteral("Perso/") + kName + QStringLiteral("_1.bmp");
    const QString back = QStringLiteral("Perso/") + kName + QStringLiteral("_2.bmp");
    const BmpHeader hf = readBmpHeader(front);
    const BmpHeader hb = readBmpHeader(back);
    QVERIFY2(hf.ok, qPrintable(front));
    QVERIFY2(hb.ok, qPrintable(back));
    QCOMPARE(hf.bits, 24);
    QCOMPARE(hb.bits, 24);
    QCOMPARE(QSize(hf.width, hf.height), QSize(SheetMarkers::kRectoWidth, SheetMarkers::kRectoHeight));
    QCOMPARE(QSize(hb.width, hb.height), QSize(SheetMarkers::kVersoWidth, SheetMarkers::kVersoHeight));
    QCOMPARE(QSize(hf.width, hf.height), QSize(660, 1028));
    QCOMPARE(QSize(hb.width, hb.height), QSize(657, 1024));

    const QImage recto(front, "BMP");
    const QImage verso(back, "BMP");
    const QImage blankRecto(QString::fromLatin1(SheetMarkers::kRectoResource));
    const QImage blankVerso(QString::fromLatin1(SheetMarkers::kVersoResource));
    QVERIFY(!recto.isNull() && !verso.isNull() && !blankRecto.isNull() && !blankVerso.isNull());

    // The character leaves two items empty: no particular sign, and the third language still
    // named "Autre". Every other marker holds something.
    const QStringList empty = {QStringLiteral("shpParticulSign"), QStringLiteral("shpOtherLang")};
    for (const auto& m : SheetMarkers::kRecto) {
        const int n = printedPixels(recto, blankRecto, pixelsOf(m));
        if (empty.contains(QLatin1String(m.name)))
            QVERIFY2(n == 0, m.name);
        else
            QVERIFY2(n > 0, m.name);
    }
    for (const auto& m : SheetMarkers::kVerso)
        QVERIFY2(printedPixels(verso, blankVerso, pixelsOf(m)) > 0, m.name);

    // The drawn power: absent from the sheet as shown, printed on the saved front page, and
    // it is the power that the draw picked.
    for (const char* marker : {"shpMutaCateg", "shpMutaName", "shpMutaDescro"}) {
        const auto* spec = std::find_if(std::begin(SheetMarkers::kRecto), std::end(SheetMarkers::kRecto),
                                        [marker](const SheetMarkers::Spec& s) { return qstrcmp(s.name, marker) == 0; });
        QVERIFY(spec != std::end(SheetMarkers::kRecto));
        QVERIFY2(printedPixels(m_rectoShown, blankRecto, pixelsOf(*spec)) == 0, marker);
        QVERIFY2(printedPixels(recto, blankRecto, pixelsOf(*spec)) > 0, marker);
    }
    PagePicture expected(blankRecto);
    expected.setFontName(QStringLiteral("Times New Roman"));
    expected.setFontSize(9);   // a sworn profile leaves the pages at size 9
    const auto* nameSpec = std::find_if(std::begin(SheetMarkers::kRecto), std::end(SheetMarkers::kRecto),
                                        [](const SheetMarkers::Spec& s) { return qstrcmp(s.name, "shpMutaName") == 0; });
    PageMarker marker(QStringLiteral("shpMutaName"), nameSpec->left, nameSpec->top, nameSpec->width, nameSpec->height);
    QString text = m_drawnName;
    Tools::prcPrintTextInFrame(text, expected, marker, 0, 0);
    const QRect r = pixelsOf(*nameSpec);
    QCOMPARE(recto.convertToFormat(QImage::Format_RGB32).copy(r),
             expected.Image().convertToFormat(QImage::Format_RGB32).copy(r));
}

QTEST_MAIN(tst_PlayerRoad)
#include "tst_playerroad.moc"
