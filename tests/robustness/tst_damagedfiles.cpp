// Start-up with one shipped reference table damaged: the loader reports what it must, the
// main window comes up, an editor opens on what was loaded, and everything closes again. A
// table that repeats one fault thousands of times costs a few boxes at start-up, at "New PJ"
// and at each choice of the profile.

#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "frame/Declaration.h"
#include "services/Settings.h"
#include "frame/frmMain.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Bytes added to the line made long: the table stays within its size bound (the shipped tables
// are at most a few kilobytes).
constexpr qsizetype kLongLine = kMaxTableSize - 8 * 1024;

const QStringList kFiles = {"ethnie.txt",   "grade.txt",           "profil.txt",      "skill.txt",
                            "mutation.txt", "martial_technic.txt", "martial_art.txt", "district.txt"};

enum class Damage {
    Truncated,      // cut in the middle of the first field of a record line
    Emptied,        // no byte at all
    RandomBytes,    // 4 KiB of random bytes without any ";", with line breaks
    RandomAnyBytes, // 4 KiB of random bytes of every value
    LongLine,       // words appended to the first record line, up to the size bound of a table
};

// What the loader must report.
enum class Outcome {
    Error, // one "error : " report and nothing else; the damaged table keeps `records` lines
    Clean, // no report; the damaged table holds every record
    Any,   // only reports the loader can give, "error : " at most once and last
};

QByteArray shipped(const QString& name)
{
    QFile f(QDir(QStringLiteral(VQ_ASSETS_DIR)).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the shipped %s", qPrintable(name));
    return f.readAll();
}

// Offsets at which the lines of `bytes` begin (the shipped tables end every line, the last
// one included, with a line break).
QList<qsizetype> lineStarts(const QByteArray& bytes)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && i + 1 < bytes.size())
            starts << i + 1;
    return starts;
}

int recordsIn(const QByteArray& bytes)
{
    return int(lineStarts(bytes).size()) - 1;
}

// The record line that truncation cuts (1-based among the records).
int truncatedRecord(const QByteArray& bytes)
{
    return qMax(1, recordsIn(bytes) / 2);
}

QByteArray randomBytes(quint32 seed, bool withSeparators)
{
    QRandomGenerator random(seed);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (auto& b : bytes) {
        do
            b = char(random.bounded(256));
        while (!withSeparators && b == ';');
    }
    // A line break well before the end, so that a record line surely follows the header.
    bytes[64] = '\r';
    bytes[65] = '\n';
    return bytes;
}

QByteArray damaged(const QByteArray& original, Damage damage, int file)
{
    switch (damage) {
    case Damage::Truncated: {
        const qsizetype start = lineStarts(original).at(truncatedRecord(original));
        const qsizetype firstField = original.indexOf(';', start) - start;
        if (firstField < 2)
            qFatal("the cut record has a first field too short to cut");
        return original.left(start + firstField / 2);
    }
    case Damage::Emptied: return {};
    case Damage::RandomBytes: return randomBytes(quint32(1000 + file), false);
    case Damage::RandomAnyBytes: return randomBytes(quint32(2000 + file), true);
    case Damage::LongLine: {
        qsizetype end = original.indexOf('\n', lineStarts(original).at(1));
        if (end > 0 && original[end - 1] == '\r')
            --end;
        QByteArray words;
        while (words.size() < kLongLine)
            words += "Kessport ";
        return original.left(end) + words.left(kLongLine) + original.mid(end);
    }
    }
    return original;
}

// Records of the table of file `file` in the global collections; -1 for the techniques,
// which live only while loading.
int loadedCount(int file)
{
    switch (file) {
    case 0: return gcolEthnie.Count();
    case 1: return gcolGrade.Count();
    case 2: return gcolProfil.Count();
    case 3: return gcolSkill.Count();
    case 4: return gcolMutation.Count();
    case 6: return gcolMartialArt.Count();
    case 7: return gcolDistrict.Count();
    }
    return -1;
}

