// The comparison's side of talvora-motor's files and lines: reading a strip-packing instance
// into nesting items (every demanded copy one item), writing an instance for a set of items,
// reading the strip width of a solution line, and one timed run of the engine program.
//
// Millimetres (or the instance's own unit), seconds. Only the comparison tool uses this; the
// program's own engine client is a separate piece of code.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

#include "core/nest/run_records.h"

namespace nestcompare {

struct Instance
{
    std::string name;
    double width = 0; // strip height of the instance: the fabric width
    double gap = 0;   // minimum item separation
    std::vector<core::nest::Item> items;
};

// Reads the object form of an instance: strip_height, min_item_separation and the items with
// demand, a discrete rotation list (0 and 180 only) and a simple polygon outline. A repeated
// closing point is dropped. False with a message when something else is met.
[[nodiscard]] bool readInstance(const QByteArray& bytes, Instance& out, std::string& error);

// An instance for the items: one item per Item with demand 1, the rotations [0] or [0, 180],
// the outline counter-clockwise with its first point repeated.
QByteArray writeInstance(const Instance& instance);

// The strip width of a solution line's JSON (the text after "SOLUCAO "); false when it has none.
[[nodiscard]] bool solutionWidth(const QByteArray& json, double& width);

struct EngineRun
{
    bool ok = false;
    double length = 0;  // strip width of the last solution
    double seconds = 0; // wall time of the run
    int solutions = 0;
    std::string error;
};

// Runs the engine on the instance file with its standard input held open for the budget plus
// `graceSeconds`; then asks it to stop (PARAR) and, after another grace time, ends it.
EngineRun runEngine(const QString& program, const QString& instancePath, double seconds,
                    int threads, int seed, double graceSeconds = 20);

} // namespace nestcompare
