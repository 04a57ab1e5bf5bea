// Conversion between the engine's saved solutions and the external solution record, and the
// import of a carried start layout.
//
// Inside the engine an item's collision shape is centred on its outline's centroid (the item's
// pre-transformation); the external record refers to the outline in instance coordinates.
// Export multiplies each placement by the pre-transformation, import by its inverse. Rotations:
// radians inside, degrees outside. All on the run's main thread, except run_start, which may be
// first used from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/probs/spp/io/ext_solution.h"
#include "engine/varnel/src/util/error.h"

namespace varnel {

// The one process-wide instant from which every run_time_sec counts, taken at its first use.
std::chrono::steady_clock::time_point run_start();

// The external record of a solution: items in placed-item slot order, rotations in degrees in
// [-180, 180], translations as the image of the instance outline's origin, density = placed
// outline area over strip width x height, run_time_sec = whole seconds from run_start to the
// solution's time stamp.
ExtSPSolution export_solution(const SPSolution& solution);

// Builds a fresh problem from the instance, moves it to the record's strip width, places the
// record's items and returns the saved state. Errors: "strip width must be positive", the
// container's error, "unknown item ID <id>", "solution places item <id> more often than its
// demand", "solution places item <id> with a non-finite transformation" (checked for every
// entry before anything is placed). Overlaps are not tested here (see count_colliding_items).
[[nodiscard]] Result<SPSolution> import_solution(const SPInstance& instance,
                                                 const ExtSPSolution& solution);

// The number of placed items of a layout that collide with the strip's exterior or with another
// placed item (any contact counts, as for every collision in the engine). 0 for a feasible
// layout.
std::uint64_t count_colliding_items(const Layout& layout);

} // namespace varnel