// Length of the description of the first record of `file`, for the tables whose lines end in
// their description.
qsizetype firstDescriptionSize(int file)
{
    switch (file) {
    case 1: return gcolGrade.Item(1)->sDescro.size();
    case 3: return gcolSkill.Item(1)->sDescro.size();
    case 4: return gcolMutation.Item(1)->sDescro.size();
    case 5: // the first technique (key 1) is the first one of the first art
        return gcolMartialArt.Item(1)->colMartialTechnic()->Item(1)->sDescro.size();
    case 7: return gcolDistrict.Item(1)->sDescro.size();
    }
    return -1;
}

} // namespace

class tst_DamagedFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithDamagedTable_data();
    void startsWithDamagedTable();
    void thousandsOfOneFault_data();
    void thousandsOfOneFault();

private:
    QTemporaryDir m_settingsDir;
    qint64 m_now = 0;
};

void tst_DamagedFiles::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_settingsDir.isValid());
    setSettingsFile(m_settingsDir.filePath("settings.ini"));
    // The splash window's minimum second passes on a clock that only the wait moves.
    Declaration::setStartupClock({[this] { return m_now; }, [this](qint64 ms) { m_now += ms; }});
}

void tst_DamagedFiles::init()
{
    prcClearReferenceData();
    gfrmMain = nullptr;
}

void tst_DamagedFiles::cleanup()
{
    delete gfrmMain.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prcClearReferenceData();
}

void tst_DamagedFiles::startsWithDamagedTable_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("records"); // of the damaged table after loading; -1: not checked

    for (int file = 0; file < kFiles.size(); ++file) {
        const QByteArray original = shipped(kFiles[file]);
        const QByteArray name = kFiles[file].toLatin1();
        const int all = recordsIn(original);
        QTest::addRow("%s truncated", name.data())
            << file << Damage::Truncated << Outcome::Error << truncatedRecord(original) - 1;
        QTest::addRow("%s emptied", name.data()) << file << Damage::Emptied << Outcome::Error << 0;
        QTest::addRow("%s random bytes", name.data()) << file << Damage::RandomBytes << Outcome::Error << 0;
        QTest::addRow("%s random bytes with separators", name.data())
            << file << Damage::RandomAnyBytes << Outcome::Any << -1;
        // The long line is a description for the tables whose lines end in one, and a bad
        // line where the line ends in a number (ethnic groups) or a list (profiles, arts).
        const bool endsInText = file == 1 || file == 3 || file == 4 || file == 5 || file == 7;
        QTest::addRow("%s line up to the bound", name.data())
            << file << Damage::LongLine << (endsInText ? Outcome::Clean : Outcome::Error) << (endsInText ? all : 0);
    }
}

