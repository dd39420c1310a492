// Keyboard presses of push buttons, option buttons and check boxes take the focus first, as a
// mouse click does: the focus loss of the control that had the focus runs to its end before
// the click. A control hidden for itself hands the keyboard on inside its own window; a window
// that the window system minimizes keeps it.
#include "common/RealBoxes.h"
#include "common/Watchdog.h"
#include "common/Windows.h"
#include "controls/KeyboardFocus.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// A dialog that writes down, in order, the focus loss of its text box, every button taking
// the focus and every click. Its push buttons are no default buttons of their own, as in the
// program's windows.
class Recorder : public QDialog {
public:
    Recorder()
    {
        field = new QLineEdit(this);
        field->setObjectName("field");
        // The Tab key goes from the text box to this button first.
        add(new QPushButton("&Tabbed", this), "tabbed", Qt::StrongFocus);
        add(new QPushButton("&Push", this), "push", Qt::ClickFocus);
        add(new QRadioButton("&Radio", this), "radio", Qt::StrongFocus);
        add(new QCheckBox("C&heck", this), "check", Qt::StrongFocus);
        add(new QPushButton("&Flat", this), "flat", Qt::NoFocus);
        add(new QPushButton("&Same", this), "same1", Qt::ClickFocus);
        add(new QPushButton("&Sibling", this), "same2", Qt::ClickFocus);
        add(new QPushButton("&Quit", this), "quit", Qt::ClickFocus);
        add(new QPushButton("&OK", this), "ok", Qt::ClickFocus);
        int top = 0;
        for (QWidget* w : findChildren<QWidget*>()) {
            w->setGeometry(0, top, 160, 22);
            top += 24;
        }
        resize(160, top);
        field->installEventFilter(this);
        KeyboardFocus::install(this, button("quit"));
    }

    QAbstractButton* button(const QString& name) const { return findChild<QAbstractButton*>(name); }

    QLineEdit* field = nullptr;
    QStringList log;
    // A button that the text box's focus loss disables.
    QAbstractButton* disableOnLeave = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == field && event->type() == QEvent::FocusOut) {
            log << "leave field";
            if (disableOnLeave)
                disableOnLeave->setEnabled(false);
            log << "left field";
        } else if (event->type() == QEvent::FocusIn && watched != field) {
            log << "focus " + watched->objectName();
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    void add(QAbstractButton* b, const QString& name, Qt::FocusPolicy policy)
    {
        b->setObjectName(name);
        b->setFocusPolicy(policy);
        if (auto* push = qobject_cast<QPushButton*>(b))
            push->setAutoDefault(false);
        b->installEventFilter(this);
        connect(b, &QAbstractButton::clicked, this, [this, name] { log << "click " + name; });
    }
};

const QHash<QString, Qt::Key> kKeys = {{"tab", Qt::Key_Tab},       {"space", Qt::Key_Space},
                                       {"return", Qt::Key_Return}, {"enter", Qt::Key_Enter},
                                       {"esc", Qt::Key_Escape}};

// Plays a script on the window: "alt+x" (an access key), "tab", "space", "return", "enter",
// "esc", each sent to the control that has the focus, or "click:name" (a mouse click).
// Returns what went wrong, or nothing.
std::optional<QString> play(Recorder& w, const QString& script)
{
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        if (step.startsWith("alt+") && step.size() == 5) {
            const auto key = Qt::Key(Qt::Key_A + (step.at(4).toLatin1() - 'a'));
            QTest::keyClick(target, key, Qt::AltModifier);
        } else if (step.startsWith("click:")) {
            QAbstractButton* b = w.button(step.mid(6));
            if (!b)
                return "no button " + step;
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (kKeys.contains(step)) {
            QTest::keyClick(target, kKeys.value(step));
        } else {
            return "unknown step " + step;
        }
    }
    return std::nullopt;
}

// A main window holding two child windows in its area, as the program's main window holds the
// editors. Each child window has three text boxes, made in order: "left1" to "left3" in the
// one, "right1" to "right3" in the other.
class AreaWindow : public QWidget {
public:
    AreaWindow()
    {
        auto* area = new QMdiArea(this);
        area->setGeometry(0, 0, 520, 160);
        int x = 0;
        for (const QString& side : {QStringLiteral("left"), QStringLiteral("right")}) {
            auto* child = new QWidget;
            child->setObjectName(side);
            for (int k = 1; k <= 3; ++k) {
                auto* box = new QLineEdit(child);
                box->setObjectName(side + QString::number(k));
                box->setGeometry(4, 4 + 28 * (k - 1), 180, 24);
            }
            QMdiSubWindow* sub = area->addSubWindow(child);
            sub->setGeometry(x, 0, 250, 130);
            sub->show();
            x += 260;
        }
        resize(520, 160);
        KeyboardFocus::install();
    }

