// The main window: its menus, the Window menu and the arrangements, the placement kept in the
// settings, and the shut-down.

#include "common/Windows.h"
#include "common/MsgRecorder.h"
#include "services/Settings.h"
#include "controls/Units.h"
#include "frame/frmMain.h"
#include "services/ChildHost.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Returns an empty string when the key is absent, since an invalid QVariant converts to an empty
// QString; every key sits under the "Settings" group, the same group writePlacement fills.
QString settingText(const QString& key)
{
    return fncOpenSettings()->value(QStringLiteral("Settings/") + key).toString();
}

// Stores a placement of the main window, in twips, as a run before this one left it.
void writePlacement(const QString& left, const QString& top, const QString& width, const QString& height)
{
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), left);
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), top);
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), width);
    prcSaveSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), height);
}

// Hidden actions are skipped and separators become "-", so a menu compares against its layout as
// the user sees it, e.g. {"New PJ", "-", "Exit"} while hidden entries still exist.
QStringList visibleEntries(QMenu* menu)
{
    QStringList entries;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return entries;
}

// A child window that notes what it saw when it was closed.
class ProbeChild : public QWidget {
public:
    // The flag pointer is optional: with null nothing is recorded, which suits the tests that only
    // need a titled child of some size.
    explicit ProbeChild(const QString& title, bool* settingsWrittenAtClose = nullptr)
        : m_flag(settingsWrittenAtClose)
    {
        setWindowTitle(title);
        resize(200, 150);
    }

protected:
    // Records whether the main window's placement is already in the settings at the moment this
    // child closes; shutDownClosesChildrenFirst reads it to learn the order of the two steps.
    void closeEvent(QCloseEvent* e) override
    {
        if (m_flag)
            *m_flag = fncOpenSettings()->contains(QStringLiteral("Settings/MainLeft"));
        QWidget::closeEvent(e);
    }

private:
    // Not owned; it points at a bool in the calling test, which must still exist when the child
    // closes.
    bool* m_flag;
};
} // namespace

// Each test gets a fresh settings file from init, and cleanup clears the global main-window
// pointer; tests that need a real, exposed window go through shownMain.
class tst_FrmMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuBarAsDesigned();
    void hiddenEntriesAndShortcuts();
    void defaultPlacement();
    void placementRoundTrip();
    void notANumberCountsAsAbsent_data();
    void notANumberCountsAsAbsent();
    void hugeStoredSizeIsBoundedByTheDesktop_data();
    void hugeStoredSizeIsBoundedByTheDesktop();
    void minimizedStoresNothing();
    void maximizedStoresMaximizedGeometry();
    void shutDownClosesChildrenFirst();
    void exitClosesLikeTheCloseBox();
    void windowMenuListsChildren();
    void windowMenuRestoresMinimized();
    void tileHorizontal();
    void tileVertical();
    void cascade();
    void arrangeIcons();
    void cascadeKeepsEveryCaptionInSight();
    void tilesOfFixedSizeDoNotOverlap_data();
    void tilesOfFixedSizeDoNotOverlap();
    void largeChildOpensAtTheTopLeft();

private:
    std::unique_ptr<frmMain> shownMain();
    // Lives as long as the test object, so the ini file inside it is removed with the directory
    // when the run ends.
    QTemporaryDir m_dir;
    QString m_ini;
};

// Test mode keeps QStandardPaths away from the user's real locations; a failed temporary directory
// stops the whole run here.
void tst_FrmMain::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_ini = m_dir.filePath("settings.ini");
}

// Removing the file before pointing the settings at it means no test sees a placement written by
// an earlier one.
void tst_FrmMain::init()
{
    QFile::remove(m_ini);
    setSettingsFile(m_ini);
}

// Each main window is destroyed when its test function returns, so the global would dangle if it
// were not reset here.
void tst_FrmMain::cleanup()
{
    setSettingsFile(QString());
    gfrmMain = nullptr;
}

