// What a run tells its caller while it works: the phase it enters and every solution it
// reports. The entry turns these into protocol lines; tests and tools record them.
//
// Both callbacks are called on the run's main thread, in the run's order.
#pragma once

#include <functional>

#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

namespace quenby {

enum class Phase : int { Explore = 0, Compress = 1 };

// The kind of a reported solution. The values are those the line protocol gives them.
enum class ReportKind : int {
    Explore = 0,  // the start layout and each narrower overlap-free exploration layout
    Compress = 3, // each overlap-free layout the compression reaches
    Final = 4,    // the run's result, reported as the compression ends and once more at the end
};

using SolutionReporter = std::function<void(ReportKind kind, const varnel::SPSolution& solution)>;
using PhaseReporter = std::function<void(Phase phase)>;

struct RunReporter
{
    PhaseReporter phase;
    SolutionReporter solution;
};

} // namespace quenby
