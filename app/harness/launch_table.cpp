/*
 * Turns environment variables into a list of delayed runs and then into single-shot timers. The
 * planners only read their arguments and fill Launch entries; nothing runs until schedule() has
 * made the timers and the event loop fires them. The order of the entries decides which of two
 * equal delays fires first, so a new row has to be placed with that in mind. Some runs use the
 * value seen while planning, others read the process environment again when they fire.
 */
#include "app/harness/launch_table.h"

#include "app/harness/captures.h"
#include "app/harness/self_tests.h"
#include "app/shell/main_window.h"
#include "app/startup/startup_options.h"
#include "ui/foundation/theme.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cmath>

namespace harness {

namespace {

int intValue(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

double nestSecondsOf(const app::StartupOptions& options)
{
    // A negative value means that no nesting was requested, which scheduleShotSeries tests with >=
    // 0. Both that and a requested 0 give 0 here, so neither lengthens a delay.
    return options.nestSeconds > 0 ? options.nestSeconds : 0;
}

std::vector<Launch> plannedLaunches(MainWindow* window, const QProcessEnvironment& env, double n)
{
    // Whole milliseconds of nesting time: with n = 2.5 this is 2500, and the ZQ_TEST_PLTINFO row
    // fires at 6500 ms.
    const int byN = static_cast<int>(std::floor(1000 * n));
    std::vector<Launch> out;
    // Adds an entry when the variable is present. The closure owns its copies of run and value,
    // since it is called after this function has returned and references to them would dangle.
    const auto row = [&](const char* name, int delay, std::function<void(const QString&)> run) {
        const QString variable = QString::fromLatin1(name);
        if (!env.contains(variable))
            return;
        const QString value = env.value(variable); // copied now; tests that read later do so
        out.push_back({variable, delay, false, [run = std::move(run), value] { run(value); }});
    };
    MainWindow* w = window;
    row("ZQ_TEST_RECUPERA", 900, [w](const QString& v) { testRecovery(*w, v); });
    row("ZQ_TEST_TELA", 1200, [w](const QString& v) { testScreens(*w, v); });
    row("ZQ_TEST_MODELAGEM", 900, [w](const QString& v) { testDrafting(*w, v); });
    row("ZQ_TEST_ATALHOS", 1500, [w](const QString&) { testShortcuts(*w); });
    row("ZQ_TEST_ATUALIZACAO", 1500,
        [w](const QString&) { testUpdater(*w, qEnvironmentVariable("ZQ_TEST_ATUALIZACAO")); });
    // The T-shirt tests read their folder when they start.
    row("ZQ_TEST_CAMISETA_GRAD", 1500, [w](const QString&) {
        testCamiseta(*w, qEnvironmentVariable("ZQ_TEST_CAMISETA_GRAD"), true);
    });
    row("ZQ_TEST_CAMISETA", 1500, [w](const QString&) {
        testCamiseta(*w, qEnvironmentVariable("ZQ_TEST_CAMISETA"), false);
    });
    row("ZQ_TEST_FLOW", 900, [w](const QString&) { testFlow(*w); });
    row("ZQ_TEST_MOTOR", 900, [w](const QString&) { testEngine(*w); });
    row("ZQ_TEST_DEL", 900, [w](const QString&) { testDeleteRestore(*w); });
    row("ZQ_TEST_MANUAL", 900, [w](const QString&) { testManual(*w); });
    row("ZQ_TEST_PLTINFO", 4000 + byN, [w](const QString& v) { testPltInfo(*w, v); });
    row("ZQ_TEST_OUTDLG", 1200, [w](const QString&) { captureOutputDialog(*w); });
    row("ZQ_TEST_STRIPE", 3000, [w](const QString& v) { testStripes(*w, v); });
    row("ZQ_TEST_BATCH", 3000, [w](const QString& v) { testBatchQueue(*w, v); });
    row("ZQ_TEST_EXPNAME", 3000, [w](const QString&) { testExportName(*w); });
    row("ZQ_TEST_SWITCH", 3000, [w](const QString&) { testNestSwitch(*w); });
    // The split test saves into ZQ_TEST_SPLIT_DIR; it ends the run unless asked to stay.
    const QString splitDir = env.value(QStringLiteral("ZQ_TEST_SPLIT_DIR"),
                                       QDir::temp().filePath(QStringLiteral("ft")));
    row("ZQ_TEST_SPLIT", 800, [w, splitDir](const QString&) {
        testSplitFabrics(*w, splitDir);
        // Any other value, even an empty one, ends the event loop with code 0 once the test
        // returns.
        if (qEnvironmentVariable("ZQ_TEST_SPLIT") != QLatin1String("tela"))
            QCoreApplication::exit(0);
    });
    const QString sheetDir = env.value(QStringLiteral("ZQ_TEST_FICHA_DIR"), QStringLiteral("."));
    row("ZQ_TEST_FICHA", 1200,
        [w, sheetDir](const QString& v) { testTechSheet(*w, v, sheetDir); });
    row("ZQ_TEST_ICONS", 600, [](const QString& v) { exportIcons(v); });
    row("ZQ_TEST_SHOTS", 1200, [w](const QString& v) { testManualShots(*w, v); });
    row("ZQ_TEST_DIGI_MANUAL", 1200, [w](const QString& v) { testManualDigitize(*w, v); });
    row("ZQ_TEST_ONEDRIVE", 1200, [w](const QString& v) { testCloud(*w, v); });
    row("ZQ_TEST_FILE", 4000 + byN, [w](const QString& v) { testFileRoundTrip(*w, v); });
    // Two entries share this variable: the properties are shown at 1500 ms, and the second run
    // gets the value 1000 ms later, so their delays must keep this order. Without ZQ_PROPS_PAGE
    // the page is 0.
    if (env.contains(QStringLiteral("ZQ_PROPS_SHOT"))) {
        const int page = intValue(env.value(QStringLiteral("ZQ_PROPS_PAGE")));
        row("ZQ_PROPS_SHOT", 1500, [w, page](const QString&) { w->showProperties(page); });
        row("ZQ_PROPS_SHOT", 2500, [](const QString& v) { saveModalAndQuit(v); });
    }
    // For n = 4 the delay is 500 + 2000 = 2500 ms, half a second past the middle of the nesting
    // time.
    if (n > 0)
        row("ZQ_SHOT_DURING", 500 + static_cast<int>(std::floor(500 * n)),
            [w](const QString& v) { captureWindow(*w, v); });
    if (env.contains(QStringLiteral("ZQ_TEST_SELECT"))) {
        // A missing, unreadable, zero or negative ZQ_TEST_DELAY falls back to 2300 ms plus the
        // nesting time, so 5300 for n = 3.
        const int delay = intValue(env.value(QStringLiteral("ZQ_TEST_DELAY")));
        const std::vector<Launch> steps = selectionScript(
            window, env.value(QStringLiteral("ZQ_TEST_SELECT")), delay > 0 ? delay : 2300 + byN);
        out.insert(out.end(), steps.begin(), steps.end());
    }
    return out;
}

std::vector<Launch> plannedShotSeries(MainWindow* window, const QProcessEnvironment& env,
                                      bool nestRequested)
{
    std::vector<Launch> out;
    const QString variable = QStringLiteral("ZQ_SHOT_SERIES");
    if (!nestRequested || !env.contains(variable))
        return out;
    const QString prefix = env.value(variable);
    const QStringList times =
        env.value(QStringLiteral("ZQ_SHOT_TIMES"), QStringLiteral("900,1600,2300,3200,5000"))
            .split(QLatin1Char(','), Qt::KeepEmptyParts);
    // The index counts empty parts too: "900,,1600" gives files 0, 1 and 2 at 1400, 500 and 2100
    // ms.
    for (int j = 0; j < times.size(); ++j) {
        const QString path = QStringLiteral("%1_%2.png").arg(prefix).arg(j);
        out.push_back({variable, intValue(times[j]) + 500, false,
                       [window, path] { captureWindow(*window, path); }});
    }
    return out;
}

void schedule(MainWindow& window, const std::vector<Launch>& launches)
{
    for (const Launch& l : launches) {
        // Qt drops a single shot whose context is destroyed first, so an entry on the window does
        // not run once the window is gone; one on the application still does.
        QObject* context = l.onApplication ? static_cast<QObject*>(qApp) : &window;
        QTimer::singleShot(l.delayMs, context, l.run);
    }
}

void scheduleSelfTests(MainWindow& window, const app::StartupOptions& options,
                       const QProcessEnvironment& env)
{
    // Applied now and not in the timer, whatever the value, so the theme is already set when the
    // icon export fires at 600 ms.
    if (env.contains(QStringLiteral("ZQ_TEST_ICONS")))
        theme::setTheme(theme::Kind::Light);
    schedule(window, plannedLaunches(&window, env, nestSecondsOf(options)));
}

void scheduleShotSeries(MainWindow& window, const app::StartupOptions& options,
                        const QProcessEnvironment& env)
{
    schedule(window, plannedShotSeries(&window, env, options.nestSeconds >= 0));
}

} // namespace harness
