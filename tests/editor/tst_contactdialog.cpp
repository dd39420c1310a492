// The contact dialog: its window and keys, OK's checks in order, and what it writes into the
// editor that opened it.
#include "EditorFixture.h"

#include "controls/Units.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>


// Each test opens the contact dialog from a fresh editor. It drives the dialog inside the callback
// given to runContactDialog while the dialog is open. Only after the run returns does it check the
// DialogRun fields and what the editor holds.
class tst_ContactDialog : public QObject {
    Q_OBJECT

    EditorFixture fx;
    // QPointer, so a test can tell when the editor has been deleted; init fills it from
    // fx.newEditor before every test.
    QPointer<frmPersonnage> ed;

    // Returns the texts in the list's own order. The comparisons below expect that order to be
    // sorted, e.g. Alice before Bob, whatever order the contacts were added in.
    QStringList lines() const
    {
        QStringList l;
        for (int i = 0; i < ed->lstContact->count(); ++i)
            l << ed->lstContact->item(i)->text();
        return l;
    }

private slots:
    // load must return no entries for the run to go on; comparing against an empty list prints
    // whatever entries it did return.
    void initTestCase() { QCOMPARE(fx.load(Tables()), QStringList()); }
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        // fx.newEditor returns null on failure with the reason in fx.fault; tab 2 is then put up
        // so the contact controls are on screen before each test.
        QVERIFY2(ed, qPrintable(fx.fault));
        ed->SSTabPerso->SetTab(2);
    }
    void cleanup() { fx.cleanup(); }

    void windowAndControls()
    {
        // What the dialog showed while it was open.
        struct Seen {
            QString objectName;
            // The defaults of window, modal, inSubWindow, defaultButton and descroBar are the
            // opposite of what the checks below expect, so a callback that never ran fails them.
            bool window = false;
            bool modal = false;
            bool inSubWindow = true;
            QRect geometry;
            QSize minimumSize;
            QSize maximumSize;
            Qt::WindowFlags flags;
            QStringList texts;     // the two labels, then the two buttons
            QList<QRect> places;   // the name's label and box, the description's, OK, Cancel
            bool defaultButton = true;
            Qt::ScrollBarPolicy descroBar = Qt::ScrollBarAsNeeded;
            QString longName;
            QStringList focusWalk;   // where the focus is, then after each Tab
        } seen;
        // Goes null when the dialog object is deleted, which is how the check after the run tells
        // a destroyed dialog from one that was only hidden.
        QPointer<frmContact> dialog;
        // The first lambda presses the editor's new-contact button; the second runs while the
        // dialog is open, so every property is recorded here and compared only after the run
        // returns.
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&](frmContact* d) {
            dialog = d;
            seen.objectName = d->objectName();
            seen.window = d->isWindow();
            seen.modal = d->isModal();
            // A dialog hosted in an MDI area would have a QMdiSubWindow as its parent; the check
            // wants a top-level window instead.
            seen.inSubWindow = qobject_cast<QMdiSubWindow*>(d->parentWidget()) != nullptr;
            seen.geometry = d->geometry();
            seen.minimumSize = d->minimumSize();
            seen.maximumSize = d->maximumSize();
            seen.flags = d->windowFlags();
            seen.texts = {d->Label19->text(), d->Label20->text(), d->OKButton->text(), d->CancelButton->text()};
            // The order matters: places is compared with six rectangles in exactly this order.
            for (QWidget* w : std::initializer_list<QWidget*>{d->Label19, d->txtContactName, d->Label20,
                                                             d->txtContactDescro, d->OKButton, d->CancelButton})
                seen.places << w->geometry();
            // True if either button would take Enter through default or autoDefault; enterKey
            // relies on this being false.
            seen.defaultButton = d->OKButton->isDefault() || d->OKButton->autoDefault() || d->CancelButton->isDefault()
                              || d->CancelButton->autoDefault();
            seen.descroBar = d->txtContactDescro->verticalScrollBarPolicy();
            // Neither box limits its length.
            d->txtContactName->setText(QString(40000, u'n'));
            seen.longName = d->txtContactName->text();
            // Cleared again so the long text does not stay in the box for the rest of the run.
            d->txtContactName->clear();

            // Names the focused widget, or "elsewhere" for anything outside the four controls, so
            // a wrong tab order shows up readably in the comparison.
            const auto focus = [d] {
                const QWidget* f = QApplication::focusWidget();
                return f == d->txtContactName ? "name"
                     : f == d->txtContactDescro ? "description"
                     : f == d->OKButton ? "OK"
                     : f == d->CancelButton ? "Cancel"
                                            : "elsewhere";
            };
            seen.focusWalk << focus();
            // Three Tabs from the first stop give four entries; the loop stops early if no widget
            // has the focus.
            for (int i = 0; i < 3 && QApplication::focusWidget(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                seen.focusWalk << focus();
            }
        });
        QVERIFY(run.opened);
        QCOMPARE(run.fault, QString());
        // A new contact opens with this caption and with both boxes empty; changeContact shows the
        // caption and texts used when changing a contact.
        QCOMPARE(run.caption, QString("Nouveau contact"));
        QCOMPARE(run.name, QString());
        QCOMPARE(run.descro, QString());
        QVERIFY(!dialog);   // destroyed once closed

        QCOMPARE(seen.objectName, QString("frmContact"));
        QVERIFY(seen.window);
        QVERIFY(seen.modal);
        QVERIFY(!seen.inSubWindow);
        // Exact pixel rectangle; a minimum size equal to the maximum means the window cannot be
        // resized.
        QCOMPARE(seen.geometry, QRect(184, 250, 297, 249));
        QCOMPARE(seen.minimumSize, seen.maximumSize);
        QVERIFY(seen.flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(seen.flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(seen.flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(seen.texts, (QStringList{"Nom", "Description", "&OK", "&Cancel"}));
        // Each expected rectangle is built by twipsRect from x, y, width and height given in
        // twips, in the same order the places were recorded.
        QCOMPARE(seen.places, (QList<QRect>{twipsRect(240, 240, 375, 255), twipsRect(720, 240, 3495, 285),
                                            twipsRect(240, 720, 855, 255), twipsRect(240, 960, 3975, 1935),
                                            twipsRect(480, 3120, 1215, 375), twipsRect(2760, 3120, 1215, 375)}));
        QVERIFY(!seen.defaultButton);
        QCOMPARE(seen.descroBar, Qt::ScrollBarAlwaysOff);
        QCOMPARE(seen.longName, QString(40000, u'n'));
        // The name has the focus; Tab walks name, description, OK, Cancel.
        QCOMPARE(seen.focusWalk, (QStringList{"name", "description", "OK", "Cancel"}));
    }

    // Enter starts a new line in the description and presses no button, in either box.
    void enterKey()
    {
        bool stillOpen = false;
        QString descro;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&](frmContact* d) {
            typeText(d->txtContactName, "Zoé");
            // Return in the single-line name box must not press OK; stillOpen is read only after
            // both keys.
            QTest::keyClick(d->txtContactName, Qt::Key_Return);
            click(d->txtContactDescro);
            // The typed \n makes one line break and the Enter below adds a second, trailing one.
            // Text() returns each break as \r\n, which is also how the record stores them.
            typeText(d->txtContactDescro, "une\nautre");
            QTest::keyClick(d->txtContactDescro, Qt::Key_Enter);
            stillOpen = d->isVisible();
            descro = d->txtContactDescro->Text();
            click(d->OKButton);
        });
        QCOMPARE(run.fault, QString());
        QVERIFY(stillOpen);
        QVERIFY(run.accepted);
        QCOMPARE(descro, QString("une\r\nautre\r\n"));
        QCOMPARE(contactRecord(ed, "Zoé")->sDescro, QString("une\r\nautre\r\n"));
        // No message box at all: the OK passed its checks the first time.
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void escapeAndCloseBoxCancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }
    void escapeAndCloseBoxCancel()
    {
        QFETCH(bool, escape);
        // Alice is current after addContact, so the change button opens the dialog filled with her
        // texts.
        QVERIFY(addContact(ed, "Alice", "a"));
        bool cancelHadTheFocus = false;
        bool closedByThem = false;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [&](frmContact* d) {
            // pressed fires only if Cancel is actually pressed, so with the close box the flag
            // stays false; with Esc it records whether Cancel held the focus at that moment.
            connect(d->CancelButton, &QPushButton::pressed, d,
                    [&cancelHadTheFocus, d] { cancelHadTheFocus = d->CancelButton->hasFocus(); });
            typeText(d->txtContactName, "Zoé");
            typeText(d->txtContactDescro, "autre");
            if (escape)
                QTest::keyClick(d->txtContactDescro, Qt::Key_Escape);
            else
                d->close();
            // Read inside the callback: the key or close() alone must already have hidden the
            // dialog.
            closedByThem = !d->isVisible();
        });
        QCOMPARE(run.fault, QString());
        QVERIFY(run.opened);
        QVERIFY(closedByThem);
        // Esc presses "&Cancel", which takes the focus first as a click would.
        QCOMPARE(cancelHadTheFocus, escape);
        QVERIFY(!run.accepted);
        // The typed texts were discarded: still one line, Alice's description unchanged, and she
        // is still the current line.
        QCOMPARE(lines(), QStringList({"Alice"}));
        QCOMPARE(contactRecord(ed, "Alice")->sDescro, QString("a"));
        QCOMPARE(ed->lstContact->currentItem(), contactLine(ed, "Alice"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // The access keys of "&OK" and "&Cancel", typed in either box.
    void accessKeys_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("inDescription");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Alt+O in the name") << Qt::Key_O << false << true;
        QTest::newRow("Alt+O in the description") << Qt::Key_O << true << true;
        QTest::newRow("Alt+C in the description") << Qt::Key_C << true << false;
    }
    void accessKeys()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, inDescription);
        QFETCH(bool, accepted);
        bool closedByTheKey = false;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&](frmContact* d) {
            typeText(d->txtContactName, "Zoé");
            // The description takes the focus before typing; for the name row a click moves it
            // back, so the Alt key always goes to the focused box.
            click(d->txtContactDescro);
            typeText(d->txtContactDescro, "indic");
            QWidget* box = d->txtContactDescro;
            if (!inDescription) {
                click(d->txtContactName);
                box = d->txtContactName;
            }
            QTest::keyClick(box, key, Qt::AltModifier);
            closedByTheKey = !d->isVisible();
        });
        QCOMPARE(run.fault, QString());
        QVERIFY(run.opened);
        QVERIFY(closedByTheKey);
        QCOMPARE(run.accepted, accepted);
        // An accepted OK adds the line "Zoé"; Cancel leaves the list empty because the editor
        // started with no contacts.
        QCOMPARE(lines(), accepted ? QStringList({"Zoé"}) : QStringList());
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // OK's checks, in order; after a refusal the dialog stays open with the box at fault
    // holding the focus, and the editor is unchanged.
    void okChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("descro");
        QTest::addColumn<QString>("message");   // empty: accepted
        QTest::addColumn<QString>("focus");

        // Blanks count as no name, yet the duplicate check compares the untrimmed text, so "Bob "
        // is accepted further down.
        QTest::newRow("name of blanks") << "   " << "d" << "Le contact doit avoir un nom !" << "name";
        // With both boxes empty only the name message appears, which shows the name is checked
        // first.
        QTest::newRow("both empty: the name first") << "" << "" << "Le contact doit avoir un nom !" << "name";
        QTest::newRow("no description") << "Zed" << "" << "Le contact doit être décrit !" << "descro";
        QTest::newRow("description of blanks") << "Zed" << "    " << "Le contact doit être décrit !" << "descro";
        // Line breaks alone pass as a description, unlike spaces.
        QTest::newRow("description of line breaks") << "Zed" << "\n\n" << "" << "";
        QTest::newRow("existing name") << "Bob" << "d" << "Ce contact existe déjà." << "name";
        // The description is checked before the duplicate, so Bob with a blank description gets
        // the description message.
        QTest::newRow("existing name, blank description") << "Bob" << " " << "Le contact doit être décrit !"
                                                          << "descro";
        // The duplicate test is exact: a different case, a trailing blank or a different accent
        // makes a new name.
        QTest::newRow("other case") << "bob" << "d" << "" << "";
        QTest::newRow("trailing blank") << "Bob " << "d" << "" << "";
        QTest::newRow("other accent") << "Bób" << "d" << "" << "";
    }
    void okChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, descro);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QVERIFY(addContact(ed, "Bob", "b"));
        QVERIFY(addContact(ed, "Alice", "a"));
        // Drops any boxes recorded while the two contacts were added, so texts() holds only the
        // message from OK.
        fx.msgs->clear();
        QString focused;
        bool openAfterOk = false;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&](frmContact* d) {
            typeText(d->txtContactName, name);
            click(d->txtContactDescro);
            typeText(d->txtContactDescro, descro);
            click(d->OKButton);
            openAfterOk = d->isVisible();
            // focused stays empty when neither box has the focus, which is what the accepted rows
            // expect.
            if (QApplication::focusWidget() == d->txtContactName)
                focused = "name";
            else if (QApplication::focusWidget() == d->txtContactDescro)
                focused = "descro";
        });
        QCOMPARE(run.fault, QString());
        if (message.isEmpty()) {
            QVERIFY(run.accepted);
            QVERIFY(fx.msgs->boxes.isEmpty());
            QCOMPARE(ed->mcolContact.Count(), 3);
            // The new line's text is the name exactly as typed, e.g. "Bob " with its trailing
            // blank.
            QCOMPARE(ed->lstContact->currentItem()->text(), name);
            return;
        }
        QVERIFY(openAfterOk);
        QVERIFY(!run.accepted);
        QCOMPARE(fx.msgs->texts(), QStringList({message}));
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(fx.msgs->boxes[0].buttons, MsgButtons::OK);
        QCOMPARE(fx.msgs->boxes[0].title, QString("Morvane"));
        QCOMPARE(focused, focus);
        // A refusal leaves the two records and their lines untouched.
        QCOMPARE(ed->mcolContact.Count(), 2);
        QCOMPARE(lines(), QStringList({"Alice", "Bob"}));
    }

    // A refused OK keeps the typed texts, so the player can correct them.
    void correctAfterRefusal()
    {
        QVERIFY(addContact(ed, "Bob", "b"));
        bool nameFocused = false;
        QString descroKept;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&](frmContact* d) {
            typeText(d->txtContactName, "Bob");
            typeText(d->txtContactDescro, "le frère");
            click(d->OKButton);
            nameFocused = QApplication::focusWidget() == d->txtContactName;
            descroKept = d->txtContactDescro->Text();
            // After the refusal the name box has the focus with the cursor after "Bob", so typing
            // "by" gives "Bobby", which is free.
            typeText(d->txtContactName, "by");
            click(d->OKButton);
        });
        QCOMPARE(run.fault, QString());
        QVERIFY(run.accepted);
        QVERIFY(nameFocused);
        QCOMPARE(descroKept, QString("le frère"));
        // A single message: the second OK passed every check.
        QCOMPARE(fx.msgs->texts(), QStringList({"Ce contact existe déjà."}));
        QCOMPARE(contactRecord(ed, "Bobby")->sDescro, QString("le frère"));
    }

    void newContactTakesItsPlace()
    {
        QVERIFY(addContact(ed, "Charlie", "c"));
        // Raises Charlie's Information to 1 (1 point, 13 left); the contacts added next must not
        // disturb it.
        click(ed->cmdContactModif[1]);
        // The leading blanks are kept, and they sort "  Zed" before any name starting with a
        // letter.
        QVERIFY(addContact(ed, "  Zed", "z"));
        QVERIFY(addContact(ed, "Bob", "Le frère"));
        QCOMPARE(lines(), QStringList({"  Zed", "Bob", "Charlie"}));
        QListWidgetItem* bob = ed->lstContact->currentItem();
        QVERIFY(bob && bob->isSelected());
        QCOMPARE(bob->text(), QString("Bob"));
        // Records are numbered from 1 in the order they were added, not in list order: Bob was
        // added third, so he is 3 though shown second.
        QCOMPARE(ed->miCurrContact, int16_t(3));
        QCOMPARE(ed->mcolContact.Item(3)->sName, QString("Bob"));
        QCOMPARE(ed->mcolContact.Item(2)->sName, QString("  Zed"));
        QCOMPARE(ed->txtContactDescro->Text(), QString("Le frère"));
        // The boxes show the new record's 0,0; the rest stays 13 because adding a contact costs no
        // points.
        QCOMPARE(ed->txtContact[0]->text(), QString("0"));
        QCOMPARE(ed->txtContact[1]->text(), QString("0"));
        QCOMPARE(ed->txtContactRest->text(), QString("13"));
        QVERIFY(ed->cmdContactChange->isEnabled() && ed->cmdContactDel->isEnabled());
        QVERIFY(ed->cmdContactModif[0]->isEnabled() && ed->cmdContactModif[1]->isEnabled());
    }

    void changeContact()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        // Two raises of Information cost 1 + 2 points, leaving 11.
        click(ed->cmdContactModif[1]);
        click(ed->cmdContactModif[1]);
        QVERIFY(addContact(ed, "Bob", "b"));
        // Alice becomes current again; her record already holds the value 2.
        QVERIFY(clickContact(ed, "Alice"));
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [](frmContact* d) {
            d->txtContactName->selectAll();
            typeText(d->txtContactName, "Zoé");
            d->txtContactDescro->selectAll();
            typeText(d->txtContactDescro, "nouvelle\ndescription");
            click(d->OKButton);
        });
        QCOMPARE(run.fault, QString());
        QCOMPARE(run.caption, QString("modification de contact"));
        QCOMPARE(run.name, QString("Alice"));
        QCOMPARE(run.descro, QString("a"));
        QVERIFY(run.accepted);
        // The change keeps Alice's place in the collection: still record 1, still with her value
        // of 2, and the points are unchanged.
        QCOMPARE(ed->miCurrContact, int16_t(1));
        QCOMPARE(ed->mcolContact.Item(1)->sName, QString("Zoé"));
        QCOMPARE(ed->mcolContact.Item(1)->sDescro, QString("nouvelle\r\ndescription"));
        QCOMPARE(ed->mcolContact.Item(1)->iInfo, int16_t(2));
        QVERIFY(ed->lstContact->currentItem() && ed->lstContact->currentItem()->isSelected());
        QCOMPARE(ed->lstContact->currentItem()->text(), QString("Zoé"));
        QCOMPARE(ed->txtContactDescro->Text(), QString("nouvelle\r\ndescription"));
        QCOMPARE(ed->txtContact[0]->text(), QString("2"));
        QCOMPARE(ed->txtContactRest->text(), QString("11"));
        QCOMPARE(ed->mcolContact.Count(), 2);
        QCOMPARE(ed->lstContact->count(), 2);
        QVERIFY(fx.msgs->boxes.isEmpty());

        // Leaving the line and coming back re-reads the record, so this shows the new texts and
        // value were stored, not only shown.
        QVERIFY(clickContact(ed, "Bob"));
        QVERIFY(clickContact(ed, "Zoé"));
        QCOMPARE(ed->txtContactDescro->Text(), QString("nouvelle\r\ndescription"));
        QCOMPARE(ed->txtContact[0]->text(), QString("2"));
    }

    void changeKeepingTheName()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [](frmContact* d) {
            // Moves the cursor to the end so the typed text is appended to "a".
            d->txtContactDescro->moveCursor(QTextCursor::End);
            typeText(d->txtContactDescro, " et b");
            click(d->OKButton);
        });
        QCOMPARE(run.fault, QString());
        QVERIFY(run.accepted);
        // Keeping its own name does not count as a duplicate.
        QCOMPARE(contactRecord(ed, "Alice")->sDescro, QString("a et b"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void changeToAnotherContactsName()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(addContact(ed, "Bob", "b"));
        // Bob was added last and is current, so the dialog opens on him.
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [](frmContact* d) {
            d->txtContactName->clear();
            typeText(d->txtContactName, "Alice");
            click(d->OKButton);
        });
        QCOMPARE(run.fault, QString());
        QVERIFY(!run.accepted);
        QCOMPARE(fx.msgs->texts(), QStringList({"Ce contact existe déjà."}));
        QCOMPARE(lines(), QStringList({"Alice", "Bob"}));
        // After the refusal Bob stays current, and his record is unchanged.
        QCOMPARE(ed->lstContact->currentItem()->text(), QString("Bob"));
        QCOMPARE(contactRecord(ed, "Bob")->sDescro, QString("b"));
    }

    // The dialog writes into the editor that opened it, even when the current-editor
    // reference names another one.
    void writesIntoItsOwnEditor()
    {
        MsgRecorder other;
        QPointer<frmPersonnage> second = frmPersonnage::NewPJ();
        QVERIFY(second);
        // Creating the second editor makes gfrmPerso point to it, so from here the current-editor
        // reference names the other editor.
        QCOMPARE(gfrmPerso.data(), second.data());
        ed->activateWindow();
        // The first editor must be active again before the dialog is opened from it; qWaitFor
        // polls until it is or the wait times out.
        QVERIFY(QTest::qWaitFor([this] { return ed->isActiveWindow(); }));
        QVERIFY(addContact(ed, "Alice", "a"));
        QCOMPARE(ed->mcolContact.Count(), 1);
        QCOMPARE(ed->lstContact->count(), 1);
        QCOMPARE(second->mcolContact.Count(), 0);
        QCOMPARE(second->lstContact->count(), 0);
        // The second editor was made outside fx.newEditor, so the test deletes it itself.
        delete second.data();
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(tst_ContactDialog)
#include "tst_contactdialog.moc"
