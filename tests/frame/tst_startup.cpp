// Start-up: the order of its steps, the loader's reports, the splash window's minimum time,
// and the About box.

#include "common/MsgRecorder.h"
#include "frame/Declaration.h"
#include "services/Settings.h"
#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "refdata/Globals.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The splash window while it is open, or null.
frmSplash* openSplash()
{
    // Walks every top-level widget and returns the first frmSplash that is visible; a splash
    // window that exists but is hidden counts as closed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
            return s;
    return nullptr;
}

// The modal About box, or null; another modal window is closed, so that the test never waits
// on it.
frmSplash* modalAbout()
{
    // The About box is taken to be the active modal widget; when that is some other window, it is
    // closed and null is returned, so the caller's timer lambda does nothing more.
    QWidget* modal = QApplication::activeModalWidget();
    auto* about = qobject_cast<frmSplash*>(modal);
    if (!about && modal)
        modal->close();
    return about;
}

// A steered clock: time moves only when the test or the wait moves it.
struct FakeClock {
    // Milliseconds the clock reports; it starts at 0 unless the test sets a start time.
    qint64 now = 0;
    // The sum of every sleep asked for, so a test can compare it with the expected splash wait.
    qint64 slept = 0;
    int sleeps = 0;
    // Runs at each step of the wait before the sleep moves the clock, so it sees the state at the
    // start of that step.
    std::function<void()> onSleep;

    void install()
    {
        // Hands start-up two lambdas that capture this, so the FakeClock must outlive the start-up
        // call; cleanup installs an empty clock afterwards.
        Declaration::setStartupClock({[this] { return now; },
                                      [this](qint64 ms) {
                                          if (onSleep)
                                              onSleep();
                                          ++sleeps;
                                          slept += ms;
                                          now += ms;
                                      }});
    }
};
} // namespace

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void orderOfSteps();
    void missingFilesReportedWhileSplashIsUp();
    void splashMinimumTime_data();
    void splashMinimumTime();
    void splashTexts();
    void aboutBoxShowsClose();

private:
    // Holds the settings file for every test; init points the settings at settings.ini in it and
    // removes the file, so each test starts with empty settings.
    QTemporaryDir m_settingsDir;
};

void tst_Startup::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_settingsDir.isValid());
}

void tst_Startup::init()
{
    setSettingsFile(m_settingsDir.filePath("settings.ini"));
    QFile::remove(m_settingsDir.filePath("settings.ini"));
    prcClearReferenceData();
    // Zeroed so orderOfSteps can tell that start-up set the costs to 1, 2, 3 before the loader
    // ran.
    gaiContactCost = {0, 0, 0};
    // Null so a loader or wait step can tell whether start-up has built the main window yet.
    gfrmMain = nullptr;
}

void tst_Startup::cleanup()
{
    Declaration::setStartupClock({});
    setSettingsFile(QString());
    // Deletes a main window that a test left behind.
    delete gfrmMain.data();
    prcClearReferenceData();
}

