// Saves made at the same moment by two program instances: the second waits for the first, then
// asks before replacing its pages, and the two pages on disk always come from one save; no save
// holds the folder while its player reads a question or a message. A save killed at any point,
// even while it puts in order what another killed save left, blocks no later save, and the next
// save, whatever its name, puts in order what the killed one left in its working folder before
// it asks anything. Nothing another account or the player put in the folder is ever taken for a
// save's. The other instance is the helper program save_helper, started as a process.

#include "SheetFixture.h"
#include "common/Account.h"
#include "common/MsgRecorder.h"
#include "sheet/SheetSave.h"
#include "sheet/frmFeuille.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The helper program; a copy in the home folder of the ordinary account the tests run as, which
// may not reach the build folder.
QString helper()
{
    return qEnvironmentVariable("VQ_SAVE_HELPER", QStringLiteral(VQ_SAVE_HELPER));
}

bool copyHelperHome(const QByteArray& home)
{
    const QString copy = QString::fromLocal8Bit(home) + QStringLiteral("/save_helper");
    return QFile::copy(helper(), copy) && QFile::setPermissions(copy, QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::ExeOther | QFileDevice::ReadOther)
        && qputenv("VQ_SAVE_HELPER", QFile::encodeName(copy));
}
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
    p->start(helper(), args);
    return p;
}

// The steps after which the other instance may be killed, in the order of a save.
const char* const kSaveStages[] = {"front-written",  "back-written",   "recorded",      "front-set-aside",
                                   "back-set-aside", "front-in-place", "back-in-place", "finished"};

// The working folder of a save of this account in ./Perso ("Perso/.sauvegarde-0-..."), or
// nothing when there is none or more than one.
QString workFolder()
{
    const QStringList found =
        QDir("Perso").entryList({SheetSave::fncWorkPrefix(::geteuid()) + "*"}, QDir::Dirs | QDir::Hidden);
    return found.size() == 1 ? "Perso/" + found.first() : QString();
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

// What a finished helper printed; an empty list when it did not end well. (A save that waited
// for it let the events go on, so it may have been seen ending already.)
QStringList helperOutput(QProcess& p)
{
    if ((p.state() != QProcess::NotRunning && !p.waitForFinished(kPatience)) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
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
    void sameNameWithoutTurnsLeavesOneWholePair_data();
    void sameNameWithoutTurnsLeavesOneWholePair();
    void lockOfAKilledSaveIsTakenAtOnce();
    void lockFileGoneBetweenTheLookAndTheOpening();
    void killedSaveIsSettled_data();
    void killedSaveIsSettled();
    void killedUnderAStrictMaskIsSettled_data();
    void killedUnderAStrictMaskIsSettled();
    void saveKilledWhileSettlingIsSettled_data();
    void saveKilledWhileSettlingIsSettled();
    void folderMendedByHandLosesNothing_data();
    void folderMendedByHandLosesNothing();
    void playersFileAtTheFrontAfterAKill_data();
    void playersFileAtTheFrontAfterAKill();
    void folderIsFreeWhileThePlayerReads_data();
    void folderIsFreeWhileThePlayerReads();
    void liveWorkingFolderIsLeftAlone();
    void killedSaveOnOtherDisks_data();
    void killedSaveOnOtherDisks();
    void otherAccountLeavesItsFiles_data();
    void otherAccountLeavesItsFiles();

private:
    // The pages the helper writes for `tag` (made once per tag).
    std::optional<Pair> helperPair(const QString& tag);
    // Starts a helper saving `name` ("Instance A"), as the account `uid` when one is given, and
    // waits until it holds the folder in the middle of its first page (or at the stage `at`),
    // where it stays until releasePath() is made; nothing when it ended before.
    std::unique_ptr<QProcess> holdingSave(const QString& at = {}, const QString& name = "Anouk", const QString& uid = {});
    QString releasePath() const { return m_scene.dir->filePath("release"); }
    // Kills a helper saving Anouk ("Instance A") at `stage`; false when it did not die there.
    bool killAt(const QString& stage, const QStringList& more = {});
    // Saves `name` here as the player does, answering OK and Yes; true when it was saved. The
    // boxes shown are left in m_boxes.
    bool saveHere(const QString& name);

    SheetScene m_scene;
    std::map<QString, Pair> m_helperPairs;
    QStringList m_mounts;
    QList<RecordedBox> m_boxes;
};

void tst_ConcurrentSave::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QFile::exists(helper()), qPrintable(helper()));
    // A save waits five seconds for another one unless a test says otherwise.
    QCOMPARE(SheetSave::lockTimeout(), 5000);
}

