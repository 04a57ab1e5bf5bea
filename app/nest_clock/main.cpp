// nest-clock: how long nesting runs take against their budgets, on both engines.
//
//   nest-clock [--motor PATH] [--budgets 10] [--threads N] [--gap MM] [--stop-after S]
//              [--engines interno,motor] (--marker FILE.tlx | --import FILE --grade LIST
//              [--width MM] | --instance FILE.json)...
//
// A marker input becomes a marker Document as the window holds it (a marker file read whole, or
// a pattern file imported with a grade of garments per size on a fabric of --width mm), and its
// pieces the run's items as the window hands them over (sense "duplo", every piece re-nested).
// An instance file of talvora-motor gives its items, strip height and separation directly.
// For each input, budget and engine it makes two runs and prints one table row: a whole run,
// with its wall time, how far that lies beyond the budget, the two figures the result card
// shows (the run's time and its search time), the marker length reached and the time the
// marker takes to take the result;
// then a run stopped after --stop-after seconds (default: half the budget), with the time from
// the stop to the result; and how the whole run ended ("ok", or why it has no layout). The
// external engine is "motor" (talvora-motor through the dispatcher), the internal one
// "interno".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

#include "app/files/import_flow.h"
#include "app/files/marker_files.h"
#include "app/nest_clock/timed_run.h"
#include "app/startup/startup_options.h"
#include "core/nest/engine_client.h"
#include "marker/document.h"
#include "marker/nest_settings.h"
#include "tools/nest_compare/instance_io.h"
#include "tools/nest_compare/options.h"

