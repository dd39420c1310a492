#include "frame/Declaration.h"

#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "services/MsgBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTranslator>
#include <QWindow>

#include <csignal>
#include <memory>

namespace {

Declaration::StartupClock& startupClock()
{
    static Declaration::StartupClock c;
    return c;
}

qint64 nowMs()
{
    if (startupClock().nowMs)
        return startupClock().nowMs();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void sleepMs(qint64 ms)
{
    if (startupClock().sleepMs)
        startupClock().sleepMs(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

// Shows the splash window and draws it at once: the loading that follows holds the
// user-interface thread.
void showAndPaint(frmSplash* splash)
{
    splash->show();
    // Let the window system map the window, so that the paint reaches the screen.
    QDeadlineTimer deadline(500);
    while (splash->windowHandle() && !splash->windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void Declaration::setStartupClock(StartupClock c)
{
    startupClock() = std::move(c);
}

frmMain* Declaration::fncStartUp(const QString& folder, const ReportFn& report, const LoaderFn& loader)
{
    gaiContactCost = {1, 2, 3};

    auto splash = std::make_unique<frmSplash>();
    const qint64 start = nowMs();
    splash->cmdClose->hide();
    splash->prcCentre();
    showAndPaint(splash.get());

    if (loader)
        loader(report, folder);
    else
        Tools::prcLoadReferenceData(report, folder);

    auto* main = new frmMain;
    gfrmMain = main;
    main->MDIForm_Load();

    // The wait measures elapsed time, so it never depends on the time of day.
    for (;;) {
        const qint64 elapsed = nowMs() - start;
        if (elapsed < 0 || elapsed >= kSplashMinimumMs)
            break;
        sleepMs(qMin<qint64>(kSplashMinimumMs - elapsed, 20));
    }

    splash->close();
    splash.reset();
    main->show();
    return main;
}

QString Declaration::fncQtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool Declaration::fncFrenchToolkit(const QString& translationsFolder)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // One translation at a time, owned by the application.
    static QPointer<QTranslator> installed;
    delete installed.data();
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_fr"), translationsFolder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
    return true;
}

frmMain* Declaration::fncLaunch(const QString& folder, const ReportFn& report, const QString& translationsFolder,
                                const LoaderFn& loader)
{
    // Under a limit on the size of files, a write past it fails with EFBIG, which a save reports,
    // instead of ending the program with every open editor.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/frame/icon.png")));
    fncFrenchToolkit(translationsFolder);
    return fncStartUp(folder, report, loader);
}

int Declaration::Main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The splash window closes before the main window shows: that is not the end of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    std::unique_ptr<frmMain> main(fncLaunch(QStringLiteral("."), msgBoxReporter(), fncQtTranslationsFolder()));
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}