void tst_ConcurrentSave::init()
{
    QVERIFY(m_scene.setUp());
}

void tst_ConcurrentSave::cleanup()
{
    SheetSave::setLockTimeout(5000);
    SheetSave::setStageHook({});
    while (!m_mounts.isEmpty())
        ::umount2(QFile::encodeName(m_mounts.takeLast()).constData(), MNT_DETACH);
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
    auto other = holdingSave();
    QVERIFY2(other, "the other instance ended before it held the folder");
    const QString release = releasePath();
    QVERIFY(!QFile::exists("Perso/Anouk_1.bmp"));

    // ... and goes on once this one has confirmed its save, which then has to wait.
    frmFeuille* mine = taggedSheet("Anouk", "Instance B");
    const auto ours = encodedPair(mine);
    QVERIFY(ours);
    QVERIFY(*ours != *theirs);
    SheetSave::setLockTimeout(kPatience);
    Watchdog watchdog(kPatience / 1000 * 2, "a save waiting for another one");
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
    QVERIFY2(out.contains("saved") && !out.contains("asked"), qPrintable(out.join("\n")));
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
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_ConcurrentSave::secondSaveGivesUpWhenTheFirstDoesNotEnd()
{
    auto other = holdingSave();
    QVERIFY2(other, "the other instance ended before it held the folder");
    const QString release = releasePath();

    // The wait has its deadline, five seconds: a wait without one fails here instead of hanging.
    MsgRecorder rec;
    QPointer<frmFeuille> mine = taggedSheet("Anouk", "Instance B");
    QElapsedTimer waited;
    waited.start();
    {
        Watchdog watchdog(60, "a save waiting for another one that does not end");
        mine->cmdSave[0]->click();
    }
    QVERIFY2(waited.elapsed() >= 5000 && waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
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

void tst_ConcurrentSave::sameNameWithoutTurnsLeavesOneWholePair_data()
{
    QTest::addColumn<QString>("heldAt");   // the other instance is held there, just before a rename
    QTest::addColumn<bool>("earlier");     // an earlier sheet of the name is there
    for (const char* stage : {"recorded", "front-set-aside", "back-set-aside", "front-in-place"})
        for (const bool earlier : {true, false})
            QTest::addRow("held after %s, %s", stage, earlier ? "earlier sheet" : "first save") << stage << earlier;
}

// Where saves cannot take turns (a pipe holds the lock file's name, as another account can put
// one in a shared folder), the other instance is held just before one of its renames while
// this one saves the same name from start to end; then it goes on. The pair left is whole, of
// one save or the other: the other's exactly when it says it saved. A save that lost says that
// the folder changed, and tells the folder it keeps when an earlier page could not go back.
void tst_ConcurrentSave::sameNameWithoutTurnsLeavesOneWholePair()
{
    QFETCH(QString, heldAt);
    QFETCH(bool, earlier);
    QVERIFY(earlier ? layEarlierPair() : QDir().mkdir("Perso"));
    QCOMPARE(::mkfifo("Perso/.verrou", 0666), 0);
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    Watchdog watchdog(kPatience / 1000 * 3, "two saves of one name without turns");
    auto other = holdingSave(heldAt);
    QVERIFY2(other, "the other instance ended before it was held");

    frmFeuille* mine = taggedSheet("Anouk", "Instance B");
    const auto ours = encodedPair(mine);
    QVERIFY(ours && *ours != *theirs);
    MsgRecorder rec;
    SheetSave::setLockTimeout(0);
    pressSave(mine);
    QVERIFY(!rec.boxes.isEmpty() && rec.boxes.last().icon == MsgIcon::Information);
    QVERIFY(writeFile(releasePath(), {}));
    const QStringList out = helperOutput(*other);
    QVERIFY(!out.isEmpty());

    // Only the one held before its first rename, which sets aside what it finds at both names,
    // can still save; the others find the folder changed.
    const bool theySaved = out.contains("saved");
    QCOMPARE(theySaved, heldAt == "recorded" && earlier);
    QVERIFY(pairOnDisk("Anouk") == (theySaved ? *theirs : *ours));
    const QString failure = out.filter(QRegularExpression("^box 1 ")).join('\n');
    QVERIFY2(theySaved == failure.isEmpty() && (theySaved || failure.contains("a changé pendant la sauvegarde")),
             qPrintable(out.join('\n')));
    // Beside the pair, only a folder the other instance kept and told of, with its earlier
    // front page.
    QStringList left = folderEntries("Perso");
    for (const QString& e : {".verrou", "Anouk_1.bmp", "Anouk_2.bmp"})
        QVERIFY2(left.removeOne(e), qPrintable(e));
    QVERIFY2(left.size() <= 1, qPrintable(left.join(", ")));
    for (const QString& kept : left) {
        QVERIFY2(kept.endsWith(SheetSave::kKeptSuffix), qPrintable(kept));
        QVERIFY2(out.filter("box 2 ").join('\n').contains("./Perso/" + kept + "/"), qPrintable(out.join('\n')));
        QCOMPARE(readFile("Perso/" + kept + "/ancien.bmp"), kEarlier.front);
    }
}

// A save killed while it held the folder leaves its lock file; the system freed the lock with
// the process, and the next save takes it without waiting.
void tst_ConcurrentSave::lockOfAKilledSaveIsTakenAtOnce()
{
    auto killed = startHelper({"save", m_scene.dir->path(), "Anouk", "Instance A", "--kill-at", "locked"});
    QVERIFY(killed->waitForFinished(kPatience));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    QCOMPARE(folderEntries("Perso"), QStringList({".verrou"}));

    SheetSave::setLockTimeout(0);   // any wait would end in "another save"
    MsgRecorder rec;
    pressSave(taggedSheet("Anouk", "Instance B"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

// The other instance holds the turn when this save finds the lock file, and ends, removing it,
// before this save opens it. This save looks again and takes the turn on a lock file of its
// own: a third instance that comes then finds the turn taken.
void tst_ConcurrentSave::lockFileGoneBetweenTheLookAndTheOpening()
{
    Watchdog watchdog(kPatience / 1000 * 3, "a save whose lock file goes between the look and the opening");
    auto first = holdingSave();
    QVERIFY2(first, "the other instance ended before it held the folder");
    QStringList firstOut;
    bool lockFileLeft = true;
    QStringList third;
    SheetSave::setStageHook([&](SheetSave::Stage stage) {
        if (stage == SheetSave::Stage::LockSeen && first) {
            writeFile(releasePath(), {});
            firstOut = helperOutput(*first);
            first.reset();
            lockFileLeft = QFile::exists("Perso/.verrou");
        }
        if (stage == SheetSave::Stage::Locked && third.isEmpty()) {
            auto p = startHelper({"save", m_scene.dir->path(), "Basile", "Instance C", "--lock-timeout", "0"});
            third = helperOutput(*p);
        }
    });
    QVERIFY(saveHere("Anouk"));
    QVERIFY2(firstOut.contains("saved") && !lockFileLeft, qPrintable(firstOut.join('\n')));
    QVERIFY2(third.contains("not saved") && third.join('\n').contains("Une autre sauvegarde est en cours"),
             qPrintable(third.join('\n')));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

std::unique_ptr<QProcess> tst_ConcurrentSave::holdingSave(const QString& at, const QString& name, const QString& uid)
{
    const QString ready = m_scene.dir->filePath("ready");
    const QStringList account = uid.isEmpty() ? QStringList() : QStringList{"--as-user", uid};
    const QStringList hold = at.isEmpty() ? QStringList{"--hold"} : QStringList{"--hold-at", at};
    auto other = startHelper(account + QStringList{"save", m_scene.dir->path(), name, "Instance A"} + hold
                             + QStringList{ready, releasePath()});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(ready) && other->state() != QProcess::NotRunning && waited.elapsed() < kPatience)
        QTest::qWait(10);
    if (!QFile::exists(ready))
        return nullptr;
    return other;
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
    m_boxes = rec.boxes;
    return std::any_of(rec.boxes.begin(), rec.boxes.end(), [](const RecordedBox& b) { return b.icon == MsgIcon::Information; });
}

void tst_ConcurrentSave::killedSaveIsSettled_data()
{
    QTest::addColumn<QString>("stage");     // where the other instance is killed
    QTest::addColumn<QString>("earlier");   // the earlier sheet of the name: none, other pages, or the very pages of the killed save
    for (const char* stage : kSaveStages)
        for (const char* earlier : {"none", "other", "same"})
            QTest::addRow("%s, earlier sheet: %s", stage, earlier) << stage << earlier;
}

// The other instance is killed between two steps of its save, made over no earlier sheet, over
// another one, or over the same pages saved before. This one puts in order what the killed one
// left before it asks anything: answered No, it leaves one whole pair in sight and nothing else
// of the name, the earlier sheet or the killed save's pair once both of its pages were in place;
// without either, it goes on without asking.
void tst_ConcurrentSave::killedSaveIsSettled()
{
    QFETCH(QString, stage);
    QFETCH(QString, earlier);
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    const Pair before = earlier == "same" ? *theirs : kEarlier;
    if (earlier != "none")
        QVERIFY(QDir().mkdir("Perso") && writeFile("Perso/Anouk_1.bmp", before.front)
                && writeFile("Perso/Anouk_2.bmp", before.back));
    QVERIFY(killAt(stage));

    frmFeuille* mine = taggedSheet("Anouk", "Instance B");
    const auto ours = encodedPair(mine);
    QVERIFY(ours);
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    SheetSave::setLockTimeout(0);
    pressSave(mine);

    const bool complete = stage == "back-in-place" || stage == "finished";
    const bool asked = earlier != "none" || complete;
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, asked ? MsgIcon::Question : MsgIcon::Information);
    QVERIFY(pairOnDisk("Anouk") == (!asked ? *ours : complete ? *theirs : before));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_ConcurrentSave::killedUnderAStrictMaskIsSettled_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("stage");
    for (const int mask : {077, 0477})
        for (const char* stage : {"front-set-aside", "back-set-aside", "front-in-place"})
            QTest::addRow("mask %03o, killed at %s", mask, stage) << mask << stage;
}

// Under a mask that takes from the owner too, the other instance is killed in the middle of a
// save over an earlier sheet; the next save, under the same mask, reads what the killed one
// left and puts the earlier sheet back whole.
void tst_ConcurrentSave::killedUnderAStrictMaskIsSettled()
{
    QFETCH(int, mask);
    QFETCH(QString, stage);
    QVERIFY(layEarlierPair());
    const ProcessMask set(mask);   // the helper has it too
    QVERIFY(killAt(stage));
    QVERIFY(saveHere("Basile"));
    QCOMPARE(m_boxes.size(), 2);
    QVERIFY(pairOnDisk("Anouk") == kEarlier);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
}

void tst_ConcurrentSave::saveKilledWhileSettlingIsSettled_data()
{
    QTest::addColumn<QString>("killedAt");   // where the first save, of Anouk, is killed
    QTest::addColumn<bool>("earlier");       // an earlier sheet of Anouk was there
    QTest::addColumn<QString>("settling");   // where the second save, of Basile, is killed while it settles
    for (const char* killedAt : {"recorded", "front-set-aside", "back-set-aside", "front-in-place", "back-in-place"}) {
        for (const bool earlier : {true, false}) {
            for (const char* settling : {"settled-pages", "settled-record", "settled"})
                QTest::addRow("%s, %s, killed at %s", killedAt, earlier ? "earlier sheet" : "first save", settling)
                    << killedAt << earlier << settling;
        }
    }
}

// A save killed at any point while it puts in order what a killed save left leaves the rest
// for the save after it: Anouk's sheet is then a whole pair of one save, and nothing else of
// either killed save is left.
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
    QCOMPARE(folderEntries("Perso"), entries);
}

void tst_ConcurrentSave::folderMendedByHandLosesNothing_data()
{
    QTest::addColumn<QString>("killedAt");
    QTest::newRow("killed with the earlier front page set aside") << "front-set-aside";
    QTest::newRow("killed with both earlier pages set aside") << "back-set-aside";
    QTest::newRow("killed with the new front page in place") << "front-in-place";
}

// After a killed save, the player moves the set-aside pages back to their names by hand, out of
// the killed save's working folder. The earlier sheet is whole again, and no later save takes
// that front page for the killed save's.
void tst_ConcurrentSave::folderMendedByHandLosesNothing()
{
    QFETCH(QString, killedAt);
    const Pair before = kEarlier;
    QVERIFY(layEarlierPair());
    QVERIFY(killAt(killedAt));
    const QString work = workFolder();
    QVERIFY(!work.isEmpty());
    QCOMPARE(::rename(QFile::encodeName(work + "/ancien.bmp").constData(), "Perso/Anouk_1.bmp"), 0);
    if (QFile::exists(work + "/ancien_verso.bmp"))
        QCOMPARE(::rename(QFile::encodeName(work + "/ancien_verso.bmp").constData(), "Perso/Anouk_2.bmp"), 0);
    QVERIFY(pairOnDisk("Anouk") == before);

    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    SheetSave::setLockTimeout(0);
    pressSave(taggedSheet("Anouk", "Instance B"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].buttons, MsgButtons::YesNo);
    QVERIFY(pairOnDisk("Anouk") == before);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));

    QVERIFY(saveHere("Basile"));
    QVERIFY(pairOnDisk("Anouk") == before);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
}

void tst_ConcurrentSave::playersFileAtTheFrontAfterAKill_data()
{
    QTest::addColumn<QString>("killedAt");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("copy");   // the player's file is a copy of the front page of this helper's sheet; empty: notes
    QTest::newRow("earlier front page set aside") << "front-set-aside" << true << QString();
    QTest::newRow("earlier front page set aside, a copy of the new one put in its place")
        << "front-set-aside" << true << "Instance A";
    QTest::newRow("new front page in place over an earlier sheet") << "front-in-place" << true << QString();
    QTest::newRow("new front page in place, first save") << "front-in-place" << false << QString();
    // Every front page has the same size: only the digest tells the new one from this copy.
    QTest::newRow("new front page in place, replaced by a copy of another sheet's")
        << "front-in-place" << true << "Instance Z";
    QTest::newRow("new front page in place, first save, replaced by a copy of another sheet's")
        << "front-in-place" << false << "Instance Z";
}

// After a killed save, the player puts a file of theirs at the front page's name, the new front
// page removed first (its inode may well go to the player's file). No later save replaces or
// removes that file; an earlier front page that cannot go back is kept, set aside, in the
// killed save's working folder, which blocks nothing, and the save that sets it aside says so.
void tst_ConcurrentSave::playersFileAtTheFrontAfterAKill()
{
    QFETCH(QString, killedAt);
    QFETCH(bool, earlier);
    QFETCH(QString, copy);
    if (earlier)
        QVERIFY(layEarlierPair());
    const auto theirs = helperPair("Instance A");
    const auto copied = helperPair(copy.isEmpty() ? "Instance A" : copy);
    QVERIFY(theirs && copied);
    QVERIFY(killAt(killedAt));
    const QByteArray players = copy.isEmpty() ? QByteArray("mes notes") : copied->front;
    QCOMPARE(players.size() == theirs->front.size(), !copy.isEmpty());
    QVERIFY(!QFile::exists("Perso/Anouk_1.bmp") || QFile::remove("Perso/Anouk_1.bmp"));
    QVERIFY(writeFile("Perso/Anouk_1.bmp", players));

    QVERIFY(saveHere("Basile"));
    const QList<RecordedBox> boxes = m_boxes;
    QVERIFY(saveHere("Carla"));
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), players);
    QStringList entries = folderEntries("Perso");
    if (earlier) {
        QCOMPARE(readFile("Perso/Anouk_2.bmp"), kEarlier.back);
        const QString kept = entries.takeFirst();
        QVERIFY2(kept.startsWith(SheetSave::fncWorkPrefix(::geteuid())) && kept.endsWith(SheetSave::kKeptSuffix),
                 qPrintable(kept));
        QCOMPARE(readFile("Perso/" + kept + "/ancien.bmp"), kEarlier.front);
        // Told after the report, naming the folder and what it holds.
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[2].icon, MsgIcon::Exclamation);
        QCOMPARE(boxes[2].text, "Une page précédente n'a pas pu être remise à sa place. Elle est gardée dans le "
                                "dossier :\n./Perso/" + kept + "/\n\nDans ce dossier, «\u00a0ancien.bmp\u00a0» est la "
                                "page de devant (recto) et «\u00a0ancien_verso.bmp\u00a0» la page de derrière (verso). "
                                "Récupérez ce qu'il vous faut, puis supprimez ce dossier.");
    } else {
        QCOMPARE(boxes.size(), 2);
    }
    QStringList expected = {"Anouk_1.bmp", "Basile_1.bmp", "Basile_2.bmp", "Carla_1.bmp", "Carla_2.bmp"};
    if (earlier)
        expected.insert(1, "Anouk_2.bmp");
    QCOMPARE(entries, expected);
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
    if (failure)   // stops the save once it holds the folder
        QVERIFY(QFile::remove("Perso/Anouk_2.bmp") && QDir().mkdir("Perso/Anouk_2.bmp"));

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
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), kEarlier.front);
    QStringList entries = {"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"};
    QCOMPARE(folderEntries("Perso"), entries);
}