namespace {

struct Input
{
    QString name;
    QString marker;     // a .tlx file, or
    QStringList import; // pattern files imported with `grade`, or
    QString instance;   // an instance file of the engine
    std::map<std::string, int> grade;
    double width = 1500;
};

// A marker input as the window holds it.
bool loadMarker(const Input& in, Document& doc, std::string& error)
{
    if (!in.marker.isEmpty()) {
        QFile f(in.marker);
        if (!f.open(QIODevice::ReadOnly)) {
            error = "cannot read " + in.marker.toStdString();
            return false;
        }
        const marker_file::MarkerFileContents c = marker_file::readMarkerFileContents(f.readAll());
        QString message;
        if (c.entries.empty() || !doc.fromJson(c.entries.front().marker, false, nullptr, &message)) {
            error = message.toStdString();
            return false;
        }
        return true;
    }
    import_flow::ImportedPieces r = import_flow::readCommandLineImport(in.import, in.grade);
    if (r.copies.empty()) {
        error = "no pieces in " + in.import.join(' ').toStdString();
        return false;
    }
    doc.setFabricWidth(in.width);
    doc.setMolds(r.molds.molds, r.molds.garments, r.molds.copiesPerGarment, r.molds.properties,
                 false);
    doc.addPieces(std::move(r.copies), false);
    return true;
}

// The run's items, fabric width and gap of an input; `doc` holds a marker input.
bool load(const Input& in, Document& doc, std::vector<core::nest::Item>& items, double& width,
          double& gap, std::string& error)
{
    if (!in.instance.isEmpty()) {
        QFile f(in.instance);
        nestcompare::Instance instance;
        if (!f.open(QIODevice::ReadOnly) ||
            !nestcompare::readInstance(f.readAll(), instance, error)) {
            if (error.empty())
                error = "cannot read " + in.instance.toStdString();
            return false;
        }
        items = std::move(instance.items);
        width = instance.width;
        gap = instance.gap;
        return true;
    }
    if (!loadMarker(in, doc, error))
        return false;
    items = doc.nestItems(marker_nest::SenseBoth, marker_nest::NestAll);
    width = doc.fabricWidth();
    return true;
}

// "ok", or why the run has no layout to apply.
std::string outcome(const core::nest::Result& r)
{
    if (r.ok)
        return "ok";
    return r.message.empty() ? "parado sem risco" : "sem risco: " + r.message;
}

const char* engineName(nestclock::Engine e)
{
    return e == nestclock::Engine::Internal ? "interno" : "motor";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString motor;
    QStringList budgets{"10"};
    int threads = 2;
    double gap = 2;
    double stopAfter = -1;
    QStringList engines{"interno", "motor"};
    std::vector<Input> inputs;
    // An input option starts an input; --grade and --width belong to the one before them.
    const auto input = [&inputs](const QString& key) -> nestcompare::Option {
        return {key, [&inputs, key](const QString& value) {
                    Input in{QFileInfo(value).fileName(), {}, {}, {}, {}, 1500};
                    if (key == "--marker")
                        in.marker = value;
                    else if (key == "--import")
                        in.import = QStringList{value};
                    else
                        in.instance = value;
                    inputs.push_back(std::move(in));
                    return true;
                }};
    };
    const auto ofLastInput = [&inputs](const QString& key,
                                       std::function<void(Input&, const QString&)> set) {
        return nestcompare::Option{key, [&inputs, set](const QString& value) {
                                       if (inputs.empty())
                                           return false;
                                       set(inputs.back(), value);
                                       return true;
                                   }};
    };
    if (!nestcompare::readOptions(
            app.arguments(),
            {nestcompare::textOption("--motor", motor),
             nestcompare::listOption("--budgets", budgets),
             nestcompare::intOption("--threads", threads), nestcompare::doubleOption("--gap", gap),
             nestcompare::doubleOption("--stop-after", stopAfter),
             nestcompare::listOption("--engines", engines), input("--marker"), input("--import"),
             input("--instance"),
             ofLastInput("--grade",
                         [](Input& in, const QString& value) {
                             in.grade = app::parseStartupOptions({"--grade", value}).sizeGrade;
                             in.name += " " + value;
                         }),
             ofLastInput("--width",
                         [](Input& in, const QString& value) { in.width = value.toDouble(); })}))
        return 2;
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: nest-clock [--motor PATH] [--budgets 10] [--threads N] "
                             "[--gap MM] [--stop-after S] [--engines interno,motor] "
                             "(--marker FILE.tlx | --import FILE --grade LIST [--width MM] | "
                             "--instance FILE.json)...\n");
        return 2;
    }
    if (!motor.isEmpty())
        core::nest::setEnginePath(motor.toStdString());

    std::printf("| input | pieces | engine | budget s | run s | beyond budget s | card: run s / "
                "search s | length m | marker takes it s | stop at s | stop to result s | "
                "outcome |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Input& in : inputs) {
        Document doc;
        std::vector<core::nest::Item> items;
        double width = 0;
        double inputGap = gap;
        std::string error;
        if (!load(in, doc, items, width, inputGap, error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(in.name), error.c_str());
            continue;
        }
        for (const QString& engineText : engines) {
            const nestclock::Engine engine = engineText == "motor" ? nestclock::Engine::External
                                                                   : nestclock::Engine::Internal;
            if (engine == nestclock::Engine::External && motor.isEmpty())
                continue;
            for (const QString& b : budgets) {
                core::nest::Params params;
                params.width = width;
                params.gap = inputGap;
                params.seconds = b.toDouble();
                params.threads = threads;
                const nestclock::TimedRun whole = nestclock::timedRun(items, params, engine, -1);
                QElapsedTimer applying;
                applying.start();
                if (whole.result.ok && !doc.pieces().empty())
                    doc.applyNestResult(whole.result, params);
                const double applySeconds = applying.nsecsElapsed() / 1e9;
                const double at = stopAfter >= 0 ? stopAfter : params.seconds / 2;
                const nestclock::TimedRun stopped = nestclock::timedRun(items, params, engine, at);
                // A run without a layout fell back on nothing: its outcome says why.
                const std::string used = whole.result.engine == "Quenby" ||
                                                 engine == nestclock::Engine::Internal ||
                                                 !whole.result.ok
                                             ? engineName(engine)
                                             : std::string(engineName(engine)) +
                                                   " (fell back: " + whole.result.message + ")";
                std::printf("| %s | %zu | %s | %.0f | %.2f | %+.2f | %.1f / %.1f | %.3f | %.3f | "
                            "%.2f | %.2f | %s |\n",
                            qPrintable(in.name), items.size(), used.c_str(), params.seconds,
                            whole.wallSeconds, whole.wallSeconds - params.seconds,
                            whole.result.seconds, whole.result.searchSeconds,
                            whole.result.length / 1000, applySeconds, stopped.stopAt,
                            stopped.stopSeconds, outcome(whole.result).c_str());
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
