// Saves of the same name made at the same moment by two program instances: the second waits
// for the first, then asks before replacing its pages, and the two pages on disk always come
// from one save. A save killed at any point blocks no later save, and the next save of the
// name puts in order what it left. The other instance is the helper program save_helper,
// started as a process.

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

#include <memory>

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
    p->start(kHelper, args);
    return p;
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

private:
    // The pages the helper writes for `tag`.
    std::optional<Pair> helperPair(const QString& tag);

    SheetScene m_scene;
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
    const QString folder = m_scene.dir->filePath("references");
    if (!QDir().mkpath(folder))
        return std::nullopt;
    auto p = startHelper({"pages", tag, folder});
    if (!p->waitForFinished(kPatience) || p->exitCode() != 0)
        return std::nullopt;
    return Pair{readFile(folder + "/" + tag + "_1.bmp"), readFile(folder + "/" + tag + "_2.bmp")};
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

void tst_ConcurrentSave::killedSaveIsSettled_data()
{
    QTest::addColumn<QString>("stage");   // where the other instance is killed
    QTest::addColumn<bool>("earlier");    // an earlier sheet of the name was there
    for (const char* stage : {"front-written", "back-written", "front-set-aside", "front-in-place", "back-in-place"}) {
        QTest::addRow("%s, earlier sheet", stage) << stage << true;
        // Without an earlier front page there is nothing to set aside.
        if (QByteArray(stage) != "front-set-aside")
            QTest::addRow("%s, first save", stage) << stage << false;
    }
}

// The other instance is killed between two steps of its save; this one then answers No to
// the question, if asked. The earlier sheet stays whole, or the killed save's pair once both
// of its pages were in place; without either, this save goes on without asking.
void tst_ConcurrentSave::killedSaveIsSettled()
{
    QFETCH(QString, stage);
    QFETCH(bool, earlier);
    const Pair before{"old front", "old back"};
    if (earlier) {
        QVERIFY(QDir().mkdir("Perso"));
        QVERIFY(writeFile("Perso/Anouk_1.bmp", before.front) && writeFile("Perso/Anouk_2.bmp", before.back));
    }
    const auto theirs = helperPair("Instance A");
    QVERIFY(theirs);
    auto killed = startHelper({"save", m_scene.dir->path(), "Anouk", "Instance A", "--kill-at", stage});
    QVERIFY(killed->waitForFinished(kPatience));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);

    frmFeuille* mine = taggedSheet("Anouk", "Instance B");
    const auto ours = encodedPair(mine);
    QVERIFY(ours);
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    SheetSave::setLockTimeout(0);
    pressSave(mine);

    const bool complete = stage == "back-in-place";
    const bool asked = earlier || complete;
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, asked ? MsgIcon::Question : MsgIcon::Information);
    QVERIFY(pairOnDisk("Anouk") == (!asked ? *ours : complete ? *theirs : before));
    QCOMPARE(QDir("Perso").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

QTEST_MAIN(tst_ConcurrentSave)
#include "tst_concurrentsave.moc"
