// The keyboard stays with the character the player works on. When a handler hides or disables
// the control that has the focus (the Mutation tab giving way to "Compétences" after its box is
// unticked or its power drawn, a contact button going grey), the focus moves on inside the same
// editor, also when a message box had the keyboard at that moment: once the boxes are answered
// by real keys, the next letter typed lands in that editor, and the other characters stay as
// they were. When the player leaves and comes back (the main window minimized and restored, the
// editor minimized and restored inside it, another program's window in front and the main
// window clicked again), the keyboard comes back to the box the player typed in, and meanwhile
// no other control of the editors takes it (each would run its focus-loss rules). Three editors
// in the program started as Declaration::Main starts it.

#include "common/MainWindowScene.h"
#include "common/MsgRecorder.h"
#include "common/RealBoxes.h"
#include "common/Watchdog.h"
#include "common/Windows.h"
#include "controls/TabControl.h"
#include "editor/EditorFixture.h"
#include "editor/frmPersonnage.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {

constexpr int kEditors = 3;
constexpr int kMutationTab = 5;

QMdiSubWindow* subOf(QWidget* w)
{
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Writes down every widget that takes the focus, in order, while it lives.
class FocusLog : public QObject {
public:
    FocusLog()
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now)
                m_taken.append(now);
        });
    }

    // The controls of `editor` that took the focus, other than `kept`, by name.
    QStringList othersIn(const QWidget* editor, const QWidget* kept) const
    {
        QStringList names;
        for (const QPointer<QWidget>& w : m_taken)
            if (w && w != kept && editor->isAncestorOf(w))
                names << nameOf(w);
        return names;
    }

private:
    QList<QPointer<QWidget>> m_taken;
};

// Waits until `w` is minimized, or restored. A window of its own is minimized once the window
// system has taken it off the screen and given the keyboard to no window of the program, as it
// does while the player is elsewhere; offscreen nothing does that, and the window state alone
// tells.
[[nodiscard]] bool waitMinimized(QWidget* w, bool minimized)
{
    return QTest::qWaitFor([w, minimized] {
        if (w->isMinimized() != minimized)
            return false;
        if (!framedByWindowManager() || !w->isWindow())
            return true;
        if (!w->windowHandle() || w->windowHandle()->isExposed() == minimized)
            return false;
        return !minimized || !QApplication::activeWindow();
    });
}

} // namespace

class tst_KeepFocus : public QObject {
    Q_OBJECT

    MainWindowScene m_program;
    QList<QPointer<frmPersonnage>> m_editors;

    QMdiArea* area() const { return m_program.main->mdiArea(); }
    QString act(const QString& action, frmPersonnage* editor);
    QString leaveAndReturn(const QString& way, frmPersonnage* editor);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void keyboardStaysWithTheCharacter_data();
    void keyboardStaysWithTheCharacter();
    void keyboardComesBackToTheBox_data();
    void keyboardComesBackToTheBox();
};

void tst_KeepFocus::initTestCase()
{
    QVERIFY(m_program.prepare());
    QCOMPARE(writeTables(QDir::currentPath(), Tables()), QString());
    QApplication::setQuitOnLastWindowClosed(false);
    MsgRecorder startUp;
    QVERIFY(m_program.launch());
    QCOMPARE(startUp.texts(), QStringList());
    m_program.main->resize(1100, 850);
}

void tst_KeepFocus::cleanupTestCase()
{
    m_program.tearDown();
}

