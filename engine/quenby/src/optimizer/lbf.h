// The left-bottom-fill constructor: the start layout of a run without a carried solution.
//
// Every demanded copy is placed once and never moved, largest items first (surrogate hull area
// x diameter), each at the free placement with the lowest left-bottom score that sampling and
// coordinate descent find. A copy without a free place widens the strip by 20 % and tries
// again; at the end the strip is fitted to the placed shapes. The result is feasible: no item
// collides with another or with the strip's exterior. Runs on the calling thread with its own
// generator only, so equal instances and seeds give equal layouts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/quenby/src/sample/sampling_counts.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/util/error.h"
#include "engine/varnel/src/util/rng.h"

namespace quenby {

// A copy that could not be placed before the strip reached its width limit.
struct ConstructionError
{
    std::uint64_t external_id = 0; // the item's id in the instance

    // "could not construct an initial placement for item <id>"
    std::string message() const;
    // "ConstructionError { external_id: <id> }"
    std::string debug() const;
};

// The order in which the copies are placed: item indices, largest key first (ties: lower index
// first), each repeated by its remaining demand.
std::vector<std::uint64_t> lbf_copy_order(const varnel::SPProblem& problem);

// Places every remaining copy of `problem` and fits the strip. Errors: the ConstructionError
// message, "strip width must be positive", a container error, "cannot fit an empty strip".
[[nodiscard]] varnel::Result<varnel::SPProblem>
construct_lbf(varnel::SPProblem problem, varnel::Rng& rng, const SamplingCounts& counts);

// The strip width that ends just right of every placed collision shape: the largest x_max times
// 1.00001 plus the strip's offset distance, applied to the problem.
[[nodiscard]] varnel::Result<void> fit_strip(varnel::SPProblem& problem);

} // namespace quenby
