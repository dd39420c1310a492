// The contacts tab: the list, the values bought with contact points, their write-back when
// the minus or plus button loses the focus, the delete and its refund.
#include "EditorFixture.h"

#include <QListWidget>


// Each test gets a fresh editor on the contacts tab with 14 contact points. Each level of
// Information or Réaction costs its own number, 1, then 2, then 3, so one value at 3 has used 6
// points.
class tst_Contacts : public QObject {
    Q_OBJECT

    EditorFixture fx;
    QPointer<frmPersonnage> ed;

    // "+", "-", "i" (option Information), "r" (option Réaction), all clicked with the mouse;
    // false at a step it does not know.
    [[nodiscard]] bool play(const QString& sequence)
    {
        // Each step is a mouse click, so the button keeps the focus afterwards; that held focus is
        // what delays the write-back the tests below check.
        return playSteps(sequence, {{"+", clicking(ed->cmdContactModif[1])},
                                    {"-", clicking(ed->cmdContactModif[0])},
                                    {"i", clicking(ed->optContact[0])},
                                    {"r", clicking(ed->optContact[1])}});
    }
    // Presses a button of the editor as `how` says: "click" with the mouse, or "alt+x" (its
    // access key, typed where the focus is). False when `how` cannot be played.
    [[nodiscard]] static bool pressButton(QPushButton* button, const QString& how)
    {
        if (how == "click") {
            click(button);
            return true;
        }
        // Accepts only "alt+" followed by exactly one character, and needs a focused widget to
        // receive the key.
        if (!how.startsWith("alt+") || how.size() != 5 || !QApplication::focusWidget())
            return false;
        // The letter becomes a key code by its offset from Key_A, e.g. "alt+s": 's' - 'a' = 18,
        // and Key_A + 18 = Key_S. This holds for a to z, whose key codes run consecutively.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (how.at(4).toLatin1() - 'a')),
                        Qt::AltModifier);
        return true;
    }
    // Information box, then Réaction box, e.g. "1,2"; these are the raw texts, so typed text that
    // is not a number shows as typed.
    QString boxes() const { return ed->txtContact[0]->text() + "," + ed->txtContact[1]->text(); }
    QString rest() const { return ed->txtContactRest->text(); }
    bool contactButtonsEnabled() const
    {
        return ed->cmdContactChange->isEnabled() && ed->cmdContactDel->isEnabled()
            && ed->cmdContactModif[0]->isEnabled() && ed->cmdContactModif[1]->isEnabled();
    }
    // Not the negation of contactButtonsEnabled: a mix of enabled and disabled buttons passes
    // neither check.
    bool contactButtonsDisabled() const
    {
        return !ed->cmdContactChange->isEnabled() && !ed->cmdContactDel->isEnabled()
            && !ed->cmdContactModif[0]->isEnabled() && !ed->cmdContactModif[1]->isEnabled();
    }

