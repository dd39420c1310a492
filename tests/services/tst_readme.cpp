// The read-me window: one shared instance, reading "ReadMe.rtf" from the current folder;
// whatever is at that name, Help > Contents never blocks, and a paragraph of any length shows
// in parts the text layout handles quickly.

#include "common/HostileFiles.h"
#include "common/MainWindowScene.h"
#include "common/Menus.h"
#include "common/Watchdog.h"
#include "services/FrmReadMe.h"
#include "services/Settings.h"
#include "frame/frmMain.h"
#include "services/ChildHost.h"
#include "services/RtfReader.h"
#include "refdata/RegularFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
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
    void notAFileIsUnreadable_data();
    void notAFileIsUnreadable();
    void tooLargeIsRefusedUnread_data();
    void tooLargeIsRefusedUnread();
    void atTheBoundIsShown();
    void unreachableIsUnreadable();
    void longParagraphKeepsItsText_data();
    void longParagraphKeepsItsText();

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

    QTest::newRow("missing file") << false << QByteArray()
                                  << QStringLiteral("Le fichier d’aide « ReadMe.rtf » est introuvable dans le dossier "
                                                    "d’où le programme a été lancé.");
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

void tst_ReadMe::notAFileIsUnreadable_data()
{
    addNotAFileRows();
}

// Whatever sits at the help's name, Help > Contents opens the window at once and says that
// the help cannot be read, and leaves the thing as it was.
void tst_ReadMe::notAFileIsUnreadable()
{
    QFETCH(NotAFile, kind);
    QVERIFY(putNotAFile("ReadMe.rtf", kind));
    {
        const Watchdog watchdog(20, "Help > Contents with ReadMe.rtf not a file");
        QVERIFY(clickMenuEntry(m_scene.main, "mnuHelp", "mnuHelpContents"));
    }
    FrmReadMe* w = FrmReadMe::Shared();
    QVERIFY(w);
    QCOMPARE(w->rtbReadMe->toPlainText(), QStringLiteral("Le fichier d’aide « ReadMe.rtf » ne peut pas être lu."));
    QCOMPARE(readMeWindows(m_scene.main), 1);
    QVERIFY(stillThere(QDir::current().filePath("ReadMe.rtf"), kind));
}

void tst_ReadMe::tooLargeIsRefusedUnread_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("sizes");
    QTest::newRow("1 GB") << (qint64(1) << 30) << "1 Go, au plus 64 Mo";
    QTest::newRow("3 GB") << (qint64(3) << 30) << "3 Go, au plus 64 Mo";
    QTest::newRow("one byte over the bound") << FrmReadMe::kMaxHelpSize + 1 << "65 Mo, au plus 64 Mo";
}

// A help file beyond the bound is refused before a byte of it is read, with its size and the
// bound: under a cap of a gigabyte of memory, sparse files of gigabytes are refused at once.
void tst_ReadMe::tooLargeIsRefusedUnread()
{
    QFETCH(qint64, size);
    QFETCH(QString, sizes);
    QVERIFY(makeSparseFile("ReadMe.rtf", size));
    {
        const MemoryCap cap;
        QVERIFY(cap.asExpected());
        const Watchdog watchdog(20, "Help > Contents with a help of " + std::to_string(size) + " bytes");
        QVERIFY(clickMenuEntry(m_scene.main, "mnuHelp", "mnuHelpContents"));
    }
    QVERIFY(FrmReadMe::Shared());
    QCOMPARE(FrmReadMe::Shared()->rtbReadMe->toPlainText(),
             "Le fichier d’aide « ReadMe.rtf » est trop grand (" + sizes + ") : il n’a pas été lu.");
}