    QLineEdit* box(const QString& name) const { return findChild<QLineEdit*>(name); }

    // Every text box's name and text: "left1=a, left2=, …".
    QString texts() const
    {
        QStringList all;
        for (const QLineEdit* box : findChildren<QLineEdit*>())
            all << box->objectName() + u'=' + box->text();
        return all.join(QStringLiteral(", "));
    }
};

} // namespace

class tst_KeyboardFocus : public QObject {
    Q_OBJECT

    std::unique_ptr<Recorder> w;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        w = std::make_unique<Recorder>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->field->setFocus();
        QVERIFY(w->field->hasFocus());
        w->log.clear();
    }
    void cleanup() { w.reset(); }

    void pressOrder_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("focus");   // the control that has the focus afterwards

        const QString left = "leave field, left field, ";
        // The mouse click, the order every keyboard path keeps.
        QTest::newRow("mouse click") << "click:push" << left + "focus push, click push" << "push";
        QTest::newRow("access key, push button") << "alt+p" << left + "focus push, click push" << "push";
        QTest::newRow("access key, option button") << "alt+r" << left + "focus radio, click radio" << "radio";
        QTest::newRow("access key, check box") << "alt+h" << left + "focus check, click check" << "check";
        QTest::newRow("access key, button without focus") << "alt+f" << "click flat" << "field";
        QTest::newRow("access key twice") << "alt+p alt+p" << left + "focus push, click push, click push" << "push";
        QTest::newRow("space on the focused button") << "tab space" << left + "focus tabbed, click tabbed"
                                                     << "tabbed";
        QTest::newRow("return on the focused button") << "tab return" << left + "focus tabbed, click tabbed"
                                                      << "tabbed";
        QTest::newRow("enter on the focused button") << "tab enter" << left + "focus tabbed, click tabbed"
                                                     << "tabbed";
        QTest::newRow("space on a focused option button") << "alt+r tab space"
                                                          << left + "focus radio, click radio, focus check, click check"
                                                          << "check";
        QTest::newRow("esc presses the cancel button") << "esc" << left + "focus quit, click quit" << "quit";
        QTest::newRow("esc on the focused cancel button") << "click:quit esc"
                                                          << left + "focus quit, click quit, click quit" << "quit";
        // Return in a text box presses no button of a window without a default button.
        QTest::newRow("return in the text box") << "return" << "" << "field";
    }
    void pressOrder()
    {
        QFETCH(QString, script);
        QFETCH(QString, log);
        QFETCH(QString, focus);
        const auto failure = play(*w, script);
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        QCOMPARE(w->log.join(", "), log);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Enter that reaches a dialog presses its default button, focus first.
    void enterPressesTheDefaultButton()
    {
        auto* ok = qobject_cast<QPushButton*>(w->button("ok"));
        ok->setDefault(true);
        QVERIFY(!play(*w, "return"));
        QCOMPARE(w->log.join(", "), QString("leave field, left field, focus ok, click ok"));
        QVERIFY(ok->hasFocus());
    }

    // Two controls with the same access key: the key moves the focus from one to the other
    // and presses neither.
    void sharedAccessKeyPressesNeither()
    {
        QVERIFY(!play(*w, "alt+s"));
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first == w->button("same1") || first == w->button("same2"));
        QVERIFY(!play(*w, "alt+s"));
        QWidget* second = QApplication::focusWidget();
        QVERIFY(second == w->button("same1") || second == w->button("same2"));
        QVERIFY(second != first);
        QCOMPARE(w->log.join(", "), "leave field, left field, focus " + first->objectName() + ", focus "
                                        + second->objectName());
    }

    // A focus loss that disables the button keeps the click from happening, exactly as for
    // a mouse click on it.
    void focusLossThatDisablesTheButton_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("button");
        QTest::newRow("access key") << "alt+p" << "push";
        QTest::newRow("esc") << "esc" << "quit";
    }
    void focusLossThatDisablesTheButton()
    {
        QFETCH(QString, script);
        QFETCH(QString, button);
        w->disableOnLeave = w->button(button);
        QVERIFY(!play(*w, script));
        const QStringList keyboardLog = w->log;
        QVERIFY(!w->button(button)->isEnabled());

        // The same on another window, with the mouse.
        Recorder mouse;
        mouse.show();
        mouse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mouse));
        mouse.field->setFocus();
        mouse.log.clear();
        mouse.disableOnLeave = mouse.button(button);
        QVERIFY(!play(mouse, "click:" + button));

        QVERIFY(!keyboardLog.contains("click " + button));
        QCOMPARE(keyboardLog.first(), QString("leave field"));
        QCOMPARE(keyboardLog.join(", "), mouse.log.join(", "));
    }

    // A disabled button's access key neither takes the focus nor clicks.
    void disabledButtonIgnoresItsAccessKey()
    {
        w->button("push")->setEnabled(false);
        QVERIFY(!play(*w, "alt+p"));
        QVERIFY(w->log.isEmpty());
        QVERIFY(w->field->hasFocus());
    }

    // A control that is itself hidden hands the focus on to the next control of its window; the
    // controls of a window that is minimized are hidden with it and keep the focus, so that the
    // window gives it back to the same control when it is restored.
    void hidingHandsTheFocusOnOnlyFromAHiddenControl_data()
    {
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QString>("taken");   // the controls that took the focus, in order
        QTest::addColumn<QString>("focus");   // the control that has the focus at the end

        QTest::newRow("the control hidden") << "control" << "focus tabbed" << "tabbed";
        // The window system hides every control of the window as it minimizes it.
        QTest::newRow("its window minimized") << "minimize" << "" << "field";
    }
    void hidingHandsTheFocusOnOnlyFromAHiddenControl()
    {
        QFETCH(QString, hide);
        QFETCH(QString, taken);
        QFETCH(QString, focus);
        if (hide == "control") {
            w->field->hide();
        } else {
            w->showMinimized();
            // On a desktop, restored only once the window manager has taken it off the screen.
            QTRY_VERIFY(w->isMinimized() && !(framedByWindowManager() && w->windowHandle()->isExposed()));
            w->showNormal();
        }
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->log.filter(QRegularExpression("^focus ")).join(", "), taken);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // A rule hides the text box the player typed in (as unticking the mutant power hides the
    // Mutation tab): the keyboard goes on to the next text box of the same child window, in the
    // order the window made them, the first after the last, and the next key lands there.
    // When the rule has asked something first, its code after the box runs before the window
    // system gives the keyboard back to the main window; the toolkit itself would then look
    // for a control along the whole main window once it has the keyboard again.
    void hiddenControlHandsTheKeyboardOnInItsWindow_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<bool>("asked");   // a message box, answered by Enter, comes first
        QTest::addColumn<QString>("next");

        QTest::newRow("last box, after a message box") << "left3" << true << "left1";
        QTest::newRow("middle box, after a message box") << "left2" << true << "left3";
        QTest::newRow("last box, the window has the keyboard") << "left3" << false << "left1";
    }
    void hiddenControlHandsTheKeyboardOnInItsWindow()
    {
        QFETCH(QString, hidden);
        QFETCH(bool, asked);
        QFETCH(QString, next);
        w.reset();   // the main window is the only window here
        AreaWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(activate(&main));
        QLineEdit* typedIn = main.box(hidden);
        moveAndClick(typedIn, typedIn->rect().center());
        QCOMPARE(QApplication::focusWidget(), typedIn);
        typeKey(Qt::Key_A);
        QStringList taken;
        connect(qApp, &QApplication::focusChanged, &main, [&taken](QWidget*, QWidget* now) {
            if (now)
                taken << now->objectName();
        });

        if (asked) {
            const Watchdog dog(30, "the rule's message box");
            BoxWatch watch([](QMessageBox*) { typeKey(Qt::Key_Return); });
            QMessageBox box(QMessageBox::Information, QStringLiteral("Morvane"), QStringLiteral("Règle appliquée."),
                            QMessageBox::Ok, &main);
            // The rule's code that follows the box, at once: before the window system has had
            // the time to give the keyboard back, on any desktop.
            connect(&box, &QDialog::finished, typedIn, &QWidget::hide);
            box.exec();
            QCOMPARE(watch.fault, QString());
            QCOMPARE(watch.boxes.size(), 1);
        } else {
            typedIn->hide();
        }
        // The window system gives the keyboard back to the main window once the box is gone;
        // the offscreen platform does not, so the test does, as the player's click would.
        if (!main.isActiveWindow())
            QVERIFY(activate(&main));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        QVERIFY2(taken.filter(QStringLiteral("right")).isEmpty(), qPrintable("taken by " + taken.join(u' ')));

        const QString before = main.texts();
        typeKey(Qt::Key_Z);
        QCOMPARE(main.box(next)->text(), QStringLiteral("z"));
        QCOMPARE(main.texts(), QString(before).replace(next + u'=', next + QStringLiteral("=z")));
    }

    // Installing the mechanism again, from another window, changes nothing.
    void installTwiceClicksOnce()
    {
        KeyboardFocus::install();
        Recorder second;
        QVERIFY(!play(*w, "alt+p"));
        QCOMPARE(w->log.count("click push"), 1);
    }
};

QTEST_MAIN(tst_KeyboardFocus)
#include "tst_keyboardfocus.moc"
