// Saving a sheet: both pages under ./Perso/ with the questions and the report, the drawn power
// revealed, the windows closed; names that cannot name files; links, pipes, devices and folders
// at the names the save uses; what an interrupted save left; the folder replaced during a save;
// and every failed step, which keeps an earlier sheet whole and says why in French.

#include "SheetFixture.h"
#include "common/Account.h"
#include "common/HostileFiles.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "sheet/SheetSave.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What is wrong with the 24-bit BMP file `path` of the given pixel size; empty when nothing.
QString bmpProblem(const QString& path, int width, int height)
{
    const QByteArray b = readFile(path);
    if (b.size() <= 54 || b.left(2) != "BM")
        return path + " is no BMP file";
    const int w = qFromLittleEndian<qint32>(b.constData() + 18);
    const int h = qFromLittleEndian<qint32>(b.constData() + 22);
    const int bits = qFromLittleEndian<quint16>(b.constData() + 28);
    if (w != width || h != height || bits != 24)
        return QStringLiteral("%1 is %2 x %3 at %4 bits").arg(path).arg(w).arg(h).arg(bits);
    return QString();
}

QString bothPagesProblem(const QString& name)
{
    const QString front = bmpProblem("Perso/" + name + "_1.bmp", 660, 1028);
    return front.isEmpty() ? bmpProblem("Perso/" + name + "_2.bmp", 657, 1024) : front;
}

// Pixels that differ between two images of the same size, inside and outside a twips rectangle.
struct Difference {
    int inside = 0;
    int outside = 0;
};
Difference difference(const QImage& a, const QImage& b, const QList<QRect>& twipsRects)
{
    Difference d;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            if (x.pixel(i, j) == y.pixel(i, j))
                continue;
            bool in = false;
            for (const QRect& r : twipsRects)
                in = in || QRect(r.left() / 15, r.top() / 15, r.width() / 15 + 1, r.height() / 15 + 1).contains(i, j);
            (in ? d.inside : d.outside)++;
        }
    }
    return d;
}

QRect markerRect(frmFeuille* f, const char* name)
{
    const PageMarker* m = f->shp(QString::fromLatin1(name));
    return QRect(m->Left(), m->Top(), m->Width(), m->Height());
}

// An earlier sheet of Anouk in ./Perso, "old front" and "old back".
bool earlierPair()
{
    return QDir().mkdir("Perso") && writeFile("Perso/Anouk_1.bmp", "old front")
        && writeFile("Perso/Anouk_2.bmp", "old back");
}

std::shared_ptr<clsMutation> secretPower()
{
    auto power = std::make_shared<clsMutation>();
    power->iNum = 3;
    power->sName = "Secret";
    power->sDescro = "Ne doit pas paraître.";
    return power;
}

// Makes `kind` at `path`: "fifo", "folder", "device" (a null device; false when the system
// refuses it), "device link" (a link to a zero device, see HostileFiles.h), "link" (to a file
// outside), "hard link" (another name of a file outside) or "file".
bool makeThing(const QString& path, const QString& kind)
{
    const QByteArray p = QFile::encodeName(path);
    if (kind == "fifo")
        return ::mkfifo(p.constData(), 0666) == 0;
    if (kind == "folder")
        return QDir().mkpath(path);
    if (kind == "device")
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == "device link")
        return putNotAFile(path, NotAFile::LinkToDevZero);
    if (kind == "link")
        return writeFile("précieux", "à garder") && QFile::link(QDir().absoluteFilePath("précieux"), path);
    if (kind == "hard link")
        return writeFile("précieux", "à garder") && ::link("précieux", p.constData()) == 0;
    return writeFile(path, "a file");
}

// What the folder holds, entry by entry: "name=content" for a small file, "name=BMP" for a
// bitmap of ours, "name->target" for a link, "name|fifo" for a pipe, "name/" for a folder.
QStringList folderState(const QString& folder)
{
    QStringList state;
    for (const QString& e : folderEntries(folder)) {
        const QString path = folder + u'/' + e;
        const QByteArray local = QFile::encodeName(path);
        struct stat st;
        char target[4096];
        if (::lstat(local.constData(), &st) != 0)
            state << e + "?";
        else if (S_ISLNK(st.st_mode))
            state << e + "->" + QFile::decodeName(QByteArray(target, qMax(0l, long(::readlink(local.constData(), target, sizeof target)))));
        else if (S_ISFIFO(st.st_mode))
            state << e + "|fifo";
        else if (S_ISDIR(st.st_mode))
            state << e + "/";
        else {
            const QByteArray b = readFile(path);
            state << e + "=" + (b.startsWith("BM") && b.size() > 100000 ? QString("BMP") : QString::fromUtf8(b));
        }
    }
    return state;
}

// Lays out entries written as folderState() shows them ("name=content", "name->target",
// "name|fifo") in `folder`; with `base64`, a content of more than 100 characters is given in
// base 64.
bool layOut(const QString& folder, const QStringList& entries, bool base64 = false)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& e : entries) {
        bool made = false;
        if (const qsizetype arrow = e.indexOf("->"); arrow > 0) {
            made = QFile::link(e.mid(arrow + 2), folder + u'/' + e.left(arrow));
        } else if (e.endsWith("|fifo")) {
            made = makeThing(folder + u'/' + e.chopped(5), "fifo");
        } else if (const qsizetype eq = e.indexOf('='); eq > 0) {
            const QString content = e.mid(eq + 1);
            made = writeFile(folder + u'/' + e.left(eq), base64 && content.size() > 100
                                                             ? QByteArray::fromBase64(content.toLatin1())
                                                             : content.toUtf8());
        }
        if (!made)
            return false;
    }
    return true;
}

// The bytes of a page as another save writes it.
bool encodedPage(QByteArray& bytes)
{
    QPointer<frmFeuille> other = taggedSheet("Autre", "Autre joueuse");
    QBuffer buffer(&bytes);
    const bool made = buffer.open(QIODevice::WriteOnly) && other->pctRecto->saveBmp(buffer);
    other->prcCloseWindow();
    return made;
}

} // namespace

class tst_SheetSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstSaveMakesFolderAndBothFiles();
    void cancelChangesNothing();
    void overwriteAnsweredNo();
    void overwriteAnsweredYes();
    void frontWithoutBackIsCompleted();
    void somethingAtEitherPageIsAskedAbout_data();
    void somethingAtEitherPageIsAskedAbout();
    void drawnPowerIsRevealedInTheSavedFront();
    void closesTheEditorItWasComposedFrom();
    void closesNoEditorWhenRenamedOrGone();
    void savedIsToldAfterTheReportOnly();

    void unsafeNameIsRefused_data();
    void unsafeNameIsRefused();
    void unusualNameIsSaved_data();
    void unusualNameIsSaved();

    void linkInTheFolderIsReplacedNotWrittenThrough_data();
    void linkInTheFolderIsReplacedNotWrittenThrough();
    void folderMayBeALink();

    void folderThatCannotBeMadeStopsTheSave();
    void pageThatCannotBeWrittenLosesNothing();
    void frontThatCannotBeReplacedLosesNothing();
    void nameTooLongForTheDisk();
    void failedWriteLosesNothing_data();
    void failedWriteLosesNothing();
    void diskThatRefusesWrites_data();
    void diskThatRefusesWrites();
    void backThatCannotBeReplacedKeepsTheEarlierPair();
    void playersMaskNeverStopsASave_data();
    void playersMaskNeverStopsASave();

    void somethingAtANameNeverBlocks_data();
    void somethingAtANameNeverBlocks();
    void leftoverLockIsTakenAtOnce_data();
    void leftoverLockIsTakenAtOnce();
    void whatNoSaveRecordedStays_data();
    void whatNoSaveRecordedStays();
    void folderReplacedDuringTheSave_data();
    void folderReplacedDuringTheSave();
    void frontChangedWhileAskingIsAskedAgain_data();
    void frontChangedWhileAskingIsAskedAgain();
    void reasonNamesWhatIsThereAtTheSecondLook_data();
    void reasonNamesWhatIsThereAtTheSecondLook();
    void lockFileReplacedWhileWaitingIsWaitedFor();
    void lockFileRemovedBetweenTheLookAndTheOpening();
    void lockFileThatNamesAFileElsewhereIsNotUsed();
    void windowPaintsWhileTheSaveWaits();
    void workingFolderThatCannotBeSettledIsSetAsideOnce_data();
    void workingFolderThatCannotBeSettledIsSetAsideOnce();
    void manyFoldersSetAsideAreToldInOneBox();
    void recordGoesFirst();
    void onlyThisAccountsWorkingFoldersAreSettled_data();
    void onlyThisAccountsWorkingFoldersAreSettled();

private:
    frmPersonnage* newEditor(const QString& caption);
    // Saves the sheet of `name`, composed from its editor with a secret power drawn, answering
    // OK and Yes, where the save must fail. Gives the text of the critical message that ended
    // it, or what went otherwise (a text beginning with "unexpected: "). The boxes shown are
    // left in m_boxes.
    QString failedSave(const QString& name);
    // Mounts a file system for the test (unmounted in cleanup); the reason when it cannot.
    QString mountForTest(const char* source, const QString& target, const char* type, unsigned long flags,
                         const char* options);

    SheetScene m_scene;
    QStringList m_mounts;
    QList<RecordedBox> m_boxes;
};