// Where saves cannot take turns (a pipe holds the lock file's name), another instance's save of
// this account goes on beside one that is still at work, and does not take that one's working
// folder for a killed save's.
void tst_ConcurrentSave::liveWorkingFolderIsLeftAlone()
{
    QVERIFY(QDir().mkdir("Perso"));
    QCOMPARE(::mkfifo("Perso/.verrou", 0666), 0);
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    auto other = holdingSave();
    QVERIFY2(other, "the other instance ended before it held its working folder");
    const QString release = releasePath();
    QVERIFY(!workFolder().isEmpty());

    QVERIFY(saveHere("Basile"));
    QVERIFY(!workFolder().isEmpty());
    QVERIFY(writeFile(release, {}));
    const QStringList out = helperOutput(*other);
    QVERIFY2(out.contains("saved"), qPrintable(out.join('\n')));
    QVERIFY(pairOnDisk("Anouk") == *theirs);
    QCOMPARE(folderEntries("Perso"), QStringList({".verrou", "Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"}));
}

void tst_ConcurrentSave::killedSaveOnOtherDisks_data()
{
    QTest::addColumn<QString>("disk");    // the file system of ./Perso
    QTest::addColumn<QString>("stage");   // where the other instance is killed
    // ext4 gives the inode of a file that was removed to the next file made; FAT (here through
    // FUSE) has no files without a name, no hard links and no owners or modes of its own.
    for (const char* disk : {"ext4", "vfat"})
        for (const char* stage : kSaveStages)
            QTest::addRow("%s, killed at %s", disk, stage) << disk << stage;
}