private slots:
    void initTestCase() { QCOMPARE(fx.load(Tables()), QStringList()); }
    void init()
    {
        fx.init();
        ed = fx.newEditor();
        QVERIFY2(ed, qPrintable(fx.fault));
        // Information is the option checked at the start, so "+" and "-" change it unless "r" is
        // played first.
        QVERIFY(clickTab(ed->SSTabPerso, 2));
        QVERIFY(ed->optContact[0]->isChecked());
    }
    void cleanup() { fx.cleanup(); }

    void newEditorState()
    {
        QCOMPARE(ed->lstContact->count(), 0);
        QCOMPARE(rest(), QString("14"));
        QCOMPARE(boxes(), QString("0,0"));
        QVERIFY(ed->cmdContactNew->isEnabled());
        QVERIFY(contactButtonsDisabled());
        QCOMPARE(ed->miCurrContact, int16_t(0));
        // Sorting is on, which is why every test expects its lines in alphabetical order.
        QVERIFY(ed->lstContact->isSortingEnabled());
    }

    void valueSequences_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("rest");

        // The first level costs 1, leaving 13; the second costs 2 (11 left); the third costs 3 (8
        // left).
        QTest::newRow("one") << "+" << "1,0" << "13";
        QTest::newRow("two") << "+ +" << "2,0" << "11";
        QTest::newRow("three") << "+ + +" << "3,0" << "8";
        // At 3 the plus changes nothing and costs nothing.
        QTest::newRow("a fourth plus changes nothing") << "+ + + +" << "3,0" << "8";
        // Minus from 3 refunds that level's 3 points: 8 + 3 = 11.
        QTest::newRow("minus gives the level's cost back") << "+ + + + -" << "2,0" << "11";
        QTest::newRow("minus at 0 changes nothing") << "-" << "0,0" << "14";
        // "r + +" makes Réaction 2 for 1 + 2 points, then "i +" makes Information 1 for 1 point:
        // 14 - 4 = 10.
        QTest::newRow("Réaction") << "r + + i +" << "1,2" << "10";
        // Both values reach 3 for 12 points, leaving 2; each minus refunds 3, so 2 + 3 + 3 = 8.
        QTest::newRow("all in") << "+ + + r + + + i - r -" << "2,2" << "8";
    }
    void valueSequences()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, boxes);
        QFETCH(QString, rest);
        QVERIFY(addContact(ed, "Alice", "Indicatrice"));
        QVERIFY(play(sequence));
        QCOMPARE(this->boxes(), boxes);
        QCOMPARE(this->rest(), rest);
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // With 2 points left, a value of 2 cannot reach 3, which costs 3.
    void tooFewPointsForTheNextLevel()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(play("+ + + r + +"));   // 6 + 3
        QVERIFY(addContact(ed, "Bob", "b"));
        QVERIFY(play("i + +"));         // 3
        QCOMPARE(rest(), QString("2"));
        // Bob's third level would cost 3 with only 2 left, so the plus is refused without any
        // message.
        QVERIFY(play("+"));
        QCOMPARE(boxes(), QString("2,0"));
        QCOMPARE(rest(), QString("2"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // The points left buy a level that costs exactly as much, down to 0 points left.
    void lastPointsBuyTheNextLevel_data()
    {
        QTest::addColumn<QString>("sequence");   // "@Name" clicks that contact's line
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("rest");
        // Alice at 3 and 3 uses 12 points; Bob's first Information and first Réaction levels take
        // the last 2.
        QTest::newRow("the last point, a first level") << "@Alice + + + r + + + @Bob i + r +" << "1,1" << "0";
        // Alice at 3 and 2 uses 9 and Bob at 1 and 1 uses 2, leaving exactly 3 for Alice's third
        // Réaction level.
        QTest::newRow("the last 3 points, a third level")
            << "@Alice + + + r + + @Bob i + r + @Alice r +" << "3,3" << "0";
    }
    void lastPointsBuyTheNextLevel()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, boxes);
        QFETCH(QString, rest);
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(addContact(ed, "Bob", "b"));
        // Makes a step that clicks the named line; like any click away from plus, it also stores
        // the shown value.
        const auto line = [this](const QString& name) {
            return [this, name] { return clickContact(ed, name); };
        };
        QVERIFY(playSteps(sequence, {{"+", clicking(ed->cmdContactModif[1])},
                                     {"i", clicking(ed->optContact[0])},
                                     {"r", clicking(ed->optContact[1])},
                                     {"@Alice", line("Alice")},
                                     {"@Bob", line("Bob")}}));
        QCOMPARE(this->boxes(), boxes);
        QCOMPARE(this->rest(), rest);
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // The value reaches the record when the button loses the focus, before the click of the
    // control that takes it.
    void writeBackBeforeListClick()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(addContact(ed, "Bob", "b"));
        QVERIFY(clickContact(ed, "Alice"));
        QVERIFY(play("+ +"));
        QCOMPARE(contactRecord(ed, "Alice")->iInfo, int16_t(0));   // not yet: the button still has the focus
        QVERIFY(clickContact(ed, "Bob"));
        // Clicking Bob stored Alice's 2; the boxes now show Bob's 0,0, and the 1 + 2 points spent
        // stay spent.
        QCOMPARE(contactRecord(ed, "Alice")->iInfo, int16_t(2));
        QCOMPARE(contactRecord(ed, "Bob")->iInfo, int16_t(0));
        QCOMPARE(boxes(), QString("0,0"));
        QCOMPARE(rest(), QString("11"));
        QVERIFY(clickContact(ed, "Alice"));
        QCOMPARE(boxes(), QString("2,0"));
    }

    void writeBackBeforeOptionClick()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        // Clicking "r" takes the focus from plus, which stores Information 1; the second "+"
        // raises Réaction on screen only.
        QVERIFY(play("+ r +"));
        QCOMPARE(contactRecord(ed, "Alice")->iInfo, int16_t(1));
        QCOMPARE(ed->txtContact[1]->text(), QString("1"));
        QCOMPARE(contactRecord(ed, "Alice")->iReact, int16_t(0));
        // The description box takes the focus, which stores Réaction 1.
        click(ed->txtContactDescro);
        QCOMPARE(contactRecord(ed, "Alice")->iReact, int16_t(1));
        QCOMPARE(contactRecord(ed, "Alice")->iInfo, int16_t(1));
    }

    // The delete refunds the values shown, whichever way "&Supprimer" is pressed.
    void writeBackBeforeDelete_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("mouse") << "click";
        QTest::newRow("access key") << "alt+s";
    }
    void writeBackBeforeDelete()
    {
        QFETCH(QString, press);
        QVERIFY(addContact(ed, "Alice", "a"));
        // Information 3 and Réaction 2 cost 6 + 3, leaving 5; the delete must refund all 9
        // whichever way the button is pressed.
        QVERIFY(play("+ + + r + +"));
        QCOMPARE(rest(), QString("5"));
        QVERIFY(pressButton(ed->cmdContactDel, press));
        QCOMPARE(rest(), QString("14"));
        QCOMPARE(ed->mcolContact.Count(), 0);
    }

    // Information raised twice, then "&Supprimer" by its access key: both levels come back.
    void accessKeyDeleteRefundsTheRaise()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        // Information 2 costs 1 + 2 points, leaving 11.
        QVERIFY(play("+ +"));
        QCOMPARE(rest(), QString("11"));
        QVERIFY(pressButton(ed->cmdContactDel, "alt+s"));
        QCOMPARE(rest(), QString("14"));
        QCOMPARE(ed->lstContact->count(), 0);
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void writeBackBeforeTabClick()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(play("+"));
        // Switching tabs takes the focus from plus and stores Information 1.
        QVERIFY(clickTab(ed->SSTabPerso, 1));
        QCOMPARE(contactRecord(ed, "Alice")->iInfo, int16_t(1));
    }

    // The record holds the value shown before the dialog opens, and keeps it after.
    void writeBackBeforeNewContact_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("mouse") << "click";
        QTest::newRow("access key") << "alt+n";
    }
    void writeBackBeforeNewContact()
    {
        QFETCH(QString, press);
        QVERIFY(addContact(ed, "Alice", "a"));
        // Réaction 2 for 1 + 2 points, shown on screen only while plus keeps the focus.
        QVERIFY(play("r + +"));
        int16_t whileOpen = -1;
        bool pressed = false;
        // The result of pressButton is kept, so a press that could not be played is told apart
        // from a dialog that did not open.
        const DialogRun run = runContactDialog([&] { pressed = pressButton(ed->cmdContactNew, press); },
                                               [&](frmContact*) { whileOpen = contactRecord(ed, "Alice")->iReact; });
        QVERIFY(pressed);
        QVERIFY(run.opened);
        QCOMPARE(run.fault, QString());
        QCOMPARE(whileOpen, int16_t(2));
        QCOMPARE(contactRecord(ed, "Alice")->iReact, int16_t(2));
        QCOMPARE(rest(), QString("11"));
    }

    // "&Close" and "&Changer" share Alt+C: the key moves the focus between them and presses
    // neither; leaving the plus button still stores its value.
    void sharedAccessKeyPressesNeither()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(play("+"));
        QVERIFY(QApplication::focusWidget());
        // Alt+C matches both "&Close" and "&Changer"; Qt then moves the focus to one of them
        // without pressing it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first == ed->cmdClose || first == ed->cmdContactChange);
        // Moving the focus off plus has already stored the value 1.
        QCOMPARE(contactRecord(ed, "Alice")->iInfo, int16_t(1));
        // The second press runs under runContactDialog, so a press of "&Changer" would show up as
        // an opened dialog.
        const DialogRun run = runContactDialog(
            [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier); }, [](frmContact*) {});
        QVERIFY(!run.opened);
        QWidget* second = QApplication::focusWidget();
        QVERIFY(second == ed->cmdClose || second == ed->cmdContactChange);
        QVERIFY(second != first);
        // The editor is still there, so "&Close" was not pressed either.
        QVERIFY(ed && ed->isVisible());
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    // Without a contact "&Changer" is disabled: Alt+C is the editor's "&Close" alone.
    void accessKeyOfCloseWithoutContacts()
    {
        QVERIFY(!ed->cmdContactChange->isEnabled());
        // The focus goes into the description box so that Alt+C is typed inside the editor.
        click(ed->txtContactDescro);
        QTest::keyClick(ed->txtContactDescro, Qt::Key_C, Qt::AltModifier);
        // Closing may delete the editor, so a null QPointer also passes; QTRY_VERIFY waits for the
        // close to happen.
        QTRY_VERIFY(!ed || !ed->isVisible());
    }

    // A line that the player deselects (Ctrl+click or Ctrl+Space on it, a click beside the
    // lines) is no current line:
    // "&Changer", minus and plus answer that there is no contact to change, "&Supprimer" does
    // nothing, and a click on the line makes it current again.
    void deselectedLine_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+click") << "ctrl+click";
        QTest::newRow("Ctrl+Space") << "ctrl+space";
        QTest::newRow("click beside the lines") << "beside";
    }
    void deselectedLine()
    {
        QFETCH(QString, how);
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(addContact(ed, "Bob", "b"));
        QVERIFY(clickContact(ed, "Bob"));
        // Bob's Information 2 (3 points, 11 left) is only on screen while plus holds the focus.
        QVERIFY(play("+ +"));
        QListWidgetItem* bob = contactLine(ed, "Bob");
        QWidget* area = ed->lstContact->viewport();
        if (how == "ctrl+space") {
            // Ctrl+Space toggles the current item, so Bob is clicked first to make him current and
            // give the list the focus.
            QVERIFY(clickContact(ed, "Bob"));
            QTest::keyClick(ed->lstContact, Qt::Key_Space, Qt::ControlModifier);
        } else if (how == "ctrl+click") {
            QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, ed->lstContact->visualItemRect(bob).center());
        } else {
            // A point near the bottom of the viewport, below both lines; itemAt confirms that no
            // line is there.
            const QPoint beside(10, area->height() - 4);
            QVERIFY(!ed->lstContact->itemAt(beside));
            QTest::mouseClick(area, Qt::LeftButton, {}, beside);
        }
        QVERIFY(ed->lstContact->selectedItems().isEmpty());
        QCOMPARE(contactRecord(ed, "Bob")->iInfo, int16_t(2));   // leaving plus stored the value

        // Each of the three buttons answers with the same message and opens no dialog.
        for (QPushButton* b : {ed->cmdContactChange, ed->cmdContactModif[0], ed->cmdContactModif[1]}) {
            fx.msgs->clear();
            const DialogRun none = runContactDialog([b] { click(b); }, [](frmContact*) {});
            QVERIFY(!none.opened);
            QCOMPARE(fx.msgs->texts(), QStringList({"Pas de contact à modifier."}));
        }
        fx.msgs->clear();
        // With no selected line the delete shows no message, removes nothing and refunds nothing.
        click(ed->cmdContactDel);
        QVERIFY(fx.msgs->boxes.isEmpty());
        QCOMPARE(ed->lstContact->count(), 2);
        QCOMPARE(boxes(), QString("2,0"));
        QCOMPARE(rest(), QString("11"));

        QVERIFY(clickContact(ed, "Bob"));
        QVERIFY(bob->isSelected());
        // The click made Bob current again, so plus works on him: going from 2 to 3 costs 3, and
        // 11 - 3 = 8.
        click(ed->cmdContactModif[1]);
        QCOMPARE(boxes(), QString("3,0"));
        QCOMPARE(rest(), QString("8"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void deleteGivesBackTheRecordsValues()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(play("+ + + r + +"));
        QVERIFY(clickContact(ed, "Alice"));   // the write-back
        QCOMPARE(rest(), QString("5"));
        // The delete refunds the 6 + 3 points.
        click(ed->cmdContactDel);
        QCOMPARE(rest(), QString("14"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void deleteSelectsFirstLine()
    {
        QVERIFY(addContact(ed, "Charlie", "c"));
        QVERIFY(play("+"));
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(play("r + +"));
        QVERIFY(addContact(ed, "Bob", "b"));
        // Charlie Information 1 (1 point), Alice Réaction 2 (3), Bob Information 3 (6): 14 - 10 =
        // 4.
        QVERIFY(play("i + + +"));
        QCOMPARE(rest(), QString("4"));
        // Bob is current after his raises, so he is the one deleted, and his 6 points come back:
        // 10.
        click(ed->cmdContactDel);
        QCOMPARE(rest(), QString("10"));
        QCOMPARE(ed->lstContact->count(), 2);
        // The first line of the sorted list, Alice, becomes current, and her values 0,2 are shown.
        QCOMPARE(ed->lstContact->currentRow(), 0);
        QCOMPARE(ed->lstContact->currentItem()->text(), QString("Alice"));
        QVERIFY(ed->lstContact->currentItem()->isSelected());
        QCOMPARE(ed->mcolContact.Item(ed->miCurrContact)->sName, QString("Alice"));
        QCOMPARE(ed->txtContactDescro->Text(), QString("a"));
        QCOMPARE(boxes(), QString("0,2"));
        QVERIFY(contactButtonsEnabled());
        // Charlie moved up one position in the collection and still holds his value.
        QCOMPARE(ed->mcolContact.Count(), 2);
        QCOMPARE(ed->mcolContact.Item(1)->sName, QString("Charlie"));
        QCOMPARE(ed->mcolContact.Item(1)->iInfo, int16_t(1));
        // Alice was the second record added, and miCurrContact holds that number.
        QCOMPARE(ed->miCurrContact, int16_t(2));
    }

    void deleteTheOnlyContact()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        // Information 2 and Réaction 1 cost 1 + 2 + 1 = 4, all of it refunded below.
        QVERIFY(play("+ + r +"));
        click(ed->cmdContactDel);
        QCOMPARE(ed->lstContact->count(), 0);
        QCOMPARE(ed->txtContactDescro->Text(), QString());
        QVERIFY(contactButtonsDisabled());
        QVERIFY(ed->cmdContactNew->isEnabled());
        // With no contact left the boxes keep their last texts "2,1", yet the points are back to
        // 14.
        QCOMPARE(boxes(), QString("2,1"));
        QCOMPARE(rest(), QString("14"));
        QCOMPARE(ed->miCurrContact, int16_t(0));
        // Focus moves and option clicks with no record create nothing and cost nothing.
        click(ed->txtContactDescro);
        click(ed->optContact[1]);
        QCOMPARE(ed->mcolContact.Count(), 0);
        QCOMPARE(rest(), QString("14"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void deleteWithEmptyList()
    {
        // Called directly because the delete button is disabled while there are no contacts, so a
        // click would not reach the handler.
        ed->cmdContactDel_Click();
        QCOMPARE(fx.msgs->texts(), QStringList({"Pas de contact à effacer."}));
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(fx.msgs->boxes[0].title, QString("Morvane"));
        QCOMPARE(rest(), QString("14"));
    }

    void deleteWithoutSelectionIsSilent()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        // Cancelling a new contact leaves no line selected, as cancelledNewContact shows.
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); },
                                               [](frmContact* d) { click(d->CancelButton); });
        QVERIFY(run.opened);
        QCOMPARE(run.fault, QString());
        click(ed->cmdContactDel);
        QVERIFY(fx.msgs->boxes.isEmpty());
        QCOMPARE(ed->lstContact->count(), 1);
    }

    void deleteOutOfStepReportsAndGoesOn()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(play("+"));
        // A record with no line makes the collection one longer than the list.
        auto stray = std::make_shared<clsContact>();
        stray->sName = "Sans ligne";
        ed->mcolContact.Add(stray);
        QVERIFY(clickContact(ed, "Alice"));
        // The delete still removes Alice's line and record and refunds her 1 point, then reports
        // the mismatch; the stray record is left as record 1.
        click(ed->cmdContactDel);
        QCOMPARE(fx.msgs->texts(), QStringList({"Problème de synchronisation entre la liste et la collection."}));
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(ed->lstContact->count(), 0);
        QCOMPARE(ed->mcolContact.Count(), 1);
        QCOMPARE(ed->mcolContact.Item(1)->sName, QString("Sans ligne"));
        QCOMPARE(rest(), QString("14"));
    }

    void lineWithoutRecord()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(play("+"));
        // A line with no record behind it.
        ed->lstContact->addItem("Fantôme");
        QVERIFY(clickContact(ed, "Fantôme"));
        QCOMPARE(fx.msgs->texts(),
                 QStringList({"Problème de synchronisation entre la collection et la liste des contacts."}));
        QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Critical);
        // The click reports the mismatch; miCurrContact stays 0, and Alice's description and value
        // stay on screen.
        QCOMPARE(ed->miCurrContact, int16_t(0));
        QCOMPARE(ed->txtContactDescro->Text(), QString("a"));
        QCOMPARE(boxes(), QString("1,0"));
    }

    void newContactWithoutPoints()
    {
        ed->txtContactRest->setText("0");
        // With 0 points left the new-contact button opens no dialog and writes its message into
        // txtAllDescro instead of a message box.
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [](frmContact*) {});
        QVERIFY(!run.opened);
        QCOMPARE(ed->txtAllDescro->Text(), QString("!!! Plus de points de contact disponible !!!"));
        QVERIFY(fx.msgs->boxes.isEmpty());
    }

    void newContactWithOnePoint()
    {
        ed->txtContactRest->setText("1");
        QVERIFY(addContact(ed, "Alice", "a"));
        // One point is enough, since adding a contact costs nothing; the rest stays 1.
        QCOMPARE(rest(), QString("1"));
        QCOMPARE(boxes(), QString("0,0"));
        QVERIFY(contactButtonsEnabled());
    }

    void newContactWithNegativePoints()
    {
        ed->txtContactRest->setText("-2");
        // A rest of -2 does not block the dialog, unlike 0.
        QVERIFY(addContact(ed, "Alice", "a"));
    }

    void cancelledNewContact()
    {
        QVERIFY(addContact(ed, "Alice", "Indicatrice"));
        QVERIFY(play("+"));
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [](frmContact* d) {
            typeText(d->txtContactName, "Zoé");
            click(d->CancelButton);
        });
        QVERIFY(run.opened);
        QCOMPARE(run.fault, QString());
        QVERIFY(!run.accepted);
        // Cancel leaves no current line and miCurrContact at 0, while the boxes still show Alice's
        // description and value.
        QCOMPARE(ed->lstContact->currentItem(), nullptr);
        QVERIFY(ed->lstContact->selectedItems().isEmpty());
        QCOMPARE(ed->miCurrContact, int16_t(0));
        QCOMPARE(ed->txtContactDescro->Text(), QString("Indicatrice"));
        QCOMPARE(boxes(), QString("1,0"));

        for (QPushButton* b : {ed->cmdContactChange, ed->cmdContactModif[0], ed->cmdContactModif[1]}) {
            fx.msgs->clear();
            const DialogRun none = runContactDialog([b] { click(b); }, [](frmContact*) {});
            QVERIFY(!none.opened);
            QCOMPARE(fx.msgs->texts(), QStringList({"Pas de contact à modifier."}));
            // This message comes with the Exclamation icon, while the delete with an empty list
            // uses Critical.
            QCOMPARE(fx.msgs->boxes[0].icon, MsgIcon::Exclamation);
        }
        fx.msgs->clear();
        click(ed->cmdContactDel);
        QVERIFY(fx.msgs->boxes.isEmpty());
        QCOMPARE(boxes(), QString("1,0"));
        // The delete did nothing: the rest stays 13, so Alice's point was not refunded.
        QCOMPARE(rest(), QString("13"));
        QCOMPARE(ed->lstContact->count(), 1);
    }

    // Names differing only in case are two contacts; each line shows its own.
    void namesMatchExactly()
    {
        QVERIFY(addContact(ed, "Bob", "grand"));
        QVERIFY(play("+"));
        // A different case makes a second contact, with its own description and values.
        QVERIFY(addContact(ed, "bob", "petit"));
        QVERIFY(play("r + +"));
        QVERIFY(clickContact(ed, "Bob"));
        QCOMPARE(ed->txtContactDescro->Text(), QString("grand"));
        QCOMPARE(boxes(), QString("1,0"));
        QCOMPARE(ed->mcolContact.Item(ed->miCurrContact)->sName, QString("Bob"));
        QVERIFY(clickContact(ed, "bob"));
        QCOMPARE(ed->txtContactDescro->Text(), QString("petit"));
        QCOMPARE(boxes(), QString("0,2"));
    }

    // A record given the same name behind the list's back: the last one wins.
    void lastMatchWins()
    {
        QVERIFY(addContact(ed, "Alice", "première"));
        QVERIFY(addContact(ed, "Bob", "b"));
        auto twin = std::make_shared<clsContact>();
        twin->sName = "Alice";
        twin->sDescro = "seconde";
        ed->mcolContact.Add(twin);
        QVERIFY(clickContact(ed, "Alice"));
        // The twin was added third; the click on "Alice" lands on record 3, not on Alice's first
        // record 1.
        QCOMPARE(ed->miCurrContact, int16_t(3));
        QCOMPARE(ed->txtContactDescro->Text(), QString("seconde"));
    }

    // Values typed into the boxes are brought into 0..3 (rounded, halves to even) wherever
    // they are a cost level or reach a record.
    void typedValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("stored");

        // The step acts on Information. box is that box's text afterwards, rest is the points
        // left, and stored is what the record holds once Bob is clicked. "abc" reads as 0, so plus
        // makes 1 for 1 point.
        QTest::newRow("no number, plus") << "abc" << "+" << "1" << "13" << 1;
        QTest::newRow("no number, minus") << "abc" << "-" << "abc" << "14" << 0;
        // 7 counts as 3: plus changes nothing, the text stays "7" and the rest stays 14, while the
        // record receives 3.
        QTest::newRow("above 3, plus") << "7" << "+" << "7" << "14" << 3;
        // Counted as 3, minus goes to 2 and refunds 3: 14 + 3 = 17.
        QTest::newRow("above 3, minus") << "7" << "-" << "2" << "17" << 2;
        QTest::newRow("beyond 16 bits, minus") << "99999999999" << "-" << "2" << "17" << 2;
        QTest::newRow("overflowing number") << "1e999" << "+" << "1e999" << "14" << 3;
        QTest::newRow("negative, plus") << "-4" << "+" << "1" << "13" << 1;
        QTest::newRow("negative, minus") << "-4" << "-" << "-4" << "14" << 0;
        // 2.4 rounds to 2; plus to 3 costs 3, leaving 11.
        QTest::newRow("fraction, plus") << "2.4" << "+" << "3" << "11" << 3;
        // Both 2.5 and 1.5 round to 2, so minus to 1 refunds 2: 16.
        QTest::newRow("half to even, down") << "2.5" << "-" << "1" << "16" << 1;
        QTest::newRow("half to even, up") << "1.5" << "-" << "1" << "16" << 1;
        // 0.5 rounds to 0, so minus does nothing and the text stays as typed.
        QTest::newRow("half of one") << "0.5" << "-" << "0.5" << "14" << 0;
        // The leading 2 is read and the words after it are ignored.
        QTest::newRow("leading number") << "2 niveaux" << "+" << "3" << "11" << 3;
    }
    void typedValues()
    {
        QFETCH(QString, typed);
        QFETCH(QString, step);
        QFETCH(QString, box);
        QFETCH(QString, rest);
        QFETCH(int, stored);
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(addContact(ed, "Bob", "b"));
        QVERIFY(clickContact(ed, "Alice"));
        // The text is set directly, without going through the buttons.
        ed->txtContact[0]->setText(typed);
        QVERIFY(play(step));
        QCOMPARE(ed->txtContact[0]->text(), box);
        QCOMPARE(this->rest(), rest);
        // Clicking Bob stores Alice's value, brought into range.
        QVERIFY(clickContact(ed, "Bob"));
        QCOMPARE(contactRecord(ed, "Alice")->iInfo, int16_t(stored));
    }

    // A record holding a value outside the cost table gives back at most a value of 3.
    void refundOfRecordOutsideTheTable()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        // 9 is refunded as 3, that is 1 + 2 + 3 = 6 points; -5 refunds nothing: 14 + 6 = 20.
        contactRecord(ed, "Alice")->iInfo = 9;
        contactRecord(ed, "Alice")->iReact = -5;
        ed->cmdContactDel_Click();
        QCOMPARE(rest(), QString("20"));
    }

    // The description box's focus loss stores what it shows into the current record.
    void descriptionWriteBack()
    {
        QVERIFY(addContact(ed, "Alice", "montrée"));
        // The record changes behind the box, which still shows "montrée".
        contactRecord(ed, "Alice")->sDescro = "autre";
        click(ed->txtContactDescro);
        // Leaving the description box for the option writes its text back over "autre".
        click(ed->optContact[1]);
        QCOMPARE(contactRecord(ed, "Alice")->sDescro, QString("montrée"));
    }

    // The tab handler makes Information the value the buttons change.
    void tabSelectsInformation()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        // Réaction is chosen here, so the tab switch below must bring the buttons back to
        // Information.
        QVERIFY(play("r"));
        QVERIFY(clickTab(ed->SSTabPerso, 1));
        QVERIFY(clickTab(ed->SSTabPerso, 2));
        QVERIFY(ed->optContact[0]->isChecked());
        QCOMPARE(ed->miCurrContactValue, int16_t(0));
        QVERIFY(play("+"));
        QCOMPARE(boxes(), QString("1,0"));
        // No message was written into txtAllDescro.
        QCOMPARE(ed->txtAllDescro->Text(), QString());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(tst_Contacts)
#include "tst_contacts.moc"