void tst_SheetSave::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_SheetSave::init()
{
    QVERIFY(m_scene.setUp());
}

void tst_SheetSave::cleanup()
{
    SheetSave::setWriteFunction({});
    SheetSave::setStageHook({});
    SheetSave::setLockTimeout(5000);
    while (!m_mounts.isEmpty())
        ::umount2(QFile::encodeName(m_mounts.takeLast()).constData(), MNT_DETACH);
    m_scene.tearDown();
}

frmPersonnage* tst_SheetSave::newEditor(const QString& caption)
{
    frmPersonnage* e = frmPersonnage::NewPJ();
    e->setWindowTitle(caption);
    return e;
}

QString tst_SheetSave::failedSave(const QString& name)
{
    MsgRecorder rec;
    QPointer<frmPersonnage> editor = newEditor("Définition " + name);
    QPointer<frmFeuille> f = taggedSheet(name, "Joueuse");
    f->setDrawnPower(frmFeuille::DrawnPower{"Alpha", "Plus", secretPower()});
    editor->prcCloseWhenSaved(f);
    const QImage shown = f->pctRecto->Image();
    pressSave(f);
    m_boxes = rec.boxes;
    flushDeletes();
    if (f.isNull() || editor.isNull())
        return QStringLiteral("unexpected: a window closed");
    if (f->pctRecto->Image() != shown)
        return QStringLiteral("unexpected: the secret power stays on the sheet shown");
    if (m_boxes.isEmpty() || m_boxes.last().icon != MsgIcon::Critical)
        return QStringLiteral("unexpected: the save did not end with a critical message");
    return m_boxes.last().text;
}

QString tst_SheetSave::mountForTest(const char* source, const QString& target, const char* type,
                                    unsigned long flags, const char* options)
{
    const QByteArray path = QFile::encodeName(QDir(target).absolutePath());
    if (::mount(source, path.constData(), type, flags, options) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    m_mounts << QString::fromLocal8Bit(path);
    return QString();
}

void tst_SheetSave::firstSaveMakesFolderAndBothFiles()
{
    MsgRecorder rec;
    QPointer<frmFeuille> f = taggedSheet("Zoé d'Arville", "Joueuse");
    const QImage front = f->pctRecto->Image();
    f->cmdSave[0]->click();

    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[0].text, QStringLiteral("Après la sauvegarde, vous ne pourrez plus modifier le personnage.\n"
                                               "Etes-vous certain de vouloir continuer ?"));
    QCOMPARE(rec.boxes[0].icon, MsgIcon::Question);
    QCOMPARE(rec.boxes[0].buttons, MsgButtons::OKCancel);
    QCOMPARE(rec.boxes[0].title, QStringLiteral("Sauvegarde de Zoé d'Arville"));
    QCOMPARE(rec.boxes[1].text, QStringLiteral("Zoé d'Arville sauvé(e) dans ./Perso/Zoé d'Arville_x.bmp."));
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(rec.boxes[1].title, QStringLiteral("Morvane"));

    const QString problem = bothPagesProblem("Zoé d'Arville");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // No temporary file and no lock file stay behind.
    QCOMPARE(folderEntries("Perso"), QStringList({"Zoé d'Arville_1.bmp", "Zoé d'Arville_2.bmp"}));
    // The saved front page is the page with what was printed on it.
    QCOMPARE(QImage("Perso/Zoé d'Arville_1.bmp").convertToFormat(QImage::Format_RGB32), front);
    flushDeletes();
    QVERIFY(f.isNull());
}

void tst_SheetSave::cancelChangesNothing()
{
    MsgRecorder rec;
    rec.answers = {MsgAnswer::Cancel};
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    f->cmdSave[1]->click();   // the hidden button has the same handler
    QCOMPARE(rec.boxes.size(), 1);
    QVERIFY(!QDir("Perso").exists());
    flushDeletes();
    QVERIFY(!f.isNull());
}

void tst_SheetSave::overwriteAnsweredNo()
{
    QVERIFY(earlierPair());
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    QPointer<frmPersonnage> editor = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    editor->prcCloseWhenSaved(f);
    f->cmdSave[0]->click();

    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].text, QStringLiteral("Un personnage avec un nom identique a déjà été créer.\n"
                                               "Voulez-vous écraser le précédent par celui-ci ?"));
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Question);
    QCOMPARE(rec.boxes[1].buttons, MsgButtons::YesNo);
    QCOMPARE(rec.boxes[1].title, QStringLiteral("Morvane"));
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), QByteArray("old front"));
    QCOMPARE(readFile("Perso/Anouk_2.bmp"), QByteArray("old back"));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
    flushDeletes();
    QVERIFY(!f.isNull());
    QVERIFY(!editor.isNull());
}

void tst_SheetSave::overwriteAnsweredYes()
{
    QVERIFY(earlierPair());
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::Yes};
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 3);
    QCOMPARE(rec.boxes[2].icon, MsgIcon::Information);
    const QString problem = bothPagesProblem("Anouk");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_SheetSave::frontWithoutBackIsCompleted()
{
    QVERIFY(QDir().mkdir("Perso"));
    QVERIFY(writeFile("Perso/Anouk_1.bmp", "old front"));
    MsgRecorder rec;
    taggedSheet("Anouk", "Joueuse")->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 3);
    const QString problem = bothPagesProblem("Anouk");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_SheetSave::somethingAtEitherPageIsAskedAbout_data()
{
    QTest::addColumn<QStringList>("before");   // ./Perso before the save
    QTest::addColumn<MsgAnswer>("answer");
    const QStringList laid[] = {{"Anouk_1.bmp=mes notes"}, {"Anouk_2.bmp=mes notes"},
                                {"Anouk_1.bmp=old front", "Anouk_2.bmp=mes notes"}};
    const char* const tags[] = {"front page's name", "back page's name", "both names"};
    for (int i = 0; i < 3; ++i) {
        QTest::addRow("a file at the %s, kept", tags[i]) << laid[i] << MsgAnswer::No;
        QTest::addRow("a file at the %s, replaced", tags[i]) << laid[i] << MsgAnswer::Yes;
    }
}

// Whatever sits at either page's name is replaced only once the player agreed: No leaves the
// folder as it was, Yes leaves the new pair and nothing else.
void tst_SheetSave::somethingAtEitherPageIsAskedAbout()
{
    QFETCH(QStringList, before);
    QFETCH(MsgAnswer, answer);
    QVERIFY(layOut("Perso", before));
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, answer};
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    pressSave(f);
    QCOMPARE(rec.boxes.size(), answer == MsgAnswer::Yes ? 3 : 2);
    QCOMPARE(rec.boxes[1].buttons, MsgButtons::YesNo);
    if (answer == MsgAnswer::No) {
        QCOMPARE(folderState("Perso"), before);
        flushDeletes();
        QVERIFY(!f.isNull());
    } else {
        QCOMPARE(rec.boxes[2].icon, MsgIcon::Information);
        QCOMPARE(folderState("Perso"), QStringList({"Anouk_1.bmp=BMP", "Anouk_2.bmp=BMP"}));
    }
}

void tst_SheetSave::drawnPowerIsRevealedInTheSavedFront()
{
    MsgRecorder rec;
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    auto power = std::make_shared<clsMutation>();
    power->sCateg = "Bêta";
    power->sSign = "Plus";
    power->iNum = 7;
    power->sName = "Peau d'écorce";
    power->sDescro = "La peau durcit comme l'écorce d'un chêne au moindre choc.";
    // Print the empty texts as the composer does for a drawn power.
    for (const char* m : {"shpMutaCateg", "shpMutaName", "shpMutaDescro"}) {
        QString none;
        Tools::prcPrintTextInFrame(none, *f->pctRecto, *f->shp(m), 0, 0);
    }
    f->setDrawnPower(frmFeuille::DrawnPower{"Bêta", "Plus", power});
    const QImage shown = f->pctRecto->Image();
    const int linesBefore = f->pctRecto->printedLines().size();

    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    const QImage saved("Perso/Anouk_1.bmp");
    const Difference d = difference(shown, saved,
                                    {markerRect(f, "shpMutaCateg"), markerRect(f, "shpMutaName"),
                                     markerRect(f, "shpMutaDescro")});
    QVERIFY(d.inside > 200);
    QCOMPARE(d.outside, 0);
    QStringList revealed;
    for (const auto& l : f->pctRecto->printedLines().mid(linesBefore))
        revealed << l.text;
    QCOMPARE(revealed.mid(0, 2), QStringList({"Bêta Plus 7", "Peau d'écorce"}));
    QVERIFY(revealed.mid(2).join(' ').startsWith("La peau durcit"));
}

void tst_SheetSave::closesTheEditorItWasComposedFrom()
{
    MsgRecorder rec;
    QPointer<frmPersonnage> first = newEditor("Définition Anouk");
    QPointer<frmPersonnage> second = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    second->prcCloseWhenSaved(f);
    gfrmPerso = first;   // another editor activated since
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    flushDeletes();
    QVERIFY(!first.isNull());
    QVERIFY(second.isNull());
    QVERIFY(f.isNull());
}

