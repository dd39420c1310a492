// Which child window comes forward when one closes: the one that was active before it (the most
// recently active one still open), and it takes the keyboard, whatever closed the window: its
// "&Close" button clicked or pressed by Alt+C, Esc, its close box, its system menu, or the
// sheet's "&Save", which closes the sheet and the editor it was composed from. Five editors
// in the main window of the program started as Declaration::Main starts it.

#include "common/MainWindowScene.h"
#include "common/MsgRecorder.h"
#include "common/RealBoxes.h"
#include "editor/EditorFixture.h"
#include "editor/frmPersonnage.h"
#include "frame/frmMain.h"
#include "services/ChildHost.h"
#include "services/FrmReadMe.h"
#include "sheet/frmFeuille.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

constexpr int kEditors = 5;

QMdiSubWindow* subOf(QWidget* w)
{
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// The middle of a button of a child window's caption bar, as the style draws it, in the child
// window's coordinates.
QPoint captionButton(QMdiSubWindow* sub, QStyle::SubControl button)
{
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = sub->windowState();
    option.text = sub->windowTitle();
    option.icon = sub->windowIcon();
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int caption = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    option.rect = QRect(frame, frame, sub->width() - 2 * frame, caption - frame);
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &option, button, sub).center();
}

} // namespace

class tst_ChildActivation : public QObject {
    Q_OBJECT

    MainWindowScene m_program;
    std::unique_ptr<MsgRecorder> m_msgs;
    QList<QPointer<frmPersonnage>> m_editors;

    QMdiArea* area() const { return m_program.main->mdiArea(); }
    QString activeName() const;
    QString workIn(frmPersonnage* editor);
    QString composeSheet(frmPersonnage* editor, const QString& name);
    QString closeBy(const QString& how, QWidget* window);
    QString keyboardIn(QMdiSubWindow* sub);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void closingBringsBackTheWindowActiveBefore_data();
    void closingBringsBackTheWindowActiveBefore();
    void closingAnInactiveWindowKeepsTheActiveOne();
    void saveAnsweredInItsRealBoxes();
    void openingOrderStaysForTheWindowMenuAndTheSave();
};

void tst_ChildActivation::initTestCase()
{
    QVERIFY(m_program.prepare());
    QCOMPARE(writeTables(QDir::currentPath(), Tables()), QString());
    m_msgs = std::make_unique<MsgRecorder>();
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_program.launch());
    QCOMPARE(m_msgs->texts(), QStringList());
    // Room for five editors, so that each shows something of itself.
    m_program.main->resize(1100, 850);
}

void tst_ChildActivation::cleanupTestCase()
{
    m_msgs.reset();
    m_program.tearDown();
}

// Five editors opened by "New PJ" (Ctrl+P), the last one active.
void tst_ChildActivation::init()
{
    m_msgs->clear();
    QVERIFY(activate(m_program.main));
    for (int i = 0; i < kEditors; ++i) {
        typeKey(Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(gfrmPerso && !m_editors.contains(gfrmPerso), "New PJ opened no editor");
        m_editors.append(gfrmPerso);
    }
    QCOMPARE(area()->subWindowList().size(), kEditors);
    QCOMPARE(area()->activeSubWindow(), subOf(m_editors.last()));
}

void tst_ChildActivation::cleanup()
{
    area()->closeAllSubWindows();
    flushDeletes();
    m_editors.clear();
    gfrmPerso = nullptr;
}

// The active child window as the player names it: "editor 3" (the third opened), "help",
// "sheet", or "none".
QString tst_ChildActivation::activeName() const
{
    QMdiSubWindow* active = area()->activeSubWindow();
    if (!active)
        return QStringLiteral("none");
    for (int i = 0; i < m_editors.size(); ++i)
        if (m_editors[i] && subOf(m_editors[i]) == active)
            return QStringLiteral("editor %1").arg(i + 1);
    if (qobject_cast<FrmReadMe*>(active->widget()))
        return QStringLiteral("help");
    if (qobject_cast<frmFeuille*>(active->widget()))
        return QStringLiteral("sheet");
    return active->windowTitle();
}

// The player clicks into the player's name of `editor` and types there; empty, or what went
// otherwise.
QString tst_ChildActivation::workIn(frmPersonnage* editor)
{
    click(editor->txtJoueur);
    if (area()->activeSubWindow() != subOf(editor))
        return QStringLiteral("a click into an editor did not make it the active window");
    typeKey(Qt::Key_A);
    if (editor->txtJoueur->text().isEmpty())
        return QStringLiteral("a key typed did not reach the editor clicked into");
    return QString();
}

// The player works in `editor`, names the character (the name box left, the editor bears the
// character's caption) and presses "V&isualiser" by Alt+I; empty when a new sheet window is then
// open, or what went otherwise.
QString tst_ChildActivation::composeSheet(frmPersonnage* editor, const QString& name)
{
    if (const QString fault = workIn(editor); !fault.isEmpty())
        return fault;
    clickAndType(editor->txtPerso, name);
    click(editor->txtYeux);
    const QPointer<frmFeuille> before = gfrmFeuille.data();
    typeKey(Qt::Key_I, Qt::AltModifier);
    if (!gfrmFeuille || gfrmFeuille == before)
        return QStringLiteral("no sheet was composed: ") + m_msgs->texts().join(QLatin1String(" | "));
    return QString();
}

// Closes `window` (the help, an editor or a sheet) as `how` says; empty, or what went
// otherwise.
QString tst_ChildActivation::closeBy(const QString& how, QWidget* window)
{
    QMdiSubWindow* sub = subOf(window);
    auto* closeButton = window->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    if (how == QLatin1String("Close clicked")) {
        click(closeButton);
    } else if (how == QLatin1String("Alt+C")) {
        typeKey(Qt::Key_C, Qt::AltModifier);
    } else if (how == QLatin1String("Esc")) {
        typeKey(Qt::Key_Escape);
    } else if (how == QLatin1String("close box")) {
        moveAndClick(sub, captionButton(sub, QStyle::SC_TitleBarCloseButton));
    } else if (how == QLatin1String("system menu")) {
        // The window's icon opens its system menu; its entry "&Fermer" closes the window.
        moveAndClick(sub, captionButton(sub, QStyle::SC_TitleBarSysMenu));
        QMenu* menu = sub->systemMenu();
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return QStringLiteral("the icon did not open the system menu");
        QAction* fermer = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("&Fermer"))
                fermer = a;
        if (!fermer)
            return QStringLiteral("no entry \"&Fermer\" in the system menu");
        moveAndClick(menu, menu->actionGeometry(fermer).center());
    } else if (how == QLatin1String("Save clicked")) {
        click(qobject_cast<frmFeuille*>(window)->cmdSave[0]);
    } else if (how == QLatin1String("Alt+S")) {
        typeKey(Qt::Key_S, Qt::AltModifier);
    } else {
        return QStringLiteral("no way to close named ") + how;
    }
    return QString();
}