void tst_Startup::orderOfSteps()
{
    MsgRecorder recorder;
    FakeClock clock;
    // A non-zero start time, so the splash wait must be measured from the start, not from zero.
    clock.now = 5000;
    clock.install();
    QTemporaryDir folder;

    // What the loader saw when it ran.
    struct AtLoad {
        bool ran = false;
        QString dir;
        std::array<int, 3> costs = {};
        bool splashUp = false;
        bool closeHidden = false;
        QString version;
        bool mainExists = true;
    } atLoad;
    // Records what start-up had done when it ran, reports one missing file, and spends 300 ms on
    // the steered clock.
    auto loader = [&](const ReportFn& report, const QString& dir) {
        atLoad.ran = true;
        atLoad.dir = dir;
        atLoad.costs = gaiContactCost;
        if (frmSplash* splash = openSplash()) {
            atLoad.splashUp = true;
            atLoad.closeHidden = splash->cmdClose->isHidden();
            atLoad.version = splash->lblVersion->text();
        }
        atLoad.mainExists = !gfrmMain.isNull();
        report(QStringLiteral("Fichier grade.txt manquant."), MsgIcon::Critical);
        // 300 ms of loading leaves a 700 ms splash wait (1000 - 300), so the wait has at least one
        // step for onSleep to observe.
        clock.now += 300;
    };
    // What the wait saw at its first step.
    struct AtWait {
        bool ran = false;
        bool mainLoaded = false;
        bool mainVisible = true;
        bool splashUp = false;
    } atWait;
    // Only the first step of the wait is recorded; later steps return at once.
    clock.onSleep = [&] {
        if (atWait.ran)
            return;
        atWait = {true, !gfrmMain.isNull(), gfrmMain && gfrmMain->isVisible(), openSplash() != nullptr};
    };

    std::unique_ptr<frmMain> main(Declaration::fncStartUp(folder.path(), msgBoxReporter(), loader));
    QVERIFY(atLoad.ran);
    QCOMPARE(atLoad.dir, folder.path());
    // Costs first, then the splash window shown without its Close button.
    QCOMPARE(atLoad.costs, (std::array<int, 3>{1, 2, 3}));
    QVERIFY(atLoad.splashUp);
    QVERIFY(atLoad.closeHidden);
    QCOMPARE(atLoad.version, QStringLiteral("Version 1.1.0"));
    // The main window does not exist yet.
    QVERIFY(!atLoad.mainExists);
    // During the wait the main window is loaded but hidden, and the splash window is up.
    QVERIFY(atWait.ran);
    QVERIFY(atWait.mainLoaded);
    QVERIFY(!atWait.mainVisible);
    QVERIFY(atWait.splashUp);
    QCOMPARE(gfrmMain.data(), main.get());
    QVERIFY(main->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Varden Quillon"));
    QVERIFY(!openSplash());
    // The loader's single report is the only box, shown with the program's box title.
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].text, QStringLiteral("Fichier grade.txt manquant."));
    QCOMPARE(recorder.boxes[0].icon, MsgIcon::Critical);
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Morvane"));
    // Placement restored from the (empty) settings: the defaults.
    QTRY_COMPARE(main->frameGeometry(), QRect(67, 67, 433, 433));
}

void tst_Startup::missingFilesReportedWhileSplashIsUp()
{
    FakeClock clock;
    clock.install();
    // With an empty folder, each of the eight reference files below is reported missing.
    QTemporaryDir folder; // no reference table at all

    struct Seen {
        QString text;
        MsgIcon icon;
        QString title;
        bool splashUp;
        bool mainExists;
    };
    QList<Seen> seen;
    // Every box is answered with OK, so start-up never blocks; each one records whether the splash
    // was up and whether the main window existed at that moment.
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons, const QString& title) {
        seen.append({text, icon, title, openSplash() != nullptr, !gfrmMain.isNull()});
        return MsgAnswer::OK;
    });
    std::unique_ptr<frmMain> main(Declaration::fncStartUp(folder.path(), msgBoxReporter()));
    setMsgBoxHandler({});

    QVERIFY(main->isVisible());
    const QStringList files = {"ethnie.txt", "grade.txt", "profil.txt", "skill.txt", "mutation.txt",
                               "martial_technic.txt", "martial_art.txt", "district.txt"};
    QStringList missing;
    for (const Seen& s : seen) {
        QVERIFY2(s.splashUp, qPrintable(s.text));
        QVERIFY2(!s.mainExists, qPrintable(s.text));
        QCOMPARE(s.title, QStringLiteral("Morvane"));
        // Only the missing-file reports are collected, but every box had to pass the splash,
        // main-window and title checks above; their order must match the file list.
        if (s.text.endsWith(QStringLiteral(" manquant."))) {
            QCOMPARE(s.icon, MsgIcon::Critical);
            missing << s.text;
        }
    }
    QStringList expected;
    for (const QString& f : files)
        expected << QStringLiteral("Fichier %1 manquant.").arg(f);
    QCOMPARE(missing, expected);
}