void tst_SheetSave::closesNoEditorWhenRenamedOrGone()
{
    MsgRecorder rec;
    QPointer<frmPersonnage> renamed = newEditor("Définition Anouk");
    QPointer<frmPersonnage> other = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    renamed->prcCloseWhenSaved(f);
    renamed->setWindowTitle("Définition Anouka");
    f->cmdSave[0]->click();
    flushDeletes();
    QVERIFY(!renamed.isNull());
    QVERIFY(!other.isNull());
    QVERIFY(f.isNull());

    // The editor closed before the save: the save completes and closes nothing else.
    QPointer<frmPersonnage> gone = newEditor("Définition Basile");
    QPointer<frmFeuille> g = taggedSheet("Basile", "Joueuse");
    gone->prcCloseWhenSaved(g);
    gone->prcCloseWindow();
    flushDeletes();
    QVERIFY(gone.isNull());
    rec.clear();
    g->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    const QString problem = bothPagesProblem("Basile");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    flushDeletes();
    QVERIFY(g.isNull());
    QVERIFY(!renamed.isNull());
    QVERIFY(!other.isNull());
}

// The sheet tells that it was saved once the report is shown and before it closes itself;
// a save declined or failed tells nothing.
void tst_SheetSave::savedIsToldAfterTheReportOnly()
{
    MsgRecorder rec;
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    QStringList told;
    int boxesWhenTold = -1;
    bool openWhenTold = false;
    connect(f, &frmFeuille::Saved, this, [&](const QString& name) {
        told << name;
        boxesWhenTold = int(rec.boxes.size());
        openWhenTold = f && f->isVisible();
    });

    rec.answers = {MsgAnswer::Cancel};
    f->cmdSave[0]->click();
    QVERIFY(told.isEmpty());

    QVERIFY(writeFile("Perso", "a file in the way"));
    rec.clear();
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Critical);
    QVERIFY(told.isEmpty());

    QVERIFY(QFile::remove("Perso"));
    rec.clear();
    f->cmdSave[0]->click();
    QCOMPARE(told, QStringList({"Anouk"}));
    QCOMPARE(boxesWhenTold, 2);
    QVERIFY(openWhenTold);
    flushDeletes();
    QVERIFY(f.isNull());
}

void tst_SheetSave::unsafeNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");    // the name as the message shows it
    QTest::addColumn<QString>("reason");
    const QString control = "un caractère de contrôle";
    const QString invisible = "un caractère invisible ou de mise en forme";
    const QString dots = "il n'est fait que de points ou de blancs";
    QTest::newRow("slash") << "../Anouk" << "../Anouk" << "une barre oblique (/)";
    QTest::newRow("backslash") << "a\\b" << "a\\b" << "une barre oblique inverse (\\)";
    QTest::newRow("tab") << "An\touk" << "An<U+0009>ouk" << control + " (U+0009)";
    QTest::newRow("line feed") << "An\nouk" << "An<U+000A>ouk" << control + " (U+000A)";
    QTest::newRow("delete") << "An\x7Fouk" << "An<U+007F>ouk" << control + " (U+007F)";
    QTest::newRow("right-to-left override") << QString("Anouk%1pmb.exe").arg(QChar(0x202E))
                                            << "Anouk<U+202E>pmb.exe" << invisible + " (U+202E)";
    QTest::newRow("zero-width space") << QString("Ano%1uk").arg(QChar(0x200B)) << "Ano<U+200B>uk"
                                      << invisible + " (U+200B)";
    QTest::newRow("zero-width joiner") << QString("Ano%1uk").arg(QChar(0x200D)) << "Ano<U+200D>uk"
                                       << invisible + " (U+200D)";
    QTest::newRow("byte order mark") << QString("%1Anouk").arg(QChar(0xFEFF)) << "<U+FEFF>Anouk"
                                     << invisible + " (U+FEFF)";
    QTest::newRow("soft hyphen") << QString("Ano%1uk").arg(QChar(0x00AD)) << "Ano<U+00AD>uk" << invisible + " (U+00AD)";
    QTest::newRow("line separator") << QString("Ano%1uk").arg(QChar(0x2028)) << "Ano<U+2028>uk"
                                    << invisible + " (U+2028)";
    QTest::newRow("paragraph separator") << QString("Ano%1uk").arg(QChar(0x2029)) << "Ano<U+2029>uk"
                                         << invisible + " (U+2029)";
    QTest::newRow("tag character beyond the first plane")
        << "Anouk" + QString::fromUcs4(U"\U000E0041") << "Anouk<U+E0041>" << invisible + " (U+E0041)";
    QTest::newRow("lone surrogate") << QString("Ano%1uk").arg(QChar(0xD800)) << "Ano<U+D800>uk"
                                    << invisible + " (U+D800)";
    QTest::newRow("a dot") << "." << "." << dots;
    QTest::newRow("two dots") << ".." << ".." << dots;
    QTest::newRow("blanks") << "   " << "   " << dots;
    QTest::newRow("dots and blanks") << ". . ." << ". . ." << dots;
    QTest::newRow("no-break spaces") << QString(2, QChar(0x00A0)) << QString(2, QChar(0x00A0)) << dots;
}

void tst_SheetSave::unsafeNameIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    MsgRecorder rec;
    QPointer<frmPersonnage> editor = newEditor("Définition " + name);
    QPointer<frmFeuille> f = taggedSheet(name, "Joueuse");
    editor->prcCloseWhenSaved(f);
    f->cmdSave[0]->click();

    // Refused before anything is asked or written.
    QCOMPARE(rec.boxes.size(), 1);
    QCOMPARE(rec.boxes[0].icon, MsgIcon::Critical);
    const QString text = rec.boxes[0].text;
    QVERIFY2(text.startsWith("Le nom « " + shown + " » ne peut pas nommer les fichiers de la feuille : "), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.endsWith("Corrigez le nom du personnage, puis visualisez-le à nouveau."), qPrintable(text));
    QCOMPARE(folderEntries("."), QStringList());
    flushDeletes();
    QVERIFY(!f.isNull());
    QVERIFY(!editor.isNull());
}

void tst_SheetSave::unusualNameIsSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks around") << " Anouk ";
    QTest::newRow("ending with a dot") << "Anouk.";
    QTest::newRow("dots inside") << "A.B.C";
    QTest::newRow("Greek") << "Ωμέγα";
    QTest::newRow("ligature and apostrophe") << "Cœur d’Œil";
    QTest::newRow("beyond the first plane") << QString::fromUcs4(U"Anouk \U0001F409");
    QTest::newRow("percent and braces") << "%1 {x} $HOME *";
}

void tst_SheetSave::unusualNameIsSaved()
{
    QFETCH(QString, name);
    MsgRecorder rec;
    taggedSheet(name, "Joueuse")->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(folderEntries("Perso"), QStringList({name + "_1.bmp", name + "_2.bmp"}));
    const QString problem = bothPagesProblem(name);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_SheetSave::linkInTheFolderIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<bool>("frontLinked");
    QTest::addColumn<bool>("backLinked");
    QTest::addColumn<bool>("targetsExist");
    QTest::newRow("both pages linked to files outside") << true << true << true;
    QTest::newRow("front page linked to nothing") << true << false << false;
    QTest::newRow("back page linked alone") << false << true << true;
}

