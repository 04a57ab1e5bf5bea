// WorkerState: one of the separator's parallel searchers.
//
// In every separator iteration a worker loads the separator's layout and tracker, then moves
// every overlapping item, in an order shuffled with its own generator, to the best placement the
// placement search finds for it under the weighted overlap. The separator keeps the best
// worker's result. A worker owns all its state; nothing is shared with another worker, so the
// result of move_items() depends only on the loaded state and the worker's generator. Threads
// that take evaluations from a worker's searches only read its layout and tracker, while the
// worker waits for their scores before it moves the item.
#pragma once

#include "engine/quenby/src/eval/sep_eval.h"
#include "engine/quenby/src/quantify/tracker.h"
#include "engine/quenby/src/sample/search.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/util/rng.h"

namespace quenby {

struct WorkerState
{
    varnel::SPProblem problem;
    OverlapTracker tracker;
    varnel::Rng generator;
    SamplingCounts counts;

    // The worker's problem takes the separator's solution; its tracker a copy of `t`.
    void load(const varnel::SPSolution& solution, const OverlapTracker& t);
    // Moves every overlapping item once (see above). With `shared`, run on a thread of its
    // pool, the searches hand part of their evaluations to the pool's idle threads; the moves
    // are the same.
    void move_items(SharedEvaluation* shared = nullptr);
    // Removes the placed item of `key` and places its item again under `t`; the tracker keeps
    // the item's index and weights. Returns the new key.
    varnel::PlacedItemKey relocate(varnel::PlacedItemKey key, const varnel::DTransformation& t);
};

// Shared by workers and the separator: move one placed item of `problem`, keeping `tracker`
// in step.
varnel::PlacedItemKey relocate_placed_item(varnel::SPProblem& problem, OverlapTracker& tracker,
                                           varnel::PlacedItemKey key,
                                           const varnel::DTransformation& t);

} // namespace quenby