// Three editors opened by "New PJ" (Ctrl+P); the player works in the last one.
void tst_KeepFocus::init()
{
    if (m_program.main->isMinimized()) {
        m_program.main->showNormal();
        QVERIFY(waitMinimized(m_program.main, false));
    }
    QVERIFY(activate(m_program.main));
    for (int i = 0; i < kEditors; ++i) {
        typeKey(Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(gfrmPerso && !m_editors.contains(gfrmPerso), "New PJ opened no editor");
        m_editors.append(gfrmPerso);
    }
    QCOMPARE(area()->activeSubWindow(), subOf(m_editors.last()));
}

void tst_KeepFocus::cleanup()
{
    area()->closeAllSubWindows();
    flushDeletes();
    m_editors.clear();
    gfrmPerso = nullptr;
}

// Plays `action` in `editor` as the player does; every message box that comes up is answered by
// Enter. Empty, or what went otherwise.
QString tst_KeepFocus::act(const QString& action, frmPersonnage* editor)
{
    BoxWatch watch([](QMessageBox*) { typeKey(Qt::Key_Return); });
    if (action == QLatin1String("untick by a click")) {
        if (!clickTab(editor->SSTabPerso, kMutationTab))
            return QStringLiteral("the Mutation tab could not be chosen");
        click(editor->chkMuta);
    } else if (action == QLatin1String("untick by Space")) {
        if (!clickTab(editor->SSTabPerso, kMutationTab))
            return QStringLiteral("the Mutation tab could not be chosen");
        typeKey(Qt::Key_Tab);
        if (QApplication::focusWidget() != editor->chkMuta)
            return QStringLiteral("Tab did not lead to the box");
        typeKey(Qt::Key_Space);
    } else if (action == QLatin1String("draw")) {
        if (!clickTab(editor->SSTabPerso, kMutationTab))
            return QStringLiteral("the Mutation tab could not be chosen");
        click(editor->cmdMutaRandomChoice);
    } else if (action == QLatin1String("tick again, then draw")) {
        if (!clickTab(editor->SSTabPerso, kMutationTab))
            return QStringLiteral("the Mutation tab could not be chosen");
        click(editor->chkMuta);
        if (!QTest::qWaitFor([editor] { return editor->SSTabPerso->Tab() == 3; }))
            return QStringLiteral("unticking did not show the skills");
        if (!clickTab(editor->SSTabPerso, kMutationTab))
            return QStringLiteral("the Mutation tab could not be chosen again");
        click(editor->chkMuta);
        click(editor->cmdMutaRandomChoice);
    } else if (action == QLatin1String("last contact deleted")) {
        if (!clickTab(editor->SSTabPerso, 2))
            return QStringLiteral("the Contacts tab could not be chosen");
        if (!addContact(editor, QStringLiteral("Mara"), QStringLiteral("Indic")))
            return QStringLiteral("the contact was not added");
        click(editor->cmdContactDel);
        if (editor->cmdContactDel->isEnabled())
            return QStringLiteral("the delete button stayed enabled");
    } else {
        return QStringLiteral("no action named ") + action;
    }
    if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }))
        return QStringLiteral("a box stayed open");
    if (!watch.fault.isEmpty())
        return watch.fault;
    return QString();
}

void tst_KeepFocus::keyboardStaysWithTheCharacter_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("tab");   // the tab shown afterwards

    QTest::newRow("power dropped by a click") << "untick by a click" << 3;
    QTest::newRow("power dropped by Space") << "untick by Space" << 3;
    QTest::newRow("power drawn") << "draw" << 3;
    QTest::newRow("power taken again and drawn") << "tick again, then draw" << 3;
    QTest::newRow("last contact deleted") << "last contact deleted" << 2;
}

void tst_KeepFocus::keyboardStaysWithTheCharacter()
{
    QFETCH(QString, action);
    QFETCH(int, tab);

    frmPersonnage* third = m_editors[2];
    QMdiSubWindow* sub = subOf(third);
    const QStringList first = editorState(m_editors[0]);
    const QStringList second = editorState(m_editors[1]);

    QCOMPARE(act(action, third), QString());
    // Whether or not the main window has the keyboard back yet, the control it will give it to
    // is one the player can use in the third editor.
    const QWidget* kept = m_program.main->focusWidget();
    QVERIFY2(kept && (kept == sub || sub->isAncestorOf(kept)) && kept->isVisible() && kept->isEnabled(),
             qPrintable(QStringLiteral("the main window keeps the focus for %1").arg(kept ? kept->objectName() : "nothing")));
    QCOMPARE(third->SSTabPerso->Tab(), tab);

    // The window system gives the keyboard back to the main window once the boxes are gone;
    // the offscreen platform does not, so the test does.
    if (!m_program.main->isActiveWindow())
        QVERIFY(activate(m_program.main));
    QTRY_COMPARE(area()->activeSubWindow(), sub);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && sub->isAncestorOf(focus) && focus->isVisible() && focus->isEnabled(),
             qPrintable(QStringLiteral("the focus is on %1").arg(focus ? focus->objectName() : "nothing")));
    QWidget* receiver = keyReceiver();
    QVERIFY2(receiver && sub->isAncestorOf(receiver),
             qPrintable(QStringLiteral("a key reaches %1").arg(receiver ? receiver->objectName() : "nothing")));

    // A letter that would make the first character a woman, and one more key of each kind.
    typeKey(Qt::Key_F);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Space);
    QCOMPARE(area()->activeSubWindow(), sub);
    QCOMPARE(gfrmPerso.data(), third);
    QCOMPARE(editorState(m_editors[0]), first);
    QCOMPARE(editorState(m_editors[1]), second);
}

