// The contact dialog: its window and keys, OK's checks in order, and what it writes into the
// editor that opened it.
#include "BudgetFixture.h"

#include "controls/Units.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>

using namespace budget;

class tst_ContactDialog : public ContactTest {
    Q_OBJECT

    QStringList lines() const
    {
        QStringList l;
        for (int i = 0; i < ed->lstContact->count(); ++i)
            l << ed->lstContact->item(i)->text();
        return l;
    }
    // Brings the dialog forward as the window system does when it opens; false when it never
    // becomes the active window.
    static bool waitActive(frmContact* d)
    {
        d->activateWindow();
        return QTest::qWaitFor([d] { return d->isActiveWindow(); });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(loadTables().isEmpty());
    }
    void init()
    {
        msgs = new MsgRecorder;
        ed = newEditor(*msgs);
        QVERIFY(ed);
        ed->SSTabPerso->SetTab(2);
    }
    void cleanup()
    {
        delete ed.data();
        delete msgs;
        msgs = nullptr;
    }

    void windowAndControls()
    {
        QPointer<frmContact> seen;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&seen](frmContact* d) {
            seen = d;
            QVERIFY(waitActive(d));
            QCOMPARE(d->objectName(), QString("frmContact"));
            QVERIFY(d->isWindow());
            QVERIFY(d->isModal());
            QVERIFY(!qobject_cast<QMdiSubWindow*>(d->parentWidget()));
            QCOMPARE(d->geometry(), QRect(184, 250, 297, 249));
            QCOMPARE(d->minimumSize(), d->maximumSize());
            const Qt::WindowFlags flags = d->windowFlags();
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
            QCOMPARE(d->Label19->text(), QString("Nom"));
            QCOMPARE(d->Label20->text(), QString("Description"));
            QCOMPARE(d->OKButton->text(), QString("&OK"));
            QCOMPARE(d->CancelButton->text(), QString("&Cancel"));
            QCOMPARE(d->Label19->geometry(), twipsRect(240, 240, 375, 255));
            QCOMPARE(d->txtContactName->geometry(), twipsRect(720, 240, 3495, 285));
            QCOMPARE(d->Label20->geometry(), twipsRect(240, 720, 855, 255));
            QCOMPARE(d->txtContactDescro->geometry(), twipsRect(240, 960, 3975, 1935));
            QCOMPARE(d->OKButton->geometry(), twipsRect(480, 3120, 1215, 375));
            QCOMPARE(d->CancelButton->geometry(), twipsRect(2760, 3120, 1215, 375));
            QVERIFY(!d->OKButton->isDefault() && !d->OKButton->autoDefault());
            QVERIFY(!d->CancelButton->isDefault() && !d->CancelButton->autoDefault());
            QCOMPARE(d->txtContactDescro->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            // Neither box limits its length.
            const QString longName(40000, u'n');
            d->txtContactName->setText(longName);
            QCOMPARE(d->txtContactName->text(), longName);
            d->txtContactName->clear();

            // The name has the focus; Tab walks name, description, OK, Cancel.
            QCOMPARE(QApplication::focusWidget(), d->txtContactName);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), d->txtContactDescro);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), d->OKButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), d->CancelButton);
        });
        QVERIFY(run.opened);
        QCOMPARE(run.caption, QString("Nouveau contact"));
        QCOMPARE(run.name, QString());
        QCOMPARE(run.descro, QString());
        QVERIFY(!seen);   // destroyed once closed
    }

    // Enter starts a new line in the description and presses no button, in either box.
    void enterKey()
    {
        bool stillOpen = false;
        QString descro;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&](frmContact* d) {
            QVERIFY(waitActive(d));
            typeText(d->txtContactName, "Zoé");
            QTest::keyClick(d->txtContactName, Qt::Key_Return);
            click(d->txtContactDescro);
            typeText(d->txtContactDescro, "une\nautre");
            QTest::keyClick(d->txtContactDescro, Qt::Key_Enter);
            stillOpen = d->isVisible();
            descro = d->txtContactDescro->Text();
            click(d->OKButton);
        });
        QVERIFY(stillOpen);
        QVERIFY(run.accepted);
        QCOMPARE(descro, QString("une\r\nautre\r\n"));
        QCOMPARE(record("Zoé")->sDescro, QString("une\r\nautre\r\n"));
        QVERIFY(msgs->boxes.isEmpty());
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
        QVERIFY(addContact(ed, "Alice", "a"));
        bool cancelHadTheFocus = false;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [&](frmContact* d) {
            QVERIFY(waitActive(d));
            connect(d->CancelButton, &QPushButton::pressed, d,
                    [&cancelHadTheFocus, d] { cancelHadTheFocus = d->CancelButton->hasFocus(); });
            typeText(d->txtContactName, "Zoé");
            typeText(d->txtContactDescro, "autre");
            if (escape)
                QTest::keyClick(d->txtContactDescro, Qt::Key_Escape);
            else
                d->close();
            QVERIFY(!d->isVisible());
        });
        QVERIFY(run.opened);
        // Esc presses "&Cancel", which takes the focus first as a click would.
        QCOMPARE(cancelHadTheFocus, escape);
        QVERIFY(!run.accepted);
        QCOMPARE(lines(), QStringList({"Alice"}));
        QCOMPARE(record("Alice")->sDescro, QString("a"));
        QCOMPARE(ed->lstContact->currentItem(), line("Alice"));
        QVERIFY(msgs->boxes.isEmpty());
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
            QVERIFY(waitActive(d));
            typeText(d->txtContactName, "Zoé");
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
        QVERIFY(run.opened);
        QVERIFY(closedByTheKey);
        QCOMPARE(run.accepted, accepted);
        QCOMPARE(lines(), accepted ? QStringList({"Zoé"}) : QStringList());
        QVERIFY(msgs->boxes.isEmpty());
    }

    // OK's checks, in order; after a refusal the dialog stays open with the box at fault
    // holding the focus, and the editor is unchanged.
    void okChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("descro");
        QTest::addColumn<QString>("message");   // empty: accepted
        QTest::addColumn<QString>("focus");

        QTest::newRow("name of blanks") << "   " << "d" << "Le contact doit avoir un nom !" << "name";
        QTest::newRow("both empty: the name first") << "" << "" << "Le contact doit avoir un nom !" << "name";
        QTest::newRow("no description") << "Zed" << "" << "Le contact doit être décrit !" << "descro";
        QTest::newRow("description of blanks") << "Zed" << "    " << "Le contact doit être décrit !" << "descro";
        QTest::newRow("description of line breaks") << "Zed" << "\n\n" << "" << "";
        QTest::newRow("existing name") << "Bob" << "d" << "Ce contact existe déjà." << "name";
        QTest::newRow("existing name, blank description") << "Bob" << " " << "Le contact doit être décrit !"
                                                          << "descro";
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
        msgs->clear();
        QString focused;
        bool openAfterOk = false;
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [&](frmContact* d) {
            QVERIFY(waitActive(d));
            typeText(d->txtContactName, name);
            click(d->txtContactDescro);
            typeText(d->txtContactDescro, descro);
            click(d->OKButton);
            openAfterOk = d->isVisible();
            if (QApplication::focusWidget() == d->txtContactName)
                focused = "name";
            else if (QApplication::focusWidget() == d->txtContactDescro)
                focused = "descro";
        });
        if (message.isEmpty()) {
            QVERIFY(run.accepted);
            QVERIFY(msgs->boxes.isEmpty());
            QCOMPARE(ed->mcolContact.Count(), 3);
            QCOMPARE(ed->lstContact->currentItem()->text(), name);
            return;
        }
        QVERIFY(openAfterOk);
        QVERIFY(!run.accepted);
        QCOMPARE(msgs->texts(), QStringList({message}));
        QCOMPARE(msgs->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(msgs->boxes[0].buttons, MsgButtons::OK);
        QCOMPARE(msgs->boxes[0].title, QString("Morvane"));
        QCOMPARE(focused, focus);
        QCOMPARE(ed->mcolContact.Count(), 2);
        QCOMPARE(lines(), QStringList({"Alice", "Bob"}));
    }

    // A refused OK keeps the typed texts, so the player can correct them.
    void correctAfterRefusal()
    {
        QVERIFY(addContact(ed, "Bob", "b"));
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactNew); }, [](frmContact* d) {
            QVERIFY(waitActive(d));
            typeText(d->txtContactName, "Bob");
            typeText(d->txtContactDescro, "le frère");
            click(d->OKButton);
            QCOMPARE(QApplication::focusWidget(), d->txtContactName);
            QCOMPARE(d->txtContactDescro->Text(), QString("le frère"));
            typeText(d->txtContactName, "by");
            click(d->OKButton);
        });
        QVERIFY(run.accepted);
        QCOMPARE(msgs->texts(), QStringList({"Ce contact existe déjà."}));
        QCOMPARE(record("Bobby")->sDescro, QString("le frère"));
    }

    void newContactTakesItsPlace()
    {
        QVERIFY(addContact(ed, "Charlie", "c"));
        click(ed->cmdContactModif[1]);
        QVERIFY(addContact(ed, "  Zed", "z"));
        QVERIFY(addContact(ed, "Bob", "Le frère"));
        QCOMPARE(lines(), QStringList({"  Zed", "Bob", "Charlie"}));
        QListWidgetItem* bob = ed->lstContact->currentItem();
        QVERIFY(bob && bob->isSelected());
        QCOMPARE(bob->text(), QString("Bob"));
        QCOMPARE(ed->miCurrContact, int16_t(3));
        QCOMPARE(ed->mcolContact.Item(3)->sName, QString("Bob"));
        QCOMPARE(ed->mcolContact.Item(2)->sName, QString("  Zed"));
        QCOMPARE(ed->txtContactDescro->Text(), QString("Le frère"));
        QCOMPARE(ed->txtContact[0]->text(), QString("0"));
        QCOMPARE(ed->txtContact[1]->text(), QString("0"));
        QCOMPARE(ed->txtContactRest->text(), QString("13"));
        QVERIFY(ed->cmdContactChange->isEnabled() && ed->cmdContactDel->isEnabled());
        QVERIFY(ed->cmdContactModif[0]->isEnabled() && ed->cmdContactModif[1]->isEnabled());
    }

    void changeContact()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        click(ed->cmdContactModif[1]);
        click(ed->cmdContactModif[1]);
        QVERIFY(addContact(ed, "Bob", "b"));
        clickLine("Alice");
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [](frmContact* d) {
            QVERIFY(waitActive(d));
            d->txtContactName->selectAll();
            typeText(d->txtContactName, "Zoé");
            d->txtContactDescro->selectAll();
            typeText(d->txtContactDescro, "nouvelle\ndescription");
            click(d->OKButton);
        });
        QCOMPARE(run.caption, QString("modification de contact"));
        QCOMPARE(run.name, QString("Alice"));
        QCOMPARE(run.descro, QString("a"));
        QVERIFY(run.accepted);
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
        QVERIFY(msgs->boxes.isEmpty());

        clickLine("Bob");
        clickLine("Zoé");
        QCOMPARE(ed->txtContactDescro->Text(), QString("nouvelle\r\ndescription"));
        QCOMPARE(ed->txtContact[0]->text(), QString("2"));
    }

    void changeKeepingTheName()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [](frmContact* d) {
            d->txtContactDescro->moveCursor(QTextCursor::End);
            typeText(d->txtContactDescro, " et b");
            click(d->OKButton);
        });
        QVERIFY(run.accepted);
        QCOMPARE(record("Alice")->sDescro, QString("a et b"));
        QVERIFY(msgs->boxes.isEmpty());
    }

    void changeToAnotherContactsName()
    {
        QVERIFY(addContact(ed, "Alice", "a"));
        QVERIFY(addContact(ed, "Bob", "b"));
        const DialogRun run = runContactDialog([this] { click(ed->cmdContactChange); }, [](frmContact* d) {
            d->txtContactName->clear();
            typeText(d->txtContactName, "Alice");
            click(d->OKButton);
        });
        QVERIFY(!run.accepted);
        QCOMPARE(msgs->texts(), QStringList({"Ce contact existe déjà."}));
        QCOMPARE(lines(), QStringList({"Alice", "Bob"}));
        QCOMPARE(ed->lstContact->currentItem()->text(), QString("Bob"));
        QCOMPARE(record("Bob")->sDescro, QString("b"));
    }

    // The dialog writes into the editor that opened it, even when the current-editor
    // reference names another one.
    void writesIntoItsOwnEditor()
    {
        MsgRecorder other;
        QPointer<frmPersonnage> second = frmPersonnage::NewPJ();
        QVERIFY(second);
        QCOMPARE(gfrmPerso.data(), second.data());
        ed->activateWindow();
        QVERIFY(QTest::qWaitFor([this] { return ed->isActiveWindow(); }));
        QVERIFY(addContact(ed, "Alice", "a"));
        QCOMPARE(ed->mcolContact.Count(), 1);
        QCOMPARE(ed->lstContact->count(), 1);
        QCOMPARE(second->mcolContact.Count(), 0);
        QCOMPARE(second->lstContact->count(), 0);
        delete second.data();
    }
};

QTEST_MAIN(tst_ContactDialog)
#include "tst_contactdialog.moc"