void tst_SheetSave::linkInTheFolderIsReplacedNotWrittenThrough()
{
    QFETCH(bool, frontLinked);
    QFETCH(bool, backLinked);
    QFETCH(bool, targetsExist);
    // Files of the player's outside the folder, and links to them inside it.
    QVERIFY(QDir().mkpath("Ailleurs"));
    QVERIFY(QDir().mkdir("Perso"));
    const QString targets[2] = {m_scene.dir->filePath("Ailleurs/lettre.txt"), m_scene.dir->filePath("Ailleurs/notes.txt")};
    if (targetsExist) {
        QVERIFY(writeFile(targets[0], "lettre précieuse"));
        QVERIFY(writeFile(targets[1], "notes précieuses"));
    }
    if (frontLinked)
        QVERIFY(QFile::link(targets[0], "Perso/Anouk_1.bmp"));
    if (backLinked)
        QVERIFY(QFile::link(targets[1], "Perso/Anouk_2.bmp"));

    MsgRecorder rec;
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    f->cmdSave[0]->click();

    // A link at either page's name is asked about, even when it leads nowhere.
    QCOMPARE(rec.boxes.size(), 3);
    QCOMPARE(rec.boxes.last().icon, MsgIcon::Information);
    if (targetsExist) {
        QCOMPARE(readFile(targets[0]), QByteArray("lettre précieuse"));
        QCOMPARE(readFile(targets[1]), QByteArray("notes précieuses"));
    }
    QCOMPARE(folderEntries("Ailleurs"), targetsExist ? QStringList({"lettre.txt", "notes.txt"}) : QStringList());
    for (const char* page : {"Perso/Anouk_1.bmp", "Perso/Anouk_2.bmp"})
        QVERIFY2(!QFileInfo(page).isSymLink(), page);
    const QString problem = bothPagesProblem("Anouk");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_SheetSave::folderMayBeALink()
{
    QVERIFY(QDir().mkpath("Mes fiches"));
    QVERIFY(QFile::link(m_scene.dir->filePath("Mes fiches"), "Perso"));
    MsgRecorder rec;
    taggedSheet("Anouk", "Joueuse")->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QVERIFY(QFileInfo("Perso").isSymLink());
    QCOMPARE(folderEntries("Mes fiches"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_SheetSave::folderThatCannotBeMadeStopsTheSave()
{
    QVERIFY(writeFile("Perso", "a file in the way"));
    QCOMPARE(failedSave("Anouk"), QStringLiteral("Impossible de créer le dossier ./Perso/ : un fichier se trouve là "
                                                 "où un dossier devrait être.\nLa feuille n'a pas été sauvegardée."));
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(readFile("Perso"), QByteArray("a file in the way"));
}

void tst_SheetSave::pageThatCannotBeWrittenLosesNothing()
{
    // An earlier sheet whose back page cannot be replaced (a folder holds its name).
    QVERIFY(QDir().mkpath("Perso/Anouk_2.bmp"));
    QVERIFY(writeFile("Perso/Anouk_1.bmp", "old front"));
    QCOMPARE(failedSave("Anouk"), QStringLiteral("Impossible d'enregistrer le fichier ./Perso/Anouk_2.bmp : un dossier "
                                                 "porte ce nom.\nLa feuille n'a pas été sauvegardée."));
    QCOMPARE(m_boxes.size(), 3);   // confirmation, overwrite, failure
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), QByteArray("old front"));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_SheetSave::frontThatCannotBeReplacedLosesNothing()
{
    QVERIFY(QDir().mkpath("Perso/Anouk_1.bmp"));
    QVERIFY(writeFile("Perso/Anouk_2.bmp", "old back"));
    QCOMPARE(failedSave("Anouk"), QStringLiteral("Impossible d'enregistrer le fichier ./Perso/Anouk_1.bmp : un dossier "
                                                 "porte ce nom.\nLa feuille n'a pas été sauvegardée."));
    QCOMPARE(readFile("Perso/Anouk_2.bmp"), QByteArray("old back"));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_SheetSave::nameTooLongForTheDisk()
{
    const QString name(300, u'é');
    QCOMPARE(failedSave(name), "Impossible d'enregistrer le fichier ./Perso/" + name
                                   + "_1.bmp : le nom du fichier est trop long.\nLa feuille n'a pas été sauvegardée.");
    QCOMPARE(folderEntries("Perso"), QStringList());
}

void tst_SheetSave::failedWriteLosesNothing_data()
{
    QTest::addColumn<int>("failingPage");   // the page whose writing fails: 1 front, 2 back
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");        // empty: the save goes through
    QTest::addColumn<QString>("page");
    struct Row {
        const char* tag;
        int page;
        int error;
        QString reason;
        const char* pageName;
    };
    const Row rows[] = {
        {"disk full in the front page", 1, ENOSPC, "le disque est plein", "_1.bmp"},
        {"disk full in the back page", 2, ENOSPC, "le disque est plein", "_2.bmp"},
        {"quota reached", 2, EDQUOT, "votre quota d'espace disque est atteint", "_2.bmp"},
        // Permissions bind no one when the tests run as root: the reason comes injected.
        {"permission refused", 1, EACCES,
         "permission refusée, vous n'avez pas le droit d'écrire à cet endroit", "_1.bmp"},
        {"input-output error", 1, EIO, "erreur de lecture ou d'écriture sur le disque", "_1.bmp"},
        {"file size limit", 1, EFBIG, "le fichier dépasserait la taille permise", "_1.bmp"},
        {"uncommon reason inside a French sentence", 2, ESTALE,
         QStringLiteral("le système signale « %1 » (erreur %2)").arg(QString::fromLocal8Bit(std::strerror(ESTALE))).arg(ESTALE),
         "_2.bmp"},
        // A write interrupted by a signal is made again, and the save goes through.
        {"interrupted write", 1, EINTR, QString(), "_1.bmp"},
    };
    for (const Row& r : rows)
        QTest::addRow("%s", r.tag) << r.page << r.error << r.reason << r.pageName;
}

void tst_SheetSave::failedWriteLosesNothing()
{
    QFETCH(int, failingPage);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(QString, page);
    QVERIFY(earlierPair());
    // Every other write into that file fails: the first writes some bytes, the next fails, as
    // when the disk fills while the page is written. The files of the working folder are told
    // apart by the order in which they are first written: the front page's, then the back
    // page's.
    QList<ino_t> files;
    int calls = 0;
    SheetSave::setWriteFunction([&](int fd, const char* data, unsigned long size) -> long {
        struct stat st;
        if (::fstat(fd, &st) == 0 && !files.contains(st.st_ino))
            files.append(st.st_ino);
        if (files.indexOf(st.st_ino) + 1 != failingPage || calls++ % 2 == 0)
            return long(::write(fd, data, qMin(size, 4096ul)));
        errno = error;
        return -1;
    });
    if (reason.isEmpty()) {
        MsgRecorder rec;
        pressSave(taggedSheet("Anouk", "Joueuse"));
        QCOMPARE(rec.boxes.size(), 3);
        QCOMPARE(rec.boxes.last().icon, MsgIcon::Information);
        QVERIFY(calls > 2);
        const QString problem = bothPagesProblem("Anouk");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    } else {
        QCOMPARE(failedSave("Anouk"), "Impossible d'enregistrer le fichier ./Perso/Anouk" + page + " : " + reason
                                          + ".\nLa feuille n'a pas été sauvegardée.");
        QCOMPARE(readFile("Perso/Anouk_1.bmp"), QByteArray("old front"));
        QCOMPARE(readFile("Perso/Anouk_2.bmp"), QByteArray("old back"));
    }
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_SheetSave::diskThatRefusesWrites_data()
{
    QTest::addColumn<unsigned long>("flags");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("message");   // empty: the save goes through
    const QString folder = "Impossible d'écrire dans le dossier ./Perso/ : ";
    const QString page = "Impossible d'enregistrer le fichier ./Perso/Anouk_%1.bmp : le disque est plein.";
    QTest::newRow("read-only") << (unsigned long)MS_RDONLY << "size=1m" << folder + "le disque est en lecture seule.";
    // Room for a few entries only, the disk's own folder being the first: the save runs out of
    // them at each step in turn, after its lock file, its working folder, that folder's lock
    // file, each page and the record.
    const QString byInodes[] = {folder + "le disque est plein.", folder + "le disque est plein.",
                                folder + "le disque est plein.", page.arg(1), page.arg(2),
                                folder + "le disque est plein.", QString()};
    for (int inodes = 1; inodes <= 7; ++inodes)
        QTest::addRow("room for %d entries", inodes) << 0ul << QString("size=8m,nr_inodes=%1").arg(inodes)
                                                     << byInodes[inodes - 1];
    // A page is about 2 MB: the disk fills during the front page, the back page, or, with room
    // for both pages to the last 4 KB (497 and 494 of them), at the record.
    QTest::newRow("full at the front page") << 0ul << "size=1m" << page.arg(1);
    QTest::newRow("full at the back page") << 0ul << "size=3m" << page.arg(2);
    QTest::newRow("full at the record") << 0ul << QString("size=%1").arg((497 + 494) * 4096)
                                         << folder + "le disque est plein.";
}

// On a disk that is read-only, or too small for one more entry or block at any step, the save
// says why and leaves nothing of its own.
void tst_SheetSave::diskThatRefusesWrites()
{
    QFETCH(unsigned long, flags);
    QFETCH(QString, options);
    QFETCH(QString, message);
    QVERIFY(QDir().mkdir("Perso"));
    const QString why = mountForTest("tmpfs", "Perso", "tmpfs", flags, options.toLatin1().constData());
    if (!why.isEmpty())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + why));

    if (message.isEmpty()) {
        MsgRecorder rec;
        pressSave(taggedSheet("Anouk", "Joueuse"));
        QCOMPARE(rec.texts().mid(1), QStringList({"Anouk sauvé(e) dans ./Perso/Anouk_x.bmp."}));
        QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
    } else {
        QCOMPARE(failedSave("Anouk"), message + "\nLa feuille n'a pas été sauvegardée.");
        QCOMPARE(m_boxes.size(), 2);
        QCOMPARE(folderEntries("Perso"), QStringList());
    }
}

void tst_SheetSave::backThatCannotBeReplacedKeepsTheEarlierPair()
{
    // The back page's name is held by a mount: writing goes well, but renaming onto it fails,
    // after the front page has been put in place.
    QVERIFY(earlierPair());
    QVERIFY(writeFile("elsewhere", "mounted"));
    const QString why = mountForTest(QFile::encodeName(m_scene.dir->filePath("elsewhere")).constData(), "Perso/Anouk_2.bmp",
                                     nullptr, MS_BIND, nullptr);
    if (!why.isEmpty())
        QSKIP(qPrintable("a file cannot be mounted here: " + why));

    QCOMPARE(failedSave("Anouk"), QStringLiteral("Impossible d'enregistrer le fichier ./Perso/Anouk_2.bmp : le fichier "
                                                 "est en cours d'utilisation.\nLa feuille n'a pas été sauvegardée."));
    // The earlier front page is back in its place: no new front beside the old back.
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), QByteArray("old front"));
    QCOMPARE(readFile("Perso/Anouk_2.bmp"), QByteArray("mounted"));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_SheetSave::playersMaskNeverStopsASave_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("earlier");   // over an earlier sheet; otherwise ./Perso is made
    for (const int mask : {022, 077, 0477, 0777})
        for (const bool earlier : {true, false})
            QTest::addRow("mask %03o, %s", mask, earlier ? "earlier sheet" : "first save") << mask << earlier;
}

// Whatever the player's mask takes away, even from the owner, a save goes through, leaves
// nothing of its own, and its pages and the folder it made can be used by their owner; what
// the mask leaves to others stays as it set it.
void tst_SheetSave::playersMaskNeverStopsASave()
{
    QFETCH(int, mask);
    QFETCH(bool, earlier);
    QVERIFY(!earlier || earlierPair());
    const int folderMode = earlier ? int(QFileInfo("Perso").permissions()) : -1;
    const ProcessMask set(mask);
    MsgRecorder rec;
    pressSave(taggedSheet("Anouk", "Joueuse"));
    QCOMPARE(rec.boxes.size(), earlier ? 3 : 2);
    QCOMPARE(rec.boxes.last().icon, MsgIcon::Information);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
    struct stat folder;
    QCOMPARE(::stat("Perso", &folder), 0);
    if (earlier)
        QCOMPARE(int(QFileInfo("Perso").permissions()), folderMode);
    else
        QCOMPARE(folder.st_mode & 0777, (0777 & ~mode_t(mask)) | 0700);
    const QString problem = bothPagesProblem("Anouk");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (const char* page : {"Perso/Anouk_1.bmp", "Perso/Anouk_2.bmp"}) {
        struct stat st;
        QCOMPARE(::stat(page, &st), 0);
        QCOMPARE(st.st_mode & 0777, (0666 & ~mode_t(mask)) | 0600);
    }
}

void tst_SheetSave::somethingAtANameNeverBlocks_data()
{
    QTest::addColumn<QString>("path");      // where something sits before the save
    QTest::addColumn<QString>("kind");      // what it is (see makeThing)
    QTest::addColumn<QString>("message");   // the message that ends the save; empty: it is saved
    QTest::addColumn<int>("boxes");         // message boxes shown
    const QString notSaved = "\nLa feuille n'a pas été sauvegardée.";
    const QString noFolder = "Impossible de créer le dossier ./Perso/ : %1 se trouve là où un dossier devrait être."
                             + notSaved;
    const QString fifo = "un tube nommé (FIFO)";
    const QString device = "un périphérique";

    QTest::newRow("pipe as the folder") << "Perso" << "fifo" << noFolder.arg(fifo) << 2;
    QTest::newRow("device as the folder") << "Perso" << "device" << noFolder.arg(device) << 2;
    QTest::newRow("link to a device as the folder")
        << "Perso" << "device link" << noFolder.arg("un lien symbolique qui ne mène à aucun dossier") << 2;

    // Whatever holds the lock file's name and cannot serve as one is left as it is, and the
    // save goes on without taking turns.
    for (const char* kind : {"fifo", "device", "folder", "device link", "link", "hard link"})
        QTest::addRow("%s at the lock", kind) << "Perso/.verrou" << kind << QString() << 2;

    // The names where an earlier version of the program put its temporary pages are no
    // save's: what is there stays as it is.
    for (const char* temp : {"1.tmp", "2.tmp", "1.old"}) {
        const QString at = QString("Perso/Anouk_") + temp;
        for (const char* kind : {"fifo", "device", "device link", "link", "folder"})
            QTest::addRow("%s at _%s", kind, temp) << at << kind << QString() << 2;
    }

    // At a page's name: asked about, then replaced, never opened.
    QTest::newRow("pipe at the front page") << "Perso/Anouk_1.bmp" << "fifo" << QString() << 3;
    QTest::newRow("device at the front page") << "Perso/Anouk_1.bmp" << "device" << QString() << 3;
    QTest::newRow("link to a device at the front page") << "Perso/Anouk_1.bmp" << "device link" << QString() << 3;
    QTest::newRow("pipe at the back page") << "Perso/Anouk_2.bmp" << "fifo" << QString() << 3;
    QTest::newRow("link to a device at the back page") << "Perso/Anouk_2.bmp" << "device link" << QString() << 3;
}

void tst_SheetSave::somethingAtANameNeverBlocks()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, boxes);
    if (path != "Perso")
        QVERIFY(QDir().mkdir("Perso"));
    if (!makeThing(path, kind))
        QSKIP(qPrintable(QString("%1 cannot be made here: %2").arg(kind, QString::fromLocal8Bit(std::strerror(errno)))));
    struct stat before;
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);

    Watchdog watchdog(30, "a save with something at a name it uses");
    if (message.isEmpty()) {
        MsgRecorder rec;
        QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
        pressSave(f);
        QCOMPARE(rec.boxes.size(), boxes);
        QCOMPARE(rec.boxes.last().icon, MsgIcon::Information);
        QStringList entries = {"Anouk_1.bmp", "Anouk_2.bmp"};
        // What sat at a name that was not needed is still there, as it was.
        if (const QString laid = QFileInfo(path).fileName(); !entries.contains(laid)) {
            entries << laid;
            entries.sort();
            struct stat after;
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
        }
        QCOMPARE(folderEntries("Perso"), entries);
        const QString problem = bothPagesProblem("Anouk");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (kind.endsWith("link") && kind != "device link")
            QCOMPARE(readFile("précieux"), QByteArray("à garder"));
    } else {
        QCOMPARE(failedSave("Anouk"), message);
        QCOMPARE(m_boxes.size(), boxes);
        // What was in the way is still there, and nothing was written.
        struct stat after;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_ino, before.st_ino);
        if (path != "Perso")
            QCOMPARE(folderEntries("Perso"), QStringList({QFileInfo(path).fileName()}));
        if (kind == "link")
            QCOMPARE(readFile("précieux"), QByteArray("à garder"));
    }
}

