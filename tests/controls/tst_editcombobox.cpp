// A combo box with an edit field: a typed text stays typed, even the exact text of a listed
// entry, whether the player then presses Enter, leaves with Tab or a click, or turns to another
// window; nothing is completed or added. Only a choice from the list selects an entry.

#include "common/Windows.h"
#include "controls/EditComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

struct Scene {
    QWidget window;
    EditComboBox* combo = new EditComboBox;
    QLineEdit* other = new QLineEdit;

    Scene()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        combo->addItems({"Le Port", "La Ville Haute"});
        combo->setCurrentIndex(-1);
        window.show();
    }
};

} // namespace

class tst_EditComboBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void typedTextStaysTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        for (const char* typed : {"Le Port", "le port", "Le P"})
            for (const char* leave : {"Enter", "Enter then Tab", "Tab", "click", "other window"})
                QTest::addRow("%s, %s", typed, leave) << typed << leave;
    }
    void typedTextStaysTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        Scene s;
        QVERIFY(activate(&s.window));
        QSignalSpy picked(s.combo, &QComboBox::currentIndexChanged);
        QSignalSpy edited(s.combo->lineEdit(), &QLineEdit::textEdited);
        QTest::mouseClick(s.combo, Qt::LeftButton);
        QVERIFY(s.combo->hasFocus());
        QTest::keyClicks(s.combo, typed);
        QCOMPARE(edited.count(), typed.size());

        std::unique_ptr<QWidget> elsewhere;
        if (leave.startsWith(QLatin1String("Enter"))) {
            typeKey(Qt::Key_Return);
            QVERIFY(s.combo->hasFocus());
        }
        if (leave.endsWith(QLatin1String("Tab")))
            typeKey(Qt::Key_Tab);
        if (leave == QLatin1String("click"))
            QTest::mouseClick(s.other, Qt::LeftButton);
        if (leave == QLatin1String("other window")) {
            elsewhere = std::make_unique<QWidget>();
            elsewhere->show();
            QVERIFY(activate(elsewhere.get()));
        }
        if (leave != QLatin1String("Enter"))
            QVERIFY(!s.combo->hasFocus());
        QCOMPARE(s.combo->currentIndex(), -1);
        QCOMPARE(s.combo->currentText(), typed);
        QCOMPARE(s.combo->count(), 2);
        QCOMPARE(picked.count(), 0);
    }

    // The arrow keys and the list choose entries, as in any combo box.
    void listChoicesSelect()
    {
        Scene s;
        QVERIFY(activate(&s.window));
        QSignalSpy picked(s.combo, &QComboBox::currentIndexChanged);
        QTest::mouseClick(s.combo, Qt::LeftButton);
        typeKey(Qt::Key_Down);
        QCOMPARE(s.combo->currentIndex(), 0);
        QCOMPARE(s.combo->currentText(), QStringLiteral("Le Port"));
        typeKey(Qt::Key_Down);
        QCOMPARE(s.combo->currentIndex(), 1);
        QCOMPARE(picked.count(), 2);

        // The drop-down opened with Alt+Down; Up and Enter there choose the entry above.
        typeKey(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(s.combo->currentIndex(), 0);
        QCOMPARE(picked.count(), 3);
    }
};

QTEST_MAIN(tst_EditComboBox)
#include "tst_editcombobox.moc"
