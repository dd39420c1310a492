// The toolkit's own words in French from start-up on, whatever the machine's language: the
// buttons of the real message boxes, a text box's context menu and a child window's system
// menu, in the program started as Declaration::Main starts it (Qt's French translation loaded
// before the first window). Without the translation file the program still starts and its
// boxes still read French.

#include "common/MainWindowScene.h"
#include "common/MsgRecorder.h"
#include "common/RealBoxes.h"
#include "common/Windows.h"
#include "editor/EditorFixture.h"
#include "editor/frmPersonnage.h"
#include "frame/Declaration.h"
#include "frame/frmMain.h"
#include "services/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What the player saw of an open menu before closing it with Esc.
struct SeenMenu {
    bool opened = false;
    QStringList entries;   // the captions without their shortcuts; separators left out
    QString fault;
};

// Runs `open` (the player's gesture that opens a context menu); once the menu is up its
// entries are read and it is closed with Esc. A menu that does not close is closed by force.
SeenMenu readContextMenu(const std::function<void()>& open)
{
    auto seen = std::make_shared<SeenMenu>();
    auto* timer = new QTimer;
    QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, [seen, timer, deadline] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (deadline.hasExpired())
                timer->stop();
            return;
        }
        if (!seen->opened) {
            seen->opened = true;
            for (const QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    seen->entries << a->text().section(QLatin1Char('\t'), 0, 0);
            typeKey(Qt::Key_Escape);
        } else if (deadline.hasExpired()) {
            seen->fault = QStringLiteral("Esc did not close the menu");
            menu->close();
        }
    });
    timer->start(20);
    open();
    const bool closed = QTest::qWaitFor([seen] { return seen->opened && !QApplication::activePopupWidget(); }, 5000);
    delete timer;
    if (seen->opened && !closed && seen->fault.isEmpty())
        seen->fault = QStringLiteral("the menu stayed open");
    return *seen;
}

// The entries of a text box's context menu, one-line or multi-line.
const QStringList kTextBoxMenu = {"&Annuler", "&Rétablir", "Co&uper", "Cop&ier", "Co&ller", "Supprimer",
                                  "Tout sélectionner"};

} // namespace

class tst_FrenchToolkit : public QObject {
    Q_OBJECT

    MainWindowScene m_program;
    QTemporaryDir m_noTranslations;   // a folder of translations without any file

    // Starts the program with Qt's translations, or without any; false when it does not start.
    bool launch(bool translated);

private slots:
    void initTestCase();
    void cleanupTestCase() { Declaration::setStartupClock({}); }
    void cleanup();

    void frenchTranslationIsFound();
    void questionBoxButtons_data();
    void questionBoxButtons();
    void textBoxContextMenu_data();
    void textBoxContextMenu();
    void childWindowSystemMenu();
    void captionsOfTheProgramStay();
};

void tst_FrenchToolkit::initTestCase()
{
    QVERIFY(m_noTranslations.isValid());
    QApplication::setQuitOnLastWindowClosed(false);
    // The splash window's second passes at once.
    auto now = std::make_shared<qint64>(0);
    Declaration::setStartupClock({[now] { return *now; }, [now](qint64 ms) { *now += ms; }});
}

void tst_FrenchToolkit::cleanup()
{
    m_program.tearDown();
}

bool tst_FrenchToolkit::launch(bool translated)
{
    // A machine set to English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (!m_program.prepare() || !writeTables(QDir::currentPath(), Tables()).isEmpty())
        return false;
    MsgRecorder startUpBoxes;
    const bool started =
        m_program.launch(translated ? Declaration::fncQtTranslationsFolder() : m_noTranslations.path());
    return started && startUpBoxes.boxes.isEmpty() && QLocale().language() == QLocale::French;
}

void tst_FrenchToolkit::frenchTranslationIsFound()
{
    QVERIFY2(Declaration::fncFrenchToolkit(Declaration::fncQtTranslationsFolder()),
             "qtbase_fr.qm is missing from Qt's translations (Debian package qt6-translations-l10n)");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
    QVERIFY(!Declaration::fncFrenchToolkit(m_noTranslations.path()));
    // The translation installed before is gone with it.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    QCOMPARE(QLocale().language(), QLocale::French);
}

void tst_FrenchToolkit::questionBoxButtons_data()
{
    QTest::addColumn<bool>("translated");
    QTest::addColumn<int>("buttons");     // MsgButtons
    QTest::addColumn<QString>("answer");  // the player's key, or "click " and a caption
    QTest::addColumn<int>("expected");    // MsgAnswer

    const int yesNo = int(MsgButtons::YesNo);
    const int okCancel = int(MsgButtons::OKCancel);
    const int ok = int(MsgButtons::OK);
    for (const bool translated : {true, false}) {
        const char* t = translated ? "translated" : "without translation";
        QTest::addRow("%s, Yes/No, Enter", t) << translated << yesNo << "Enter" << int(MsgAnswer::Yes);
        QTest::addRow("%s, Yes/No, Esc", t) << translated << yesNo << "Esc" << int(MsgAnswer::No);
        QTest::addRow("%s, Yes/No, Alt+N", t) << translated << yesNo << "Alt+N" << int(MsgAnswer::No);
        QTest::addRow("%s, Yes/No, O", t) << translated << yesNo << "O" << int(MsgAnswer::Yes);
        QTest::addRow("%s, Yes/No, click Non", t) << translated << yesNo << "click &Non" << int(MsgAnswer::No);
        QTest::addRow("%s, OK/Cancel, Enter", t) << translated << okCancel << "Enter" << int(MsgAnswer::OK);
        QTest::addRow("%s, OK/Cancel, Esc", t) << translated << okCancel << "Esc" << int(MsgAnswer::Cancel);
        QTest::addRow("%s, OK/Cancel, click Annuler", t)
            << translated << okCancel << "click Annuler" << int(MsgAnswer::Cancel);
        QTest::addRow("%s, OK, Enter", t) << translated << ok << "Enter" << int(MsgAnswer::OK);
        QTest::addRow("%s, OK, Esc", t) << translated << ok << "Esc" << int(MsgAnswer::OK);
    }
}

