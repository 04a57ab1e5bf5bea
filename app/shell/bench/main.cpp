// talvora-window-bench [RUNS [PIECES]]: the two waits of the window a user feels, measured on
// the real window under the X display.
//  - start: from the process start to the window shown and painted on the page it opens on
//    (the program's own start-up: application, theme, window, first paint), one fresh process
//    per run;
//  - first layout: from "Encaixar automaticamente" on a marker of PIECES generated pieces
//    (200 by default) to the live view's first published layout and to its first complete
//    layout, with talvora-motor beside the program and with the internal engine.
// Prints one line per measurement with the median and the range over RUNS runs (5 by default).
//
// talvora-window-bench --clock --import FILE --grade LIST [--width MM] [--budget S]
// [--stop-after S] [--threads N] [--engines interno,motor]: the window's clock of nesting runs
// on an imported marker (app/shell/bench/window_clock.h).
#include "app/shell/action_table.h"
#include "app/shell/bench/window_clock.h"
#include "app/shell/live_view.h"
#include "app/shell/main_window.h"
#include "app/shell/modes.h"
#include "app/shell/nest_controller.h"
#include "core/nest/engine_client.h"
#include "core/settings/settings_store.h"
#include "marker/document.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/richtip.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/side_panel.h"
#include "workflow/nest_job.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

// Milliseconds since the process began (its start time from the kernel's clock).
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (fields.size() < 22 || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const double startTicks = fields[21].toDouble();
    const double up = uptime.readAll().split(' ').front().toDouble();
    return (up - startTicks / sysconf(_SC_CLK_TCK)) * 1000.0;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(500);
    }
    return done();
}

struct Range
{
    double median = 0;
    double low = 0;
    double high = 0;
};

Range rangeOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void print(const char* what, const std::vector<double>& ms)
{
    if (ms.empty()) {
        std::printf("%-46s no measurement\n", what);
        return;
    }
    const Range r = rangeOf(ms);
    std::printf("%-46s %8.1f ms  (%.1f .. %.1f, %zu runs)\n", what, r.median, r.low, r.high,
                ms.size());
}

QApplication* makeApplication(int& argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(CanvasWidget::surfaceFormat(true));
    auto* app = new QApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Talvora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brelande"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    localize::install(app);
    theme::init(app);
    richtip::install(app);
    return app;
}

// Notes the first paint of the widget it watches.
class FirstPaint : public QObject
{
  public:
    bool painted = false;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// One start: the program's start-up steps up to the window shown and painted on the page it
// opens on (the pattern-making page).
int oneStart(int argc, char** argv)
{
    QApplication* app = makeApplication(argc, argv);
    MainWindow window;
    FirstPaint paint;
    window.installEventFilter(&paint);
    window.resize(1440, 900);
    window.show();
    if (!waitFor([&] { return paint.painted; }, 20000))
        return 1;
    QCoreApplication::processEvents();
    std::printf("%.3f\n", sinceProcessStart());
    (void)app;
    return 0;
}

std::vector<double> starts(const QString& self, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.start(self, {QStringLiteral("--once")});
        if (p.waitForFinished(60000) && p.exitCode() == 0)
            ms.push_back(p.readAllStandardOutput().trimmed().toDouble());
    }
    return ms;
}

// From the nest action to the first published layout and to the first complete one.
void firstLayouts(MainWindow& window, int pieces, std::vector<double>& first,
                  std::vector<double>& complete)
{
    window.currentDocument()->loadTestPieces(pieces);
    window.currentSidePanel()->setNestOptions(0, 0, true);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    window.actions()->action(ActionId::Nest)->trigger();
    NestController* nest = window.nest();
    const auto published = [nest] {
        const std::shared_ptr<core::nest::LiveView> live = nest->job()->liveView();
        if (!live)
            return 0;
        const std::lock_guard<std::mutex> lock(live->mutex);
        return live->version > 0 ? (live->building ? 1 : 2) : 0;
    };
    if (waitFor([&] { return published() >= 1; }, 60000))
        first.push_back(t.nsecsElapsed() / 1e6);
    if (waitFor([&] { return published() == 2; }, 120000))
        complete.push_back(t.nsecsElapsed() / 1e6);
    nest->stop();
    waitFor([nest] { return !nest->running(); }, 60000);
}

// The settings store of the run in a folder of its own, never the user's.
void keepSettingsIn(const QTemporaryDir& dir)
{
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
}

// The window at its fixed size on the marker page, once its canvas has started.
bool showOnMarkerPage(MainWindow& window)
{
    window.resize(1440, 900);
    window.show();
    window.setMode(Mode::Encaixe);
    if (!waitFor([&] { return window.currentCanvas()->isGlReady(); }, 20000)) {
        std::printf("the marker canvas did not start\n");
        return false;
    }
    return true;
}

} // namespace

// The --clock mode: the window shown on the marker page, the run's threads and gap set as a
// user would in the side panel, then window_clock::run.
int clock(int argc, char** argv)
{
    QTemporaryDir settingsDir;
    keepSettingsIn(settingsDir);
    QApplication* app = makeApplication(argc, argv);
    QStringList args = QCoreApplication::arguments();
    int threads = 2;
    for (qsizetype k = 2; k + 1 < args.size(); ++k) {
        if (args[k] == QStringLiteral("--threads")) {
            threads = std::max(1, args[k + 1].toInt());
            args.remove(k, 2);
            break;
        }
    }
    window_clock::Options options;
    options.motor = QStringLiteral(TALVORA_MOTOR_PATH);
    QString error;
    if (!window_clock::parse(args, options, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    settings::setValue(QStringLiteral("nest/cores"), threads);
    MainWindow window;
    if (!showOnMarkerPage(window))
        return 1;
    window.currentSidePanel()->setNestOptions(2, 0, true);
    const int code = window_clock::run(window, options);
    (void)app;
    return code;
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--once") == 0)
        return oneStart(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--clock") == 0)
        return clock(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int pieces = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
    QTemporaryDir settings;
    keepSettingsIn(settings);
    QApplication* app = makeApplication(argc, argv);
    print("start to window shown and painted",
          starts(QCoreApplication::applicationFilePath(), runs));

    MainWindow window;
    if (!showOnMarkerPage(window))
        return 1;
    for (const bool external : {true, false}) {
        core::nest::setEnginePath(external ? TALVORA_MOTOR_PATH : "");
        std::vector<double> first;
        std::vector<double> complete;
        for (int i = 0; i < runs; ++i)
            firstLayouts(window, pieces, first, complete);
        const char* who = external ? "talvora-motor" : "internal engine";
        std::printf("%d pieces, %s:\n", pieces, who);
        print("  Encaixar to the first live layout shown", first);
        print("  Encaixar to the first complete live layout", complete);
    }
    (void)app;
    return 0;
}
