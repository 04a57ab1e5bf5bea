/*
 * Carries a start from the question whether this process should run at all to a shown window with
 * its requests under way. settleInstance comes before the window and may take the instance lock;
 * listenForInstances, once the window exists, passes that same lock on or releases it. What the
 * command line asks for is partly done directly and partly put on timers tied to the window, which
 * fire once the event loop runs. Files from later starts arrive through the handlers set in
 * listenForInstances and end in openHandedOffFiles.
 */
#include "app/shell/start_steps.h"

#include "app/shell/main_window.h"
#include "app/startup/single_instance.h"
#include "app/startup/start_up.h"
#include "app/startup/startup_options.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/localize.h"
#include "ui/import/import_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace app {
namespace {

// Each file a later start handed over, as the window is given it (off unless the logging rules
// turn "talvora.instancia.info" on).
Q_LOGGING_CATEGORY(lcHandOff, "talvora.instancia", QtWarningMsg)

} // namespace

QIcon programIcon()
{
    // The shapes are painted in order, each over the ones before, in a square of 24 units: the
    // ground spans 1 to 23, the strip 3.5 to 20.5 across and 6 to 18 down, and the three pieces
    // stay inside the strip.
    return icons::fromPainter(
        [](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1f, 0x6f, 0xb2));
            p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
            p.setBrush(QColor(0xf4, 0xf6, 0xf8));
            p.drawRect(QRectF(3.5, 6, 17, 12));
            p.setBrush(QColor(0xe8, 0x59, 0x0c));
            QPainterPath front;
            front.moveTo(5, 7.5);
            front.lineTo(10.5, 7.5);
            front.lineTo(10.5, 16.5);
            front.lineTo(5, 16.5);
            front.closeSubpath();
            p.drawPath(front);
            p.setBrush(QColor(0x2f, 0x9e, 0x44));
            p.drawEllipse(QRectF(12, 7.5, 7, 4.5));
            p.setBrush(QColor(0x7b, 0x4f, 0xc9));
            p.drawRect(QRectF(12, 13, 7, 3.5));
        },
        24);
}

int saveImportDialogPicture(const StartupOptions& options, const QProcessEnvironment& env)
{
    ImportDialog dialog(options.importPaths, options.fabricWidth > 0 ? options.fabricWidth : 1500.0,
                        false, nullptr);
    dialog.show();
    if (env.contains(QStringLiteral("ZQ_IMPORT_TAB"))) {
        // Text that is no number reads as 0 and so selects the first tab.
        const int tab = env.value(QStringLiteral("ZQ_IMPORT_TAB")).toInt();
        for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
            tabs->setCurrentIndex(tab);
    }
    // The dialog is shown without exec(), so its pending layout and paint events are worked off
    // here before the picture is taken.
    QCoreApplication::processEvents();
    dialog.grab().save(options.importShotPath);
    return 0;
}

void showMainWindow(MainWindow& window, const StartupOptions& options,
                    const QProcessEnvironment& env)
{
    std::optional<QRect> available;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        available = s->availableGeometry();
    // The size is set before showing, so a maximized window has it to go back to when restored.
    window.resize(initialWindowSize(available));
    if (opensMaximized(options, env))
        window.showMaximized();
    else
        window.show();
}

void applyStartupRequests(MainWindow& window, const StartupOptions& options)
{
    if (options.benchmark)
        window.startBenchmark(options.benchmarkPieces);
    if (options.fabricWidth > 0)
        window.setFabricWidth(options.fabricWidth);
    if (!options.importPaths.isEmpty())
        window.importPieces(options.importPaths, false, options.sizeGrade, false);
    // The import above was called directly, before these timers can fire. Each timer holds its own
    // copy of the path, and with the window as context the call is dropped if the window goes
    // first.
    for (const QString& path : options.openPaths)
        QTimer::singleShot(0, &window, [&window, path] { window.openMarkerFile(path); });
}

