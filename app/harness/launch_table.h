// The self-test launch table: which environment variable starts which self test or capture,
// after how long, with which arguments, in the order main() creates the timers. main() calls
// scheduleSelfTests right after the single-instance server (rows 1 to 27) and
// scheduleShotSeries just before the automatic nesting of --encaixar (row 28).
//
// A variable counts when it is present, even empty; integer values are decimal, 0 when the
// text is no number. Delays are milliseconds; N is the --encaixar seconds when given and > 0,
// else 0, and some delays grow with it. Every timer is a single shot on the window (the final
// quit of the selection script on the application); timers of equal delay fire in the order
// they were made.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>

#include <vector>

#include "app/harness/launch.h"

class MainWindow;

namespace app {
struct StartupOptions;
}

namespace harness {

// N of the table: the --encaixar seconds when > 0, else 0.
double nestSecondsOf(const app::StartupOptions& options);

// Rows 1 to 27 for the variables set in env, in the table's order. The closures hold `window`
// and are only called by the timers.
std::vector<Launch> plannedLaunches(MainWindow* window, const QProcessEnvironment& env, double n);
// Row 28: one window capture per part of ZQ_SHOT_TIMES (default "900,1600,2300,3200,5000",
// empty parts kept and read as 0) at that time + 500 ms into "<ZQ_SHOT_SERIES>_<j>.png"; only
// with --encaixar.
std::vector<Launch> plannedShotSeries(MainWindow* window, const QProcessEnvironment& env,
                                      bool nestRequested);

// Creates the timers.
void schedule(MainWindow& window, const std::vector<Launch>& launches);

// Rows 1 to 27, with the side effect of ZQ_TEST_ICONS (the light theme) at scheduling time.
void scheduleSelfTests(MainWindow& window, const app::StartupOptions& options,
                       const QProcessEnvironment& env);
// Row 28.
void scheduleShotSeries(MainWindow& window, const app::StartupOptions& options,
                        const QProcessEnvironment& env);

} // namespace harness