// The main window loaded and shown; null when it is never exposed.
std::unique_ptr<frmMain> tst_FrmMain::shownMain()
{
    // The global is set before MDIForm_Load runs, so it already names this window during the load;
    // the window itself stays owned by the returned pointer.
    auto main = std::make_unique<frmMain>();
    gfrmMain = main.get();
    main->MDIForm_Load();
    main->show();
    // A window that never becomes exposed yields null, which each caller turns into a failure with
    // QVERIFY.
    if (!QTest::qWaitForWindowExposed(main.get()))
        return nullptr;
    // The outer size is settled once the window frame is known.
    QCoreApplication::processEvents();
    return main;
}

void tst_FrmMain::menuBarAsDesigned()
{
    // No load and no show here: the menus and actions checked below exist once the window is
    // constructed.
    frmMain main;
    QStringList tops;
    for (QAction* a : main.menuBar()->actions())
        tops << a->text();
    QCOMPARE(tops, (QStringList{"Action", "Window", "Help"}));

    auto* mnuFile = main.findChild<QMenu*>("mnuFile");
    auto* mnuWindow = main.findChild<QMenu*>("mnuWindow");
    auto* mnuHelp = main.findChild<QMenu*>("mnuHelp");
    QVERIFY(mnuFile && mnuWindow && mnuHelp);
    QCOMPARE(visibleEntries(mnuFile), (QStringList{"New PJ", "-", "Exit"}));
    QCOMPARE(visibleEntries(mnuWindow), (QStringList{"Cascade", "Tile Horizontal", "Tile Vertical", "Arrange Icons"}));
    QCOMPARE(visibleEntries(mnuHelp), (QStringList{"Contents", "-", "About"}));
    QCOMPARE(main.findChild<QAction*>("mnuFileNewPJ")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Every action object is looked up by name, hidden ones included; the failure message names
    // whichever is missing.
    for (const char* name : {"mnuFileNewPJ", "mnuFileNewPNJ", "mnuFileBar11", "mnuFileChangeSettings",
                             "mnuFileBar3", "mnuFileExit", "mnuWindowCascade", "mnuWindowTileHorizontal",
                             "mnuWindowTileVertical", "mnuWindowArrangeIcons", "mnuHelpContents",
                             "mnuHelpBar0", "mnuHelpAbout"})
        QVERIFY2(main.findChild<QAction*>(name), name);
}

void tst_FrmMain::hiddenEntriesAndShortcuts()
{
    MsgRecorder recorder;
    auto main = shownMain();
    QVERIFY(main);
    // Key clicks only reach the shortcuts of an active window, so activation is checked before any
    // key is sent.
    QVERIFY(activate(main.get()));

    auto* newPJ = main->findChild<QAction*>("mnuFileNewPJ");
    auto* newPNJ = main->findChild<QAction*>("mnuFileNewPNJ");
    auto* settings = main->findChild<QAction*>("mnuFileChangeSettings");
    QVERIFY(!newPNJ->isVisible());
    QVERIFY(!settings->isVisible());
    QVERIFY(!main->findChild<QAction*>("mnuFileBar11")->isVisible());

    QSignalSpy pjSpy(newPJ, &QAction::triggered);
    QSignalSpy pnjSpy(newPNJ, &QAction::triggered);
    QSignalSpy settingsSpy(settings, &QAction::triggered);
    // Neither Ctrl+N nor Ctrl+S may reach the hidden entries, which the zero counts below confirm.
    QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(pnjSpy.count(), 0);
    QCOMPARE(settingsSpy.count(), 0);
    // The visible shortcut does reach its entry.
    QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(pjSpy.count(), 1);
    // Closes whatever children Ctrl+P left in the area before the window is destroyed.
    main->mdiArea()->closeAllSubWindows();
}

void tst_FrmMain::defaultPlacement()
{
    frmMain main;
    // No placement is stored, so the defaults apply; 1000/15 is 66.7 and rounds to 67, 6500/15 is
    // 433.3 and rounds to 433.
    main.MDIForm_Load();
    // 1000 and 6500 twips at 15 twips per pixel.
    QCOMPARE(main.frameGeometry(), QRect(67, 67, 433, 433));
}

void tst_FrmMain::placementRoundTrip()
{
    // At 15 twips per pixel these are 100, 200, 600 and 500 pixels, the outer rectangle checked
    // next.
    writePlacement("1500", "3000", "9000", "7500");
    {
        auto main = shownMain();
        QVERIFY(main);
        QCOMPARE(main->frameGeometry(), QRect(100, 200, 600, 500));
        // resize sets the inner size, so the frame's extra size is taken off to make the outer
        // rectangle exactly 700 x 520.
        const QSize frame = main->frameGeometry().size() - main->size();
        main->move(120, 140);
        main->resize(QSize(700, 520) - frame);
        QCOMPARE(main->frameGeometry(), QRect(120, 140, 700, 520));
        main->close();
    }
    // The outer rectangle is what gets stored: 120*15 = 1800, 140*15 = 2100, 700*15 = 10500,
    // 520*15 = 7800.
    QCOMPARE(settingText("MainLeft"), QStringLiteral("1800"));
    QCOMPARE(settingText("MainTop"), QStringLiteral("2100"));
    QCOMPARE(settingText("MainWidth"), QStringLiteral("10500"));
    QCOMPARE(settingText("MainHeight"), QStringLiteral("7800"));
    // The first window is gone once its block ends, so this second one reads only what the first
    // wrote.
    auto again = shownMain();
    QVERIFY(again);
    QCOMPARE(again->frameGeometry(), QRect(120, 140, 700, 520));
}

void tst_FrmMain::notANumberCountsAsAbsent_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("expectedX");

    // Each row replaces only the left position; any value that is rejected falls back to the
    // default x of 67.
    QTest::newRow("letters") << "abc" << 67;
    QTest::newRow("empty") << "" << 67;
    QTest::newRow("number then letters") << "1500px" << 67;
    QTest::newRow("not a number") << "nan" << 67;
    QTest::newRow("infinite") << "inf" << 67;
    // 1e40 would overflow a float, and it is rejected like text.
    QTest::newRow("beyond single precision") << "1e40" << 67;
    // Blanks around a number are accepted: 1500/15 gives 100.
    QTest::newRow("blanks around a number") << " 1500 " << 100;
    // 1507.5/15 is 100.5, which rounds up to 101.
    QTest::newRow("decimal") << "1507.5" << 101;
    QTest::newRow("negative") << "-1500" << -100;
}

