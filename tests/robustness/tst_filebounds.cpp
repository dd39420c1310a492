// Every file the program reads, at the size bound of its kind, in each of its worst shapes
// (WorstShapes.h): the player's path through it is answered quickly and with little memory.
// For the tables the path is start-up and "New PJ" (an editor filled from the tables and
// painted), for the help Help > Contents (the window shown with the whole document laid out
// and painted, to its end or to the note that the rest is not shown), for the settings
// start-up and Action > Exit. Each step runs under a watchdog
// and a cap on the address space, and its peak resident memory is measured.

#include "common/HostileFiles.h"
#include "common/Menus.h"
#include "common/MsgRecorder.h"
#include "common/Watchdog.h"
#include "frame/Declaration.h"
#include "frame/frmMain.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "refdata/RegularFile.h"
#include "robustness/WorstShapes.h"
#include "services/FrmReadMe.h"
#include "services/Settings.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using WorstShapes::Kind;
using WorstShapes::boundOf;

namespace {

const QStringList kShipped = {"ethnie.txt",   "grade.txt",           "profil.txt",      "skill.txt",
                              "mutation.txt", "martial_technic.txt", "martial_art.txt", "district.txt",
                              "ReadMe.rtf"};

// The benchmark shows each step well under a second on the development machine; a test
// machine of two busy cores may take several times as long. The sanitizers' unoptimised
// build takes tens of times as long, and their own memory would count too: under them only
// the watchdog holds.
constexpr qint64 kStepMs = 5000;
constexpr int kWatchdogSeconds = MemoryCap::kUnderSanitizer ? 300 : 120;
// The whole process at its peak, as the benchmark measures it.
constexpr qint64 kPeakMb = 300;

// The peak resident memory of this process since the last resetPeak, in MB; -1 when the system
// does not tell it. Under the sanitizers the peak is neither reset nor checked: resetting it
// makes the leak checker's own tracer fail at exit.
void resetPeak()
{
    if (MemoryCap::kUnderSanitizer)
        return;
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
qint64 peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// Times one step of the path under a watchdog; the step's peak memory is checked too.
class Step {
public:
    explicit Step(const char* name) : m_name(name), m_watchdog(kWatchdogSeconds, std::string("a step at the bound: ") + name)
    {
        resetPeak();
        m_timer.start();
    }
    qint64 ms() const { return m_timer.elapsed(); }
    QByteArray verdict() const
    {
        return QByteArray(m_name) + ": " + QByteArray::number(ms()) + " ms, peak " + QByteArray::number(peakMb())
               + " MB";
    }
    bool met() const { return MemoryCap::kUnderSanitizer || (ms() < kStepMs && peakMb() < kPeakMb); }

private:
    const char* m_name;
    const Watchdog m_watchdog;
    QElapsedTimer m_timer;
};

} // namespace

class tst_FileBounds : public QObject {
    Q_OBJECT
    qint64 m_now = 0;
    QString m_previous;
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The splash window's minimum second passes on a clock that only the wait moves.
        Declaration::setStartupClock({[this] { return m_now; }, [this](qint64 ms) { m_now += ms; }});
        m_previous = QDir::currentPath();
    }

    void cleanup()
    {
        delete gfrmMain.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setSettingsFile(QString());
        prcClearReferenceData();
        QDir::setCurrent(m_previous);
        m_dir.reset();
    }

    void answered_data()
    {
        QTest::addColumn<int>("shape");
        for (size_t i = 0; i < WorstShapes::shapes().size(); ++i)
            QTest::newRow(WorstShapes::shapes()[i].name) << int(i);
    }

    void answered()
    {
        QFETCH(int, shape);
        const WorstShapes::Shape& s = WorstShapes::shapes()[size_t(shape)];

        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const QString& file : kShipped)
            QVERIFY(QFile::copy(QStringLiteral(VQ_ASSETS_DIR "/") + file, m_dir->filePath(file)));
        QVERIFY(QDir::setCurrent(m_dir->path()));
        const QString store = m_dir->filePath(QLatin1String(WorstShapes::kStore));
        setSettingsFile(store);
        QVERIFY(s.make(boundOf(s.kind)));

        MsgRecorder recorder;
        const MemoryCap cap;
        QVERIFY(cap.asExpected());
        QPointer<frmMain> main;
        switch (s.kind) {
        case Kind::Tables: {
            {
                const Step step("start-up");
                main = Declaration::fncStartUp(QStringLiteral("."), msgBoxReporter());
                QVERIFY2(step.met(), step.verdict());
            }
            QVERIFY(main && main->isVisible());
            const QStringList loading = recorder.texts();
            const bool refused = loading.size() == 1 && loading[0].contains(QStringLiteral(" est trop grand "));
            QCOMPARE(refused, !s.read);
            {
                const Step step("New PJ");
                QVERIFY(clickMenuEntry(main, "mnuFile", "mnuFileNewPJ"));
                (void)main->grab();
                QVERIFY2(step.met(), step.verdict());
            }
            QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
            break;
        }
        case Kind::Help: {
            main = Declaration::fncStartUp(QStringLiteral("."), msgBoxReporter());
            QVERIFY(main && main->isVisible());
            {
                const Step step("Help > Contents");
                QVERIFY(clickMenuEntry(main, "mnuHelp", "mnuHelpContents"));
                QVERIFY(FrmReadMe::Shared());
                (void)FrmReadMe::Shared()->rtbReadMe->document()->documentLayout()->documentSize();
                (void)main->grab();
                QVERIFY2(step.met(), step.verdict());
            }
            // A help within the bound is shown, to its end or to the note that the rest is not;
            // the one above is refused with its size.
            const QTextDocument* doc = FrmReadMe::Shared()->rtbReadMe->document();
            if (!s.end.isEmpty())
                QCOMPARE(doc->lastBlock().text(), s.end);
            if (s.read)
                QVERIFY(!doc->firstBlock().text().startsWith(QStringLiteral("Le fichier d\u2019aide")));
            else
                QCOMPARE(doc->blockCount(), 1);
            break;
        }
        case Kind::Settings: {
            // A store in a format the settings can read is written at exit; one that is not, or
            // that is above the bound, is left as it was.
            const bool readable = s.read && QSettings(store, QSettings::IniFormat).status() == QSettings::NoError;
            QFile written(store);
            const QByteArray before = readable || !s.read || !written.open(QIODevice::ReadOnly) ? QByteArray()
                                                                                                : written.readAll();
            written.close();
            {
                const Step step("start-up");
                main = Declaration::fncStartUp(QStringLiteral("."), msgBoxReporter());
                QVERIFY2(step.met(), step.verdict());
            }
            QVERIFY(main && main->isVisible());
            {
                const Step step("Action > Exit");
                QVERIFY(clickMenuEntry(main, "mnuFile", "mnuFileExit"));
                QVERIFY2(step.met(), step.verdict());
            }
            QVERIFY(!main->isVisible());
            if (!s.read) {
                QCOMPARE(QFileInfo(store).size(), qint64(3) << 30);
            } else {
                QVERIFY(written.open(QIODevice::ReadOnly));
                const QByteArray after = written.readAll();
                if (readable)
                    QVERIFY(after.contains("MainLeft="));
                else
                    QCOMPARE(after, before);
            }
            break;
        }
        }
    }
};

QTEST_MAIN(tst_FileBounds)
#include "tst_filebounds.moc"
