// Saves made at the same moment by two program instances: the second waits for the first, then
// asks before replacing its pages, and the two pages on disk always come from one save; no save
// holds the folder while its player reads a question or a message. A save killed at any point,
// even while it puts in order what another killed save left, blocks no later save, and the next
// save, whatever its name, puts in order what the killed one recorded. A lock file that another
// account left is no obstacle. The other instance is the helper program save_helper, started
// as a process.

#include "SheetFixture.h"
#include "common/MsgRecorder.h"
#include "sheet/SheetSave.h"
#include "sheet/frmFeuille.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHelper = QStringLiteral(VQ_SAVE_HELPER);
// Long enough for a busy machine: the tests wait for events, not for a time.
constexpr int kPatience = 120000;

// The BMP bytes of both pages of a sheet.
struct Pair {
    QByteArray front;
    QByteArray back;
    bool operator==(const Pair&) const = default;
};

Pair pairOnDisk(const QString& name)
{
    return {readFile("Perso/" + name + "_1.bmp"), readFile("Perso/" + name + "_2.bmp")};
}

std::optional<Pair> encodedPair(const frmFeuille* sheet)
{
    Pair p;
    QBuffer front(&p.front);
    QBuffer back(&p.back);
    if (!front.open(QIODevice::WriteOnly) || !sheet->pctRecto->saveBmp(front) || !back.open(QIODevice::WriteOnly)
        || !sheet->pctVerso->saveBmp(back))
        return std::nullopt;
    return p;
}

// Starts the helper; the caller waits for it.
std::unique_ptr<QProcess> startHelper(const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");   // another account may not use this one's
    p->setProcessEnvironment(env);
    p->start(kHelper, args);
    return p;
}

// The pages of a sheet whose two files are missing.
const Pair kNoPair;

// An earlier sheet of Anouk, laid in ./Perso by layEarlierPair().
const Pair kEarlier{"old front", "old back"};
bool layEarlierPair()
{
    return QDir().mkdir("Perso") && writeFile("Perso/Anouk_1.bmp", kEarlier.front)
        && writeFile("Perso/Anouk_2.bmp", kEarlier.back);
}

// What a finished helper printed; an empty list when it did not end well.
QStringList helperOutput(QProcess& p)
{
    if (!p.waitForFinished(kPatience) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class tst_ConcurrentSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void secondSaveWaitsThenAsks_data();
    void secondSaveWaitsThenAsks();
    void secondSaveGivesUpWhenTheFirstDoesNotEnd();
    void twoSavesAtOnceLeaveOnePair();
    void lockOfAKilledSaveIsTakenAtOnce();
    void killedSaveIsSettled_data();
    void killedSaveIsSettled();
    void saveKilledWhileSettlingIsSettled_data();
    void saveKilledWhileSettlingIsSettled();
    void folderMendedByHandLosesNothing_data();
    void folderMendedByHandLosesNothing();
    void folderIsFreeWhileThePlayerReads_data();
    void folderIsFreeWhileThePlayerReads();
    void lockFileOfAnotherAccount_data();
    void lockFileOfAnotherAccount();

private:
    // The pages the helper writes for `tag` (made once per tag).
    std::optional<Pair> helperPair(const QString& tag);
    // Kills a helper saving Anouk ("Instance A") at `stage`; false when it did not die there.
    bool killAt(const QString& stage, const QStringList& more = {});
    // Saves `name` here as the player does, answering OK and Yes; true when it was saved.
    bool saveHere(const QString& name);

    SheetScene m_scene;
    std::map<QString, Pair> m_helperPairs;
};

void tst_ConcurrentSave::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QFile::exists(kHelper), qPrintable(kHelper));
}

void tst_ConcurrentSave::init()
{
    QVERIFY(m_scene.setUp());
}

void tst_ConcurrentSave::cleanup()
{
    SheetSave::setLockTimeout(5000);
    SheetSave::setStageHook({});
    m_scene.tearDown();
}

