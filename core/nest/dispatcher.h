// The one entry point of every automatic nesting run: the external engine talvora-motor when
// the engine client accepts the job, otherwise, or when that run fails, the internal engine.
//
// Runs on the caller's worker thread, never on the user-interface thread; it takes about
// params.seconds plus the engines' closing work and returns early on a stop request. What the
// user interface reads and writes meanwhile goes through the channels of Params.
#pragma once

#include <vector>

#include "core/nest/run_records.h"

namespace core::nest {

// Nests the items. The external engine's answer is returned as it is; when it fails without a
// stop request the internal engine runs with its own full budget and its result carries the
// external engine's error text as `message` (empty when the external engine was not tried).
// When the user stopped a failing external run, the result is empty and not ok: stopped, one
// unplaced placement per item, and no internal run.
Result run(const std::vector<Item>& items, const Params& params);

} // namespace core::nest
