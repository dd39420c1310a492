/*
 * Tests ListView, a list of ListItem rows with one-based indexes, columns given by width, row and
 * sub-item styles, check boxes, sorting and label editing, both through its own calls and through
 * simulated mouse and keyboard input. Each test gets a fresh view from init, with four columns of
 * which the third has width zero, and cleanup deletes it. Changes made from code raise no signal,
 * while the player's clicks, keys and ticks raise ItemClick or ItemCheck, and label editing runs
 * through BeforeLabelEdit and AfterLabelEdit. The double-click cases feed mouse events straight to
 * the window system interface with chosen timestamps, so whether two presses pair up does not
 * depend on real time.
 */
#include "controls/ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

// The left mouse button on a widget as the window system reports it to the widget's window:
// each move, press and release with a time of its own, so that two presses close in time and
// place make a double-click (the toolkit hands the second press on as one), wherever the mouse
// is when the button comes up again.
class Mouse {
public:
    // Points are given in this widget's coordinates, but the events go to its top-level window.
    explicit Mouse(QWidget* w) : m_widget(w) {}

    // A move reports the buttons still held, so a move between press and release is a drag.
    void move(QPoint at) { send(at, m_buttons, Qt::NoButton, QEvent::MouseMove); }
    void press(QPoint at)
    {
        // The held set is updated before the event is sent, so the press already reports the left
        // button as held.
        m_buttons = Qt::LeftButton;
        send(at, m_buttons, Qt::LeftButton, QEvent::MouseButtonPress);
    }
    void release(QPoint at)
    {
        // On release the held set is already empty while the event still names the left button as
        // the one that changed.
        m_buttons = Qt::NoButton;
        send(at, m_buttons, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
    // The next press comes too late to make a double-click.
    void pause() { m_time += QApplication::doubleClickInterval() + 200; }

private:
    void send(QPoint at, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type)
    {
        // Events go to the native window; when there is no window handle, the event is dropped.
        QWindow* window = m_widget->window()->windowHandle();
        if (!window)
            return;
        // The window system delivers points in the window's coordinates, so the widget point is
        // mapped there first.
        const QPointF local = m_widget->mapTo(m_widget->window(), at);
        // Each event comes 20 ms after the one before it, well inside the double-click interval,
        // unless pause has added more.
        m_time += 20;
        QWindowSystemInterface::handleMouseEvent(window, m_time, local, window->mapToGlobal(local), buttons, button,
                                                 type);
        // Flushing delivers the event at once, so the widget has handled it before the next step
        // of the test runs.
        QWindowSystemInterface::flushWindowSystemEvents();
    }

    QWidget* m_widget;
    // The buttons held now, reported with every move.
    Qt::MouseButtons m_buttons = Qt::NoButton;
    // After the times of the test library's own mouse events.
    ulong m_time = ulong(QTest::lastMouseTimestamp) + 100000;
};

} // namespace

// Each slot runs between init and cleanup, so view is a fresh list for every test and every data
// row.
class tst_ListView : public QObject {
    Q_OBJECT

    ListView* view = nullptr;

    // The middle of the check box of `row`, in the list's viewport.
    QPoint checkBoxOf(ListItem* row) const
    {
        // Rebuilds a style option like the one the row is painted with, with a check indicator and
        // the row's text, so the style gives the same check box rectangle that the view tests
        // clicks against.
        QStyleOptionViewItem opt;
        opt.initFrom(view->viewport());
        opt.rect = view->visualItemRect(row);
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.text = row->Text();
        return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view).center();
    }

    // Sets the text and sub-items 1 to 3 of a new row; the ones left out are set to empty strings.
    ListItem* addRow(const QString& text, const QString& s1 = {}, const QString& s2 = {}, const QString& s3 = {})
    {
        ListItem* row = view->Add();
        row->SetText(text);
        row->SetSubItem(1, s1);
        row->SetSubItem(2, s2);
        row->SetSubItem(3, s3);
        return row;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        view = new ListView;
        view->resize(300, 200);
        // ColumnsAdd takes widths that the view turns into pixels by dividing by 15: 1800 gives
        // the 120 pixels checked in zeroWidthColumnHidesButKeepsText.
        view->ColumnsAdd(1800);
        view->ColumnsAdd(450, ListView::Align::Right);
        // A width of zero hides this column, column 2, but its rows still keep their text.
        view->ColumnsAdd(0);
        view->ColumnsAdd(450, ListView::Align::Right);
    }
    void cleanup()
    {
        delete view;
        view = nullptr;
    }