void tst_FrenchToolkit::questionBoxButtons()
{
    QFETCH(bool, translated);
    QFETCH(int, buttons);
    QFETCH(QString, answer);
    QFETCH(int, expected);
    QVERIFY(launch(translated));

    BoxWatch watch([answer](QMessageBox* box) {
        if (answer.startsWith(QLatin1String("click "))) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer.mid(6))
                    moveAndClick(b, b->rect().center());
        } else if (answer == QLatin1String("Enter")) {
            typeKey(Qt::Key_Return);
        } else if (answer == QLatin1String("Esc")) {
            typeKey(Qt::Key_Escape);
        } else if (answer == QLatin1String("Alt+N")) {
            typeKey(Qt::Key_N, Qt::AltModifier);
        } else if (answer == QLatin1String("O")) {
            typeKey(Qt::Key_O);
        }
    });
    const MsgAnswer got = MsgBox(QStringLiteral("Voulez-vous continuer ?"), MsgIcon::Question, MsgButtons(buttons));
    QCOMPARE(watch.fault, QString());
    QCOMPARE(watch.boxes.size(), 1);
    QStringList captions = watch.boxes[0].buttons;
    captions.sort();
    const QHash<int, QStringList> expectedCaptions = {{int(MsgButtons::YesNo), {"&Non", "&Oui"}},
                                                      {int(MsgButtons::OKCancel), {"Annuler", "OK"}},
                                                      {int(MsgButtons::OK), {"OK"}}};
    QCOMPARE(captions, expectedCaptions.value(buttons));
    QCOMPARE(watch.boxes[0].title, QStringLiteral("Morvane"));
    QCOMPARE(int(got), expected);
}

void tst_FrenchToolkit::textBoxContextMenu_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("tab");   // the editor's tab that shows it
    QTest::newRow("player's name") << "txtJoueur" << 0;
    QTest::newRow("district typed") << "cmbDistrict" << 0;
    QTest::newRow("particular signs, several lines") << "txtParticulSign" << 5;
}

// The player clicks into a text box of an editor and opens its context menu with a right
// click.
void tst_FrenchToolkit::textBoxContextMenu()
{
    QFETCH(QString, box);
    QFETCH(int, tab);
    QVERIFY(launch(true));
    typeKey(Qt::Key_P, Qt::ControlModifier);
    QPointer<frmPersonnage> editor = gfrmPerso.data();
    QVERIFY(editor);
    QVERIFY(clickTab(editor->SSTabPerso, tab));
    auto* control = editor->findChild<QWidget*>(box);
    QVERIFY(control);
    click(control);
    typeText(control, QStringLiteral("Les Docks"));

    const SeenMenu seen = readContextMenu(
        [control] { moveAndClick(control, QPoint(8, control->height() / 2), Qt::RightButton); });
    QVERIFY2(seen.opened, "no context menu opened");
    QCOMPARE(seen.fault, QString());
    QCOMPARE(seen.entries, kTextBoxMenu);
    QVERIFY(!QApplication::activePopupWidget());
    gfrmPerso = nullptr;
}

void tst_FrenchToolkit::childWindowSystemMenu()
{
    QVERIFY(launch(true));
    typeKey(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(gfrmPerso);
    auto* sub = qobject_cast<QMdiSubWindow*>(gfrmPerso->parentWidget());
    QVERIFY(sub && sub->systemMenu());
    QStringList entries;
    for (const QAction* a : sub->systemMenu()->actions())
        if (!a->isSeparator())
            entries << a->text();
    QCOMPARE(entries, (QStringList{"&Restaurer", "&Déplacer", "&Taille", "Réd&uire", "A&grandir",
                                   "&Laisser au premier plan", "&Fermer"}));
    gfrmPerso = nullptr;
}

// The program's own captions, English or French, are not the toolkit's: the translation leaves
// them as they are.
void tst_FrenchToolkit::captionsOfTheProgramStay()
{
    QVERIFY(launch(true));
    QStringList menus;
    for (const QAction* a : m_program.main->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"Action", "Window", "Help"}));
    typeKey(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(gfrmPerso);
    QStringList buttons;
    for (const char* name : {"cmdPrintPreview", "cmdHelp", "cmdClose"})
        buttons << gfrmPerso->findChild<QPushButton*>(QLatin1String(name))->text();
    QCOMPARE(buttons, (QStringList{"V&isualiser", "&Aide", "&Close"}));
    gfrmPerso = nullptr;
}

QTEST_MAIN(tst_FrenchToolkit)
#include "tst_frenchtoolkit.moc"