void tst_DamagedFiles::startsWithDamagedTable()
{
    QFETCH(int, file);
    QFETCH(Damage, damage);
    QFETCH(Outcome, outcome);
    QFETCH(int, records);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < kFiles.size(); ++i) {
        const QByteArray original = shipped(kFiles[i]);
        QFile f(QDir(folder.path()).filePath(kFiles[i]));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(i == file ? damaged(original, damage, file) : original);
    }

    MsgRecorder recorder;
    std::unique_ptr<frmMain> main(Declaration::fncStartUp(folder.path(), msgBoxReporter()));
    QVERIFY(main);
    QCOMPARE(gfrmMain.data(), main.get());
    QVERIFY(main->isVisible());

    // The reports of the loading.
    const QList<RecordedBox> loading = recorder.boxes;
    const auto isError = [](const RecordedBox& b) {
        return b.text.startsWith(QStringLiteral("error : ")) && b.icon == MsgIcon::None;
    };
    const auto noProfile = [](const RecordedBox& b) {
        return b.text == QStringLiteral("Erreur: pas de profil \"Assermenté\" chargé.") && b.icon == MsgIcon::Critical;
    };
    // However long the damaged line, a report quotes a short piece of it.
    for (const RecordedBox& b : loading)
        QVERIFY2(b.text.size() < 400, qPrintable(b.text.left(500)));
    switch (outcome) {
    case Outcome::Error:
        QCOMPARE(loading.size(), 1);
        QVERIFY2(isError(loading[0]), qPrintable(loading[0].text));
        QCOMPARE(loading[0].title, QStringLiteral("Morvane"));
        break;
    case Outcome::Clean:
        QVERIFY2(loading.isEmpty(), qPrintable(recorder.texts().join(" | ").left(500)));
        break;
    case Outcome::Any:
        for (int i = 0; i < loading.size(); ++i) {
            const RecordedBox& b = loading[i];
            const bool last = i == loading.size() - 1;
            const bool known =
                ((isError(b) || noProfile(b)) && last)
                || ((b.text.startsWith(QStringLiteral("Il existe une technique martiale inconnue dans "))
                     || b.text.startsWith(QStringLiteral("Il existe encore ")))
                    && b.icon == MsgIcon::Exclamation);
            QVERIFY2(known, qPrintable(b.text.left(200)));
        }
        break;
    }
    const bool ended = !loading.isEmpty() && (isError(loading.last()) || noProfile(loading.last()));

    // The tables before the damaged one are whole; the ones after it are whole when loading
    // went on, empty when it ended.
    for (int i = 0; i < kFiles.size(); ++i) {
        const int count = loadedCount(i);
        if (count < 0)
            continue;
        const int all = recordsIn(shipped(kFiles[i]));
        if (i < file)
            QCOMPARE(count, all);
        else if (i == file && records >= 0)
            QCOMPARE(count, records);
        else if (i > file)
            QCOMPARE(count, ended ? 0 : all);
    }
    if (damage == Damage::LongLine && outcome == Outcome::Clean)
        QVERIFY(firstDescriptionSize(file) >= kLongLine);

    // "New PJ" opens an editor on what was loaded.
    recorder.clear();
    QPointer<frmPersonnage> editor = frmPersonnage::NewPJ();
    QVERIFY2(editor, qPrintable(recorder.texts().join(" | ")));
    QCOMPARE(gfrmPerso.data(), editor.data());
    QVERIFY(editor->isVisible());
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
    QVERIFY2(recorder.boxes.isEmpty(), qPrintable(recorder.texts().join(" | ")));

    // Closing the main window closes the editor with it.
    QVERIFY(main->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor.isNull());
    QVERIFY(!main->isVisible());
    main.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// Start-up, "New PJ" and each choice of the profile take at most this many boxes, and this
// long, whatever the tables hold within their size bounds.
constexpr int kMostBoxes = 10;
constexpr qint64 kMostMs = 2000;

void tst_DamagedFiles::thousandsOfOneFault_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("atStartUp");
    QTest::addColumn<QStringList>("atNewPJ");   // and again when the player chooses that profile

    const QByteArray arts = shipped("martial_art.txt");
    const QString unknown = "Il existe une technique martiale inconnue dans ";
    // Empty keys are the key 0, which no technique has.
    QTest::newRow("60 000 unknown techniques in one art")
        << 6 << arts + "Art vide;0;0;Sans technique;" + QByteArray(60000, ';') + "\r\n"
        << QStringList{unknown + "Art vide", unknown + "Art vide", unknown + "Art vide",
                       QStringLiteral("Il existe encore 59\u202F997 autres techniques martiales inconnues dans Art vide")}
        << QStringList();
    QByteArray manyArts = arts;
    for (int i = 1; i <= 3000; ++i)
        manyArts += QStringLiteral("Art %1;0;0;d;0;\r\n").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    QTest::newRow("an unknown technique in each of 3 000 arts")
        << 6 << manyArts
        << QStringList{unknown + "Art 0001", unknown + "Art 0002", unknown + "Art 0003",
                       QStringLiteral("Il existe encore 2\u202F997 autres techniques martiales inconnues dans "
                                      "2\u202F997 arts martiaux")}
        << QStringList();

    // A profile put first, so that "New PJ" chooses it; key 1 is "Acrobatie", 2 to 5 follow.
    const QByteArray profiles = shipped("profil.txt");
    const qsizetype firstRecord = profiles.indexOf('\n') + 1;
    const auto withFirstProfile = [&](const QByteArray& codes) {
        return profiles.left(firstRecord) + "Repetitif;False;Nomme ses competences encore et encore.;" + codes
            + "\r\n" + profiles.mid(firstRecord);
    };
    const QString acrobatics = "Compétence Acrobatie redondante.";
    QTest::newRow("one skill named 5 000 times")
        << 2 << withFirstProfile(QByteArray("1;").repeated(5000)) << QStringList()
        << QStringList{acrobatics, acrobatics, acrobatics,
                       QStringLiteral("Compétence Acrobatie redondante encore 4\u202F996 fois.")};
    QTest::newRow("one skill named up to the size bound")
        << 2 << withFirstProfile(QByteArray("1;").repeated(31000)) << QStringList()
        << QStringList{acrobatics, acrobatics, acrobatics,
                       QStringLiteral("Compétence Acrobatie redondante encore 30\u202F996 fois.")};
    QByteArray fiveSkills;
    for (int key = 1; key <= 5; ++key)
        fiveSkills += QByteArray::number(key).append(';').repeated(1000);
    QTest::newRow("five skills named 1 000 times each")
        << 2 << withFirstProfile(fiveSkills) << QStringList()
        << QStringList{acrobatics, acrobatics, acrobatics,
                       QStringLiteral("Encore 4\u202F992 redondances dans 5 compétences.")};
}

