#pragma once
// Start-up of the program: the contact costs, the splash window, the reference data, the main
// window at its remembered place, the splash window's minimum time, then the main window.

#include "refdata/Report.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class frmMain;

namespace Declaration {

// Starts up and runs the event loop; returns its exit code.
int Main(int argc, char* argv[]);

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

} // namespace Declaration