void tst_SheetSave::leftoverLockIsTakenAtOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbled") << QByteArray("\x01\xff\x00zz\n\n\n", 8);
    QTest::newRow("a lock of the program's earlier versions") << QByteArray("4242\nvq\nailleurs\n");
}

// A lock file left by a save that was killed names no live save: the next one takes it
// without waiting. It is only locked, never read or written: an empty one goes with the save
// that ends, one that holds something stays as it is.
void tst_SheetSave::leftoverLockIsTakenAtOnce()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkdir("Perso"));
    QVERIFY(writeFile("Perso/.verrou", content));
    SheetSave::setLockTimeout(0);   // any wait would end in "another save"
    MsgRecorder rec;
    pressSave(taggedSheet("Anouk", "Joueuse"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QStringList entries = {"Anouk_1.bmp", "Anouk_2.bmp"};
    if (!content.isEmpty()) {
        entries.prepend(".verrou");
        QCOMPARE(readFile("Perso/.verrou"), content);
    }
    QCOMPARE(folderEntries("Perso"), entries);
}

void tst_SheetSave::whatNoSaveRecordedStays_data()
{
    QTest::addColumn<QStringList>("before");   // ./Perso before the save; "=PAGE": a page another save wrote
    QTest::addColumn<bool>("asked");           // the overwrite question comes
    const QStringList earlier = {"Anouk_1.bmp=old front", "Anouk_2.bmp=old back"};

    // Notes of the player's, and a genuine page that another save wrote, at each name where an
    // earlier version of the program put its temporary pages, with and without an earlier sheet.
    for (const char* content : {"mes notes", "PAGE"}) {
        const char* what = QByteArray(content) == "PAGE" ? "a page of another save" : "notes";
        for (const char* at : {"1.tmp", "2.tmp", "1.old"}) {
            const QString laid = QString("Anouk_%1=%2").arg(at, content);
            QTest::addRow("%s at _%s, earlier sheet", what, at) << earlier + QStringList{laid} << true;
            QTest::addRow("%s at _%s, first save", what, at) << QStringList{laid} << false;
        }
    }
    // What an interrupted save of an earlier version of the program could leave, with its lock
    // file and the record it held: none of it counts as a save's.
    const QString record = ".verrou=sauvegarde 1\nnom 416e6f756b\ntemporaire1 2049 131\ntemporaire2 2049 132\n"
                           "ancienne 2049 130\nfin\n";
    QTest::newRow("front set aside")
        << QStringList{"Anouk_1.old=old front", "Anouk_2.bmp=old back", "Anouk_1.tmp=their front",
                       "Anouk_2.tmp=their back", record}
        << true;
    QTest::newRow("new front in place")
        << QStringList{"Anouk_1.old=old front", "Anouk_1.bmp=their front", "Anouk_2.bmp=old back",
                       "Anouk_2.tmp=their back", record}
        << true;
    QTest::newRow("first save, new front in place")
        << QStringList{"Anouk_1.bmp=their front", "Anouk_2.tmp=their back", record} << true;
    QTest::newRow("a pipe at the back's temporary name") << earlier + QStringList{"Anouk_2.tmp|fifo"} << true;
    QTest::newRow("a link at the front's temporary name")
        << QStringList{"Anouk_1.old=old front", "Anouk_1.bmp=their front", "Anouk_2.bmp=their back",
                       "Anouk_1.tmp->Anouk_1.old"}
        << true;
}

// A save acts only on what a save of its own made: whatever else sits in the folder stays as it
// is. Answered No, the save changes nothing in the folder; answered Yes, it saves and leaves
// everything but the two pages it replaced.
void tst_SheetSave::whatNoSaveRecordedStays()
{
    QFETCH(QStringList, before);
    QFETCH(bool, asked);
    QByteArray page;
    QVERIFY(encodedPage(page));
    for (QString& e : before)
        e.replace("=PAGE", "=" + QString::fromLatin1(page.toBase64()));
    QVERIFY(layOut("Perso", before, true));
    const QStringList state = folderSnapshot("Perso");
    Watchdog watchdog(30, "a save beside files no save recorded");

    if (asked) {
        MsgRecorder rec;
        rec.answers = {MsgAnswer::OK, MsgAnswer::No};
        QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
        pressSave(f);
        QCOMPARE(rec.boxes.size(), 2);
        QCOMPARE(rec.boxes[1].buttons, MsgButtons::YesNo);
        QCOMPARE(folderSnapshot("Perso"), state);
        f->prcCloseWindow();
    }

    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::Yes};
    pressSave(taggedSheet("Anouk", "Joueuse"));
    QCOMPARE(rec.boxes.size(), asked ? 3 : 2);
    QCOMPARE(rec.boxes.size() > 1 && rec.boxes[1].buttons == MsgButtons::YesNo, asked);
    QCOMPARE(rec.boxes.last().icon, MsgIcon::Information);
    const QString problem = bothPagesProblem("Anouk");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QStringList after = folderSnapshot("Perso");
    for (const QString& entry : state)
        if (!entry.startsWith("Anouk_1.bmp ") && !entry.startsWith("Anouk_2.bmp "))
            QVERIFY2(after.contains(entry), qPrintable(entry));
    // ... and nothing else is there.
    QStringList names = folderEntries("Perso");
    for (const QString& entry : state)
        names.removeAll(entry.section(' ', 0, 0));
    names.removeAll("Anouk_1.bmp");
    names.removeAll("Anouk_2.bmp");
    QCOMPARE(names, QStringList());
}