void tst_FrmMain::notANumberCountsAsAbsent()
{
    QFETCH(QString, left);
    QFETCH(int, expectedX);
    // The width "x9000" is rejected on its own while the top and height stay valid, so each field
    // falls back separately: 433 wide but 500 high.
    writePlacement(left, "3000", "x9000", "7500");
    frmMain main;
    main.MDIForm_Load();
    QCOMPARE(main.frameGeometry(), QRect(expectedX, 200, 433, 500));
}

void tst_FrmMain::hugeStoredSizeIsBoundedByTheDesktop_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // 491505 twips are 32767 pixels.
    QTest::newRow("both huge") << "491505" << "491505";
    QTest::newRow("width huge") << "491505" << "7500";
    QTest::newRow("height huge") << "9000" << "491505";
}

void tst_FrmMain::hugeStoredSizeIsBoundedByTheDesktop()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    // Positions far off the desktop stay as stored.
    writePlacement("300000", "450000", width, height);
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    // Each side is the stored size in pixels capped at twice the virtual desktop; for a width of
    // 491505 on a desktop 1920 wide that gives min(32767, 3840) = 3840.
    const QSize expected(qMin(width.toInt() / 15, 2 * desktop.width()), qMin(height.toInt() / 15, 2 * desktop.height()));
    // Unless the desktop spans 16384 pixels or more in both directions, at least one side is cut
    // by the cap, so the "both huge" row really tests the bound.
    QVERIFY(expected.width() < 32767 || expected.height() < 32767);

    auto main = shownMain();
    QVERIFY(main);
    // QTRY_COMPARE waits because the size can settle only after the window system has handled the
    // show.
    QTRY_COMPARE(outerRect(main.get()).size(), expected);
    // A window manager brings a window placed off the screen back into sight.
    if (!framedByWindowManager())
        QCOMPARE(main->frameGeometry().topLeft(), QPoint(20000, 30000));
    // Stored back as it is now.
    const QPoint at = outerRect(main.get()).topLeft();
    main->close();
    // The bounded size goes back into the settings, e.g. 3840 pixels are stored as 57600 twips.
    QCOMPARE(settingText("MainLeft").toInt(), at.x() * 15);
    QCOMPARE(settingText("MainWidth").toInt(), expected.width() * 15);
    QCOMPARE(settingText("MainHeight").toInt(), expected.height() * 15);
}