// Empty when the keyboard is in `sub`: the focus widget lies in it and a key typed reaches it.
QString tst_ChildActivation::keyboardIn(QMdiSubWindow* sub)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !sub->isAncestorOf(focus))
        return QStringLiteral("the focus is on %1, outside the active window")
            .arg(focus ? focus->objectName() : QStringLiteral("nothing"));
    QWidget* receiver = keyReceiver();
    if (!receiver || !sub->isAncestorOf(receiver))
        return QStringLiteral("a key typed reaches %1, outside the active window")
            .arg(receiver ? receiver->objectName() : QStringLiteral("nothing"));
    return QString();
}

void tst_ChildActivation::closingBringsBackTheWindowActiveBefore_data()
{
    QTest::addColumn<QString>("window");   // what the player closes
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");      // the editor active afterwards, the first one 0

    // The player works in the second editor, then in the third, where "&Aide" opens the help.
    for (const char* how : {"Close clicked", "Alt+C", "Esc", "close box", "system menu"})
        QTest::addRow("help, %s", how) << "help" << how << 2;
    // The player works in the second editor, then in the fourth, which he closes.
    for (const char* how : {"Close clicked", "Alt+C", "close box", "system menu"})
        QTest::addRow("editor, %s", how) << "editor" << how << 1;
    // The player works in the second editor, then composes the third one's sheet and closes it.
    for (const char* how : {"Close clicked", "Alt+C", "close box", "system menu"})
        QTest::addRow("sheet, %s", how) << "sheet" << how << 2;
    // ... or saves it: the sheet and the third editor close.
    for (const char* how : {"Save clicked", "Alt+S"})
        QTest::addRow("sheet saved, %s", how) << "sheet" << how << 1;
}

void tst_ChildActivation::closingBringsBackTheWindowActiveBefore()
{
    QFETCH(QString, window);
    QFETCH(QString, how);
    QFETCH(int, expected);

    QCOMPARE(workIn(m_editors[1]), QString());
    QWidget* closing = nullptr;
    if (window == QLatin1String("help")) {
        QCOMPARE(workIn(m_editors[2]), QString());
        typeKey(Qt::Key_A, Qt::AltModifier);
        closing = FrmReadMe::Shared();
    } else if (window == QLatin1String("editor")) {
        QCOMPARE(workIn(m_editors[3]), QString());
        closing = m_editors[3];
    } else {
        QCOMPARE(composeSheet(m_editors[2], QStringLiteral("Ivo")), QString());
        closing = gfrmFeuille;
    }
    QVERIFY(closing);
    QCOMPARE(area()->activeSubWindow(), subOf(closing));
    QCOMPARE(keyboardIn(subOf(closing)), QString());

    const QPointer<QWidget> gone(closing);
    const int open = int(area()->subWindowList().size());
    QCOMPARE(closeBy(how, closing), QString());
    QTRY_VERIFY2(!gone, "the window did not close");
    flushDeletes();
    const bool saved = how.startsWith(QLatin1String("Save")) || how == QLatin1String("Alt+S");
    QCOMPARE(area()->subWindowList().size(), open - (saved ? 2 : 1));
    if (saved)
        QVERIFY(!m_editors[2]);

    QTRY_COMPARE(activeName(), QStringLiteral("editor %1").arg(expected + 1));
    QMdiSubWindow* back = subOf(m_editors[expected]);
    QCOMPARE(area()->currentSubWindow(), back);
    QCOMPARE(gfrmPerso.data(), m_editors[expected].data());
    QCOMPARE(keyboardIn(back), QString());
}

