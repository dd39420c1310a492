// Saves of the same name made at the same moment by two program instances: the second waits
// for the first, then asks before replacing its pages, and the two pages on disk always come
// from one save. The other instance is the helper program save_helper, started as a process.

#include "SheetFixture.h"
#include "common/MsgRecorder.h"
#include "sheet/SheetSave.h"
#include "sheet/frmFeuille.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
        boxes.append({text, icon, buttons, title});
        if (buttons == MsgButtons::OKCancel)
            writeFile(release, {});
        return buttons == MsgButtons::YesNo ? answer : MsgAnswer::OK;
    });
    mine->cmdSave_Click(0);
    setMsgBoxHandler({});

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

QTEST_MAIN(tst_ConcurrentSave)
#include "tst_concurrentsave.moc"
