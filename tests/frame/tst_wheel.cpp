// The mouse wheel changes no list box by accident. Rolled over a list box of the editor while
// the player works elsewhere (the player's name has the focus), it changes nothing in the
// character, takes no focus and goes on to what holds the list box; rolled over the list box
// that has the focus, it changes its choice as ever. Scrolling lists keep scrolling under it.
// The program as Declaration::Main starts it, one editor.

#include "common/MainWindowScene.h"
#include "common/MsgRecorder.h"
#include "common/Wheel.h"
#include "common/Windows.h"
#include "controls/ListView.h"
#include "controls/TabControl.h"
#include "editor/EditorFixture.h"
#include "editor/frmPersonnage.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Skills to spend points on, a first profile that is sworn and has a favourite vehicle (so
// that "Grade" and the vehicle can be chosen), and two entries or more in every list box.
Tables wheelTables()
{
    Tables t = skillTables();
    t.profiles.prepend(QStringLiteral("Motard;True;Description motard;1;2;101;"));
    t.districts = {"Le Port;Description port", "La Ville Haute;Description ville haute"};
    return t;
}

} // namespace

class tst_Wheel : public QObject {
    Q_OBJECT

    MainWindowScene m_program;
    QPointer<frmPersonnage> m_editor;
    std::unique_ptr<MsgRecorder> m_msgs;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listBoxChangesOnlyWithTheFocus_data();
    void listBoxChangesOnlyWithTheFocus();
    void listsAndTabsUnderTheWheel();
};

void tst_Wheel::initTestCase()
{
    QVERIFY(m_program.prepare());
    QCOMPARE(writeTables(QDir::currentPath(), wheelTables()), QString());
    QApplication::setQuitOnLastWindowClosed(false);
    m_msgs = std::make_unique<MsgRecorder>();
    QVERIFY(m_program.launch());
    QCOMPARE(m_msgs->texts(), QStringList());
    m_program.main->resize(1100, 850);
}

void tst_Wheel::cleanupTestCase()
{
    m_msgs.reset();
    m_program.tearDown();
}

// A new editor (Ctrl+P) in which the player has raised a skill, then clicked into the
// player's name.
void tst_Wheel::init()
{
    m_msgs->clear();
    QVERIFY(activate(m_program.main));
    typeKey(Qt::Key_P, Qt::ControlModifier);
    m_editor = gfrmPerso.data();
    QVERIFY(m_editor);
    QVERIFY(clickTab(m_editor->SSTabPerso, 3));
    QVERIFY(clickRow(m_editor->lvwSkillGen, rowOfKey(m_editor, 1)));
    const QString rest = m_editor->txtSkillRest->text();
    click(m_editor->cmdSkillGenModif[1]);
    QVERIFY(m_editor->txtSkillRest->text() != rest);
    click(m_editor->txtJoueur);
    QCOMPARE(QApplication::focusWidget(), m_editor->txtJoueur);
}

void tst_Wheel::cleanup()
{
    m_program.main->mdiArea()->closeAllSubWindows();
    flushDeletes();
    gfrmPerso = nullptr;
}

void tst_Wheel::listBoxChangesOnlyWithTheFocus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");

    for (const char* name : {"cmbSexe", "cmbEthnie", "cmbDistrict", "cmbProfil", "cmbGrade", "cmbVehicle"})
        QTest::newRow(name) << name << 0;
    for (const char* name : {"cmbMutaCateg", "cmbMutaName"})
        QTest::newRow(name) << name << 5;
}

void tst_Wheel::listBoxChangesOnlyWithTheFocus()
{
    QFETCH(QString, name);
    QFETCH(int, tab);

    auto* combo = m_editor->findChild<QComboBox*>(name);
    QVERIFY(combo);
    if (m_editor->SSTabPerso->Tab() != tab)
        QVERIFY(clickTab(m_editor->SSTabPerso, tab));
    click(m_editor->txtJoueur);
    QVERIFY(combo->isVisible() && combo->isEnabled() && combo->count() >= 2);
    const QStringList before = editorState(m_editor);

    // Over the list box, the focus elsewhere: nothing changes, in either direction.
    for (int notches : {-1, 1, -3}) {
        rollWheel(combo, notches);
        QCOMPARE(editorState(m_editor), before);
        QCOMPARE(QApplication::focusWidget(), m_editor->txtJoueur);
    }
    QCOMPARE(m_msgs->texts(), QStringList());

    // The player clicks the list box (a drop-down list opens its list, closed again by Esc):
    // the wheel then changes the choice, one entry a notch.
    click(combo);
    if (QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 300)) {
        typeKey(Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
    }
    // The window system gives the keyboard back to the window under a closed list; the
    // offscreen platform does not, so the test does.
    if (!m_program.main->isActiveWindow())
        QVERIFY(activate(m_program.main));
    QTRY_COMPARE(QApplication::focusWidget(), combo);
    const int index = combo->currentIndex();
    const int notches = index + 1 < combo->count() ? -1 : 1;
    rollWheel(combo, notches);
    QCOMPARE(combo->currentIndex(), index - notches);
}

// The skill list scrolls under the wheel without a change of its rows or of the row chosen;
// the tab strip keeps its tab.
void tst_Wheel::listsAndTabsUnderTheWheel()
{
    QVERIFY(clickTab(m_editor->SSTabPerso, 3));
    click(m_editor->txtJoueur);
    const QStringList before = editorState(m_editor);
    QScrollBar* bar = m_editor->lvwSkillGen->verticalScrollBar();
    bar->setValue(0);
    rollWheel(m_editor->lvwSkillGen->viewport(), -1);
    QTRY_VERIFY(bar->value() > 0);
    QCOMPARE(editorState(m_editor), before);

    auto* strip = m_editor->SSTabPerso->findChild<QWidget*>(QStringLiteral("tabStrip"));
    QVERIFY(strip);
    for (int notches : {-1, 1}) {
        rollWheel(strip, notches, m_editor->SSTabPerso->tabRect(3).center());
        QCOMPARE(editorState(m_editor), before);
    }
}

QTEST_MAIN(tst_Wheel)
#include "tst_wheel.moc"