// A click on the close box of a window behind brings that window forward for the click; once
// it is closed, the window the player was working in is active again.
void tst_ChildActivation::closingAnInactiveWindowKeepsTheActiveOne()
{
    QCOMPARE(workIn(m_editors[2]), QString());
    const QPointer<QWidget> gone(m_editors[0].data());
    QCOMPARE(closeBy(QStringLiteral("close box"), m_editors[0]), QString());
    QTRY_VERIFY(!gone);
    QTRY_COMPARE(activeName(), QStringLiteral("editor 3"));
    QCOMPARE(keyboardIn(subOf(m_editors[2])), QString());

    // Closed from the code while another window is active (as the save closes an editor): the
    // active window stays.
    QCOMPARE(workIn(m_editors[3]), QString());
    m_editors[1]->prcCloseWindow();
    flushDeletes();
    QCOMPARE(activeName(), QStringLiteral("editor 4"));
    QCOMPARE(keyboardIn(subOf(m_editors[3])), QString());
}

// What depends on the order in which the windows were opened keeps it after any activation:
// the list of open windows (the save closes the first editor opened with the caption) and the
// list of the "Window" menu.
void tst_ChildActivation::openingOrderStaysForTheWindowMenuAndTheSave()
{
    for (int i : {3, 0, 4, 1})
        QCOMPARE(workIn(m_editors[i]), QString());
    QList<QWidget*> opened;
    for (const auto& e : std::as_const(m_editors))
        opened << e.data();
    QCOMPARE(ChildHost::fncOpenWindows(), opened);

    // The "Window" menu opened with the mouse lists the editors in the order they were opened,
    // the active one ticked; the entry clicked comes forward and takes the keyboard.
    auto* menu = m_program.main->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    QMenuBar* bar = m_program.main->menuBar();
    moveAndClick(bar, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction*> entries = m_program.main->windowListActions();
    QCOMPARE(entries.size(), kEditors);
    for (int i = 0; i < kEditors; ++i) {
        QCOMPARE(entries[i]->text(), m_editors[i]->windowTitle());
        QCOMPARE(entries[i]->isChecked(), i == 1);
    }
    moveAndClick(menu, menu->actionGeometry(entries[2]).center());
    QTRY_COMPARE(activeName(), QStringLiteral("editor 3"));
    QCOMPARE(keyboardIn(subOf(m_editors[2])), QString());
    QCOMPARE(ChildHost::fncOpenWindows(), opened);
}

// The save with its real boxes, each answered by Enter as the player does: the question's
// default button is OK. Once the boxes are gone and the window system has given the keyboard
// back to the main window, the editor the player worked in before is active and has it.
void tst_ChildActivation::saveAnsweredInItsRealBoxes()
{
    QCOMPARE(workIn(m_editors[1]), QString());
    QCOMPARE(composeSheet(m_editors[2], QStringLiteral("Nell")), QString());
    const QPointer<frmFeuille> sheet = gfrmFeuille.data();

    m_msgs.reset();   // the real boxes from here on
    {
        BoxWatch watch([](QMessageBox*) { typeKey(Qt::Key_Return); });
        typeKey(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(watch.fault, QString());
        QCOMPARE(watch.boxes.size(), 2);
        QCOMPARE(watch.boxes[0].title, QStringLiteral("Sauvegarde de Nell"));
        QCOMPARE(watch.boxes[0].pressed, QStringLiteral("OK"));
        QCOMPARE(watch.boxes[1].text, QStringLiteral("Nell sauvé(e) dans ./Perso/Nell_x.bmp."));
    }
    m_msgs = std::make_unique<MsgRecorder>();
    QTRY_VERIFY(!sheet && !m_editors[2]);
    QVERIFY(QFile::exists(QStringLiteral("Perso/Nell_1.bmp")));

    // The window system gives the keyboard back to the window under a closed box; the offscreen
    // platform does not, so the test does.
    if (!m_program.main->isActiveWindow())
        QVERIFY(activate(m_program.main));
    QTRY_COMPARE(activeName(), QStringLiteral("editor 2"));
    QCOMPARE(keyboardIn(subOf(m_editors[1])), QString());
}

QTEST_MAIN(tst_ChildActivation)
#include "tst_childactivation.moc"
