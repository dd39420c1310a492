// The program's windows pressed from the keyboard, as a player does inside the main window:
// a button pressed by its access key, Space or Enter, and Esc on a window's cancel button,
// always after the control that had the focus has handled its focus loss.
#include "EditorFixture.h"
#include "common/MainWindowScene.h"

#include "editor/frmPersonnage.h"
#include "services/FrmReadMe.h"
#include "refdata/Globals.h"
#include "services/MsgBox.h"
#include "services/Settings.h"
#include "frame/frmMain.h"
#include "sheet/frmFeuille.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

const QString kName = QStringLiteral("Jade Morel");

// Sends a key to the control that has the focus; false when nothing has it.
bool key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return false;
    QTest::keyClick(target, k, modifiers);
    return true;
}

// Moves the focus with the Tab key until `to` has it; false when it never comes.
bool tabTo(QWidget* to)
{
    for (int guard = 0; guard < 100 && QApplication::focusWidget() != to; ++guard)
        if (!key(Qt::Key_Tab))
            return false;
    return QApplication::focusWidget() == to;
}

} // namespace

class tst_Keyboard : public QObject {
    Q_OBJECT

    EditorFixture fx;
    MainWindowScene scene;
    QPointer<frmPersonnage> ed;
    // Every message box: its text and the editor's caption when it came up.
    QList<std::pair<QString, QString>> boxes;

private slots:
    void initTestCase() { QCOMPARE(fx.load(skillTables()), QStringList()); }
    void init()
    {
        fx.init();
        // The sheet is saved under ./Perso of the scene's current folder.
        QVERIFY(scene.setUp(QSize(1000, 760)));
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
        QVERIFY(QTest::qWaitForWindowExposed(ed));
        boxes.clear();
        setMsgBoxHandler([this](const QString& text, MsgIcon, MsgButtons, const QString&) {
            boxes.append({text, ed ? ed->windowTitle() : QString()});
            return MsgAnswer::OK;
        });
    }
    void cleanup()
    {
        if (scene.main)
            scene.main->close();   // as the player leaves: the placement goes into the scene's own store
        fx.cleanup();
        scene.tearDown();
    }

    // The name typed, then a button pressed from the keyboard: the name box's focus loss
    // captions the editor before the button's click runs.
    void nameThenButton_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("sheet");   // otherwise the read-me window
        QTest::newRow("V&isualiser, Alt+I") << "alt+i" << true;
        QTest::newRow("&Aide, Alt+A") << "alt+a" << false;
        QTest::newRow("&Aide, Tab then Space") << "space" << false;
        QTest::newRow("&Aide, Tab then Return") << "return" << false;
    }
    void nameThenButton()
    {
        QFETCH(QString, press);
        QFETCH(bool, sheet);
        clickAndType(ed->txtPerso, kName);
        QCOMPARE(ed->windowTitle(), QString());
        if (press == "alt+i") {
            QVERIFY(key(Qt::Key_I, Qt::AltModifier));
        } else if (press == "alt+a") {
            QVERIFY(key(Qt::Key_A, Qt::AltModifier));
        } else {
            QVERIFY(tabTo(ed->cmdHelp));
            QVERIFY(key(press == "space" ? Qt::Key_Space : Qt::Key_Return));
        }
        QCOMPARE(ed->windowTitle(), "Définition " + kName);
        if (sheet) {
            // The validation's closing message already saw the caption.
            QVERIFY(!boxes.isEmpty());
            QCOMPARE(boxes.first().second, "Définition " + kName);
            QVERIFY(gfrmFeuille);
            QCOMPARE(gfrmFeuille->windowTitle(), kName);
        } else {
            QVERIFY(FrmReadMe::Shared());
            QVERIFY(FrmReadMe::Shared()->isVisible());
        }
    }

    // The player's road of the fault: a name typed, Alt+I, then Alt+S on the sheet. Saving the
    // sheet closes the editor of that name.
    void savedSheetClosesTheEditor()
    {
        clickAndType(ed->txtPerso, kName);
        QVERIFY(key(Qt::Key_I, Qt::AltModifier));
        QPointer<frmFeuille> sheet = gfrmFeuille.data();
        QVERIFY(sheet);
        QCOMPARE(scene.main->mdiArea()->activeSubWindow()->widget(), sheet.data());
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        boxes.clear();
        QVERIFY(key(Qt::Key_S, Qt::AltModifier));
        QVERIFY(boxes.size() >= 2);
        QCOMPARE(boxes.last().first, kName + " sauvé(e) dans ./Perso/" + kName + "_x.bmp.");
        QTRY_VERIFY(!ed);
        QTRY_VERIFY(!sheet);
        QVERIFY(QFile::exists("Perso/" + kName + "_1.bmp"));
        QVERIFY(QFile::remove("Perso/" + kName + "_1.bmp"));
        QVERIFY(QFile::remove("Perso/" + kName + "_2.bmp"));
    }

    // Esc on the read-me window presses its "&Close", which takes the focus first; so does
    // its access key.
    void readMeClosesFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Alt+C") << false;
    }
    void readMeClosesFromTheKeyboard()
    {
        QFETCH(bool, escape);
        QTest::mouseClick(ed->cmdHelp, Qt::LeftButton);
        QPointer<FrmReadMe> readMe = FrmReadMe::Shared();
        QVERIFY(readMe);
        QVERIFY(readMe->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!readMe->cmdClose->hasFocus());
        // The button is pressed down before its click closes the window.
        bool closeHadTheFocus = false;
        connect(readMe->cmdClose, &QPushButton::pressed, this,
                [&] { closeHadTheFocus = readMe->cmdClose->hasFocus(); });
        QVERIFY(escape ? key(Qt::Key_Escape) : key(Qt::Key_C, Qt::AltModifier));
        QVERIFY(closeHadTheFocus);
        QTRY_VERIFY(!readMe);
        QVERIFY(ed);   // the editor's own "&Close" was not pressed
    }
};

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