void tst_DamagedFiles::thousandsOfOneFault()
{
    QFETCH(int, file);
    QFETCH(QByteArray, table);
    QFETCH(QStringList, atStartUp);
    QFETCH(QStringList, atNewPJ);
    QVERIFY2(table.size() <= kMaxTableSize, qPrintable(QString::number(table.size())));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < kFiles.size(); ++i) {
        QFile f(QDir(folder.path()).filePath(kFiles[i]));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(i == file ? table : shipped(kFiles[i]));
    }
    const auto shown = [](const MsgRecorder& recorder) {
        QStringList texts = recorder.texts();
        for (QString& text : texts)
            text = text.left(200);
        return texts;
    };

    MsgRecorder recorder;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<frmMain> main(Declaration::fncStartUp(folder.path(), msgBoxReporter()));
    QVERIFY2(clock.elapsed() < kMostMs, qPrintable(QStringLiteral("start-up: %1 ms").arg(clock.elapsed())));
    QVERIFY(main);
    QVERIFY(recorder.boxes.size() <= kMostBoxes);
    QCOMPARE(shown(recorder), atStartUp);
    for (const RecordedBox& box : std::as_const(recorder.boxes))
        QCOMPARE(box.icon, MsgIcon::Exclamation);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));

    // "New PJ" as the player asks for it.
    recorder.clear();
    gfrmPerso = nullptr;
    clock.restart();
    QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(clock.elapsed() < kMostMs, qPrintable(QStringLiteral("New PJ: %1 ms").arg(clock.elapsed())));
    QPointer<frmPersonnage> editor = gfrmPerso.data();
    QVERIFY(editor);
    QVERIFY(recorder.boxes.size() <= kMostBoxes);
    QCOMPARE(shown(recorder), atNewPJ);

    // The player chooses the next profile, then the first one again, with the keyboard.
    editor->cmbProfil->setFocus();
    QCOMPARE(editor->cmbProfil->currentIndex(), 0);
    recorder.clear();
    QTest::keyClick(editor->cmbProfil, Qt::Key_Down);
    QCOMPARE(editor->cmbProfil->currentIndex(), 1);
    QCOMPARE(shown(recorder), QStringList());
    clock.restart();
    QTest::keyClick(editor->cmbProfil, Qt::Key_Up);
    QVERIFY2(clock.elapsed() < kMostMs, qPrintable(QStringLiteral("rebuild: %1 ms").arg(clock.elapsed())));
    QCOMPARE(editor->cmbProfil->currentIndex(), 0);
    QVERIFY(recorder.boxes.size() <= kMostBoxes);
    QCOMPARE(shown(recorder), atNewPJ);

    QVERIFY(main->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_DamagedFiles)
#include "tst_damagedfiles.moc"
