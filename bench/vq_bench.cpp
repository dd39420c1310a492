// Times the program's real code paths offscreen with the shipped reference tables and prints
// the median of repeated runs of each:
//   start-up     loading the tables and building the main window (without the splash
//                window's one-second minimum)
//   New PJ       creating and loading an editor
//   rebuild      a profile rebuild (another profile chosen)
//   Visualiser   validation and composing both pages
//   Save         writing both pages into ./Perso, the questions answered
// and the peak memory (VmHWM) of a separate run with five editors and five sheets open.
//
// Then every file the program reads at the size bound of its kind, in each of its worst
// shapes (the shortest records or lines, long fields, a paragraph of one word, random bytes
// ...), each in a process of its own, timed along the whole path the player sees:
//   tables       start-up (the tables loaded, the main window built), then "New PJ" (an editor
//                filled from the tables and painted)
//   help         Help > Contents: the file read, the window shown and its first screen
//                painted; then the whole document laid out, its end brought into view and painted
//                ("shown" counts its characters, "(cut)" when the note that the rest is not
//                shown ends it)
//   settings     start-up (the placement read), then exit (the placement written)
// with the peak memory of that process once the files are written. A file above its bound is
// refused as quickly.
//
// Usage: vq_bench [--repeat N] [--bounds]
//   --bounds     the files at their bounds only (at most 5 runs of each)
// (the memory run re-starts this program with --memory, each shape with --bound I)

#include "editor/frmPersonnage.h"
#include "frame/Declaration.h"
#include "frame/frmMain.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "refdata/RegularFile.h"
#include "robustness/WorstShapes.h"
#include "services/FrmReadMe.h"
#include "services/MsgBox.h"
#include "services/RtfReader.h"
#include "services/Settings.h"
#include "sheet/frmFeuille.h"
#include "sheet/SheetMarkers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kTables[] = {"ethnie.txt",          "grade.txt",       "profil.txt",  "skill.txt",
                               "mutation.txt",        "martial_technic.txt", "martial_art.txt",
                               "district.txt",        "ReadMe.rtf"};

// Copies the shipped tables and the read-me into `dir`.
bool copyShippedFiles(const QString& dir)
{
    for (const char* name : kTables) {
        const QString from = QStringLiteral(VQ_ASSETS_DIR "/") + QLatin1String(name);
        const QString to = QDir(dir).filePath(QLatin1String(name));
        QFile::remove(to);
        if (!QFile::copy(from, to)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
            return false;
        }
    }
    return true;
}

// Lets the window system and the deferred deletions run, as the event loop would.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `prepare` untimed, then `work` timed, `repeat` times; returns the median in ms.
double timeIt(int repeat, const std::function<void()>& prepare, const std::function<void()>& work,
              const std::function<void()>& after = {})
{
    std::vector<double> ms;
    for (int i = 0; i < repeat; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (after)
            after();
    }
    return median(ms);
}

// A steered clock on which the splash window's minimum time is always already over.
void skipSplashMinimum()
{
    auto calls = std::make_shared<int>(0);
    Declaration::setStartupClock({[calls] { return (*calls)++ == 0 ? qint64(0) : Declaration::kSplashMinimumMs; },
                                  [](qint64) {}});
}

frmMain* startUp()
{
    skipSplashMinimum();
    frmMain* main = Declaration::fncStartUp(QStringLiteral("."), msgBoxReporter());
    settle();
    return main;
}

void closeMain(frmMain* main)
{
    main->close();
    delete main;
    settle();
}

// Fills what the validation asks for, so that the editor composes a sheet without a fault.
void fillCharacter(frmPersonnage* w, const QString& name)
{
    w->txtJoueur->setText(QStringLiteral("Joueur"));
    w->txtPerso->setText(name);
    w->txtPerso_LostFocus();
    w->txtAge->setText(QStringLiteral("30"));
    w->txtYeux->setText(QStringLiteral("Verts"));
    w->txtCheveux->setText(QStringLiteral("Bruns"));
    w->txtTaille->setText(QStringLiteral("180"));
    w->txtPoids->setText(QStringLiteral("75"));
    w->cmbDistrict->setCurrentIndex(0);
}

frmFeuille* compose(frmPersonnage* w)
{
    w->cmdPrintPreview_Click();
    settle();
    return gfrmFeuille;
}

void closeAllChildren(frmMain* main)
{
    main->mdiArea()->closeAllSubWindows();
    settle();
}

// Starts the peak memory afresh from what the process holds now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

long vmHwmKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The memory run: start-up, five editors and five sheets open at once.
int memoryRun()
{
    prcClearReferenceData();
    QElapsedTimer cold;
    cold.start();
    frmMain* main = startUp();
    const double coldMs = cold.nsecsElapsed() / 1e6;
    for (int i = 1; i <= 5; ++i) {
        frmPersonnage* w = frmPersonnage::NewPJ();
        settle();
        fillCharacter(w, QStringLiteral("Personnage %1").arg(i));
        compose(w);
    }
    settle();
    const int open = main->mdiArea()->subWindowList().size();
    std::printf("%d %ld %.2f\n", open, vmHwmKb(), coldMs);
    closeMain(main);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Files at their size bound: each worst shape of a file the program reads, at the bound of its
// kind, in a run of its own, timed along the whole path the player sees and with the peak
// memory of that run.

using WorstShapes::Kind;
using WorstShapes::boundOf;
using WorstShapes::shapes;

// The run of one shape: prints the milliseconds of its two steps (start-up and "New PJ" for
// the tables, Help > Contents to the first screen and then to the end of the document for the
// help, start-up and exit for the settings), the peak memory in kB, the message boxes answered, and the
// records loaded or the characters of the help shown (negative when the help is shown only
// in part, ended by the note that says so).
int boundRun(int index, const int& boxes)
{
    const WorstShapes::Shape& shape = shapes().at(size_t(index));
    if (!shape.make(boundOf(shape.kind))) {
        std::fprintf(stderr, "cannot write the files of %s\n", shape.name);
        return 1;
    }
    prcClearReferenceData();
    // The memory that writing the files took is not the program's.
    resetPeak();
    double first = 0;
    double second = 0;
    long shown = 0; // records loaded, or characters of the help shown
    QElapsedTimer t;
    switch (shape.kind) {
    case Kind::Tables: {
        t.start();
        frmMain* main = startUp();
        first = t.nsecsElapsed() / 1e6;
        shown = gcolEthnie.Count() + gcolGrade.Count() + gcolProfil.Count() + gcolSkill.Count()
                + gcolMutation.Count() + gcolMartialArt.Count() + gcolDistrict.Count();
        t.start();
        frmPersonnage::NewPJ();
        settle();
        (void)main->grab();
        second = t.nsecsElapsed() / 1e6;
        closeMain(main);
        break;
    }
    case Kind::Help: {
        frmMain* main = startUp();
        QAction* contents = main->findChild<QAction*>(QStringLiteral("mnuHelpContents"));
        t.start();
        contents->trigger();
        settle();
        (void)main->grab();
        first = t.nsecsElapsed() / 1e6;
        FrmReadMe* w = FrmReadMe::Shared();
        QTextDocument* doc = w->rtbReadMe->document();
        t.start();
        (void)doc->documentLayout()->documentSize();
        w->rtbReadMe->moveCursor(QTextCursor::End);
        (void)main->grab();
        second = t.nsecsElapsed() / 1e6;
        shown = doc->characterCount();
        if (doc->lastBlock().text() == RtfReader::cutNote())
            shown = -shown; // the note that the rest is not shown ends it
        closeMain(main);
        break;
    }
    case Kind::Settings: {
        t.start();
        frmMain* main = startUp();
        first = t.nsecsElapsed() / 1e6;
        t.start();
        closeMain(main);
        second = t.nsecsElapsed() / 1e6;
        break;
    }
    }
    std::printf("%.2f %.2f %ld %d %ld\n", first, second, vmHwmKb(), boxes, shown);
    return 0;
}

constexpr int kBoundMs = 1000;
constexpr int kBoundMb = 300;

struct BoundFigure {
    const WorstShapes::Shape* shape;
    double first = 0;  // ms, median
    double second = 0; // ms, median
    double peakMb = 0; // the largest of the runs
    int boxes = 0;
    long shown = 0;
    bool ran = false;
};

// Runs each shape `repeat` times, each in a process of its own.
std::vector<BoundFigure> boundFigures(int repeat)
{
    std::vector<BoundFigure> figures;
    for (size_t i = 0; i < shapes().size(); ++i) {
        BoundFigure f;
        f.shape = &shapes()[i];
        std::vector<double> first, second;
        for (int r = 0; r < repeat; ++r) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bound"), QString::number(i)});
            if (!child.waitForFinished(600000) || child.exitCode() != 0)
                break;
            const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
            if (out.size() < 5)
                break;
            first.push_back(out[0].toDouble());
            second.push_back(out[1].toDouble());
            f.peakMb = std::max(f.peakMb, out[2].toLong() / 1024.0);
            f.boxes = out[3].toInt();
            f.shown = out[4].toLong();
        }
        f.ran = int(first.size()) == repeat;
        if (f.ran) {
            f.first = median(first);
            f.second = median(second);
        }
        figures.push_back(f);
    }
    return figures;
}

