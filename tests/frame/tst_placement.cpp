// The main window keeps the outer size it was closed with, frame included, from one run to the
// next: the program started as the player starts it, left by "Action" > "Exit" chosen with the
// mouse, started again. On a desktop the window manager frames the window only after it is
// shown; offscreen there is no frame.

#include "common/MainWindowScene.h"
#include "common/Menus.h"
#include "common/MsgRecorder.h"
#include "common/Windows.h"
#include "editor/EditorFixture.h"
#include "frame/frmMain.h"
#include "services/Settings.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QtTest>

namespace {
QString settingText(const QString& key)
{
    return fncOpenSettings()->value(QStringLiteral("Settings/") + key).toString();
}
// Whether the window knows where the window system put it: the window system reports a new
// place or size some time after it has taken it.
bool caughtUp(QWidget* w)
{
    return w->geometry() == w->windowHandle()->geometry();
}
} // namespace

class tst_Placement : public QObject {
    Q_OBJECT

    MainWindowScene m_program;

    // Starts the program; empty, or what went otherwise.
    QString start();
    // Leaves the program by "Action" > "Exit"; empty, or what went otherwise.
    QString exit();

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startsKeepTheOuterSize_data();
    void startsKeepTheOuterSize();
    void maximizedExitFitsTheScreenNextTime();
};

void tst_Placement::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_Placement::cleanupTestCase()
{
    m_program.tearDown();
}

QString tst_Placement::start()
{
    MsgRecorder msgs;
    if (!m_program.launch())
        return QStringLiteral("the program did not start");
    if (!msgs.boxes.isEmpty())
        return QStringLiteral("start-up said: ") + msgs.texts().join(QLatin1String(" | "));
    if (!waitForFrame(m_program.main))
        return QStringLiteral("the window manager never framed the main window");
    return QString();
}

QString tst_Placement::exit()
{
    if (!clickMenuEntry(m_program.main, "mnuFile", "mnuFileExit"))
        return QStringLiteral("\"Exit\" could not be chosen");
    if (!QTest::qWaitFor([this] { return !m_program.main->isVisible(); }))
        return QStringLiteral("\"Exit\" did not close the main window");
    delete m_program.main.data();
    flushDeletes();
    return QString();
}

void tst_Placement::startsKeepTheOuterSize_data()
{
    QTest::addColumn<QStringList>("stored");   // left, top, width, height in twips; none: a first start
    QTest::addColumn<QRect>("expected");       // the outer rectangle in pixels at every start

    QTest::newRow("first start") << QStringList() << QRect(67, 67, 433, 433);
    QTest::newRow("stored placement") << QStringList{"1500", "3000", "10500", "7800"} << QRect(100, 200, 700, 520);
}

// Three runs in a row: each shows the window at the same place with the same outer size, and
// each stores that placement back.
void tst_Placement::startsKeepTheOuterSize()
{
    QFETCH(QStringList, stored);
    QFETCH(QRect, expected);
    QVERIFY(m_program.prepare());
    QCOMPARE(writeTables(QDir::currentPath(), Tables()), QString());
    if (!stored.isEmpty()) {
        const QStringList keys = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        for (int i = 0; i < keys.size(); ++i)
            prcSaveSetting(QStringLiteral("Settings"), keys[i], stored[i]);
    }

    for (int run = 1; run <= 3; ++run) {
        QCOMPARE(start(), QString());
        QTRY_COMPARE(outerRect(m_program.main).size(), expected.size());
        QTRY_VERIFY(caughtUp(m_program.main));
        QCOMPARE(outerRect(m_program.main).topLeft(), expected.topLeft());
        QCOMPARE(exit(), QString());
        QCOMPARE(settingText(QStringLiteral("MainLeft")).toInt(), expected.x() * 15);
        QCOMPARE(settingText(QStringLiteral("MainTop")).toInt(), expected.y() * 15);
        QCOMPARE(settingText(QStringLiteral("MainWidth")).toInt(), expected.width() * 15);
        QCOMPARE(settingText(QStringLiteral("MainHeight")).toInt(), expected.height() * 15);
    }
}

// A window closed maximized stores its maximized place and size, and the next run opens it at
// that place and size, within the screen, its lower edge in sight.
void tst_Placement::maximizedExitFitsTheScreenNextTime()
{
    QVERIFY(m_program.prepare());
    QCOMPARE(writeTables(QDir::currentPath(), Tables()), QString());
    QCOMPARE(start(), QString());
    const QRect available = m_program.main->screen()->availableGeometry();
    m_program.main->showMaximized();
    QTRY_VERIFY(m_program.main->isMaximized());
    QTRY_COMPARE(outerRect(m_program.main), available);
    QTRY_VERIFY(caughtUp(m_program.main));
    QCOMPARE(exit(), QString());
    QCOMPARE(settingText(QStringLiteral("MainWidth")).toInt(), available.width() * 15);
    QCOMPARE(settingText(QStringLiteral("MainHeight")).toInt(), available.height() * 15);

    QCOMPARE(start(), QString());
    QVERIFY(!m_program.main->isMaximized());
    QTRY_COMPARE(outerRect(m_program.main), available);
    QCOMPARE(exit(), QString());
}

QTEST_MAIN(tst_Placement)
#include "tst_placement.moc"
