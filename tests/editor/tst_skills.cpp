/*
 * Qt Test cases for the skill list of the character editor frmPersonnage. Each test gets an editor
 * from the shared EditorFixture, picks a row by its key, and makes it current either by calling
 * lvwSkillGen_ItemClick directly or by sending real mouse and key events. It then drives the minus
 * and plus buttons through press. The checks read the row's level in sub-item 1, its colour, the
 * points left in txtSkillRest and txtMartialArtRest, the description pane and whether tab 4 is
 * enabled. The rename tests also open the in-place editor with F2 and check which name the row
 * keeps.
 */
#include "EditorFixture.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
// Clicks cmdSkillGenModif once for each character of presses, in order: '+' clicks button 1 (plus)
// and any other character clicks button 0 (minus). For example, "++-" gives plus, plus, minus, and
// an empty string clicks nothing.
void press(frmPersonnage* w, const QString& presses)
{
    for (QChar c : presses)
        w->cmdSkillGenModif[c == '+' ? 1 : 0]->click();
}

// Expected colour of a level sub-item that stands at the row's starting level: key 1 at 1, key 6
// at 0, key 4 at 5 in levelBounds. kGreen is expected once the level is above that start, as key 6
// at 1 shows.
const QColor kRed("#FF0000");
const QColor kGreen("#00C000");

// What the program writes on the terminal while a WarningLog lives: Qt's warnings and worse.
class WarningLog {
public:
    // Clears the shared buffer before installing the handler, so a new log starts empty.
    // qInstallMessageHandler returns the handler it replaces, and that handler is kept for the
    // destructor.
    WarningLog()
    {
        s_lines.clear();
        // The lambda captures nothing, so it converts to the plain function pointer
        // QtMessageHandler needs; this is why the lines live in a static member rather than in the
        // object.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Debug and info messages are dropped; warning, critical and fatal texts are recorded.
            if (type != QtDebugMsg && type != QtInfoMsg)
                s_lines << text;
        });
    }
    // Puts back the handler that was active before, so recording lasts exactly as long as the
    // object's scope.
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    // Copying is disabled because each copy's destructor would install m_previous again.
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    // Returns a copy of the shared buffer, taken at the moment of the call.
    QStringList lines() const { return s_lines; }

private:
    // Shared by every WarningLog; constructing a second one clears what the first has gathered.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};
} // namespace

// QTest creates one tst_Skills and runs its private slots in turn, so fx lives across every test
// function.
class tst_Skills : public QObject {
    Q_OBJECT

    EditorFixture fx;

private slots:
    // QTest calls this once before any test. A non-empty list from fx.load fails here, and QTest
    // then skips every test of the object.
    void initTestCase() { QCOMPARE(fx.load(skillTables()), QStringList()); }
    // Runs before each test function and each data row.
    void init() { fx.init(); }
    void cleanup() { fx.cleanup(); }