void tst_SheetSave::folderReplacedDuringTheSave_data()
{
    QTest::addColumn<bool>("startsAsLink");   // ./Perso a link to the folder "Mes fiches"
    QTest::addColumn<int>("stage");           // when the name is given to another folder; -1: at the question
    using SheetSave::Stage;
    QTest::newRow("at the question") << false << -1;
    QTest::newRow("front page written") << false << int(Stage::FrontWritten);
    QTest::newRow("earlier front page set aside") << false << int(Stage::FrontSetAside);
    QTest::newRow("new front page in place") << false << int(Stage::FrontInPlace);
    QTest::newRow("link retargeted at the question") << true << -1;
    QTest::newRow("link retargeted with the front page set aside") << true << int(Stage::FrontSetAside);
}

// The save writes only into the folder it opened, checked and reserved, even when the name
// ./Perso is given to another folder meanwhile.
void tst_SheetSave::folderReplacedDuringTheSave()
{
    QFETCH(bool, startsAsLink);
    QFETCH(int, stage);
    const QString mine = startsAsLink ? "Mes fiches" : "Perso";
    QVERIFY(layOut(mine, {"Anouk_1.bmp=old front", "Anouk_2.bmp=old back"}));
    if (startsAsLink)
        QVERIFY(QFile::link(m_scene.dir->filePath(mine), "Perso"));
    const QString original = startsAsLink ? mine : QString("Perso d'origine");
    const QStringList others = {"Anouk_1.bmp=their front", "Anouk_2.bmp=their back"};
    bool replaced = false;
    auto replace = [&] {
        replaced = (startsAsLink ? QFile::remove("Perso") : QDir().rename("Perso", original)) && layOut("Autre", others)
                   && QFile::link(m_scene.dir->filePath("Autre"), "Perso");
    };
    SheetSave::setStageHook([&](SheetSave::Stage reached) {
        if (int(reached) == stage)
            replace();
    });
    QList<RecordedBox> boxes;
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
        boxes.append({text, icon, buttons, title});
        if (buttons == MsgButtons::YesNo && stage < 0)
            replace();
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    });
    pressSave(taggedSheet("Anouk", "Joueuse"));
    setMsgBoxHandler({});

    QVERIFY(replaced);
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[2].icon, MsgIcon::Information);
    // The other folder is untouched; the folder the save began in holds its pair, whole.
    QCOMPARE(folderState("Autre"), others);
    QCOMPARE(folderState(original), QStringList({"Anouk_1.bmp=BMP", "Anouk_2.bmp=BMP"}));
}

void tst_SheetSave::frontChangedWhileAskingIsAskedAgain_data()
{
    QTest::addColumn<QString>("change");     // what becomes of the pages before the folder is reserved
    QTest::addColumn<bool>("lastAnswer");    // the answer to the last question: true for Yes
    QTest::addColumn<int>("questions");      // overwrite questions asked
    QTest::newRow("both pages removed while the question is up") << "removed" << true << 1;
    QTest::newRow("front page removed while the question is up") << "front removed" << true << 2;
    QTest::newRow("replaced while the question is up, Yes") << "replaced" << true << 2;
    QTest::newRow("replaced while the question is up, No") << "replaced" << false << 2;
    QTest::newRow("made by another save while this one waits") << "appeared" << true << 1;
}

// The player answers about the pages there are when asked; under the lock the save looks
// again, and when another page is there, or one went, it frees the folder and asks again (or
// goes on without a question when none is left).
void tst_SheetSave::frontChangedWhileAskingIsAskedAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, lastAnswer);
    QFETCH(int, questions);
    int held = -1;   // a lock that this test holds, as another save would
    if (change == "appeared") {
        QVERIFY(QDir().mkdir("Perso"));
        held = ::open("Perso/.verrou", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
        SheetSave::setStageHook([&](SheetSave::Stage stage) {
            // The other save puts its pair in place and ends, removing its lock file.
            if (stage == SheetSave::Stage::Waiting && held >= 0 && writeFile("Perso/Anouk_1.bmp", "their front")
                && writeFile("Perso/Anouk_2.bmp", "their back") && QFile::remove("Perso/.verrou")) {
                ::close(held);
                held = -1;
            }
        });
    } else {
        // Beside the earlier sheet, the lock file of a save killed once it held the folder.
        QVERIFY(earlierPair() && writeFile("Perso/.verrou", {}));
    }
    QList<RecordedBox> boxes;
    int asked = 0;
    bool busyAtAQuestion = false;
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
        boxes.append({text, icon, buttons, title});
        if (buttons != MsgButtons::YesNo)
            return MsgAnswer::OK;
        busyAtAQuestion = busyAtAQuestion || QGuiApplication::overrideCursor();
        if (++asked == 1 && change.endsWith("removed"))
            QFile::remove("Perso/Anouk_1.bmp") && (change != "removed" || QFile::remove("Perso/Anouk_2.bmp"));
        if (asked == 1 && change == "replaced")
            writeFile("Perso/nouveau", "their front") && ::rename("Perso/nouveau", "Perso/Anouk_1.bmp") == 0;
        return asked < questions || lastAnswer ? MsgAnswer::Yes : MsgAnswer::No;
    });
    Watchdog watchdog(30, "a save whose front page changes while the player reads");
    pressSave(taggedSheet("Anouk", "Joueuse"));
    setMsgBoxHandler({});
    if (held >= 0)
        ::close(held);

    QCOMPARE(asked, questions);
    QVERIFY(!busyAtAQuestion);
    QCOMPARE(boxes.size(), 1 + questions + (lastAnswer ? 1 : 0));
    if (lastAnswer) {
        QCOMPARE(boxes.last().icon, MsgIcon::Information);
        QCOMPARE(folderState("Perso"), QStringList({"Anouk_1.bmp=BMP", "Anouk_2.bmp=BMP"}));
    } else {
        // Declined at the second question: the folder holds what the player left there (the
        // empty lock file went with the save that took it).
        QCOMPARE(folderState("Perso"), QStringList({"Anouk_1.bmp=their front", "Anouk_2.bmp=old back"}));
    }
}