// A help of exactly the bound, a picture of 64 MB and the text around it, is shown whole,
// quickly and without holding much more memory than the file.
void tst_ReadMe::atTheBoundIsShown()
{
    const QByteArray head = "{\\rtf1\\ansi Avant l'image.\\par{\\*\\shppict{\\pict\\pngblip ";
    const QByteArray tail = "}}Apr\\'e8s l'image.}";
    const QByteArray hex = QByteArray("89504e470d0a1a0a0000000d49484452\r\n")
                               .repeated((FrmReadMe::kMaxHelpSize - head.size() - tail.size()) / 34);
    const QByteArray fill(FrmReadMe::kMaxHelpSize - head.size() - tail.size() - hex.size(), '0');
    QVERIFY(writeFile("ReadMe.rtf", head + hex + fill + tail));
    QCOMPARE(QFileInfo("ReadMe.rtf").size(), FrmReadMe::kMaxHelpSize);
    {
        const MemoryCap cap(qint64(512) << 20);
        QVERIFY(cap.asExpected());
        const Watchdog watchdog(MemoryCap::kUnderSanitizer ? 300 : 60, "Help > Contents with a picture of 64 MB");
        QVERIFY(clickMenuEntry(m_scene.main, "mnuHelp", "mnuHelpContents"));
    }
    QVERIFY(FrmReadMe::Shared());
    QCOMPARE(FrmReadMe::Shared()->rtbReadMe->toPlainText(), QStringLiteral("Avant l'image.\nAprès l'image."));
}

// A name that cannot be looked at (a link to itself) may hold anything: the help cannot be
// read, rather than missing; the link stays as it was.
void tst_ReadMe::unreachableIsUnreadable()
{
    const QString path = QDir::current().filePath("ReadMe.rtf");
    QVERIFY(QFile::link(path, path));
    {
        const Watchdog watchdog(20, "Help > Contents with ReadMe.rtf a link to itself");
        QVERIFY(clickMenuEntry(m_scene.main, "mnuHelp", "mnuHelpContents"));
    }
    QVERIFY(FrmReadMe::Shared());
    QCOMPARE(FrmReadMe::Shared()->rtbReadMe->toPlainText(), QStringLiteral("Le fichier d’aide « ReadMe.rtf » ne peut pas être lu."));
    QCOMPARE(QFile::symLinkTarget(path), path);
}

void tst_ReadMe::longParagraphKeepsItsText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    // A paragraph of 200 KB.
    const qsizetype length = 200 * 1024;
    const QByteArray word = unbrokenWord(length);
    const QByteArray sentence = manyWords(length);
    QTest::newRow("rich text, one word") << "{\\rtf1\\ansi " + word + "}" << QString::fromLatin1(word);
    QTest::newRow("rich text, words") << "{\\rtf1\\ansi " + sentence + "}" << QString::fromLatin1(sentence);
    QTest::newRow("plain text, one word") << word << QString::fromLatin1(word);
    QTest::newRow("plain text, words") << sentence << QString::fromLatin1(sentence);
}

// A paragraph far longer than any real one shows all its text, in order; the places where
// a line may break and the parts that keep it quick to lay out add nothing visible.
void tst_ReadMe::longParagraphKeepsItsText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QVERIFY(writeFile("ReadMe.rtf", file));
    FrmReadMe* w = FrmReadMe::ShowShared();
    QTextDocument* doc = w->rtbReadMe->document();
    QString shown = doc->toPlainText();
    shown.remove(QChar(RtfReader::kBreakOpportunity)).remove(QLatin1Char('\n'));
    QCOMPARE(shown, text);
    // Neither an unbroken run nor a paragraph part goes much beyond its limit.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QVERIFY2(b.length() <= RtfReader::kMaxParagraph + RtfReader::kMaxUnbrokenRun + 2,
                 qPrintable(QString::number(b.length())));
        for (const QString& run : b.text().split(QRegularExpression(QStringLiteral("[ \u200B]"))))
            QVERIFY2(run.size() <= RtfReader::kMaxUnbrokenRun, qPrintable(QString::number(run.size())));
    }
    QVERIFY(doc->blockCount() > 1);
}

QTEST_MAIN(tst_ReadMe)
#include "tst_readme.moc"
