#pragma once
// Start-up of the program: the toolkit in French, the contact costs, the splash window, the
// reference data, the main window at its remembered place, the splash window's minimum time,
// then the main window.

#include "refdata/Report.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class frmMain;

namespace Declaration {

// Starts up (fncLaunch, with the current folder and Qt's translations) and runs the event loop;
// returns its exit code.
int Main(int argc, char* argv[]);

// Qt's own folder of translations, where the Debian package qt6-translations-l10n puts them.
QString fncQtTranslationsFolder();

// The toolkit's own words in French for the whole run, whatever the machine's language: the
// default locale becomes French, and Qt's French translation ("qtbase_fr.qm" in the folder)
// replaces any installed before. False when the file is missing or cannot be read: the
// program runs on, its message boxes still name their buttons in French (MsgBox does), and
// the toolkit's other words (a text box's context menu, a child window's system menu) stay
// English.
bool fncFrenchToolkit(const QString& translationsFolder);

// The least time the splash window stays up, in milliseconds.
constexpr qint64 kSplashMinimumMs = 1000;

// The clock of the splash window's minimum time: a monotonic time in milliseconds, and a
// pause that handles no window events. Tests steer both.
struct StartupClock {
    std::function<qint64()> nowMs;
    std::function<void(qint64 ms)> sleepMs;
};
// Replaces the clock; members left empty use the real one.
void setStartupClock(StartupClock clock);

using LoaderFn = std::function<void(const ReportFn& report, const QString& folder)>;

// Runs start-up with the reference tables of `folder`, reporting through `report`, and
// returns the shown main window (the caller owns it; gfrmMain names it). `loader` replaces
// the reference loader when given.
frmMain* fncStartUp(const QString& folder, const ReportFn& report, const LoaderFn& loader = {});

// What every run does before its event loop, in this order: a file-size limit made to fail
// writes rather than end the program (SIGXFSZ ignored), the application's name and icon, the
// toolkit in French (Qt's translation from `translationsFolder`), then start-up with the
// reference tables of `folder` (fncStartUp, with `loader` when given). Returns the shown main
// window (the caller owns it). Tests run it with folders of their own.
frmMain* fncLaunch(const QString& folder, const ReportFn& report, const QString& translationsFolder,
                   const LoaderFn& loader = {});

} // namespace Declaration