void tst_FrmMain::minimizedStoresNothing()
{
    writePlacement("1500", "3000", "9000", "7500");
    auto main = shownMain();
    QVERIFY(main);
    // This geometry differs from the stored one, so it would show up in the settings if a
    // minimized close stored anything.
    main->setGeometry(10, 20, 640, 480);
    main->showMinimized();
    QTRY_VERIFY(main->isMinimized());
    main->close();
    QCOMPARE(settingText("MainLeft"), QStringLiteral("1500"));
    QCOMPARE(settingText("MainTop"), QStringLiteral("3000"));
    QCOMPARE(settingText("MainWidth"), QStringLiteral("9000"));
    QCOMPARE(settingText("MainHeight"), QStringLiteral("7500"));
}

void tst_FrmMain::maximizedStoresMaximizedGeometry()
{
    auto main = shownMain();
    QVERIFY(main);
    const QRect normal = main->frameGeometry();
    main->showMaximized();
    QTRY_VERIFY(main->isMaximized());
    // Maximizing completes asynchronously under a window manager, so the test waits until the
    // geometry has actually changed.
    QTRY_VERIFY(main->frameGeometry() != normal);
    const QRect maximized = main->frameGeometry();
    main->close();
    // The maximized rectangle, not the normal one from before, is what ends up stored.
    QCOMPARE(settingText("MainLeft").toInt(), maximized.x() * 15);
    QCOMPARE(settingText("MainTop").toInt(), maximized.y() * 15);
    QCOMPARE(settingText("MainWidth").toInt(), maximized.width() * 15);
    QCOMPARE(settingText("MainHeight").toInt(), maximized.height() * 15);
}

void tst_FrmMain::shutDownClosesChildrenFirst()
{
    auto main = shownMain();
    QVERIFY(main);
    // Both flags start true and only become false if a child's close finds no placement stored
    // yet; the settings file is empty at the start, so false means that child closed before the
    // main window saved.
    bool writtenAtClose1 = true;
    bool writtenAtClose2 = true;
    QPointer<QMdiSubWindow> sub1 = ChildHost::hostChild(new ProbeChild("Un", &writtenAtClose1));
    QPointer<QMdiSubWindow> sub2 = ChildHost::hostChild(new ProbeChild("Deux", &writtenAtClose2));
    sub1->show();
    sub2->show();
    QVERIFY(main->close());
    QVERIFY(!writtenAtClose1);
    QVERIFY(!writtenAtClose2);
    // Deleting the sub-windows can happen after close returns, so the guarded pointers are polled
    // until both are null.
    QTRY_VERIFY(sub1.isNull() && sub2.isNull());
    // The default width of 433 pixels comes back as 433*15 = 6495, not the 6500 it was derived
    // from.
    QCOMPARE(settingText("MainWidth"), QStringLiteral("6495")); // 433 pixels
}

void tst_FrmMain::exitClosesLikeTheCloseBox()
{
    auto main = shownMain();
    QVERIFY(main);
    QPointer<QMdiSubWindow> sub = ChildHost::hostChild(new ProbeChild("Un"));
    sub->show();
    // Exit must act like the close box: hide the window, remove the children and save the
    // placement.
    main->findChild<QAction*>("mnuFileExit")->trigger();
    QVERIFY(!main->isVisible());
    QTRY_VERIFY(sub.isNull());
    QVERIFY(!settingText("MainLeft").isEmpty());
}

