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

// Both phases of a run on the start layout in `problem`: reports the phase Explore, explores for
// time_limit x explore_share with a separator seeded from the next output of `master`, reports
// the phase Compress, compresses the exploration's result for time_limit x compress_share with a
// second separator (next output of `master`) on the problem the exploration left, releases both
// separators and reports the final layout once more (so it is reported as Final twice). Returns
// the final layout.
varnel::SPSolution run_phases(varnel::SPProblem problem, const RunConfig& config,
                              varnel::Rng& master, const varnel::StopFlag& stop,
                              const RunReporter& report);

// The ratio at elapsed seconds e of a budget of b seconds (32-bit arithmetic).
float compress_ratio(const CompressSettings& settings, float elapsed, float budget);

} // namespace quenby