// ./Perso is a small disk of its own, made for the test (as root; skipped elsewhere). After a
// save over an earlier sheet is killed at each step, the player puts notes at the names where
// an earlier version of the program put its temporary pages, and more files besides. The next
// save, of another name, puts the killed one's pair in order and touches none of the player's
// files; the save after it, of the killed one's name, is asked about one whole pair.
void tst_ConcurrentSave::killedSaveOnOtherDisks()
{
    QFETCH(QString, disk);
    QFETCH(QString, stage);
    if (::geteuid() != 0)
        QSKIP("a disk is mounted by root only");
    const QString maker = QStandardPaths::findExecutable("mkfs." + disk, {"/usr/sbin", "/sbin", "/usr/bin"});
    if (maker.isEmpty())
        QSKIP(qPrintable("mkfs." + disk + " is missing"));
    const QString image = m_scene.dir->filePath("disque.img");
    QFile img(image);
    QVERIFY(img.open(QIODevice::WriteOnly) && img.resize(qint64(32) << 20));
    img.close();
    QProcess make;
    make.setStandardOutputFile(QProcess::nullDevice());
    make.start(maker, {image});
    QVERIFY(make.waitForFinished(kPatience) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0);
    QVERIFY(QDir().mkdir("Perso"));
    // The FAT disk's program has been seen to hang once: a hang fails the test.
    Watchdog watchdog(kPatience / 1000 * 3, qPrintable("a killed save on a disk of " + disk));
    QProcess mount;
    mount.setStandardOutputFile(QProcess::nullDevice());
    // A file removed while open is removed at once, not renamed .fuse_hidden… until it is closed,
    // which the program serving the disk may do some time after the closing process went on.
    if (disk == "vfat")
        mount.start("fusefat", {"-o", "rw+,hard_remove", image, m_scene.dir->filePath("Perso")});
    else
        mount.start("mount", {"-o", "loop", image, m_scene.dir->filePath("Perso")});
    if (!mount.waitForFinished(kPatience) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP(qPrintable("a disk of " + disk + " cannot be mounted here"));
    m_mounts << m_scene.dir->filePath("Perso");
    QVERIFY(QDir("Perso/lost+found").removeRecursively());   // made by mkfs.ext4
    QVERIFY(writeFile("Perso/Anouk_1.bmp", kEarlier.front) && writeFile("Perso/Anouk_2.bmp", kEarlier.back));
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    QVERIFY(killAt(stage));

    const QStringList notes = {"Anouk_1.tmp", "Anouk_2.tmp", "Anouk_1.old", "notes 1", "notes 2", "notes 3"};
    for (const QString& n : notes)
        QVERIFY(writeFile("Perso/" + n, "mes notes"));
    QVERIFY(saveHere("Basile"));
    const bool complete = stage == "back-in-place" || stage == "finished";
    QVERIFY(pairOnDisk("Anouk") == (complete ? *theirs : kEarlier));
    for (const QString& n : notes)
        QCOMPARE(readFile("Perso/" + n), QByteArray("mes notes"));
    QStringList entries = notes + QStringList{"Anouk_1.bmp", "Anouk_2.bmp", "Basile_1.bmp", "Basile_2.bmp"};
    entries.sort(Qt::CaseInsensitive);
    QStringList there = folderEntries("Perso");
    there.sort(Qt::CaseInsensitive);
    QCOMPARE(there.join(" | "), entries.join(" | "));

    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    pressSave(taggedSheet("Anouk", "Instance B"));
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].buttons, MsgButtons::YesNo);
}