void tst_FrmMain::windowMenuListsChildren()
{
    auto main = shownMain();
    QVERIFY(main);
    auto* menu = main->findChild<QMenu*>("mnuWindow");
    // The signal is emitted by hand so the window list is rebuilt without opening the menu; an
    // empty area yields no entries.
    emit menu->aboutToShow();
    QVERIFY(main->windowListActions().isEmpty());

    QMdiSubWindow* a = ChildHost::hostChild(new ProbeChild("Alpha"));
    QMdiSubWindow* b = ChildHost::hostChild(new ProbeChild("R&D"));
    QMdiSubWindow* c = ChildHost::hostChild(new ProbeChild("Gamma"));
    for (auto* s : {a, b, c})
        s->show();
    // B is made active while listed second, so the list keeps creation order rather than putting
    // the active child first.
    main->mdiArea()->setActiveSubWindow(b);
    emit menu->aboutToShow();
    QList<QAction*> list = main->windowListActions();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0]->text(), QStringLiteral("Alpha"));
    // The ampersand is doubled in the entry, so the menu shows "R&D" instead of taking D as a
    // mnemonic.
    QCOMPARE(list[1]->text(), QStringLiteral("R&&D"));
    QCOMPARE(list[2]->text(), QStringLiteral("Gamma"));
    QVERIFY(!list[0]->isChecked() && list[1]->isChecked() && !list[2]->isChecked());
    // The entries are added to the Window menu itself, not to a separate submenu.
    QVERIFY(menu->actions().contains(list[2]));

    // Triggering an entry makes its child the current one.
    list[2]->trigger();
    QCOMPARE(main->mdiArea()->currentSubWindow(), c);

    // A caption changed later shows the next time the menu opens; a closed window is gone.
    c->widget()->setWindowTitle("Définition Ada");
    a->close();
    // Closing a sub-window takes effect later, so the test waits for the area to hold two.
    QTRY_VERIFY(main->mdiArea()->subWindowList().size() == 2);
    // Titles are read again each time the menu is about to show, so the renamed child appears
    // under its new caption.
    emit menu->aboutToShow();
    list = main->windowListActions();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0]->text(), QStringLiteral("R&&D"));
    QCOMPARE(list[1]->text(), QStringLiteral("Définition Ada"));
    QVERIFY(list[1]->isChecked());
}

void tst_FrmMain::windowMenuRestoresMinimized()
{
    auto main = shownMain();
    QVERIFY(main);
    QMdiSubWindow* a = ChildHost::hostChild(new ProbeChild("Alpha"));
    QMdiSubWindow* b = ChildHost::hostChild(new ProbeChild("Beta"));
    a->show();
    b->show();
    a->showMinimized();
    main->mdiArea()->setActiveSubWindow(b);
    emit main->findChild<QMenu*>("mnuWindow")->aboutToShow();
    // Entry 0 is Alpha, listed in creation order; choosing it restores it from minimized and makes
    // it current.
    main->windowListActions().at(0)->trigger();
    QVERIFY(!a->isMinimized());
    QCOMPARE(main->mdiArea()->currentSubWindow(), a);
}

namespace {
QList<QMdiSubWindow*> threeChildren(frmMain* /*host*/)
{
    // All three start at the same spot and size, so every arrangement has to move them apart; the
    // host argument is not used.
    QList<QMdiSubWindow*> subs;
    for (const char* t : {"Un", "Deux", "Trois"}) {
        QMdiSubWindow* s = ChildHost::hostChild(new ProbeChild(t));
        s->setGeometry(30, 30, 180, 120);
        s->show();
        subs << s;
    }
    return subs;
}

// Where the windows `subs` do not fill the area in rows (or columns), one after another from
// its top (or left) edge to the opposite one; empty when they do.
QString tilesFault(frmMain* main, const QList<QMdiSubWindow*>& subs, bool rows)
{
    // Geometry of sub-windows is measured against the viewport, so the viewport rectangle is the
    // area to fill.
    const QRect area = main->mdiArea()->viewport()->rect();
    QList<QRect> rects;
    for (auto* s : subs)
        rects << s->geometry();
    // Sorting by top edge (or left edge) puts the windows in the order they should follow one
    // another.
    std::sort(rects.begin(), rects.end(),
              [rows](const QRect& a, const QRect& b) { return rows ? a.top() < b.top() : a.left() < b.left(); });
    int edge = rows ? area.top() : area.left();
    for (const QRect& r : rects) {
        // In rows each window must span the whole width; in columns the whole height.
        const bool across = rows ? r.left() == area.left() && r.width() == area.width()
                                 : r.top() == area.top() && r.height() == area.height();
        if (!across || (rows ? r.top() : r.left()) != edge)
            return QStringLiteral("window at %1,%2 sized %3x%4 in an area of %5x%6")
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(area.width()).arg(area.height());
        // QRect's bottom is top+height-1, hence the +1: rows at tops 0, 170 and 340 with heights
        // 170, 170 and 160 move the edge to 170, 340 and then 500.
        edge = rows ? r.bottom() + 1 : r.right() + 1;
    }
    // The last window has to reach the far side: in the example above the edge of 500 equals the
    // bottom of a 500-high area (499) plus one, so no gap is left.
    if (edge != (rows ? area.bottom() + 1 : area.right() + 1))
        return QStringLiteral("the windows end at %1, the area at %2").arg(edge - 1).arg(rows ? area.bottom() : area.right());
    return QString();
}
} // namespace