    // Each row gives a key, a press sequence, and the expected level text, points left and colour.
    // With "bold up to 8", key 1 starts at 1 and seven pluses reach 8 at one point each, so 78 - 7
    // = 71. With "bold stops at 8", ten pluses still give 8 and 71, so presses past the top
    // neither raise the level nor spend points.
    void levelBounds_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QColor>("colour");
        // Profile "Enquêteur": keys 1, 2, 3 bold; 78 points left.
        QTest::newRow("bold at 1 lowered") << 1 << "-" << "1" << "78" << kRed;
        QTest::newRow("bold up to 8") << 1 << "+++++++" << "8" << "71" << kGreen;
        QTest::newRow("bold stops at 8") << 1 << "++++++++++" << "8" << "71" << kGreen;
        // Key 3 goes from 1 up to 3 for two points and back down to 1; the refund brings the
        // points left back to 78.
        QTest::newRow("bold down again") << 3 << "++--" << "1" << "78" << kRed;
        QTest::newRow("free 0 to 4") << 6 << "++++" << "4" << "74" << kGreen;
        QTest::newRow("free stops at 4") << 6 << "++++++" << "4" << "74" << kGreen;
        QTest::newRow("free back to 0") << 6 << "++++----" << "0" << "78" << kRed;
        // Key 6 rises to 2 (76 left) and drops to 1 (77 left). It stays green because it is still
        // above its start of 0.
        QTest::newRow("free 2 to 1 stays green") << 6 << "++-" << "1" << "77" << kGreen;
        // Key 4 starts at 5 and moves neither up nor down, keeping 78 points and the red colour.
        QTest::newRow("free start 5 up") << 4 << "+" << "5" << "78" << kRed;
        QTest::newRow("free start 5 down") << 4 << "-" << "5" << "78" << kRed;
        QTest::newRow("free start 1 down") << 5 << "-" << "1" << "78" << kRed;
        // The minus at 0 is ignored and leaves no trace; the plus then gives 1 with 77 left.
        QTest::newRow("minus then plus") << 6 << "-+" << "1" << "77" << kGreen;
    }
    // The row is made current by calling lvwSkillGen_ItemClick directly, without any mouse event.
    void levelBounds()
    {
        QFETCH(int, key);
        QFETCH(QString, presses);
        QFETCH(QString, level);
        QFETCH(QString, rest);
        QFETCH(QColor, colour);
        auto w = loadedEditor();
        ListItem* row = rowOfKey(w.get(), key);
        w->lvwSkillGen_ItemClick(row);
        press(w.get(), presses);
        QCOMPARE(row->SubItem(1), level);
        QCOMPARE(w->txtSkillRest->text(), rest);
        QCOMPARE(row->SubItemForeColor(1), colour);
        // After the presses, the row found again by its key must carry the same sub-item 3 as the
        // pointer taken before them.
        QCOMPARE(row->SubItem(3), rowOfKey(w.get(), key)->SubItem(3));
    }

    // Key 6 is raised to 2 (76 left), then the box is forced to 0. A further plus, on key 6 or on
    // bold key 1, changes nothing. A minus on key 6 still works and refunds its point, taking the
    // box from 0 to 1.
    void noPointLeft()
    {
        auto w = loadedEditor();
        ListItem* row = rowOfKey(w.get(), 6);
        w->lvwSkillGen_ItemClick(row);
        press(w.get(), "++");
        w->txtSkillRest->setText("0");
        press(w.get(), "+");
        QCOMPARE(row->SubItem(1), QString("2"));
        w->lvwSkillGen_ItemClick(rowOfKey(w.get(), 1));
        press(w.get(), "+");
        QCOMPARE(rowOfKey(w.get(), 1)->SubItem(1), QString("1"));
        QCOMPARE(w->txtSkillRest->text(), QString("0"));
        w->lvwSkillGen_ItemClick(row);
        press(w.get(), "-");
        QCOMPARE(row->SubItem(1), QString("1"));
        QCOMPARE(w->txtSkillRest->text(), QString("1"));
    }

    // Under "Combattant", key 58 starts at 10 and txtMartialArtRest follows its level: minus at
    // the start changes nothing, and two pluses give 12 and 12. Tab 4 stays enabled throughout.
    void martialArtsOfTheProfile()
    {
        auto w = loadedEditor();
        w->cmbProfil->setCurrentIndex(w->cmbProfil->findText("Combattant"));
        ListItem* arts = rowOfKey(w.get(), 58);
        w->lvwSkillGen_ItemClick(arts);
        press(w.get(), "-");
        QCOMPARE(arts->SubItem(1), QString("10"));
        QCOMPARE(w->txtMartialArtRest->text(), QString("10"));
        press(w.get(), "++");
        QCOMPARE(arts->SubItem(1), QString("12"));
        QCOMPARE(w->txtMartialArtRest->text(), QString("12"));
        QCOMPARE(w->txtSkillRest->text(), QString("68"));
        QVERIFY(w->SSTabPerso->TabEnabled(4));

        // Every martial-art point spent on the arts: the skill cannot be lowered.
        w->txtMartialArtRest->setText("0");
        // With no martial-art point left to remove, the minus is refused with the message and
        // nothing changes.
        press(w.get(), "-");
        QCOMPARE(w->txtAllDescro->Text(), QString("!!! Plus de point restant en arts martiaux à retirer !!!"));
        QCOMPARE(arts->SubItem(1), QString("12"));
        QCOMPARE(w->txtSkillRest->text(), QString("68"));
        QCOMPARE(w->txtMartialArtRest->text(), QString("0"));
        QVERIFY(w->SSTabPerso->TabEnabled(4));

        // With one art point, the minus lowers the level to 11 and removes that point (1 to 0).
        // The level stays green because it is still above its start of 10.
        w->txtMartialArtRest->setText("1");
        press(w.get(), "-");
        QCOMPARE(arts->SubItem(1), QString("11"));
        QCOMPARE(w->txtMartialArtRest->text(), QString("0"));
        QCOMPARE(arts->SubItemForeColor(1), kGreen);
    }

    // Under the default profile, key 58 is not bold and tab 4 starts disabled. Raising it to 1
    // enables the tab and gives one art point; lowering it back to 0 disables the tab and removes
    // the point.
    void martialArtsOutsideTheProfileOpenTab4()
    {
        auto w = loadedEditor();
        QVERIFY(!w->SSTabPerso->TabEnabled(4));
        ListItem* arts = rowOfKey(w.get(), 58);
        QVERIFY(!arts->Bold());
        w->lvwSkillGen_ItemClick(arts);
        press(w.get(), "+");
        QCOMPARE(arts->SubItem(1), QString("1"));
        QVERIFY(w->SSTabPerso->TabEnabled(4));
        QCOMPARE(w->txtMartialArtRest->text(), QString("1"));
        press(w.get(), "-");
        QCOMPARE(arts->SubItem(1), QString("0"));
        QVERIFY(!w->SSTabPerso->TabEnabled(4));
        QCOMPARE(w->txtMartialArtRest->text(), QString("0"));
        // At its bound nothing changes, but the tab still follows the level.
        w->SSTabPerso->SetTabEnabled(4, true);
        press(w.get(), "-");
        QVERIFY(!w->SSTabPerso->TabEnabled(4));
    }

    // No row is clicked here, so the plus acts on Item(1), the first row; it goes from 0 to 1 and
    // 77 points are left.
    void afterARebuildTheButtonsActOnTheFirstRow()
    {
        auto w = loadedEditor();
        ListItem* first = w->lvwSkillGen->Item(1);
        press(w.get(), "+");
        QCOMPARE(first->SubItem(1), QString("1"));
        QCOMPARE(w->txtSkillRest->text(), QString("77"));
    }

    void playerClickShowsTheDescription()
    {
        auto w = loadedEditor();
        // The window is shown and exposed because clickRow sends real mouse events, which need a
        // visible, laid-out list. Tab 3 is selected so the list can be seen.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->SSTabPerso->SetTab(3);
        ListItem* row = rowOfKey(w.get(), 7);
        QVERIFY(clickRow(w->lvwSkillGen, row));
        // A real click sets mitmCurrSkill to the clicked row and shows that row's description.
        QCOMPARE(w->mitmCurrSkill, row);
        QCOMPARE(w->txtAllDescro->Text(), skillDescro(7));
        press(w.get(), "+");
        QCOMPARE(row->SubItem(1), QString("1"));
    }

    // The row the player sees selected is the one minus and plus change: a drag from one row
    // to another makes the second current, and Ctrl+Space on the current row keeps it
    // selected.
    void selectedRowIsTheCurrentSkill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("current");   // key of the row plus raises
        QTest::newRow("drag to another row") << "drag" << 8;
        QTest::newRow("Ctrl+Space on the current row") << "ctrl+space" << 7;
    }
    // Starts from a real click on key 7, then either drags to key 8 or presses Ctrl+Space. The
    // expected row must be both the view's selection and mitmCurrSkill, and plus must raise it
    // from 0 to 1 (78 to 77).
    void selectedRowIsTheCurrentSkill()
    {
        QFETCH(QString, how);
        QFETCH(int, current);
        auto w = loadedEditor();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->SSTabPerso->SetTab(3);
        ListView* list = w->lvwSkillGen;
        ListItem* seven = rowOfKey(w.get(), 7);
        ListItem* eight = rowOfKey(w.get(), 8);
        QVERIFY(clickRow(list, seven));
        QCOMPARE(w->mitmCurrSkill, seven);
        // The events go to the viewport because visualItemRect gives positions in viewport
        // coordinates.
        QWidget* area = list->viewport();
        if (how == "drag") {
            QTest::mousePress(area, Qt::LeftButton, {}, list->visualItemRect(seven).center());
            QTest::mouseMove(area, list->visualItemRect(eight).center());
            QTest::mouseRelease(area, Qt::LeftButton, {}, list->visualItemRect(eight).center());
        } else {
            QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        }
        ListItem* row = rowOfKey(w.get(), current);
        QCOMPARE(list->SelectedItem(), row);
        QCOMPARE(w->mitmCurrSkill, row);
        QCOMPARE(w->txtAllDescro->Text(), skillDescro(current));
        press(w.get(), "+");
        QCOMPARE(row->SubItem(1), QString("1"));
        QCOMPARE(w->txtSkillRest->text(), QString("77"));
    }

    // The player renames a skill with the mouse and F2, in the ways a player does; a row that
    // cannot be renamed stays as it is. Nothing is written on the terminal.
    void renameAsThePlayerDoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("click, F2") << 56 << "click F2" << true;
        QTest::newRow("click, click again, F2 at once") << 57 << "click wait click F2" << true;
        QTest::newRow("click, click again, wait") << 59 << "click wait click wait" << true;
        QTest::newRow("double-click") << 60 << "click wait double-click wait" << false;
        QTest::newRow("fixed name: click, F2") << 58 << "click F2" << false;
        QTest::newRow("fixed name: click, click again, wait") << 1 << "click wait click wait" << false;
    }
    void renameAsThePlayerDoes()
    {
        QFETCH(int, key);
        QFETCH(QString, way);
        QFETCH(bool, renamed);
        // The raw pointer comes straight from the fixture; QVERIFY2 reports fx.fault when no
        // editor could be made.
        frmPersonnage* w = fx.newEditor();
        QVERIFY2(w, qPrintable(fx.fault));
        QVERIFY(clickTab(w->SSTabPerso, 3));
        ListView* list = w->lvwSkillGen;
        ListItem* row = rowOfKey(w, key);
        QVERIFY(row);
        const QString name = row->Text();
        // Scrolls first so that the centre of the row lies inside the viewport before clicking
        // there.
        list->scrollToItem(row);
        const QPoint at = list->visualItemRect(row).center();
        // Longer than the time in which a second click makes a double-click.
        const int pause = QApplication::doubleClickInterval() + 200;
        // The in-place editor is looked up afresh on each call, as a QLineEdit child of the
        // viewport. A null result means no editing is under way.
        const auto editor = [list] { return list->viewport()->findChild<QLineEdit*>(); };

        // Lives until the end of the test, so it catches warnings from the clicks, the editing and
        // the commit.
        WarningLog log;
        // The way is split on spaces; a step word not handled below sends nothing.
        for (const QString& step : way.split(' ')) {
            if (step == "click")
                click(list->viewport(), at);
            else if (step == "double-click")
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            else if (step == "wait")
                QTest::qWait(pause);
            else if (step == "F2")
                QTest::keyClick(list, Qt::Key_F2);
            // After every step, the row must still be the selected one; neither clicks nor F2 move
            // the selection.
            QCOMPARE(list->SelectedItem(), row);
        }
        // An editor must exist exactly when the row is expected to be renamed; key 60's
        // double-click, and keys 58 and 1, must leave none.
        QCOMPARE(editor() != nullptr, renamed);
        if (renamed) {
            editor()->selectAll();
            QTest::keyClicks(editor(), "Serrurerie");
            QTest::keyClick(editor(), Qt::Key_Return);
            // QTRY_VERIFY waits for the editor to go away after Return commits the text.
            QTRY_VERIFY(!editor());
        }
        QCOMPARE(row->Text(), renamed ? QString("Serrurerie") : name);
        // Sub-item 2 holds the key and does not change, whether or not the row is renamed.
        QCOMPARE(row->SubItem(2), QString::number(key));
        QCOMPARE(log.lines(), QStringList());
    }

    // Names are cut to 25 characters on commit: the 31-character "Une specialite au nom trop long"
    // keeps "Une specialite au nom tro", while an entry of exactly 25 is kept whole. Keys 58 and 1
    // start no editor.
    void rename_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("name");
        QTest::newRow("56 long") << 56 << "Une specialite au nom trop long" << true << "Une specialite au nom tro";
        QTest::newRow("57 short") << 57 << "Serrurerie" << true << "Serrurerie";
        QTest::newRow("59 exactly 25") << 59 << "abcdefghijklmnopqrstuvwxy" << true << "abcdefghijklmnopqrstuvwxy";
        QTest::newRow("60") << 60 << "Chimie" << true << "Chimie";
        QTest::newRow("58 refused") << 58 << "Kung-fu" << false << "Arts martiaux";
        QTest::newRow("1 refused") << 1 << "Autre" << false << "Compétence 01";

        // Characters, not 16-bit units: a character outside the basic plane and a letter with
        // its combining accent are kept whole or cut whole.
        QString emoji;
        // Thirteen code points from U+1F600, each two UTF-16 units: 26 units but only 13
        // characters, so the text is kept whole.
        for (char32_t c = 0x1F600; c < 0x1F600 + 13; ++c)
            emoji += QString::fromUcs4(&c, 1);
        QTest::newRow("13 emoji kept") << 56 << emoji << true << emoji;
        // Each letter is "e" plus a combining accent, two units each, so 52 units in all. The
        // expected name keeps the first 50 units, that is 25 whole letters, and drops the 26th
        // letter together with its accent.
        const QString accented = QString("e\u0301").repeated(26);
        QTest::newRow("26 accented letters") << 57 << accented << true << accented.left(50);
        // 24 letters plus an emoji make 25 characters, so "z" is dropped while both units of the
        // emoji are kept.
        QTest::newRow("emoji as the 25th character") << 59 << "abcdefghijklmnopqrstuvwx\U0001F600z" << true
                                                     << "abcdefghijklmnopqrstuvwx\U0001F600";
    }
    void rename()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(bool, starts);
        QFETCH(QString, name);
        auto w = loadedEditor();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->SSTabPerso->SetTab(3);
        ListItem* row = rowOfKey(w.get(), key);
        // The row is painted red first, so that the checks below can show whether a rename keeps
        // the colour.
        row->SetForeColor(kRed);
        w->lvwSkillGen_ItemClick(row);
        w->lvwSkillGen->setFocus();
        QTest::keyClick(w->lvwSkillGen, Qt::Key_F2);
        auto* editor = w->lvwSkillGen->viewport()->findChild<QLineEdit*>();
        QCOMPARE(editor != nullptr, starts);
        if (starts) {
            editor->selectAll();
            // One key per character, as the keyboard sends it (an accent is a key of its own).
            for (const char32_t c : typed.toUcs4())
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString::fromUcs4(&c, 1), {});
            // The editor holds all of the typed text, so the cut to 25 characters happens on
            // commit, not while typing.
            QCOMPARE(editor->text(), typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(row->Text(), name);
            QCOMPARE(row->ForeColor(), kRed);
        } else {
            QCOMPARE(row->Text(), name);
            // When no editor starts, the row is expected to show WindowTextColor instead of the
            // red set above.
            QCOMPARE(row->ForeColor(), ListView::WindowTextColor());
        }
        QCOMPARE(row->SubItem(2), QString::number(key));
    }
};

// QTEST_MAIN builds the application and runs tst_Skills; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Skills)
#include "tst_skills.moc"
