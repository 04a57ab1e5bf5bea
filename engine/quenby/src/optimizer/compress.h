// The compression phase of a run: starting from the narrowest overlap-free layout, try ever
// smaller shrinks of the strip, each cut at a random position, and keep every success.
//
// The shrink ratio falls linearly over the phase's budget from `initial_ratio` to
// `initial_ratio - ratio_decay`; the phase ends when it drops below `min_ratio`, when the
// narrowed width would fall below the lower bound, or when the stop signal ends it. Runs on the
// caller's thread; the split positions come from the separator's generator.
#pragma once

#include <chrono>

#include "engine/quenby/src/optimizer/explore.h"
#include "engine/quenby/src/optimizer/run_config.h"
#include "engine/quenby/src/optimizer/separator.h"

namespace quenby {

// Returns the narrowest overlap-free layout (`best` when no shrink succeeds) and reports it as
// Final; each success is reported as Compress. `budget` is the phase's whole duration,
// counted from the call.
varnel::SPSolution compress(Separator& separator, varnel::SPSolution best,
                            const CompressSettings& settings, const StopSignal& stop,
                            Clock::duration budget, const SolutionReporter& report);

// The clock of a run's two phases. The time limit counts from the run's start, the moment its
// command line was read, so what comes before the phases (reading the instance, building the
// items, the start layout) is part of it: of the time left when the phases begin,
// `explore_share` goes to the exploration, and the compression takes what remains until
// `run_end`, started + time_limit. When nothing is left both ends are `now`: the phases then
// report their layouts without searching.
struct PhasePlan
{
    Clock::time_point explore_end;
    Clock::time_point run_end;
};
PhasePlan plan_phases(const RunConfig& config, Clock::time_point started, Clock::time_point now);

// Both phases of a run on the start layout in `problem`, the run having started at `started`
// (plan_phases): reports the phase Explore, explores until explore_end with a separator seeded
// from the next output of `master`, reports the phase Compress, compresses the exploration's
// result until run_end with a second separator (next output of `master`) on the problem the
// exploration left, releases both separators and reports the final layout once more (so it is
// reported as Final twice). Returns the final layout.
varnel::SPSolution run_phases(varnel::SPProblem problem, const RunConfig& config,
                              varnel::Rng& master, const varnel::StopFlag& stop,
                              const RunReporter& report, Clock::time_point started);

// The ratio at elapsed seconds e of a budget of b seconds (32-bit arithmetic).
float compress_ratio(const CompressSettings& settings, float elapsed, float budget);

} // namespace quenby
