// nest-compare: the internal engine beside talvora-motor on the same markers and budgets.
//
//   nest-compare --motor PATH [--instances DIR] [--budgets 10,60] [--threads N] [--pieces 200]
//                [--width 1500] [--gap 0] [--seed 1]
//
// Inputs: a marker of generated test pieces (--pieces on a fabric of --width) and every
// instance file (*.json) of --instances. For each input and budget it runs runInternal and the
// engine program with the same items, separation, seed and thread count, and prints one table
// row: length, efficiency (item area over length x width) and seconds of each, and whether the
// internal layout passed the independent check.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "core/nest/run_internal.h"
#include "core/nest/testing/fixtures.h"
#include "core/nest/testing/layout_check.h"
#include "tools/nest_compare/instance_io.h"
#include "tools/nest_compare/options.h"

namespace {

// Sums the areas of all copies, since each demanded copy is an item of its own; row divides this
// by the strip area.
double totalArea(const std::vector<core::nest::Item>& items)
{
    double sum = 0;
    for (const double a : core::nest::itemAreas(items))
        sum += a;
    return sum;
}

// Prints one table row in two parts: the input and the internal result first, then the engine's
// three cells or its error. Both parts must keep the column count of the header that main prints.
void row(const nestcompare::Instance& in, double budget, const core::nest::Result& r, size_t faults,
         const nestcompare::EngineRun& m)
{
    const double area = totalArea(in.items);
    // An item area of 600000 on a width of 1500 and a length of 500 gives 600000 / 750000 = 0.8.
    // The length test avoids a division by zero.
    const double motorEff = m.ok && m.length > 0 ? area / (m.length * in.width) : 0;
    // The temporary string behind c_str() lives until the end of this full expression, so the
    // pointer is valid during the call; it could not be stored for later use.
    std::printf("| %s | %zu | %.0f | %.3f | %.4f | %.1f | %s | ", in.name.c_str(), in.items.size(),
                budget, r.length, r.efficiency, r.seconds,
                faults == 0 ? "ok" : (std::to_string(faults) + " faults").c_str());
    if (m.ok)
        std::printf("%.3f | %.4f | %.1f |\n", m.length, motorEff, m.seconds);
    else
        std::printf("failed: %s | | |\n", m.error.c_str());
    // Standard output is usually buffered when it goes to a file or a pipe; the flush makes each
    // row visible as soon as its runs end.
    std::fflush(stdout);
}

} // namespace

// Collects all inputs first, then runs every input with every budget. Two instance files and the
// default budgets give 3 inputs x 2 budgets = 6 rows. Status 2 means a wrong command line and 1 an
// instance that could not be written; a failed engine run shows only in its row.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString motor;
    QString instances;
    QStringList budgets{"10", "60"};
    int threads = 8;
    int pieces = 200;
    double width = 1500;
    double gap = 0;
    int seed = 1;
    if (!nestcompare::readOptions(app.arguments(),
                                  {nestcompare::textOption("--motor", motor),
                                   nestcompare::textOption("--instances", instances),
                                   nestcompare::listOption("--budgets", budgets),
                                   nestcompare::intOption("--threads", threads),
                                   nestcompare::intOption("--pieces", pieces),
                                   nestcompare::doubleOption("--width", width),
                                   nestcompare::doubleOption("--gap", gap),
                                   nestcompare::intOption("--seed", seed)}))
        return 2;
    if (motor.isEmpty()) {
        std::fprintf(stderr, "usage: nest-compare --motor PATH [--instances DIR] [--budgets 10,60]"
                             " [--threads N] [--pieces N] [--width MM] [--gap MM] [--seed K]\n");
        return 2;
    }

    std::vector<nestcompare::Instance> inputs;
    nestcompare::Instance generated;
    generated.name = "gerado-" + std::to_string(pieces);
    generated.width = width;
    generated.gap = gap;
    generated.items = core::nest::testing::generatedItems(pieces);
    inputs.push_back(generated);
    if (!instances.isEmpty()) {
        const QDir dir(instances);
        // Sorted by name, so the rows come in the same order for the same directory.
        for (const QString& f : dir.entryList({"*.json"}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(f));
            nestcompare::Instance in;
            std::string error;
            // A file that cannot be opened or read as an instance is reported and left out; the
            // others still run.
            if (!file.open(QIODevice::ReadOnly) ||
                !nestcompare::readInstance(file.readAll(), in, error)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(f), error.c_str());
                continue;
            }
            // The name labels the row and also forms the temporary file's name below, so an empty
            // one is replaced by the file name up to its first dot.
            if (in.name.empty())
                in.name = QFileInfo(f).baseName().toStdString();
            inputs.push_back(std::move(in));
        }
    }

    // Deletes the directory when it goes out of scope, so it has to outlive the engine runs that
    // read from it.
    QTemporaryDir tmp;
    std::printf("| input | items | budget s | interno length | interno efficiency | interno s | "
                "check | talvora-motor length | talvora-motor efficiency | talvora-motor s |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const nestcompare::Instance& in : inputs) {
        const QString path = tmp.filePath(QString::fromStdString(in.name) + ".json");
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(nestcompare::writeInstance(in)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Closing flushes the buffered text; the engine is another process and must find the whole
        // file. The file is written once per input and serves all its budgets.
        out.close();
        for (const QString& b : budgets) {
            const double seconds = b.toDouble();
            core::nest::Params params;
            params.width = in.width;
            params.gap = in.gap;
            params.seconds = seconds;
            params.threads = threads;
            params.seed = seed;
            // The engine starts only after this call has returned its result, with the same
            // seconds, threads and seed.
            const core::nest::Result r = core::nest::runInternal(in.items, params);
            // The check gets the reported length as well as the placements, so it can judge one
            // against the other.
            const size_t faults =
                core::nest::testing::layoutFaults(in.items, r.placements, params, r.length).size();
            const nestcompare::EngineRun m =
                nestcompare::runEngine(motor, path, seconds, threads, seed);
            row(in, seconds, r, faults, m);
        }
    }
    return 0;
}