std::optional<Pair> tst_ConcurrentSave::helperPair(const QString& tag)
{
    if (const auto known = m_helperPairs.find(tag); known != m_helperPairs.end())
        return known->second;
    const QString folder = m_scene.dir->filePath("references");
    if (!QDir().mkpath(folder))
        return std::nullopt;
    auto p = startHelper({"pages", tag, folder});
    if (!p->waitForFinished(kPatience) || p->exitCode() != 0)
        return std::nullopt;
    const Pair pair{readFile(folder + "/" + tag + "_1.bmp"), readFile(folder + "/" + tag + "_2.bmp")};
    m_helperPairs.emplace(tag, pair);
    return pair;
}

void tst_ConcurrentSave::secondSaveWaitsThenAsks_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("replace") << MsgAnswer::Yes;
    QTest::newRow("keep") << MsgAnswer::No;
}

void tst_ConcurrentSave::secondSaveWaitsThenAsks()
{
    QFETCH(MsgAnswer, answer);
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);

    // The other instance holds the folder in the middle of its first page...
    const QString ready = m_scene.dir->filePath("ready");
    const QString release = m_scene.dir->filePath("release");
    auto other = startHelper({"save", m_scene.dir->path(), "Anouk", "Instance A", "--hold", ready, release});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready) || other->state() == QProcess::NotRunning, kPatience);
    QVERIFY2(QFile::exists(ready), "the other instance ended before it held the folder");
    QVERIFY(!QFile::exists("Perso/Anouk_1.bmp"));

    // ... and goes on once this one has confirmed its save, which then has to wait.
    frmFeuille* mine = taggedSheet("Anouk", "Instance B");
    const auto ours = encodedPair(mine);
    QVERIFY(ours);
    QVERIFY(*ours != *theirs);
    SheetSave::setLockTimeout(kPatience);
    QList<RecordedBox> boxes;
    bool busyWhileWaiting = false;
    bool busyAtTheQuestion = true;
    SheetSave::setStageHook([&](SheetSave::Stage stage) {
        if (stage == SheetSave::Stage::Waiting)
            busyWhileWaiting = QGuiApplication::overrideCursor()
                               && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
        boxes.append({text, icon, buttons, title});
        if (buttons == MsgButtons::OKCancel)
            writeFile(release, {});
        if (buttons == MsgButtons::YesNo)
            busyAtTheQuestion = QGuiApplication::overrideCursor() != nullptr;
        return buttons == MsgButtons::YesNo ? answer : MsgAnswer::OK;
    });
    mine->cmdSave_Click(0);
    setMsgBoxHandler({});
    // The wait showed the busy cursor, and the question the ordinary one.
    QVERIFY(busyWhileWaiting);
    QVERIFY(!busyAtTheQuestion);

    const QStringList out = helperOutput(*other);
    QVERIFY2(out.contains("saved") && !out.contains("asked"), qPrintable(out.join('\n')));
    // Asked, since the pages of the other save exist by the time this one holds the folder.
    QVERIFY(boxes.size() >= 2);
    QCOMPARE(boxes[1].buttons, MsgButtons::YesNo);
    QVERIFY(boxes[1].text.startsWith("Un personnage avec un nom identique"));
    if (answer == MsgAnswer::Yes) {
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[2].icon, MsgIcon::Information);
        QVERIFY(pairOnDisk("Anouk") == *ours);
    } else {
        QCOMPARE(boxes.size(), 2);
        QVERIFY(pairOnDisk("Anouk") == *theirs);
    }
    QCOMPARE(QDir("Perso").entryList(QDir::Files | QDir::Hidden), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_ConcurrentSave::secondSaveGivesUpWhenTheFirstDoesNotEnd()
{
    const QString ready = m_scene.dir->filePath("ready");
    const QString release = m_scene.dir->filePath("release");
    auto other = startHelper({"save", m_scene.dir->path(), "Anouk", "Instance A", "--hold", ready, release});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready) || other->state() == QProcess::NotRunning, kPatience);
    QVERIFY2(QFile::exists(ready), "the other instance ended before it held the folder");

    MsgRecorder rec;
    QPointer<frmFeuille> mine = taggedSheet("Anouk", "Instance B");
    SheetSave::setLockTimeout(200);
    mine->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);   // confirmation, then the failure: nothing asked
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Critical);
    QVERIFY2(rec.boxes[1].text.startsWith("Une autre sauvegarde est en cours dans le dossier ./Perso/"),
             qPrintable(rec.boxes[1].text));
    QVERIFY(rec.boxes[1].text.contains("La feuille n'a pas été sauvegardée."));
    // Removing the lock file by hand would let two saves write at once: no message says so.
    QVERIFY2(!rec.boxes[1].text.contains("supprimez"), qPrintable(rec.boxes[1].text));
    QVERIFY(QDir("Perso").entryList({"*.bmp"}, QDir::Files).isEmpty());
    flushDeletes();
    QVERIFY(!mine.isNull());

    // The other save ends as it began.
    QVERIFY(writeFile(release, {}));
    const QStringList out = helperOutput(*other);
    QVERIFY2(out.contains("saved"), qPrintable(out.join('\n')));
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    QVERIFY(pairOnDisk("Anouk") == *theirs);
}

