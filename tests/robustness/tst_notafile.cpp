// A player's run, start-up, Help > Contents and Action > Exit, with something that is not a
// file (a pipe, a folder, a device behind a link, a socket) at the name of the settings store,
// of a reference table or of the help: the run never waits on it, says what it must, and
// leaves the thing where it was.

#include "common/HostileFiles.h"
#include "common/Menus.h"
#include "common/MsgRecorder.h"
#include "common/Watchdog.h"
#include "frame/Declaration.h"
#include "frame/frmMain.h"
#include "refdata/Globals.h"
#include "services/FrmReadMe.h"
#include "services/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

const QStringList kShipped = {"ethnie.txt",          "grade.txt",       "profil.txt",   "skill.txt",
                              "mutation.txt",        "martial_technic.txt", "martial_art.txt",
                              "district.txt",        "ReadMe.rtf"};

enum class Name { Settings, Table, Help };

} // namespace

Q_DECLARE_METATYPE(Name)

class tst_NotAFile : public QObject {
    Q_OBJECT
    qint64 m_now = 0;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The splash window's minimum second passes on a clock that only the wait moves.
        Declaration::setStartupClock({[this] { return m_now; }, [this](qint64 ms) { m_now += ms; }});
    }

    void cleanup()
    {
        delete gfrmMain.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setSettingsFile(QString());
        prcClearReferenceData();
        m_folder.reset();
    }

    void playerRun_data()
    {
        QTest::addColumn<Name>("name");
        QTest::addColumn<NotAFile>("kind");
        QTest::addColumn<QString>("what");
        const struct {
            Name name;
            const char* label;
        } names[] = {{Name::Settings, "settings store"}, {Name::Table, "profil.txt"}, {Name::Help, "ReadMe.rtf"}};
        const struct {
            NotAFile kind;
            const char* label;
            const char* what;
        } kinds[] = {{NotAFile::Fifo, "named pipe", "un tube nommé (FIFO)"},
                     {NotAFile::Folder, "folder", "un dossier"},
                     {NotAFile::LinkToDevZero, "link to /dev/zero", "un périphérique"},
                     {NotAFile::LinkToDevNull, "link to /dev/null", "un périphérique"},
                     {NotAFile::Socket, "socket", "une prise de communication (socket)"}};
        for (const auto& n : names)
            for (const auto& k : kinds)
                QTest::addRow("%s is a %s", n.label, k.label) << n.name << k.kind << QString::fromUtf8(k.what);
    }

    void playerRun()
    {
        QFETCH(Name, name);
        QFETCH(NotAFile, kind);
        QFETCH(QString, what);

        QString thing;
        prepare(name, thing);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(putNotAFile(thing, kind));
        run(thing);
        if (QTest::currentTestFailed())
            return;

        // A table that is not a file ends the loading with the report of a file that cannot
        // be opened; the main window opens all the same, at its default place.
        if (name == Name::Table)
            QCOMPARE(m_reports, QStringList{"error : le fichier profil.txt existe mais ne peut pas être ouvert en "
                                            "lecture : c'est " + what + ", pas un fichier ordinaire."});
        else
            QCOMPARE(m_reports, QStringList());
        QCOMPARE(m_help == QStringLiteral("Le fichier d’aide « ReadMe.rtf » ne peut pas être lu."), name == Name::Help);
        QVERIFY(m_help.contains(QStringLiteral("Varden Quillon")) || name == Name::Help);
        QVERIFY(stillThere(thing, kind));
        // The placement is written at exit into a store that is a file, and only there.
        if (name != Name::Settings)
            QVERIFY(storeWritten());
    }

    // A name that cannot be looked at, here a link to itself, at the name of the settings
    // store, of a table or of the help: the run never waits on it and leaves the link as it
    // is. The store is neither replaced by a file nor written through at exit; the table counts
    // as missing; the help cannot be read.
    void linkToItself_data()
    {
        QTest::addColumn<Name>("name");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("settings store") << Name::Settings << QStringList();
        QTest::newRow("profil.txt") << Name::Table << QStringList{"Fichier profil.txt manquant."};
        QTest::newRow("ReadMe.rtf") << Name::Help << QStringList();
    }
    void linkToItself()
    {
        QFETCH(Name, name);
        QFETCH(QStringList, reports);

        QString link;
        prepare(name, link);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::link(link, link));
        run(link);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(m_reports, reports);
        QCOMPARE(m_help == QStringLiteral("Le fichier d’aide « ReadMe.rtf » ne peut pas être lu."), name == Name::Help);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFile::symLinkTarget(link), link);
        if (name != Name::Settings)
            QVERIFY(storeWritten());
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_store;
    QStringList m_reports;
    QString m_help;

    // A folder of the shipped files with its settings store, but nothing at the path of `name`
    // in it, which `thing` gives.
    void prepare(Name name, QString& thing)
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        const QDir dir(m_folder->path());
        m_store = dir.filePath("settings.ini");
        thing = name == Name::Settings ? m_store : dir.filePath(name == Name::Table ? "profil.txt" : "ReadMe.rtf");
        for (const QString& file : kShipped)
            if (dir.filePath(file) != thing)
                QVERIFY(QFile::copy(QStringLiteral(VQ_ASSETS_DIR "/") + file, dir.filePath(file)));
        setSettingsFile(m_store);
    }

    // The player's run in the prepared folder: start-up, Help > Contents, Action > Exit, with
    // the message boxes and the help it showed.
    void run(const QString& thing)
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder->path()));
        MsgRecorder recorder;
        QPointer<frmMain> main;
        {
            const Watchdog watchdog(60, "a player's run with " + thing.toStdString() + " in the way");
            main = Declaration::fncStartUp(QStringLiteral("."), msgBoxReporter());
            QVERIFY(main && main->isVisible());
            QTRY_COMPARE(main->frameGeometry(), QRect(67, 67, 433, 433)); // 1000, 1000, 6500, 6500 twips
            QVERIFY(clickMenuEntry(main, "mnuHelp", "mnuHelpContents"));
            QVERIFY(FrmReadMe::Shared());
            m_help = FrmReadMe::Shared()->rtbReadMe->toPlainText();
            QVERIFY(clickMenuEntry(main, "mnuFile", "mnuFileExit"));
        }
        QDir::setCurrent(previous);
        QVERIFY(main.isNull() || !main->isVisible());
        m_reports = recorder.texts();
    }

    bool storeWritten() const
    {
        QFile written(m_store);
        return written.open(QIODevice::ReadOnly) && written.readAll().contains("MainLeft=");
    }
};

QTEST_MAIN(tst_NotAFile)
#include "tst_notafile.moc"
