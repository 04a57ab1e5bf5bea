// The exploration phase of a run: narrow the strip by a fixed factor after every overlap-free
// layout, let the separator remove the overlap each narrowing causes, and when it cannot, restart
// from one of the overlapping layouts found at that width after swapping two large items.
//
// Runs on the caller's thread (the separator's workers run on its pool). Random choices come
// from the separator's generator, so equal seeds make equal choices.
#pragma once

#include "engine/quenby/src/optimizer/run_config.h"
#include "engine/quenby/src/optimizer/run_report.h"
#include "engine/quenby/src/optimizer/separator.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

namespace quenby {

// Runs the exploration loop on `separator` until the stop signal (flag or deadline) ends it and
// returns the narrowest overlap-free layout recorded (the start layout until the first record).
// The start layout is reported first; every report is of kind Explore.
varnel::SPSolution explore(Separator& separator, const ExploreSettings& settings,
                           const StopSignal& stop, const SolutionReporter& report);

// Items whose convex-hull area is at least the threshold at which the demand-weighted hull
// areas, counted from the largest item down, first exceed `share` of their sum. Indexed by item
// id.
std::vector<bool> large_items(const varnel::SPProblem& problem, float share);

// Swaps the places of two large placed items of the separator's problem (of different size when
// there are such), carrying the items that lie on either place along. Needs two placed items.
void disrupt(Separator& separator, const std::vector<bool>& large, float distinct_tolerance);

// Position at which an entry of `overlap` joins a list sorted by overlap ascending: just before
// the last entry of equal overlap, or after all smaller ones. A NaN overlap ends the process.
std::size_t pool_insert_position(const std::vector<float>& overlaps, float overlap);

} // namespace quenby