void tst_ConcurrentSave::twoSavesAtOnceLeaveOnePair()
{
    const auto a = helperPair("Instance A");
    const auto b = helperPair("Instance B");
    QVERIFY(a && b);
    QVERIFY(*a != *b);

    const QString go = m_scene.dir->filePath("go");
    const QString wait = QString::number(kPatience);
    auto first = startHelper({"save", m_scene.dir->path(), "Anouk", "Instance A", "--start-when", go, "--lock-timeout", wait});
    auto second = startHelper({"save", m_scene.dir->path(), "Anouk", "Instance B", "--start-when", go, "--lock-timeout", wait});
    QVERIFY(first->waitForStarted(kPatience) && second->waitForStarted(kPatience));
    QVERIFY(writeFile(go, {}));
    const QStringList outA = helperOutput(*first);
    const QStringList outB = helperOutput(*second);
    QVERIFY2(outA.contains("saved") && outB.contains("saved"), qPrintable(outA.join('\n') + '\n' + outB.join('\n')));
    // Whichever came second found the pages of the first and was asked; its pages are the pair.
    QCOMPARE(int(outA.contains("asked")) + int(outB.contains("asked")), 1);
    const Pair onDisk = pairOnDisk("Anouk");
    QVERIFY(onDisk == (outA.contains("asked") ? *a : *b));
}

