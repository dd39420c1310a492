// The read-me window: one shared instance, reading "ReadMe.rtf" from the current folder.

#include "common/MainWindowScene.h"
#include "services/FrmReadMe.h"
#include "services/Settings.h"
#include "frame/frmMain.h"
#include "services/ChildHost.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int readMeWindows(frmMain* main)
{
    int n = 0;
    for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
        if (qobject_cast<FrmReadMe*>(s->widget()))
            ++n;
    return n;
}
} // namespace

class tst_ReadMe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondRequestBringsTheSameWindowForward();
    void requestAfterCloseReadsTheFileAgain();
    void escapeCloses();
    void tabSkipsClose();
    void contentsMenuShowsIt();
    void whatTheBoxShows_data();
    void whatTheBoxShows();
    void mainWindowCloseClosesIt();

private:
    MainWindowScene m_scene;
};

void tst_ReadMe::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// The read-me file is read from the scene's current folder.
void tst_ReadMe::init()
{
    QVERIFY(m_scene.setUp(QSize(900, 700)));
}

void tst_ReadMe::cleanup()
{
    m_scene.tearDown();
    QVERIFY(!FrmReadMe::Shared());
}

void tst_ReadMe::secondRequestBringsTheSameWindowForward()
{
    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Premier texte}"));
    FrmReadMe* first = FrmReadMe::ShowShared();
    QVERIFY(first);
    QCOMPARE(first->rtbReadMe->toPlainText(), QStringLiteral("Premier texte"));
    auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->windowTitle(), QStringLiteral("Help File"));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));

    // Another child window comes in front of it.
    auto* other = new QWidget;
    other->setWindowTitle("Définition Ada");
    QMdiSubWindow* otherSub = ChildHost::hostChild(other);
    otherSub->show();
    m_scene.main->mdiArea()->setActiveSubWindow(otherSub);
    QCOMPARE(m_scene.main->mdiArea()->currentSubWindow(), otherSub);

    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Autre texte}"));
    FrmReadMe* second = FrmReadMe::ShowShared();
    QCOMPARE(second, first);
    QCOMPARE(readMeWindows(m_scene.main), 1);
    QCOMPARE(m_scene.main->mdiArea()->currentSubWindow(), sub);
    // Not read again.
    QCOMPARE(second->rtbReadMe->toPlainText(), QStringLiteral("Premier texte"));
}

void tst_ReadMe::requestAfterCloseReadsTheFileAgain()
{
    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Avant}"));
    FrmReadMe* w = FrmReadMe::ShowShared();
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    flushDeletes();
    QVERIFY(!FrmReadMe::Shared());
    QCOMPARE(readMeWindows(m_scene.main), 0);

    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Apr\\'e8s}"));
    w = FrmReadMe::ShowShared();
    QCOMPARE(w->rtbReadMe->toPlainText(), QStringLiteral("Après"));
    QCOMPARE(readMeWindows(m_scene.main), 1);
}

void tst_ReadMe::escapeCloses()
{
    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Texte}"));
    QPointer<FrmReadMe> w = FrmReadMe::ShowShared();
    QTest::keyClick(w->rtbReadMe, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(w.isNull());
    QCOMPARE(readMeWindows(m_scene.main), 0);
}

void tst_ReadMe::tabSkipsClose()
{
    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Texte}"));
    FrmReadMe* w = FrmReadMe::ShowShared();
    QVERIFY(activate(m_scene.main));
    w->rtbReadMe->setFocus();
    QTRY_VERIFY(w->rtbReadMe->hasFocus());
    QTest::keyClick(w->rtbReadMe, Qt::Key_Tab);
    QVERIFY(!w->cmdClose->hasFocus());
    QVERIFY(!(w->cmdClose->focusPolicy() & Qt::TabFocus));
}

void tst_ReadMe::contentsMenuShowsIt()
{
    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Aide}"));
    m_scene.main->findChild<QAction*>("mnuHelpContents")->trigger();
    m_scene.main->findChild<QAction*>("mnuHelpContents")->trigger();
    QCOMPARE(readMeWindows(m_scene.main), 1);
    QVERIFY(FrmReadMe::Shared());
    QCOMPARE(FrmReadMe::Shared()->rtbReadMe->toPlainText(), QStringLiteral("Aide"));
}

void tst_ReadMe::whatTheBoxShows_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("missing file") << false << QByteArray() << FrmReadMe::fncMissingText();
    QTest::newRow("rich text") << true << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\b Titre\\b0\\par Corps}")
                               << QStringLiteral("Titre\nCorps");
    QTest::newRow("plain UTF-8 text") << true << QByteArray("Caf\xc3\xa9 \xe2\x80\x99") << QStringLiteral("Café ’");
    QTest::newRow("plain Windows-1252 text") << true << QByteArray("Caf\xe9 \x92") << QStringLiteral("Café ’");
    QTest::newRow("empty file") << true << QByteArray() << QString();
    QTest::newRow("damaged rich text") << true << QByteArray("{\\rtf1 {\\b Morceau {{{{") << QStringLiteral("Morceau ");
}

void tst_ReadMe::whatTheBoxShows()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    if (present)
        QVERIFY(writeFile("ReadMe.rtf", bytes));
    FrmReadMe* w = FrmReadMe::ShowShared();
    // The plain-text view shows non-breaking spaces as spaces.
    QCOMPARE(w->rtbReadMe->toPlainText(), QString(expected).replace(QChar::Nbsp, QLatin1Char(' ')));
    QVERIFY(w->rtbReadMe->isReadOnly());
}

void tst_ReadMe::mainWindowCloseClosesIt()
{
    QVERIFY(writeFile("ReadMe.rtf", "{\\rtf1 Texte}"));
    QPointer<FrmReadMe> w = FrmReadMe::ShowShared();
    m_scene.main->close();
    flushDeletes();
    QVERIFY(w.isNull());
}

QTEST_MAIN(tst_ReadMe)
#include "tst_readme.moc"