void tst_SheetSave::reasonNamesWhatIsThereAtTheSecondLook_data()
{
    QTest::addColumn<QString>("before");    // what ./Perso is: "fifo", "file", "link to nothing", "sheet" (a folder with an earlier pair)
    QTest::addColumn<int>("stage");         // when it changes; -1: while the overwrite question is up
    QTest::addColumn<QString>("change");    // what it becomes (see the test)
    QTest::addColumn<QString>("message");
    using SheetSave::Stage;
    const int second = int(Stage::SecondLook);
    const QString notSaved = "\nLa feuille n'a pas été sauvegardée.";
    const QString folderChanged = "Impossible de créer le dossier ./Perso/ : le dossier ./Perso/ a changé pendant la "
                                  "sauvegarde."
                                  + notSaved;
    const QString noFolder = "Impossible de créer le dossier ./Perso/ : %1 se trouve là où un dossier devrait être."
                             + notSaved;
    QTest::newRow("a pipe, then a folder") << "fifo" << second << "folder" << folderChanged;
    QTest::newRow("a pipe, then nothing") << "fifo" << second << "nothing" << folderChanged;
    QTest::newRow("a file, then a link to a folder") << "file" << second << "link to a folder" << folderChanged;
    QTest::newRow("a link to nothing, then a folder") << "link to nothing" << second << "folder" << folderChanged;
    // Something else than a folder at both looks: the second one is named.
    QTest::newRow("a pipe both times") << "fifo" << second << "same" << noFolder.arg("un tube nommé (FIFO)");
    QTest::newRow("a file, then a pipe") << "file" << second << "fifo" << noFolder.arg("un tube nommé (FIFO)");
    QTest::newRow("a link to nothing both times")
        << "link to nothing" << second << "same" << noFolder.arg("un lien symbolique qui ne mène à aucun dossier");
    // The folder opened and looked at, then removed before it is reserved.
    QTest::newRow("the folder removed while the question is up")
        << "sheet" << -1 << "folder removed"
        << "Impossible de réserver le dossier ./Perso/ pour la sauvegarde : le dossier ./Perso/ a changé pendant la "
           "sauvegarde."
               + notSaved;
    // A name found free or an entry found there, then not.
    QTest::newRow("a file put at the front page's name after the look")
        << "sheet" << int(Stage::FrontSetAside) << "file at the front"
        << "Impossible d'enregistrer le fichier ./Perso/Anouk_1.bmp : le dossier ./Perso/ a changé pendant la sauvegarde."
               + notSaved;
    QTest::newRow("the earlier front page removed after the look")
        << "sheet" << int(Stage::Recorded) << "front removed"
        << "Impossible d'enregistrer le fichier ./Perso/Anouk_1.bmp : le dossier ./Perso/ a changé pendant la sauvegarde."
               + notSaved;
}

// What the folder holds is looked at, a call fails, and what is there is looked at again:
// the reason names what the second look found, or says that the folder changed when that is
// not what the failing call met.
void tst_SheetSave::reasonNamesWhatIsThereAtTheSecondLook()
{
    QFETCH(QString, before);
    QFETCH(int, stage);
    QFETCH(QString, change);
    QFETCH(QString, message);
    if (before == "fifo")
        QVERIFY(makeThing("Perso", "fifo"));
    else if (before == "file")
        QVERIFY(writeFile("Perso", "un fichier"));
    else if (before == "link to nothing")
        QVERIFY(QFile::link("nulle part", "Perso"));
    else
        QVERIFY(earlierPair());
    bool changed = false;
    auto act = [&] {
        changed = true;
        if (change == "folder")
            QFile::remove("Perso") && QDir().mkdir("Perso");
        else if (change == "nothing")
            QFile::remove("Perso");
        else if (change == "link to a folder")
            QDir().mkdir("Ailleurs") && QFile::remove("Perso") && QFile::link("Ailleurs", "Perso");
        else if (change == "fifo")
            QFile::remove("Perso") && makeThing("Perso", "fifo");
        else if (change == "folder removed")
            QDir().mkdir("Sauvées") && QDir().rename("Perso/Anouk_1.bmp", "Sauvées/Anouk_1.bmp")
                && QDir().rename("Perso/Anouk_2.bmp", "Sauvées/Anouk_2.bmp") && QDir().rmdir("Perso");
        else if (change == "file at the front")
            writeFile("Perso/Anouk_1.bmp", "mes notes");
        else if (change == "front removed")
            QFile::remove("Perso/Anouk_1.bmp");
    };
    SheetSave::setStageHook([&](SheetSave::Stage reached) {
        if (int(reached) == stage && !changed)
            act();
    });
    QList<RecordedBox> boxes;
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
        boxes.append({text, icon, buttons, title});
        if (buttons == MsgButtons::YesNo && stage < 0)
            act();
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    });
    Watchdog watchdog(30, "a save whose folder changes between two looks");
    pressSave(taggedSheet("Anouk", "Joueuse"));
    setMsgBoxHandler({});

    QVERIFY(changed);
    // A save that keeps a folder tells it after the failure.
    const bool keeps = change == "file at the front";
    QVERIFY(boxes.size() >= (keeps ? 2 : 1));
    QCOMPARE(boxes[boxes.size() - (keeps ? 2 : 1)].icon, MsgIcon::Critical);
    QCOMPARE(boxes[boxes.size() - (keeps ? 2 : 1)].text, message);
    // A save that stopped in the folder leaves the earlier sheet, and nothing of its own. What
    // came at the front page's name stays; the earlier front page, which cannot go back there,
    // is kept in the save's working folder, set aside.
    if (keeps) {
        const QStringList state = folderState("Perso");
        QCOMPARE(state.size(), 3);
        QCOMPARE(state.mid(1), QStringList({"Anouk_1.bmp=mes notes", "Anouk_2.bmp=old back"}));
        QVERIFY2(state[0].startsWith(SheetSave::fncWorkPrefix(::geteuid())) && state[0].endsWith("-conserve/"),
                 qPrintable(state[0]));
        const QString kept = "Perso/" + state[0].chopped(1);
        QCOMPARE(folderEntries(kept), QStringList({"ancien.bmp", "journal", "recto.bmp", "verrou", "verso.bmp"}));
        QCOMPARE(readFile(kept + "/ancien.bmp"), QByteArray("old front"));
        QCOMPARE(boxes.last().icon, MsgIcon::Exclamation);
        QVERIFY2(boxes.last().text.contains("\n./" + kept + "/\n"), qPrintable(boxes.last().text));
    }
    if (change == "front removed")
        QCOMPARE(folderState("Perso"), QStringList({"Anouk_2.bmp=old back"}));
    if (change == "folder removed")
        QCOMPARE(folderState("Sauvées"), QStringList({"Anouk_1.bmp=old front", "Anouk_2.bmp=old back"}));
}