// A save killed while it held the folder leaves its lock file; the system freed the lock with
// the process, and the next save takes it without waiting.
void tst_ConcurrentSave::lockOfAKilledSaveIsTakenAtOnce()
{
    auto killed = startHelper({"save", m_scene.dir->path(), "Anouk", "Instance A", "--kill-at", "locked"});
    QVERIFY(killed->waitForFinished(kPatience));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir("Perso").entryList(QDir::Files | QDir::Hidden), QStringList({".verrou"}));

    SheetSave::setLockTimeout(0);   // any wait would end in "another save"
    MsgRecorder rec;
    pressSave(taggedSheet("Anouk", "Instance B"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(QDir("Perso").entryList(QDir::Files | QDir::Hidden), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

bool tst_ConcurrentSave::killAt(const QString& stage, const QStringList& more)
{
    auto killed = startHelper(QStringList{"save", m_scene.dir->path(), "Anouk", "Instance A", "--kill-at", stage} + more);
    return killed->waitForFinished(kPatience) && killed->exitStatus() == QProcess::CrashExit;
}

bool tst_ConcurrentSave::saveHere(const QString& name)
{
    MsgRecorder rec;
    SheetSave::setLockTimeout(0);   // any wait would end in "another save"
    pressSave(taggedSheet(name, "Instance C"));
    return !rec.boxes.isEmpty() && rec.boxes.last().icon == MsgIcon::Information;
}

void tst_ConcurrentSave::killedSaveIsSettled_data()
{
    QTest::addColumn<QString>("stage");   // where the other instance is killed
    QTest::addColumn<bool>("earlier");    // an earlier sheet of the name was there
    QTest::addColumn<bool>("named");      // its temporary files made under their names at once
    for (const char* stage : {"front-written", "back-written", "recorded", "temporaries-named", "front-set-aside",
                              "front-in-place", "back-in-place", "set-aside-removed"}) {
        QTest::addRow("%s, earlier sheet", stage) << stage << true << false;
        // Without an earlier front page there is nothing to set aside.
        if (QByteArray(stage) != "front-set-aside")
            QTest::addRow("%s, first save", stage) << stage << false << false;
    }
    // Where the folder cannot hold a file without a name.
    for (const char* stage : {"front-written", "back-written", "front-in-place"}) {
        QTest::addRow("%s, earlier sheet, named temporary files", stage) << stage << true << true;
        QTest::addRow("%s, first save, named temporary files", stage) << stage << false << true;
    }
}

// The other instance is killed between two steps of its save; this one then answers No to
// the question, if asked, which changes nothing in the folder, and a save of another name
// follows. The earlier sheet stays whole, or the killed save's pair once both of its pages
// were in place; without either, this save goes on without asking.
void tst_ConcurrentSave::killedSaveIsSettled()
{
    QFETCH(QString, stage);
    QFETCH(bool, earlier);
    QFETCH(bool, named);
    const Pair before = kEarlier;
    if (earlier)
        QVERIFY(layEarlierPair());
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    QVERIFY(killAt(stage, named ? QStringList{"--named-temporaries"} : QStringList{}));
    const QStringList afterKill = folderSnapshot("Perso");

    frmFeuille* mine = taggedSheet("Anouk", "Instance B");
    const auto ours = encodedPair(mine);
    QVERIFY(ours);
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    SheetSave::setLockTimeout(0);
    pressSave(mine);

    const bool complete = stage == "back-in-place" || stage == "set-aside-removed";
    const bool asked = earlier || complete;
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, asked ? MsgIcon::Question : MsgIcon::Information);
    QStringList entries = {"Anouk_1.bmp", "Anouk_2.bmp"};
    if (asked) {
        // Declined: the folder is as the killed save left it, byte for byte. The next save,
        // of another name, puts in order what the killed one recorded.
        QCOMPARE(folderSnapshot("Perso"), afterKill);
        QVERIFY(saveHere("Basile"));
        entries << "Basile_1.bmp" << "Basile_2.bmp";
    }
    QVERIFY(pairOnDisk("Anouk") == (!asked ? *ours : complete ? *theirs : before));
    QCOMPARE(QDir("Perso").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), entries);
}

void tst_ConcurrentSave::saveKilledWhileSettlingIsSettled_data()
{
    QTest::addColumn<QString>("killedAt");   // where the first save, of Anouk, is killed
    QTest::addColumn<bool>("earlier");       // an earlier sheet of Anouk was there
    QTest::addColumn<QString>("settling");   // where the second save, of Basile, is killed while it settles
    for (const char* killedAt : {"temporaries-named", "front-set-aside", "front-in-place", "back-in-place"}) {
        for (const bool earlier : {true, false}) {
            if (!earlier && QByteArray(killedAt) == "front-set-aside")
                continue;
            for (const char* settling :
                 {"settled-front", "settled-back-temp", "settled-front-temp", "settled-set-aside", "settled"})
                QTest::addRow("%s, %s, killed at %s", killedAt, earlier ? "earlier sheet" : "first save", settling)
                    << killedAt << earlier << settling;
        }
    }
}

// A save killed at any point while it puts in order what a killed save recorded leaves the
// record, and the save after it settles the rest: Anouk's sheet is then a whole pair of one
// save, and nothing else of either killed save is left.
void tst_ConcurrentSave::saveKilledWhileSettlingIsSettled()
{
    QFETCH(QString, killedAt);
    QFETCH(bool, earlier);
    QFETCH(QString, settling);
    const Pair before = kEarlier;
    if (earlier)
        QVERIFY(layEarlierPair());
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    QVERIFY(killAt(killedAt));
    auto second = startHelper({"save", m_scene.dir->path(), "Basile", "Instance B", "--kill-at", settling});
    QVERIFY(second->waitForFinished(kPatience));
    QCOMPARE(second->exitStatus(), QProcess::CrashExit);

    QVERIFY(saveHere("Carla"));
    const bool complete = killedAt == "back-in-place";
    QVERIFY(pairOnDisk("Anouk") == (complete ? *theirs : earlier ? before : kNoPair));
    QStringList entries = {"Carla_1.bmp", "Carla_2.bmp"};
    if (complete || earlier)
        entries = QStringList{"Anouk_1.bmp", "Anouk_2.bmp"} + entries;
    QCOMPARE(QDir("Perso").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), entries);
}