void tst_FrmMain::tileHorizontal()
{
    auto main = shownMain();
    QVERIFY(main);
    main->resize(800, 600);
    const auto subs = threeChildren(main.get());
    // One child is maximized first, to check that tiling brings it back to a normal window.
    subs[1]->showMaximized();
    main->findChild<QAction*>("mnuWindowTileHorizontal")->trigger();
    // Tile Horizontal stacks the windows in rows, one under another, each as wide as the area.
    QCOMPARE(tilesFault(main.get(), subs, true), QString());
    QVERIFY(!subs[1]->isMaximized());
}

void tst_FrmMain::tileVertical()
{
    auto main = shownMain();
    QVERIFY(main);
    main->resize(800, 600);
    const auto subs = threeChildren(main.get());
    main->findChild<QAction*>("mnuWindowTileVertical")->trigger();
    // Tile Vertical sets the windows side by side in columns, each as high as the area.
    QCOMPARE(tilesFault(main.get(), subs, false), QString());
}

void tst_FrmMain::cascade()
{
    auto main = shownMain();
    QVERIFY(main);
    main->resize(800, 600);
    const auto subs = threeChildren(main.get());
    main->findChild<QAction*>("mnuWindowCascade")->trigger();
    QList<QPoint> corners;
    for (auto* s : subs)
        corners << s->pos();
    // After sorting by height, the first window sits in the corner and each following one is lower
    // and further right.
    std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    QCOMPARE(corners[0], QPoint(0, 0));
    for (int i = 1; i < corners.size(); ++i) {
        QVERIFY(corners[i].x() > corners[i - 1].x());
        QVERIFY(corners[i].y() > corners[i - 1].y());
    }
}

void tst_FrmMain::arrangeIcons()
{
    auto main = shownMain();
    QVERIFY(main);
    main->resize(800, 600);
    const auto subs = threeChildren(main.get());
    subs[0]->showMinimized();
    subs[2]->showMinimized();
    // The minimized windows are moved to scattered spots so that Arrange Icons has to gather them.
    subs[0]->move(300, 40);
    subs[2]->move(100, 200);
    main->findChild<QAction*>("mnuWindowArrangeIcons")->trigger();
    const QRect area = main->mdiArea()->viewport()->rect();
    // The minimized windows line up along the bottom edge, left to right from x 0, subs[0] first
    // and subs[2] directly after it.
    QCOMPARE(subs[0]->geometry().bottom(), area.bottom());
    QCOMPARE(subs[2]->geometry().bottom(), area.bottom());
    QCOMPARE(subs[0]->x(), 0);
    QCOMPARE(subs[2]->x(), subs[0]->width());
    QVERIFY(subs[0]->isMinimized() && subs[2]->isMinimized());

    // Tiling leaves the row of minimized windows free.
    main->findChild<QAction*>("mnuWindowTileHorizontal")->trigger();
    // The one normal window fills from the top and stops above the row of minimized windows.
    QCOMPARE(subs[1]->geometry().top(), 0);
    QVERIFY(subs[1]->geometry().bottom() < subs[0]->geometry().top());
}