void tst_ConcurrentSave::otherAccountLeavesItsFiles_data()
{
    QTest::addColumn<QString>("left");     // what is left in ./Perso beside the player's notes
    QTest::addColumn<bool>("another");     // left by another account (a child process of another user)
    QTest::newRow("a lock file this account may only read") << "readable lock" << true;
    QTest::newRow("a lock file this account may not read") << "unreadable lock" << true;
    QTest::newRow("a lock file the other account holds") << "held lock" << true;
    QTest::newRow("a lock file recording a save over this account's front page") << "record" << true;
    QTest::newRow("a working folder under this account's name") << "working folder" << true;
    QTest::newRow("a record written by hand in the lock file") << "record" << false;
}

// Two accounts share a folder of sheets where only an entry's owner may remove it (mode 1777,
// as a family computer's shared game folder). The other account leaves a lock file, or holds
// it in the middle of a save of its own for as long as it likes, notes and what looks like the
// record of a save that names this account's front page. Three saves of this account of other
// names then go through, none waits, and nothing of either account changes but the pages
// saved. In one account, a lock file that the player wrote with such a
// record changes nothing either. As root, this account is a child process of another user;
// otherwise only the one-account case runs.
void tst_ConcurrentSave::otherAccountLeavesItsFiles()
{
    QFETCH(QString, left);
    QFETCH(bool, another);
    const bool root = ::geteuid() == 0;
    if (another && !root)
        QSKIP("another account's files are made by root only");
    const uid_t mine = another ? 65534 : ::geteuid();
    const uid_t theirs = 65533;
    std::unique_ptr<QProcess> holder;   // the other account's save that holds its lock file
    Watchdog watchdog(kPatience / 1000 * 2, "saves beside another account's files");
    QVERIFY(layEarlierPair());
    QVERIFY(writeFile("Perso/notes.txt", "les notes de l'autre compte"));
    QVERIFY(::chmod(QFile::encodeName(m_scene.dir->path()).constData(), 0777) == 0 && ::chmod("Perso", 01777) == 0);
    struct stat front;
    struct stat notes;
    QVERIFY(::stat("Perso/Anouk_1.bmp", &front) == 0 && ::stat("Perso/notes.txt", &notes) == 0);
    if (left == "record") {
        // What an earlier save recorded before its first rename: the sheet, its temporary files
        // (here the notes) and the earlier front page it set aside (here this account's).
        auto id = [](const struct stat& st) {
            return QByteArray::number(qulonglong(st.st_dev)) + ' ' + QByteArray::number(qulonglong(st.st_ino));
        };
        QVERIFY(writeFile("Perso/.verrou", "sauvegarde 1\nnom " + QByteArray("Anouk").toHex() + "\ntemporaire1 "
                                               + id(notes) + "\ntemporaire2 " + id(notes) + "\nancienne " + id(front)
                                               + "\nfin\n"));
    } else if (left == "held lock") {
        // One that any account may open, as an earlier version or another program could make.
        QVERIFY(writeFile("Perso/.verrou", {}) && ::chmod("Perso/.verrou", 0666) == 0
                && ::lchown("Perso/.verrou", theirs, theirs) == 0);
        holder = holdingSave({}, "Zed", QString::number(theirs));
        QVERIFY2(holder, "the other account's save ended before it held its lock file");
    } else if (left.endsWith("lock")) {
        QVERIFY(writeFile("Perso/.verrou", {}) && ::chmod("Perso/.verrou", left == "readable lock" ? 0644 : 0600) == 0);
    } else {
        // The new front page of a killed save of this account's, as its record would name it.
        const QString work = "Perso/" + SheetSave::fncWorkPrefix(mine) + "abcdefgh";
        const QByteArray record = "sauvegarde 2\nnom " + QByteArray("Anouk").toHex() + "\nrecto "
                                + QByteArray::number(kEarlier.front.size()) + ' '
                                + QCryptographicHash::hash(kEarlier.front, QCryptographicHash::Blake2b_256).toHex()
                                + "\nfin\n";
        QVERIFY(QDir().mkdir(work) && ::chmod(QFile::encodeName(work).constData(), 0700) == 0
                && writeFile(work + "/journal", record) && writeFile(work + "/verso.bmp", kEarlier.back));
        QVERIFY(::lchown(QFile::encodeName(work + "/journal").constData(), theirs, theirs) == 0
                && ::lchown(QFile::encodeName(work + "/verso.bmp").constData(), theirs, theirs) == 0
                && ::lchown(QFile::encodeName(work).constData(), theirs, theirs) == 0);
    }
    if (another) {
        for (const char* file : {"Perso/Anouk_1.bmp", "Perso/Anouk_2.bmp"})
            QCOMPARE(::lchown(file, mine, mine), 0);
        for (const char* file : {"Perso/notes.txt", "Perso/.verrou"})
            QVERIFY(!QFile::exists(file) || ::lchown(file, theirs, theirs) == 0);
    }
    const QStringList leftThere = folderSnapshot("Perso");

    QStringList entries = folderEntries("Perso");
    for (const QString name : {"Basile", "Carla", "Dora"}) {
        if (another) {
            auto save = startHelper({"--as-user", QString::number(mine), "save", m_scene.dir->path(), name, "Instance B"});
            const QStringList out = helperOutput(*save);
            QVERIFY2(out.contains("saved") && !out.contains("waiting"), qPrintable(name + ": " + out.join('\n')));
        } else {
            QVERIFY2(saveHere(name), qPrintable(name));
        }
        entries << name + "_1.bmp" << name + "_2.bmp";
    }
    QVERIFY(pairOnDisk("Anouk") == kEarlier);
    QStringList now = folderSnapshot("Perso");
    now.erase(std::remove_if(now.begin(), now.end(), [](const QString& e) { return e.contains(QRegularExpression("^(Basile|Carla|Dora)_")); }),
              now.end());
    QCOMPARE(now, leftThere);
    entries.sort();
    QCOMPARE(folderEntries("Perso"), entries);
    if (another) {
        struct stat st;
        QCOMPARE(::stat("Perso/Basile_1.bmp", &st), 0);
        QCOMPARE(st.st_uid, mine);
    }
    // The other account's save ends as it began.
    if (holder) {
        QVERIFY(writeFile(releasePath(), {}));
        const QStringList out = helperOutput(*holder);
        QVERIFY2(out.contains("saved"), qPrintable(out.join('\n')));
        struct stat zed;
        QCOMPARE(::stat("Perso/Zed_1.bmp", &zed), 0);
        QCOMPARE(zed.st_uid, theirs);
    }
}

VQ_TEST_MAIN_ALSO_AS_ACCOUNT(tst_ConcurrentSave, copyHelperHome)
#include "tst_concurrentsave.moc"