void tst_Startup::splashMinimumTime_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("loading");
    QTest::addColumn<qint64>("expectedWait");

    // expectedWait is max(0, 1000 - loading): 350 ms of loading leaves 650 ms, while 4200 ms
    // leaves none.
    QTest::newRow("instant loading") << qint64(1000) << qint64(0) << qint64(1000);
    QTest::newRow("short loading") << qint64(1000) << qint64(350) << qint64(650);
    QTest::newRow("just under a second") << qint64(1000) << qint64(999) << qint64(1);
    QTest::newRow("exactly a second") << qint64(1000) << qint64(1000) << qint64(0);
    QTest::newRow("long loading") << qint64(1000) << qint64(4200) << qint64(0);
    // 23:59:59.5 as milliseconds since midnight: the wait still ends a second after the start.
    QTest::newRow("start just before midnight") << qint64(86399500) << qint64(200) << qint64(800);
}

void tst_Startup::splashMinimumTime()
{
    QFETCH(qint64, start);
    QFETCH(qint64, loading);
    QFETCH(qint64, expectedWait);

    MsgRecorder recorder;
    FakeClock clock;
    clock.now = start;
    clock.install();
    qint64 splashClosedAt = -1;
    QTemporaryDir folder;
    // Loading only moves the clock forward; it reports nothing.
    auto loader = [&](const ReportFn&, const QString&) { clock.now += loading; };
    // The splash window is still up at every step of the wait.
    clock.onSleep = [&] {
        // Notes the clock time at the first wait step that finds the splash gone; it stays -1 if
        // the splash is up at every step.
        if (!openSplash() && splashClosedAt < 0)
            splashClosedAt = clock.now;
    };
    std::unique_ptr<frmMain> main(Declaration::fncStartUp(folder.path(), msgBoxReporter(), loader));
    QCOMPARE(splashClosedAt, qint64(-1));
    QCOMPARE(clock.slept, expectedWait);
    // The whole start-up lasts max(loading, 1000) ms: 350 ms of loading plus 650 ms of waiting
    // gives 1000, and 4200 ms gives 4200 with no sleep.
    QCOMPARE(clock.now - start, qMax(loading, qint64(1000)));
    QVERIFY(!openSplash());
}

void tst_Startup::splashTexts()
{
    // Built directly rather than through start-up, so only the texts and layout of the window
    // itself are checked.
    frmSplash splash;
    QCOMPARE(splash.lblCompanyProduct->text(), QStringLiteral("Morvane"));
    QCOMPARE(splash.lblProductName->text(), QStringLiteral("Varden Quillon"));
    QCOMPARE(splash.lblLicenseTo->text(), QStringLiteral("Freeware"));
    QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 1.1.0"));
    QCOMPARE(splash.cmdClose->text(), QStringLiteral("&Close"));
    QVERIFY(!splash.picLogo->pixmap().isNull());
    QVERIFY(splash.Text1->isReadOnly());
    QVERIFY(splash.Text2->isReadOnly());
    QVERIFY(splash.Text2->text().endsWith(QStringLiteral("example.org")));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.size(), QSize(580, 450));
}

void tst_Startup::aboutBoxShowsClose()
{
    frmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // What the About box showed.
    struct Seen {
        bool about = false;
        bool modal = false;
        bool closeShown = false;
        QString version;
    } seen;
    // The About box runs modal inside trigger(), so this zero-delay timer fires in its event loop;
    // clicking Close there is what lets trigger() return.
    QTimer::singleShot(0, this, [&] {
        frmSplash* about = modalAbout();
        if (!about)
            return;
        seen = {true, about->isModal(), about->cmdClose->isVisible(), about->lblVersion->text()};
        QTest::mouseClick(about->cmdClose, Qt::LeftButton);
    });
    // The first About is opened through the menu action, the second by calling the slot directly.
    main.findChild<QAction*>("mnuHelpAbout")->trigger();
    QVERIFY(seen.about);
    QVERIFY(seen.modal);
    QVERIFY(seen.closeShown);
    QCOMPARE(seen.version, QStringLiteral("Version 1.1.0"));
    // After Close, no modal window is left open.
    QVERIFY(!QApplication::activeModalWidget());
    // A second About is loaded afresh, with its Close button again.
    seen = {};
    QTimer::singleShot(0, this, [&] {
        frmSplash* about = modalAbout();
        if (!about)
            return;
        seen.about = true;
        seen.closeShown = about->cmdClose->isVisible();
        about->cmdClose->click();
    });
    main.mnuHelpAbout_Click();
    QVERIFY(seen.about);
    QVERIFY(seen.closeShown);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
