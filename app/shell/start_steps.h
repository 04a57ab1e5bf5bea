// The start-up steps of Talvora that need the window or a widget: the picture of the import
// dialog, the window's icon and first size and show, and the requests of the command line
// carried out once the window is shown (benchmark, fabric width, import with a grade, files to
// open, automatic nesting, screenshot). main() calls them in its order; the window tests call
// the same functions, so they run what the program runs. The self tests (app/harness) are
// scheduled by main() between the single-instance server and the automatic nesting.
//
// GUI thread only.
#pragma once

#include <QIcon>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalServer;

class MainWindow;

namespace app {

struct StartupOptions;
class InstanceLock;

// The program's icon, drawn: a fabric strip with three pieces.
QIcon programIcon();

// Saves a picture of the import dialog for the --import files and returns 0 (a failed save is
// not reported). ZQ_IMPORT_TAB selects that tab in every tab widget of the dialog.
int saveImportDialogPicture(const StartupOptions& options, const QProcessEnvironment& env);

// Sizes the window (at most 1440 x 900, 90 % of the screen) and shows it, maximized or not as
// opensMaximized says.
void showMainWindow(MainWindow& window, const StartupOptions& options,
                    const QProcessEnvironment& env);

// The command line's requests after the window is shown, in this order: the benchmark, the
// fabric width (above 0), the import (without dialog, with the grade, replacing the first
// marker), each file to open from a zero-delay timer.
void applyStartupRequests(MainWindow& window, const StartupOptions& options);
// The last request, after the self tests are scheduled: the automatic nesting 500 ms later
// (with the screenshot after it, or at once when no run starts) or, without it, the screenshot.
void startRequestedNest(MainWindow& window, const StartupOptions& options);

// The single-instance address of this user ("Talvora-" and the user name, in a folder only the
// user may enter); empty when there is none.
QString instanceAddressFor(const QProcessEnvironment& env);
// Settles how this start stands to the user's running Talvora, before its window is built.
// A start with files to open (and none to import) hands them to the instance when one answers:
// the exit code is then 0, or 1 when the instance lives but did not take them in time (said in
// a box and on standard error). Otherwise nothing is returned and this process runs: as the
// instance when it could take the lock (every start that may listen takes it here, with files
// or without), as a second window when another holds it, and as a program of its own when the
// lock cannot be made, which it says once on standard error (the hand-off is off).
std::optional<int> settleInstance(const StartupOptions& options, const QString& address,
                                  InstanceLock& lock);
// Opens the files other starts handed over, one after the other, and tells what went wrong
// with any of them in one box titled "Abrir encaixe" (while a nesting run goes on, none opens).
void openHandedOffFiles(MainWindow& window, const QStringList& paths);
// Listens for the files later starts hand over, unless this is a benchmark or a screenshot run
// (or there is no address): each opens in the window, which then comes to the front (restored
// maximized when it was minimized). The server lives until the returned object goes.
// A lock this process took before its window is let go when it does not listen.
std::unique_ptr<QLocalServer> listenForInstances(MainWindow& window, const StartupOptions& options,
                                                 const QString& address, InstanceLock& lock);

} // namespace app