void startRequestedNest(MainWindow& window, const StartupOptions& options)
{
    const QString shot = options.screenshotPath;
    // A negative time means no nesting was asked for; 0 still asks for a run.
    if (options.nestSeconds >= 0) {
        // Copies, because the timer fires after this function has returned; takeShot copies them
        // again, as it may be called only when the run ends.
        const double seconds = options.nestSeconds;
        const double zoom = options.zoom;
        QTimer::singleShot(500, &window, [&window, seconds, shot, zoom] {
            const auto takeShot = [&window, shot, zoom] {
                if (!shot.isEmpty())
                    window.scheduleScreenshot(shot, false, zoom);
            };
            // A marker with nothing to nest is still pictured, so the run ends.
            if (!window.startNest(seconds, takeShot))
                takeShot();
        });
    } else if (!shot.isEmpty()) {
        window.scheduleScreenshot(shot, options.importPaths.isEmpty(), 0);
    }
}

QString instanceAddressFor(const QProcessEnvironment& env)
{
    return instanceAddress(instanceName(env));
}

void openHandedOffFiles(MainWindow& window, const QStringList& paths)
{
    QList<HandOffProblem> problems;
    for (const QString& path : paths) {
        qCInfo(lcHandOff).noquote() << "recebido:" << path;
        // Only the messages decide whether a file is reported. The result of openMarkerFile is not
        // looked at, so a file refused because the tabs are full, which TabLimitNotice names in
        // its own box, is not told twice.
        HandOffProblem problem{path, {}};
        if (window.nestRunning())
            problem.messages.append(QStringLiteral("Espere o encaixe automático terminar para "
                                                   "abrir este arquivo."));
        else
            window.openMarkerFile(path, &problem.messages);
        if (!problem.messages.isEmpty())
            problems.append(problem);
    }
    if (!problems.isEmpty())
        localize::critical(&window, QStringLiteral("Abrir encaixe"), handOffReport(problems));
}

namespace {

// Once per run: this start neither hands files over nor takes those of others.
void sayHandOffIsOff(const InstanceLock& lock)
{
    const QString line = handOffOffMessage(lock.path(), lock.errorText());
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

} // namespace

std::optional<int> settleInstance(const StartupOptions& options, const QString& address,
                                  InstanceLock& lock)
{
    // With files both to open and to import, this is false: the import needs a window of this
    // process, so the files to open stay here too.
    const bool handsOver = !options.openPaths.isEmpty() && options.importPaths.isEmpty();
    if (!handsOver) {
        // The instance to be holds the name while it builds its window.
        if (listensForInstances(options) && lock.acquire() == InstanceLock::Result::Failed)
            sayHandOffIsOff(lock);
        return std::nullopt;
    }
    switch (handOffFiles(address, options.openPaths, lock)) {
    case HandOff::Delivered:
        return 0;
    case HandOff::NoInstance:
        return std::nullopt;
    case HandOff::Unavailable:
        sayHandOffIsOff(lock);
        return std::nullopt;
    // Leaves the switch for the message below instead of starting a second window beside an
    // instance that lives but is slow.
    case HandOff::NoAnswer:
        break;
    }
    const QString message = noAnswerMessage(options.openPaths);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    // No window exists yet to be the parent. Standard error was written first, since the box waits
    // for the user.
    localize::critical(nullptr, QStringLiteral("Abrir arquivos"), message);
    return 1;
}

std::unique_ptr<QLocalServer> listenForInstances(MainWindow& window, const StartupOptions& options,
                                                 const QString& address, InstanceLock& lock)
{
    auto server = std::make_unique<QLocalServer>();
    if (!listensForInstances(options) || address.isEmpty()) {
        // Letting go of the lock leaves the name free for a later start. The caller still gets a
        // server object, never null, that just does not listen.
        lock.release();
        return server;
    }
    InstanceHandlers handlers;
    // Both handlers hold the window by reference, so it must outlive the server that calls them.
    handlers.open = [&window](const QStringList& paths) { openHandedOffFiles(window, paths); };
    handlers.bringToFront = [&window] {
        if (window.isMinimized())
            window.showMaximized();
        window.raise();
        window.activateWindow();
    };
    (void)app::listenForInstances(server.get(), address, std::move(handlers), &lock);
    return server;
}

} // namespace app