void tst_ConcurrentSave::folderMendedByHandLosesNothing_data()
{
    QTest::addColumn<QString>("killedAt");
    QTest::newRow("killed with the earlier front page set aside") << "front-set-aside";
    QTest::newRow("killed with the new front page in place") << "front-in-place";
}

// After a killed save, the player moves the set-aside page back to its name by hand, the
// killed save's temporary back page still beside it. The earlier sheet is whole again, and no
// later save takes that front page for the killed save's.
void tst_ConcurrentSave::folderMendedByHandLosesNothing()
{
    QFETCH(QString, killedAt);
    const Pair before = kEarlier;
    QVERIFY(layEarlierPair());
    QVERIFY(killAt(killedAt));
    QVERIFY(QFile::exists("Perso/Anouk_2.tmp"));
    QCOMPARE(::rename("Perso/Anouk_1.old", "Perso/Anouk_1.bmp"), 0);
    QVERIFY(pairOnDisk("Anouk") == before);

    const QStringList mended = folderSnapshot("Perso");
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    SheetSave::setLockTimeout(0);
    pressSave(taggedSheet("Anouk", "Instance B"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].buttons, MsgButtons::YesNo);
    QCOMPARE(folderSnapshot("Perso"), mended);

    QVERIFY(saveHere("Basile"));
    QVERIFY(pairOnDisk("Anouk") == before);
    QCOMPARE(QDir("Perso").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList({"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
}

void tst_ConcurrentSave::folderIsFreeWhileThePlayerReads_data()
{
    QTest::addColumn<bool>("failure");   // the box up is a failure message; otherwise the overwrite question
    QTest::newRow("overwrite question") << false;
    QTest::newRow("failure message") << true;
}

// While the overwrite question or a failure message waits for the player, another open file
// takes the lock at once, and another instance saves without waiting.
void tst_ConcurrentSave::folderIsFreeWhileThePlayerReads()
{
    QFETCH(bool, failure);
    QVERIFY(layEarlierPair());
    if (failure)
        QVERIFY(QDir().mkdir("Perso/Anouk_2.tmp"));   // stops the save once it holds the folder

    bool lockTaken = false;
    QStringList otherSave;
    QList<RecordedBox> boxes;
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
        boxes.append({text, icon, buttons, title});
        if (buttons == MsgButtons::YesNo ? !failure : icon == MsgIcon::Critical) {
            // Taken and given back as a save does, removing the lock file.
            const int fd = ::open("Perso/.verrou", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            lockTaken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::unlink("Perso/.verrou");
            ::close(fd);
            auto other = startHelper({"save", m_scene.dir->path(), "Basile", "Instance C", "--lock-timeout", "0"});
            otherSave = helperOutput(*other);
        }
        return buttons == MsgButtons::YesNo ? (failure ? MsgAnswer::Yes : MsgAnswer::No) : MsgAnswer::OK;
    });
    pressSave(taggedSheet("Anouk", "Instance B"));
    setMsgBoxHandler({});

    QVERIFY(lockTaken);
    QVERIFY2(otherSave.contains("saved"), qPrintable(otherSave.join('\n')));
    QCOMPARE(boxes.last().icon, failure ? MsgIcon::Critical : MsgIcon::Question);
    QVERIFY(pairOnDisk("Anouk") == kEarlier);
    QVERIFY(QFile::exists("Perso/Basile_1.bmp") && QFile::exists("Perso/Basile_2.bmp"));
    QVERIFY(!QFile::exists("Perso/.verrou"));
}

void tst_ConcurrentSave::lockFileOfAnotherAccount_data()
{
    QTest::addColumn<QString>("left");      // what the other account left
    QTest::addColumn<QString>("message");   // the box that stops the save; empty: saved
    QTest::newRow("a lock file it may only read") << "readable" << QString();
    QTest::newRow("a lock file recording a killed save") << "record" << QString();
    // A folder where only an entry's owner removes it (as /tmp): the lock file cannot be replaced.
    QTest::newRow("a lock file it may only read, in a folder that keeps it")
        << "kept"
        << "box 1 Impossible d'écrire dans le fichier ./Perso/.verrou, qui réserve le dossier ./Perso/ aux "
           "sauvegardes : permission refusée, vous n'avez pas le droit d'écrire à cet endroit.|La feuille n'a pas été "
           "sauvegardée.";
    QTest::newRow("a lock file it may not even read")
        << "unreadable"
        << "box 1 Impossible d'ouvrir le fichier ./Perso/.verrou, qui réserve le dossier ./Perso/ aux sauvegardes : "
           "permission refusée, vous n'avez pas le droit de lire ce fichier.|La feuille n'a pas été sauvegardée.";
}

// Another account's save left its lock file in a folder that both accounts may write. A save of
// this account locks it all the same (reading is enough for the lock), puts in order what it
// records, and replaces it by a lock file of its own; a lock file it cannot even open stops it
// with a message that names that file, and so does one it may not replace. As root the helper
// turns into another account; otherwise the lock file is made read-only (or unreadable) for
// this one.
void tst_ConcurrentSave::lockFileOfAnotherAccount()
{
    QFETCH(QString, left);
    QFETCH(QString, message);
    const bool root = ::geteuid() == 0;
    if (left == "kept" && !root)
        QSKIP("the lock file is this account's own, which it may always remove");
    const Pair before = kEarlier;
    QVERIFY(layEarlierPair());
    QVERIFY(::chmod(QFile::encodeName(m_scene.dir->path()).constData(), 0777) == 0
            && ::chmod("Perso", left == "kept" ? 01777 : 0777) == 0);
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    if (left == "record")
        QVERIFY(killAt("front-in-place"));
    else
        QVERIFY(writeFile("Perso/.verrou", {}));
    const mode_t mode = left == "unreadable" ? (root ? 0600 : 0) : (root ? 0644 : 0444);
    QCOMPARE(::chmod("Perso/.verrou", mode), 0);
    const QStringList leftThere = folderSnapshot("Perso");

    const QStringList asOther = root ? QStringList{"--as-user", "65534"} : QStringList{};
    auto save = startHelper(asOther + QStringList{"save", m_scene.dir->path(), "Basile", "Instance B", "--lock-timeout", "0"});
    const QStringList out = helperOutput(*save);
    QVERIFY2(!out.isEmpty(), "the other account's save did not end well");
    if (!message.isEmpty()) {
        QVERIFY2(out.contains(message) && out.contains("not saved"), qPrintable(out.join('\n')));
        QCOMPARE(folderSnapshot("Perso"), leftThere);
        return;
    }
    QVERIFY2(out.contains("saved"), qPrintable(out.join('\n')));
    QVERIFY(pairOnDisk("Anouk") == before);
    QCOMPARE(QDir("Perso").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList({"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
    if (root) {
        struct stat st;
        QCOMPARE(::stat("Perso/Basile_1.bmp", &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
    }
}

QTEST_MAIN(tst_ConcurrentSave)
#include "tst_concurrentsave.moc"