namespace {
// Child windows of the editor's fixed size (a client area of 10230 x 6360 twips, larger than
// the default main window), shown and activated one after the other as "New PJ" does.
QList<QMdiSubWindow*> editorSizedChildren(frmMain* main, int count)
{
    QList<QMdiSubWindow*> subs;
    for (int i = 1; i <= count; ++i) {
        // The child gets a fixed size, so neither its sub-window nor any arrangement can change
        // it.
        auto* child = new QWidget;
        child->setWindowTitle(QStringLiteral("Définition %1").arg(i));
        child->setFixedSize(twipsToPixels(10230), twipsToPixels(6360));
        QMdiSubWindow* s = ChildHost::hostChild(child);
        // The sub-window is sized around the child and then fixed at that size; activating each in
        // turn leaves the last one current.
        s->adjustSize();
        s->setFixedSize(s->sizeHint());
        s->show();
        main->mdiArea()->setActiveSubWindow(s);
        subs << s;
    }
    return subs;
}

// The caption bar of a child window (with the border above it), in the area's coordinates.
QRect captionBar(const QMdiSubWindow* s)
{
    // The bar's height is the child widget's offset inside the sub-window, covering the caption
    // and the border above it.
    return QRect(s->x(), s->y(), s->width(), s->widget()->y());
}

// Why the caption bar of `s` is not in sight: outside the visible area, or covered by a
// window stacked above it; empty when it is in sight.
QString captionHidden(QMdiArea* mdi, QMdiSubWindow* s)
{
    const QRect bar = captionBar(s);
    const QRect seen = bar.intersected(mdi->viewport()->rect());
    // The whole height of the bar must be visible and at least 150 pixels of its width, or all of
    // it when it is narrower: a bar 682 wide needs 150 visible, one 100 wide needs all 100.
    if (seen.height() != bar.height() || seen.width() < qMin(bar.width(), 150))
        return QStringLiteral("%1: caption bar %2,%3 out of sight").arg(s->windowTitle()).arg(bar.x()).arg(bar.y());
    // In stacking order the topmost window comes last, so only the windows after s can cover its
    // bar.
    const QList<QMdiSubWindow*> stack = mdi->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype k = stack.indexOf(s) + 1; k < stack.size(); ++k)
        if (stack[k]->geometry().intersects(bar))
            return QStringLiteral("%1: caption bar under %2").arg(s->windowTitle(), stack[k]->windowTitle());
    return QString();
}
} // namespace

// Five editors in a small main window: after Cascade every caption bar shows, the current
// window last and on top; none changed its size.
void tst_FrmMain::cascadeKeepsEveryCaptionInSight()
{
    auto main = shownMain();
    QVERIFY(main);
    QMdiArea* mdi = main->mdiArea();
    const auto subs = editorSizedChildren(main.get(), 5);
    const QSize fixed = subs[0]->size();
    // The editors are wider than the visible area, so Cascade cannot rely on the windows fitting.
    QVERIFY(fixed.width() > mdi->viewport()->width());
    mdi->setActiveSubWindow(subs[2]);
    main->findChild<QAction*>("mnuWindowCascade")->trigger();

    QCOMPARE(mdi->currentSubWindow(), subs[2]);
    // The window that was current before Cascade stays current, ends last in the cascade and on
    // top of the stack.
    QCOMPARE(mdi->subWindowList(QMdiArea::StackingOrder).last(), subs[2]);
    for (QMdiSubWindow* s : subs) {
        QCOMPARE(s->size(), fixed);
        const QString hidden = captionHidden(mdi, s);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden));
        if (s != subs[2])
            QVERIFY(s->y() < subs[2]->y() && s->x() < subs[2]->x());
    }
}

void tst_FrmMain::tilesOfFixedSizeDoNotOverlap_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("minimized");
    // "Horizontal" stacks windows one under another; each layout is run without minimized windows
    // and with one.
    QTest::newRow("horizontal: one under another") << true << 0;
    QTest::newRow("vertical: side by side") << false << 0;
    QTest::newRow("horizontal, with a minimized window") << true << 1;
    QTest::newRow("vertical, with a minimized window") << false << 1;
}