// Another save holds the lock file while this one waits. Before giving the folder up, it moves
// the lock file away and a third save takes the one put at its name: the turn taken on the
// file moved away is no turn, and this save goes on waiting, for the third one now.
void tst_SheetSave::lockFileReplacedWhileWaitingIsWaitedFor()
{
    QVERIFY(QDir().mkdir("Perso"));
    int first = ::open("Perso/.verrou", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    QVERIFY(first >= 0);
    QCOMPARE(::flock(first, LOCK_EX | LOCK_NB), 0);
    int third = -1;
    SheetSave::setStageHook([&](SheetSave::Stage stage) {
        if (stage != SheetSave::Stage::Waiting || first < 0)
            return;
        third = ::rename("Perso/.verrou", "Perso/ancien verrou") == 0
                    ? ::open("Perso/.verrou", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                    : -1;
        if (third >= 0 && ::flock(third, LOCK_EX | LOCK_NB) != 0) {
            ::close(third);
            third = -1;
        }
        ::close(first);
        first = -1;
    });
    SheetSave::setLockTimeout(300);
    MsgRecorder rec;
    pressSave(taggedSheet("Anouk", "Joueuse"));
    const bool thirdHeld = third >= 0;
    if (third >= 0)
        ::close(third);
    if (first >= 0)
        ::close(first);

    QVERIFY(thirdHeld);
    QCOMPARE(rec.boxes.size(), 2);
    QVERIFY2(rec.boxes[1].text.startsWith("Une autre sauvegarde est en cours dans le dossier ./Perso/"),
             qPrintable(rec.boxes[1].text));
    QCOMPARE(folderEntries("Perso"), QStringList({".verrou", "ancien verrou"}));
}

// The save holding the lock file ends and removes it between this save's look at the name and
// its opening of the file. This save looks again and takes its turn on a lock file of its own,
// so that a third save, coming while it is at work, waits for it.
void tst_SheetSave::lockFileRemovedBetweenTheLookAndTheOpening()
{
    QVERIFY(QDir().mkdir("Perso"));
    int first = ::open("Perso/.verrou", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(first >= 0);
    QCOMPARE(::flock(first, LOCK_EX | LOCK_NB), 0);
    int thirdGot = -1;   // what the third save's attempt to take the turn gave: 0 taken, or an error
    SheetSave::setStageHook([&](SheetSave::Stage stage) {
        if (stage == SheetSave::Stage::LockSeen && first >= 0) {
            ::unlink("Perso/.verrou");
            ::close(first);
            first = -1;
        }
        if (stage == SheetSave::Stage::Locked) {
            const int third = ::open("Perso/.verrou", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            thirdGot = third >= 0 && ::flock(third, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            if (third >= 0)
                ::close(third);
        }
    });
    SheetSave::setLockTimeout(0);
    MsgRecorder rec;
    pressSave(taggedSheet("Anouk", "Joueuse"));
    if (first >= 0)
        ::close(first);

    QCOMPARE(first, -1);
    QCOMPARE(thirdGot, EWOULDBLOCK);
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

// A lock file that is another name of a file elsewhere is no save's: a program that holds that
// file locked makes no save wait, and the file is neither written nor removed.
void tst_SheetSave::lockFileThatNamesAFileElsewhereIsNotUsed()
{
    QVERIFY(QDir().mkdir("Perso"));
    QVERIFY(writeFile("précieux", "à garder"));
    QCOMPARE(::link("précieux", "Perso/.verrou"), 0);
    const int held = ::open("précieux", O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    SheetSave::setLockTimeout(0);
    MsgRecorder rec;
    pressSave(taggedSheet("Anouk", "Joueuse"));
    ::close(held);
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(readFile("précieux"), QByteArray("à garder"));
    QCOMPARE(folderEntries("Perso"), QStringList({".verrou", "Anouk_1.bmp", "Anouk_2.bmp"}));
}

// While a save waits for another one, its windows keep painting and show the busy cursor.
void tst_SheetSave::windowPaintsWhileTheSaveWaits()
{
    QVERIFY(QDir().mkdir("Perso"));
    int held = ::open("Perso/.verrou", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    QVERIFY(QTest::qWaitForWindowExposed(f));

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    f->pctRecto->installEventFilter(&counter);
    int paintsWhileWaiting = -1;
    bool busy = false;
    SheetSave::setStageHook([&](SheetSave::Stage stage) {
        if (stage != SheetSave::Stage::Waiting)
            return;
        // A window uncovered while the save waits: it is painted again, then the other save ends.
        QTimer::singleShot(50, f, [&] {
            counter.paints = 0;
            f->pctRecto->update();
        });
        QTimer::singleShot(400, f, [&] {
            paintsWhileWaiting = counter.paints;
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            ::close(held);
            held = -1;
        });
    });
    SheetSave::setLockTimeout(3000);
    Watchdog watchdog(30, "a save waiting for another one");
    MsgRecorder rec;
    pressSave(f);
    if (held >= 0)
        ::close(held);

    QVERIFY2(paintsWhileWaiting > 0, qPrintable(QString::number(paintsWhileWaiting)));
    QVERIFY(busy);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
}

void tst_SheetSave::workingFolderThatCannotBeSettledIsSetAsideOnce_data()
{
    QTest::addColumn<QByteArray>("record");   // the working folder's record; it also holds an earlier front page
    auto record = [](const QString& name) {
        return "sauvegarde 2\nnom " + name.toUtf8().toHex() + "\nrecto 9 " + QByteArray(64, 'a') + "\nfin\n";
    };
    QTest::newRow("a sheet whose name is too long for the disk") << record(QString(300, u'é'));
    QTest::newRow("a sheet whose name holds a slash") << record("Anouk/../../Ailleurs");
    QTest::newRow("a record cut short") << record("Anouk").left(30);
    QTest::newRow("no record") << QByteArray();
}

// A working folder of this account whose save is over, and which cannot be put in order (the
// earlier front page it keeps has no name to go back to), is set aside once with what it holds;
// it stops no save of any name and no later save looks at it again.
void tst_SheetSave::workingFolderThatCannotBeSettledIsSetAsideOnce()
{
    QFETCH(QByteArray, record);
    const QString work = "Perso/" + SheetSave::fncWorkPrefix(::geteuid()) + "k1lled00";
    QVERIFY(QDir().mkpath(work) && ::chmod(QFile::encodeName(work).constData(), 0700) == 0);
    QVERIFY(writeFile(work + "/ancien.bmp", "old front") && writeFile(work + "/verso.bmp", "their back"));
    if (!record.isEmpty())
        QVERIFY(writeFile(work + "/journal", record));
    QVERIFY(writeFile("Perso/Anouk_2.bmp", "old back"));
    const QStringList inside = folderSnapshot(work);

    SheetSave::setLockTimeout(0);
    const QString kept = work + SheetSave::kKeptSuffix;
    for (const char* name : {"Basile", "Anouk"}) {
        MsgRecorder rec;
        pressSave(taggedSheet(name, "Joueuse"));
        // The save that set the folder aside tells it after its report; Anouk's earlier back
        // page is asked about.
        const bool first = name == QLatin1String("Basile");
        QCOMPARE(rec.boxes.size(), 3);
        QCOMPARE(rec.boxes[first ? 1 : 2].icon, MsgIcon::Information);
        if (first)
            QVERIFY2(rec.boxes[2].text.contains("\n./" + kept + "/\n"), qPrintable(rec.boxes[2].text));
    }
    QCOMPARE(folderSnapshot(kept), inside);
    QStringList entries = folderEntries("Perso");
    QCOMPARE(entries.takeFirst(), QFileInfo(kept).fileName());
    QCOMPARE(entries, QStringList({"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
    const QString problem = bothPagesProblem("Anouk");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// However many working folders a save sets aside, one box tells them: the first few by name,
// then how many more.
void tst_SheetSave::manyFoldersSetAsideAreToldInOneBox()
{
    QStringList kept;
    for (int i = 0; i < 5; ++i) {
        const QString work = "Perso/" + SheetSave::fncWorkPrefix(::geteuid()) + QString("k1lled0%1").arg(i);
        QVERIFY(QDir().mkpath(work) && ::chmod(QFile::encodeName(work).constData(), 0700) == 0);
        QVERIFY(writeFile(work + "/ancien.bmp", "old front") && writeFile(work + "/verso.bmp", "their back"));
        kept << "./" + work + SheetSave::kKeptSuffix + "/\n";
    }
    SheetSave::setLockTimeout(0);
    MsgRecorder rec;
    pressSave(taggedSheet("Basile", "Joueuse"));
    QCOMPARE(rec.boxes.size(), 3);
    QCOMPARE(rec.boxes[2].icon, MsgIcon::Exclamation);
    const QString told = rec.boxes[2].text;
    QVERIFY2(told.startsWith("Des pages précédentes n'ont pas pu être remises à leur place. Elles sont gardées dans les "
                             "dossiers :\n" + kept.mid(0, 3).join("") + "(et 2 autres)\n\nDans ces dossiers, "),
             qPrintable(told));
    QVERIFY2(told.endsWith("puis supprimez ces dossiers."), qPrintable(told));
}

// A working folder is emptied record first: once the record is gone, nothing left there can
// take a page of ./Perso for the save's. Here a save of the very pages saved before was killed
// with both pages written, ./Perso untouched.
void tst_SheetSave::recordGoesFirst()
{
    QByteArray page;
    QVERIFY(encodedPage(page));
    QVERIFY(QDir().mkdir("Perso") && writeFile("Perso/Anouk_1.bmp", page) && writeFile("Perso/Anouk_2.bmp", "old back"));
    const QString work = "Perso/" + SheetSave::fncWorkPrefix(::geteuid()) + "k1lled00";
    const QByteArray record = "sauvegarde 2\nnom " + QByteArray("Anouk").toHex() + "\nrecto "
                            + QByteArray::number(page.size()) + ' '
                            + QCryptographicHash::hash(page, QCryptographicHash::Blake2b_256).toHex() + "\nfin\n";
    QVERIFY(QDir().mkdir(work) && ::chmod(QFile::encodeName(work).constData(), 0700) == 0
            && writeFile(work + "/verrou", {}) && writeFile(work + "/recto.bmp", page)
            && writeFile(work + "/verso.bmp", "their back") && writeFile(work + "/journal", record));
    QStringList whenRecordGone;
    SheetSave::setStageHook([&](SheetSave::Stage stage) {
        if (stage == SheetSave::Stage::SettledRecord)
            whenRecordGone = folderEntries(work);
    });
    MsgRecorder rec;
    SheetSave::setLockTimeout(0);
    pressSave(taggedSheet("Basile", "Joueuse"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(whenRecordGone, QStringList({"recto.bmp", "verrou", "verso.bmp"}));
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), page);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
}

void tst_SheetSave::onlyThisAccountsWorkingFoldersAreSettled_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a folder") << "link";
    QTest::newRow("a folder others may write into") << "open to others";
    QTest::newRow("a folder of another account") << "another account";
    QTest::newRow("a name one letter longer") << "longer name";
}

// What holds the name of a working folder of this account without being one is no save's, and
// stays as it is, though it records the removal of the player's front page.
void tst_SheetSave::onlyThisAccountsWorkingFoldersAreSettled()
{
    QFETCH(QString, kind);
    if (kind == "another account" && ::geteuid() != 0)
        QSKIP("another account's folder is made by root only");
    QVERIFY(earlierPair());
    const QString name = SheetSave::fncWorkPrefix(::geteuid()) + (kind == "longer name" ? "abcdefghi" : "abcdefgh");
    const QString folder = kind == "link" ? "Ailleurs" : "Perso/" + name;
    // What a save killed with its new front page in place would leave, that page being the
    // player's front page.
    const QByteArray record = "sauvegarde 2\nnom " + QByteArray("Anouk").toHex() + "\nrecto 9 "
                            + QCryptographicHash::hash("old front", QCryptographicHash::Blake2b_256).toHex() + "\nfin\n";
    QVERIFY(QDir().mkpath(folder) && writeFile(folder + "/journal", record) && writeFile(folder + "/verso.bmp", "their back"));
    const QByteArray local = QFile::encodeName(folder);
    QCOMPARE(::chmod(local.constData(), kind == "open to others" ? 0777 : 0700), 0);
    if (kind == "link")
        QVERIFY(QFile::link(m_scene.dir->filePath(folder), "Perso/" + name));
    if (kind == "another account")
        QCOMPARE(::chown(local.constData(), 65533, 65533), 0);
    const QStringList before = folderSnapshot(folder);

    MsgRecorder rec;
    SheetSave::setLockTimeout(0);
    pressSave(taggedSheet("Basile", "Joueuse"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), QByteArray("old front"));
    QCOMPARE(folderSnapshot(folder), before);
    QCOMPARE(folderEntries("Perso"), QStringList({name, "Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
}

VQ_TEST_MAIN_ALSO_AS_ACCOUNT(tst_SheetSave, {})
#include "tst_sheetsave.moc"
