// Talvora's entry: the command line, the default OpenGL surface format, then one of four ends:
// the headless import report, a picture of the import dialog, a hand-off of the files to the
// instance already running, or the main window, the self tests the environment asks for and
// the event loop. On return the
// single-instance server goes first, then the window (which waits for a running nest), then
// the application.
#include "app/harness/launch_table.h"
#include "app/shell/main_window.h"
#include "app/shell/start_steps.h"
#include "app/startup/headless_report.h"
#include "app/startup/migration.h"
#include "app/startup/single_instance.h"
#include "app/startup/start_up.h"
#include "app/startup/startup_options.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/richtip.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSurfaceFormat>

#include <cstdio>

#include <memory>
#include <optional>

int main(int argc, char** argv)
{
    const app::StartupOptions options = app::parseStartupOptions(app::argumentsFrom(argc, argv));
    QSurfaceFormat::setDefaultFormat(CanvasWidget::surfaceFormat(!options.noVsync));

    if (options.importReport) {
        QCoreApplication application(argc, argv);
        return app::runHeadlessImportReport(options.importPaths);
    }

    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!app::hasDisplay(env)) {
        std::fprintf(stderr, "%s\n", app::noDisplayMessage().toLocal8Bit().constData());
        return 2;
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Talvora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brelande"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
    migrateFormerSettings();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    localize::install(&application);
    theme::init(&application);
    richtip::install(&application);
    QApplication::setWindowIcon(app::programIcon());
    app::useEngineBesideProgram(QCoreApplication::applicationDirPath(), env);

    if (!options.importShotPath.isEmpty())
        return app::saveImportDialogPicture(options, env);
    const QString address = app::instanceAddressFor(env);
    app::InstanceLock instanceLock(address); // held for the whole run once this is the instance
    if (const std::optional<int> code = app::settleInstance(options, address, instanceLock))
        return *code;

    auto window = std::make_unique<MainWindow>();
    app::showMainWindow(*window, options, env);
    app::applyStartupRequests(*window, options);
    std::unique_ptr<QLocalServer> server =
        app::listenForInstances(*window, options, address, instanceLock);
    harness::scheduleSelfTests(*window, options, env);
    harness::scheduleShotSeries(*window, options, env);
    app::startRequestedNest(*window, options);
    const int code = QApplication::exec();
    server.reset();
    window.reset();
    return code;
}