// Leaves the program `way` and comes back to it as the player does. Empty, or what went
// otherwise.
QString tst_KeepFocus::leaveAndReturn(const QString& way, frmPersonnage* editor)
{
    frmMain* main = m_program.main;
    if (way == QLatin1String("main window") || way == QLatin1String("editor")) {
        // Minimized and restored: the main window, or the editor's child window inside it.
        QWidget* window = way == QLatin1String("editor") ? subOf(editor) : static_cast<QWidget*>(main);
        window->showMinimized();
        if (!waitMinimized(window, true))
            return QStringLiteral("the %1 was not minimized").arg(way);
        window->showNormal();
        if (!waitMinimized(window, false))
            return QStringLiteral("the %1 was not restored").arg(way);
    } else if (way == QLatin1String("another window")) {
        // Another program's window, where the player types something.
        QWidget other;
        other.setWindowTitle(QStringLiteral("Bloc-notes"));
        auto* note = new QLineEdit(&other);
        other.resize(300, 80);
        other.show();
        if (!QTest::qWaitForWindowExposed(&other) || !activate(&other))
            return QStringLiteral("the other window did not come in front");
        typeKey(Qt::Key_Z);
        if (note->text() != QLatin1String("z"))
            return QStringLiteral("the other window did not take the key");
    } else {
        return QStringLiteral("no way named ") + way;
    }
    // Back in the main window, as a click on its frame brings it forward.
    if (!activate(main))
        return QStringLiteral("the main window did not come back");
    return QString();
}

void tst_KeepFocus::keyboardComesBackToTheBox_data()
{
    QTest::addColumn<QString>("way");

    QTest::newRow("main window minimized and restored") << "main window";
    QTest::newRow("editor minimized and restored") << "editor";
    QTest::newRow("another window in front, then back") << "another window";
}

// The player clicks into "Nom Joueur" and types, leaves, comes back and types on.
void tst_KeepFocus::keyboardComesBackToTheBox()
{
    QFETCH(QString, way);

    frmPersonnage* third = m_editors[2];
    QLineEdit* box = third->txtJoueur;
    moveAndClick(box, box->rect().center());
    QCOMPARE(QApplication::focusWidget(), box);
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_N, Qt::Key_A})
        typeKey(key);
    QCOMPARE(box->text(), QStringLiteral("ana"));
    const QStringList first = editorState(m_editors[0]);
    const QStringList second = editorState(m_editors[1]);

    const FocusLog log;
    {
        const Watchdog dog(60, "leaving and coming back: " + way.toStdString());
        QCOMPARE(leaveAndReturn(way, third), QString());
        QTRY_COMPARE(area()->activeSubWindow(), subOf(third));
        (void)QTest::qWaitFor([box] { return QApplication::focusWidget() == box; });
    }
    for (const frmPersonnage* editor : std::as_const(m_editors)) {
        const QStringList others = log.othersIn(editor, box);
        QVERIFY2(others.isEmpty(), qPrintable("the focus went to " + others.join(QStringLiteral(", "))));
    }
    QVERIFY2(QApplication::focusWidget() == box,
             qPrintable("the focus ends on " + nameOf(QApplication::focusWidget())));

    typeKey(Qt::Key_E);
    QCOMPARE(box->text(), QStringLiteral("anae"));
    QCOMPARE(gfrmPerso.data(), third);
    QCOMPARE(editorState(m_editors[0]), first);
    QCOMPARE(editorState(m_editors[1]), second);
}

QTEST_MAIN(tst_KeepFocus)
#include "tst_keepfocus.moc"