struct Figure {
    const char* name;
    double value;
    double target;
    const char* unit;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notices would only clutter the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);

    const QStringList args = QCoreApplication::arguments();
    int repeat = 21;
    if (const int i = args.indexOf(QStringLiteral("--repeat")); i > 0 && i + 1 < args.size())
        repeat = std::max(1, args.at(i + 1).toInt());

    QTemporaryDir dir;
    if (!dir.isValid() || !copyShippedFiles(dir.path()))
        return 1;
    QDir::setCurrent(dir.path());
    setSettingsFile(dir.filePath(QLatin1String(WorstShapes::kStore)));
    // Every question is answered yes (or OK); every other box is only counted.
    int boxes = 0;
    setMsgBoxHandler([&boxes](const QString&, MsgIcon, MsgButtons buttons, const QString&) {
        ++boxes;
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    });

    if (args.contains(QStringLiteral("--memory")))
        return memoryRun();
    if (const int i = args.indexOf(QStringLiteral("--bound")); i > 0 && i + 1 < args.size())
        return boundRun(args.at(i + 1).toInt(), boxes);
    // The files at their bounds alone: vq_bench --bounds [--repeat N]
    const bool boundsOnly = args.contains(QStringLiteral("--bounds"));
    const int boundRepeat = std::min(repeat, 5);

    std::vector<Figure> figures;
    bool filesWritten = true;
    int openWindows = 10;
    double coldStartMs = 0;
    double pageImagesMs = 0;
    double twoPagesSyncedMs = 0;
    if (!boundsOnly) {

    // Start-up: the tables read afresh each run; the main window closed between runs.
    {
        frmMain* started = nullptr;
        figures.push_back({"start-up (tables + main window)",
                           timeIt(repeat, [] { prcClearReferenceData(); }, [&] { started = startUp(); },
                                  [&] { closeMain(started); }),
                           150, "ms"});
    }

    frmMain* main = startUp();
    if (gcolSkill.Count() == 0 || gcolProfil.Count() == 0 || giProfilAsserm == 0) {
        std::fprintf(stderr, "the shipped tables did not load\n");
        return 1;
    }

    // New PJ.
    frmPersonnage* w = nullptr;
    figures.push_back({"New PJ (create + load an editor)",
                       timeIt(repeat, {},
                              [&] {
                                  w = frmPersonnage::NewPJ();
                                  settle();
                              },
                              [&] { closeAllChildren(main); }),
                       50, "ms"});

    // Profile rebuild: one editor, each run chooses the next profile.
    w = frmPersonnage::NewPJ();
    settle();
    int profile = 0;
    figures.push_back({"profile rebuild",
                       timeIt(repeat * 3, {},
                              [&] {
                                  profile = (profile + 1) % w->cmbProfil->count();
                                  w->cmbProfil->setCurrentIndex(profile);
                              }),
                       10, "ms"});
    closeAllChildren(main);

    // Visualiser: validation and both pages composed.
    w = frmPersonnage::NewPJ();
    settle();
    fillCharacter(w, QStringLiteral("Ysolde Marchal"));
    figures.push_back({"Visualiser (validation + both pages)",
                       timeIt(repeat, {}, [&] { compose(w); },
                              [] {
                                  if (gfrmFeuille)
                                      gfrmFeuille->prcCloseWindow();
                                  settle();
                              }),
                       100, "ms"});
    closeAllChildren(main);
    // For comparison: reading the two blank page images, which the first sheet window of a run does once.
    pageImagesMs = timeIt(repeat, {}, [] {
        const QImage recto(QString::fromLatin1(SheetMarkers::kRectoResource));
        const QImage verso(QString::fromLatin1(SheetMarkers::kVersoResource));
        if (recto.isNull() || verso.isNull())
            std::fprintf(stderr, "page images missing\n");
    });

    // Save: a new character each run, saved under a name of its own.
    int saved = 0;
    frmFeuille* sheet = nullptr;
    figures.push_back({"Save (both files)",
                       timeIt(
                           repeat,
                           [&] {
                               w = frmPersonnage::NewPJ();
                               settle();
                               fillCharacter(w, QStringLiteral("Sauvé %1").arg(++saved));
                               sheet = compose(w);
                           },
                           [&] {
                               sheet->cmdSave_Click(0);
                               settle();
                           },
                           [&] { closeAllChildren(main); }),
                       100, "ms"});
    filesWritten = QFile::exists(QStringLiteral("Perso/Sauvé 1_1.bmp"))
                              && QFile::exists(QStringLiteral("Perso/Sauvé 1_2.bmp"));
    // For comparison: the least a save can do on this disk, the bytes of both pages written to
    // two new files of ./Perso, each synced.
    QByteArray pages[2];
    for (int i = 0; i < 2; ++i) {
        QFile page(QStringLiteral("Perso/Sauvé 1_%1.bmp").arg(i + 1));
        if (page.open(QIODevice::ReadOnly))
            pages[i] = page.readAll();
    }
    twoPagesSyncedMs = timeIt(repeat, {}, [&] {
        for (int i = 0; i < 2; ++i) {
            const QByteArray path = QStringLiteral("Perso/seules_%1.bmp").arg(i + 1).toLocal8Bit();
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0 || ::write(fd, pages[i].constData(), size_t(pages[i].size())) != pages[i].size() || ::fsync(fd) != 0)
                std::fprintf(stderr, "cannot write %s\n", path.constData());
            if (fd >= 0)
                ::close(fd);
            ::unlink(path.constData());
        }
    });

    closeMain(main);

    // Peak memory of a run of its own.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory")});
    child.waitForFinished(120000);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    openWindows = out.value(0).toInt();
    coldStartMs = out.value(2).toDouble();
    figures.push_back({"peak memory, 5 editors + 5 sheets", out.value(1).toLong() / 1024.0, 200, "MB"});
    }

    // Every file the program reads, at its bound in each worst shape.
    const std::vector<BoundFigure> bounds = boundFigures(boundRepeat);

    bool allMet = true;
    if (!boundsOnly) {
        std::printf("Varden Quillon benchmark: medians of %d runs (rebuild: %d), offscreen, shipped tables\n", repeat,
                    repeat * 3);
        for (const Figure& f : figures) {
            const bool met = f.value < f.target;
            allMet = allMet && met;
            std::printf("  %-40s %8.2f %s   (target < %.0f %s)  %s\n", f.name, f.value, f.unit, f.target, f.unit,
                        met ? "ok" : "MISSED");
        }
        std::printf("  decoding the two blank page images (once per run, by the first sheet): %.2f ms\n", pageImagesMs);
        std::printf("  two page files written and synced on the same disk, nothing else: %.2f ms\n", twoPagesSyncedMs);
        std::printf("  first start-up of a fresh process (fonts, styles, images loaded once): %.2f ms\n", coldStartMs);
        std::printf("  child windows open in the memory run: %d (expected 10)\n", openWindows);
        std::printf("  message boxes answered: %d; files of the first save written: %s\n", boxes,
                    filesWritten ? "yes" : "NO");
    }

    std::printf("Files at their bounds (tables %s, help %s, settings %s): medians of %d runs, each in a process of "
                "its own;\n  peak memory of the whole process (target: each step < %d ms, < %d MB)\n",
                qPrintable(fncSizeText(kMaxTableSize)), qPrintable(fncSizeText(FrmReadMe::kMaxHelpSize)),
                qPrintable(fncSizeText(kMaxSettingsSize)), boundRepeat, kBoundMs, kBoundMb);
    std::printf("  %-46s %30s %9s %7s %10s\n", "shape", "steps (ms)", "peak MB", "boxes", "shown");
    for (const BoundFigure& f : bounds) {
        const bool met = f.ran && f.first < kBoundMs && f.second < kBoundMs && f.peakMb < kBoundMb;
        allMet = allMet && met;
        const char* steps = f.shape->kind == Kind::Tables ? "start-up %7.1f  New PJ %7.1f"
                            : f.shape->kind == Kind::Help ? "shown %7.1f  to end %7.1f"
                                                          : "start-up %7.1f  exit %7.1f";
        char text[64];
        std::snprintf(text, sizeof text, steps, f.first, f.second);
        const bool cut = f.shown < 0;
        std::printf("  %-46s %30s %9.1f %7d %10ld%s  %s\n", f.shape->name, text, f.peakMb, f.boxes, cut ? -f.shown : f.shown,
                    cut ? " (cut)" : "      ", met ? "ok" : "MISSED");
    }
    return allMet && filesWritten && openWindows == 10 ? 0 : 2;
}