    // Item takes indexes from 1 to Count; 0 and Count + 1 both give null, and Index gives the same
    // number back.
    void rowsAreOneBased()
    {
        QCOMPARE(view->Count(), 0);
        QVERIFY(!view->Item(1));
        ListItem* a = addRow("a", "1", "58", "10");
        ListItem* b = view->Add();
        QCOMPARE(view->Count(), 2);
        QCOMPARE(view->Item(1), a);
        QCOMPARE(view->Item(2), b);
        QVERIFY(!view->Item(0));
        QVERIFY(!view->Item(3));
        QCOMPARE(a->Index(), 1);
        QCOMPARE(b->Index(), 2);
        QCOMPARE(a->SubItem(2), QString("58"));
        // A sub-item never set reads as "".
        QCOMPARE(b->Text(), QString());
        QCOMPARE(b->SubItem(3), QString());
        QCOMPARE(view->Items(), (QList<ListItem*>{a, b}));
        // Clear also leaves no selected item.
        view->Clear();
        QCOMPARE(view->Count(), 0);
        QVERIFY(!view->SelectedItem());
    }

    void zeroWidthColumnHidesButKeepsText()
    {
        ListItem* row = addRow("nom", "3", "58", "1");
        QVERIFY(view->isColumnHidden(2));
        QVERIFY(!view->isColumnHidden(1));
        QCOMPARE(row->SubItem(2), QString("58"));
        QCOMPARE(view->columnWidth(0), 120);
        // Masking off the vertical bits compares only the horizontal alignment that ColumnsAdd
        // set.
        QCOMPARE(row->textAlignment(1) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        QCOMPARE(row->textAlignment(0) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
        // Width reads the view's 300 pixels back in the same unit as the column widths: 300 × 15 =
        // 4500.
        QCOMPARE(view->Width(), 300 * 15);
        view->ColumnsClear();
        QCOMPARE(view->ColumnCount(), 0);
    }

    void styleOfRowAndSubItems()
    {
        ListItem* row = addRow("nom", "3");
        QVERIFY(!row->Bold());
        // A new row starts in the window text color and not bold.
        QCOMPARE(row->ForeColor(), ListView::WindowTextColor());
        row->SetBold(true);
        row->SetForeColor(QColor("#FF0000"));
        row->SetSubItemForeColor(1, QColor("#00C000"));
        row->SetSubItemBold(1, true);
        QVERIFY(row->Bold());
        QCOMPARE(row->ForeColor(), QColor("#FF0000"));
        QCOMPARE(row->SubItemForeColor(1), QColor("#00C000"));
        QVERIFY(row->SubItemBold(1));
        // Sub-item styles stand alone.
        QVERIFY(!row->SubItemBold(3));
        QCOMPARE(row->SubItemForeColor(3), ListView::WindowTextColor());
    }

    // Select from code moves the single selection, but the spy's count of ItemClick stays at zero.
    void selectingFromCodeRaisesNothing()
    {
        ListItem* a = addRow("a");
        ListItem* b = addRow("b");
        QSignalSpy clicks(view, &ListView::ItemClick);
        b->Select();
        QCOMPARE(view->SelectedItem(), b);
        QVERIFY(b->Selected());
        a->Select();
        QCOMPARE(view->SelectedItem(), a);
        QVERIFY(!b->Selected());
        QCOMPARE(clicks.count(), 0);
    }

    void playerClickRaisesItemClick()
    {
        addRow("a");
        ListItem* b = addRow("b");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QList<ListItem*> clicks;
        connect(view, &ListView::ItemClick, this, [&](ListItem* item) { clicks << item; });
        // A click at the middle of row b selects it and raises one ItemClick carrying b.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(b).center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first(), b);
        QCOMPARE(view->SelectedItem(), b);
        // Moving with the keyboard is the player's choice too.
        QTest::keyClick(view, Qt::Key_Up);
        // Up from b selects row 1 and raises a second ItemClick.
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(view->SelectedItem(), view->Item(1));
    }

    // Every way the player leaves another row selected raises ItemClick for that row, once.
    void playerSelectionMoveRaisesItemClick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("selected");
        QTest::newRow("click") << "click charlie" << "charlie";
        QTest::newRow("drag from row to row") << "drag alpha charlie" << "charlie";
        QTest::newRow("press on a row, released beside the rows") << "drag bravo beside" << "bravo";
        QTest::newRow("arrow key") << "key down" << "bravo";
        QTest::newRow("first letter") << "key c" << "charlie";
    }
    void playerSelectionMoveRaisesItemClick()
    {
        QFETCH(QString, how);
        QFETCH(QString, selected);
        const QList<ListItem*> rows = {addRow("alpha"), addRow("bravo"), addRow("charlie")};
        auto rowNamed = [&rows](const QString& name) {
            for (ListItem* r : rows)
                if (r->Text() == name)
                    return r;
            return static_cast<ListItem*>(nullptr);
        };
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // The first row is selected before the handler is connected, so clicks holds only what the
        // player's step raises.
        rows.first()->Select();
        view->setFocus();
        QList<ListItem*> clicks;
        connect(view, &ListView::ItemClick, this, [&](ListItem* item) { clicks << item; });

        const QStringList words = how.split(u' ');
        auto at = [&](const QString& name) {
            ListItem* r = rowNamed(name);
            // A name of no row, such as "beside", gives a point 5 pixels above the viewport's
            // bottom edge, under the three rows.
            return r ? view->visualItemRect(r).center() : QPoint(20, view->viewport()->height() - 5);
        };
        // The step is split at spaces: "click row", "drag from to", or "key" followed by "down" or
        // a letter.
        if (words[0] == "click") {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(words[1]));
        } else if (words[0] == "drag") {
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(words[1]));
            QTest::mouseMove(view->viewport(), at(words[2]));
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(words[2]));
        } else if (words[1] == "down") {
            QTest::keyClick(view, Qt::Key_Down);
        } else {
            // Typing c selects charlie, the row whose text begins with that letter.
            QTest::keyClick(view, words[1].at(0).toLatin1());
        }
        QCOMPARE(view->SelectedItem(), rowNamed(selected));
        // clicks holds exactly one entry, for the row selected at the end; in the drag from alpha
        // to charlie, the row passed on the way raises none.
        QCOMPARE(clicks, QList<ListItem*>{rowNamed(selected)});
    }

    // Once a row is selected, the player cannot leave the list without one.
    void playerNeverDeselects_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("clicks");   // a click on the row itself is still a click
        QTest::newRow("Ctrl+click on the selected row") << "ctrl+click" << 1;
        QTest::newRow("Ctrl+Space on the selected row") << "ctrl+space" << 0;
        QTest::newRow("click beside the rows") << "beside" << 0;
        QTest::newRow("drag beside the rows") << "drag" << 0;
    }
    void playerNeverDeselects()
    {
        QFETCH(QString, how);
        QFETCH(int, clicks);
        addRow("a");
        ListItem* b = addRow("b");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // Row b is selected by a click before the handler is connected, so seen holds only what
        // the tested step raises.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(b).center());
        QCOMPARE(view->SelectedItem(), b);
        QList<ListItem*> seen;
        connect(view, &ListView::ItemClick, this, [&](ListItem* item) { seen << item; });
        const QPoint beside(20, view->viewport()->height() - 5);
        // The point beside the rows must hit no row, or the click and drag below would land on a
        // row.
        QVERIFY(!view->itemAt(beside));
        if (how == "ctrl+click") {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, view->visualItemRect(b).center());
        } else if (how == "ctrl+space") {
            QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
        } else if (how == "beside") {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, beside);
        } else {
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, beside);
            // The drag crosses row b and leaves it again before the release; b stays selected.
            QTest::mouseMove(view->viewport(), view->visualItemRect(b).center() + QPoint(0, 1));
            QTest::mouseMove(view->viewport(), beside);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, beside);
        }
        QCOMPARE(view->SelectedItem(), b);
        QVERIFY(b->Selected());
        // QList(n, b) holds n copies of b: one ItemClick for the Ctrl+click and none for the
        // others.
        QCOMPARE(seen, QList<ListItem*>(clicks, b));
    }

    void checkFromCodeRaisesNothingFromPlayerRaisesItemCheck()
    {
        view->SetCheckboxes(true);
        ListItem* a = addRow("a");
        QVERIFY(!a->Checked());
        QSignalSpy checks(view, &ListView::ItemCheck);
        // SetChecked from code changes the state, but the spy sees no ItemCheck.
        a->SetChecked(true);
        QVERIFY(a->Checked());
        a->SetChecked(false);
        QCOMPARE(checks.count(), 0);

        // The player ticks the current row with the space bar.
        bool stateSeen = false;
        // The handler reads Checked while ItemCheck is being raised, so the test proves that the
        // new state is already set when handlers run.
        connect(view, &ListView::ItemCheck, this, [&](ListItem* item) { stateSeen = item->Checked(); });
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        a->Select();
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(checks.count(), 1);
        QVERIFY(stateSeen);
        QVERIFY(a->Checked());
    }

    void clickOnTheCheckBoxIsACheckNotAClick()
    {
        view->SetCheckboxes(true);
        ListItem* a = addRow("a");
        ListItem* b = addRow("b");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QList<ListItem*> clicks;
        QList<ListItem*> checks;
        connect(view, &ListView::ItemClick, this, [&](ListItem* item) { clicks << item; });
        connect(view, &ListView::ItemCheck, this, [&](ListItem* item) { checks << item; });

        // checkBoxOf gives the middle of b's indicator; a click there ticks b and raises ItemCheck
        // but no ItemClick.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, checkBoxOf(b));
        QCOMPARE(checks, QList<ListItem*>{b});
        QVERIFY(b->Checked());
        QVERIFY(clicks.isEmpty());

        // A click on the row's text is a click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(a).center());
        QCOMPARE(clicks, QList<ListItem*>{a});
        // The click on the text adds no check.
        QCOMPARE(checks.size(), 1);
    }

    void sortingOnColumnZero()
    {
        ListItem* z = addRow("Zèbre");
        ListItem* e = addRow("écluse");
        ListItem* d = addRow("Deux");
        ListItem* a = addRow("arbre");
        view->SetSortKey(0);
        view->SetSorted(true);
        // The order ignores case and accents: arbre, Deux, écluse, Zèbre, with é sorting as e.
        QCOMPARE(view->Items(), (QList<ListItem*>{a, d, e, z}));
        QCOMPARE(e->Index(), 3);
        // Kept in order while rows change and are added.
        a->SetText("Zut");
        // Bois comes first and the renamed Zut comes last, without SetSorted being called again.
        ListItem* b = addRow("Bois");
        QCOMPARE(view->Items(), (QList<ListItem*>{b, d, e, z, a}));
    }

    // StartLabelEdit and F2 each raise BeforeLabelEdit, so before reaches 2; setting cancel to
    // true opens no editor and raises no AfterLabelEdit.
    void labelEditBeforeCancelRefuses()
    {
        view->SetLabelEdit(true);
        ListItem* a = addRow("a");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        a->Select();
        int before = 0;
        connect(view, &ListView::BeforeLabelEdit, this, [&](bool& cancel) {
            ++before;
            cancel = true;
        });
        int after = 0;
        connect(view, &ListView::AfterLabelEdit, this, [&](bool&, QString&) { ++after; });
        QVERIFY(!view->StartLabelEdit());
        QTest::keyClick(view, Qt::Key_F2);
        QCOMPARE(before, 2);
        QVERIFY(!view->viewport()->findChild<QLineEdit*>());
        QCOMPARE(after, 0);
    }

    // AfterLabelEdit receives the typed text with cancel false; whatever the handler leaves in
    // newString becomes the row's text, here cut to its first 3 characters, "Nou", while the
    // sub-items stay.
    void labelEditAfterReplacesText()
    {
        view->SetLabelEdit(true);
        ListItem* a = addRow("a", "1", "56");
        addRow("b");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        a->Select();
        int before = 0;
        ListItem* selectedBefore = nullptr;
        QString typed;
        bool cancelled = true;
        connect(view, &ListView::BeforeLabelEdit, this, [&](bool&) {
            ++before;
            selectedBefore = view->SelectedItem();
        });
        connect(view, &ListView::AfterLabelEdit, this, [&](bool& cancel, QString& newString) {
            cancelled = cancel;
            typed = newString;
            newString = newString.left(3);
        });
        QTest::keyClick(view, Qt::Key_F2);
        QCOMPARE(before, 1);
        QCOMPARE(selectedBefore, a);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Nouveau nom");
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_COMPARE keeps the event loop running until AfterLabelEdit has been raised.
        QTRY_COMPARE(typed, QString("Nouveau nom"));
        QVERIFY(!cancelled);
        QCOMPARE(a->Text(), QString("Nou"));
        QCOMPARE(a->SubItem(2), QString("56"));
    }

    // A click on the selected row starts editing its text once the time of a double-click has
    // gone by without a second click; a double-click edits nothing. The release that ends a
    // double-click is no click, also when the double-click lands on the row's check box (which
    // takes it) and the mouse slides onto the row's text before the button comes up.
    void doubleClickEditsNothing_data()
    {
        QTest::addColumn<QString>("steps");   // "click:where", "pause", "double:where:released where"
        QTest::addColumn<int>("edits");       // BeforeLabelEdit raised
        QTest::addColumn<int>("checks");      // ItemCheck raised
        QTest::addColumn<int>("clicks");      // ItemClick raised

        // Two single clicks a pause apart: the second one, on the row now selected, starts one
        // edit, and each click raises ItemClick.
        QTest::newRow("click, pause, click") << "click:text pause click:text" << 1 << 0 << 2;
        // The two ItemClicks come from the first click and from the double-click's first press and
        // release; the double-click itself starts no edit.
        QTest::newRow("double-click on the selected row") << "click:text pause double:text:text" << 0 << 0 << 2;
        // The double-click's first press and release tick the box, giving one ItemCheck; sliding
        // onto the text before the release adds no click, so only the first click's ItemClick is
        // raised.
        QTest::newRow("double-click on its check box, released on its text")
            << "click:text pause double:box:text" << 0 << 1 << 1;
    }
    void doubleClickEditsNothing()
    {
        QFETCH(QString, steps);
        QFETCH(int, edits);
        QFETCH(int, checks);
        QFETCH(int, clicks);
        view->SetCheckboxes(true);
        view->SetLabelEdit(true);
        addRow("a");
        ListItem* b = addRow("b");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        int editsSeen = 0;
        connect(view, &ListView::BeforeLabelEdit, this, [&](bool&) { ++editsSeen; });
        QList<ListItem*> checksSeen;
        connect(view, &ListView::ItemCheck, this, [&](ListItem* item) { checksSeen << item; });
        QList<ListItem*> clicksSeen;
        connect(view, &ListView::ItemClick, this, [&](ListItem* item) { clicksSeen << item; });

        // The model row is Index - 1 because the model counts from 0 while Index counts from 1;
        // the point sits a quarter of the width right of the center, away from the check box.
        const QRect text = view->visualRect(view->model()->index(b->Index() - 1, 0));
        const QHash<QString, QPoint> at = {{"box", checkBoxOf(b)}, {"text", text.center() + QPoint(text.width() / 4, 0)}};
        Mouse mouse(view->viewport());
        // A double step clicks, presses again at the same spot 20 ms later so that the toolkit
        // reports a double-click, then moves to the release point before letting go.
        for (const QString& step : steps.split(u' ')) {
            const QStringList where = step.split(u':');
            if (where[0] == "pause") {
                mouse.pause();
            } else if (where[0] == "click") {
                mouse.move(at[where[1]]);
                mouse.press(at[where[1]]);
                mouse.release(at[where[1]]);
            } else {
                mouse.move(at[where[1]]);
                mouse.press(at[where[1]]);
                mouse.release(at[where[1]]);
                mouse.press(at[where[1]]);
                mouse.move(at[where[2]]);
                mouse.release(at[where[2]]);
            }
        }
        // An editing that waits for a second click has begun by then.
        QTest::qWait(2 * QApplication::doubleClickInterval());
        QTRY_COMPARE(editsSeen, edits);
        // An editor, a QLineEdit inside the viewport, is open exactly when an edit was started.
        QCOMPARE(view->viewport()->findChild<QLineEdit*>() != nullptr, edits > 0);
        QCOMPARE(view->SelectedItem(), b);
        QCOMPARE(checksSeen, QList<ListItem*>(checks, b));
        QCOMPARE(clicksSeen, QList<ListItem*>(clicks, b));
    }

    // Without SetLabelEdit(true), StartLabelEdit returns false and raises no BeforeLabelEdit.
    void labelEditOffStartsNothing()
    {
        ListItem* a = addRow("a");
        a->Select();
        int before = 0;
        connect(view, &ListView::BeforeLabelEdit, this, [&](bool&) { ++before; });
        QVERIFY(!view->StartLabelEdit());
        QCOMPARE(before, 0);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every slot in turn.
QTEST_MAIN(tst_ListView)
#include "tst_listview.moc"
