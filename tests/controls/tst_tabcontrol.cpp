/*
 * Tests a TabControl with eight tabs, where tabs 6 and 7 are hidden and the tabs are laid out
 * three per row in a 633x249 widget. init builds a fresh control for each test, and cleanup
 * deletes it. The tests check several things: SetTab emits Click carrying the previous tab, rows
 * are built from the visible tabs, mouse clicks skip disabled tabs while code can still select
 * them, and pages and captions behave as expected.
 */
#include "controls/TabControl.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

class tst_TabControl : public QObject {
    Q_OBJECT

    TabControl* tabs = nullptr;

    // Clicks the title of tab `i`; false when the control has no tab strip.
    [[nodiscard]] bool clickTab(int i)
    {
        QWidget* strip = tabs->findChild<QWidget*>("tabStrip");
        if (!strip)
            return false;
        QTest::mouseClick(strip, Qt::LeftButton, {}, tabs->tabRect(i).center());
        return true;
    }

private slots:
    // Test mode points QStandardPaths at test locations, so nothing the control stores reaches the
    // user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        tabs = new TabControl(8);
        tabs->resize(633, 249);
        tabs->SetTabVisible(6, false);
        tabs->SetTabVisible(7, false);
        tabs->SetTabsPerRow(3);
    }
    void cleanup()
    {
        delete tabs;
        tabs = nullptr;
    }

    void settingTabRaisesClickWithPrevious()
    {
        QSignalSpy spy(tabs, &TabControl::Click);
        int seenTab = -1;
        // The lambda runs during the emission, so seenTab shows that Tab() already returns the new
        // tab while the signal argument still holds the old one.
        connect(tabs, &TabControl::Click, this, [&] { seenTab = tabs->Tab(); });
        tabs->SetTab(4);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), 0);
        QCOMPARE(seenTab, 4);
        // The current tab again: nothing.
        tabs->SetTab(4);
        QCOMPARE(spy.count(), 1);
        tabs->SetTab(1);
        QCOMPARE(spy.last().first().toInt(), 4);
        QVERIFY(!tabs->page(1)->isHidden());
        QVERIFY(tabs->page(4)->isHidden());
    }

    void sixVisibleTabsStandInTwoRowsOfThree()
    {
        QCOMPARE(tabs->rowCount(), 2);
        QList<int> tops;
        for (int i = 0; i < 6; ++i) {
            const QRect r = tabs->tabRect(i);
            QVERIFY(!r.isEmpty());
            // With three tabs per row, 633 / 3 = 211, so each tab takes exactly one third of the
            // width.
            QCOMPARE(r.width(), 211);
            tops << r.top();
        }
        QVERIFY(tabs->tabRect(6).isEmpty());
        QVERIFY(tabs->tabRect(7).isEmpty());
        QCOMPARE(tops[0], tops[1]);
        QCOMPARE(tops[1], tops[2]);
        QCOMPARE(tops[3], tops[4]);
        QCOMPARE(tops[4], tops[5]);
        QVERIFY(tops[0] != tops[3]);
        // The row of the current tab stands next to the pages.
        QVERIFY(tops[0] > tops[3]);
        tabs->SetTab(5);
        QVERIFY(tabs->tabRect(5).top() > tabs->tabRect(0).top());
        QVERIFY(tabs->stripHeight() >= 2 * tabs->tabRect(0).height());
    }

    void oneRowWithoutTabsPerRow()
    {
        tabs->SetTabsPerRow(0);
        QCOMPARE(tabs->rowCount(), 1);
        QCOMPARE(tabs->tabRect(0).top(), tabs->tabRect(5).top());
    }

    void playerChoosesOnlyEnabledTabs()
    {
        // The window must be shown and exposed before synthesized mouse clicks can reach the
        // strip.
        tabs->show();
        QVERIFY(QTest::qWaitForWindowExposed(tabs));
        tabs->SetTabEnabled(3, false);
        QVERIFY(!tabs->TabEnabled(3));
        QSignalSpy spy(tabs, &TabControl::Click);
        QVERIFY(clickTab(3));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(tabs->Tab(), 0);
        QVERIFY(clickTab(2));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(tabs->Tab(), 2);
        // Code may still make a disabled tab current.
        tabs->SetTab(3);
        QCOMPARE(tabs->Tab(), 3);
    }

    void controlsOfAPageArePlacedFromTheControlsCorner()
    {
        QWidget* page = tabs->page(2);
        // Every page covers the whole control from its origin, not just the area below the strip.
        QCOMPARE(page->geometry(), QRect(0, 0, 633, 249));
        QCOMPARE(tabs->TabCaption(2), QString("Tab 2"));
        tabs->SetTabCaption(2, "Contacts");
        QCOMPARE(tabs->TabCaption(2), QString("Contacts"));
    }
};

QTEST_MAIN(tst_TabControl)
#include "tst_tabcontrol.moc"