// Fixed-size windows keep their size; tiling lays them out one after another in its direction
// without overlap (minimized ones included), and the area scrolls to the last one.
void tst_FrmMain::tilesOfFixedSizeDoNotOverlap()
{
    QFETCH(bool, horizontal);
    QFETCH(int, minimized);
    auto main = shownMain();
    QVERIFY(main);
    QMdiArea* mdi = main->mdiArea();
    const auto subs = editorSizedChildren(main.get(), 5);
    const QSize fixed = subs[0]->size();
    // The first windows are minimized, so they must stay clear of the tiles as well.
    for (int i = 0; i < minimized; ++i)
        subs[i]->showMinimized();
    mdi->setActiveSubWindow(subs.last());
    main->findChild<QAction*>(horizontal ? "mnuWindowTileHorizontal" : "mnuWindowTileVertical")->trigger();

    // Every pair is checked, so no window overlaps any other, minimized ones included.
    for (int i = 0; i < subs.size(); ++i)
        for (int j = i + 1; j < subs.size(); ++j)
            QVERIFY2(!subs[i]->geometry().intersects(subs[j]->geometry()),
                     qPrintable(subs[i]->windowTitle() + " / " + subs[j]->windowTitle()));

    // Only the windows that are not minimized are tiles; they are ordered along the tiling
    // direction.
    QList<QMdiSubWindow*> tiles = subs.mid(minimized);
    std::sort(tiles.begin(), tiles.end(), [horizontal](QMdiSubWindow* a, QMdiSubWindow* b) {
        return horizontal ? a->y() < b->y() : a->x() < b->x();
    });
    // The current window (the last one activated) leads the tiling at the corner.
    QCOMPARE(tiles.first(), mdi->currentSubWindow());
    QCOMPARE(tiles.first()->pos(), QPoint(0, 0));
    for (int i = 0; i < tiles.size(); ++i) {
        QCOMPARE(tiles[i]->size(), fixed);
        if (i > 0) {
            if (horizontal) {
                QCOMPARE(tiles[i]->x(), 0);
                // Each tile starts one pixel past the far edge of the one before it, so neighbours
                // touch without overlapping.
                QCOMPARE(tiles[i]->y(), tiles[i - 1]->geometry().bottom() + 1);
            } else {
                QCOMPARE(tiles[i]->y(), 0);
                QCOMPARE(tiles[i]->x(), tiles[i - 1]->geometry().right() + 1);
            }
        }
    }

    // The area scrolls far enough to bring the last window's far edge into view.
    QScrollBar* bar = horizontal ? mdi->verticalScrollBar() : mdi->horizontalScrollBar();
    // The viewport rectangle is taken before scrolling; scrolling moves the sub-windows, not the
    // viewport.
    const QRect view = mdi->viewport()->rect();
    // How far the last tile reaches past the visible area; the scroll bar must allow at least that
    // much.
    const int needed = horizontal ? tiles.last()->geometry().bottom() - view.bottom()
                                  : tiles.last()->geometry().right() - view.right();
    QVERIFY(needed > 0);
    QVERIFY(bar->maximum() >= needed);
    // Scrolling by exactly that amount puts the last tile's far edge on the viewport's edge.
    bar->setValue(needed);
    QCOMPARE(horizontal ? tiles.last()->geometry().bottom() : tiles.last()->geometry().right(),
             horizontal ? view.bottom() : view.right());
}

void tst_FrmMain::largeChildOpensAtTheTopLeft()
{
    auto main = shownMain();
    QVERIFY(main);
    // The child is larger than the whole window, so no offset leaves it any more room.
    main->resize(400, 300);
    auto* big = new QWidget;
    big->setFixedSize(700, 500);
    QMdiSubWindow* first = ChildHost::hostChild(big);
    first->show();
    // A window that cannot fit opens at the top-left corner rather than at a cascade offset.
    QCOMPARE(first->pos(), QPoint(0, 0));
    // The next one opens lower and to the right, its caption still in view.
    QMdiSubWindow* second = ChildHost::hostChild(new ProbeChild("Deux"));
    second->show();
    QVERIFY(second->x() > 0 && second->y() > 0);
    // The second window is offset from the first, but its top stays inside the visible height, so
    // its caption can be reached.
    QVERIFY(second->y() < main->mdiArea()->viewport()->height());
}

// Creates the application object the widgets need and runs every private slot as a test, with init
// before and cleanup after each one.
QTEST_MAIN(tst_FrmMain)
#include "tst_frmmain.moc"
