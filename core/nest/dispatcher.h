// The one entry point of every automatic nesting run: the external engine talvora-motor when
// the engine client accepts the job, otherwise, or when that run fails, the internal engine.
//
// Runs on the caller's worker thread, never on the user-interface thread; it takes about
// params.seconds plus the engines' closing work (a second or two at most) and returns early on
// a stop request. What the user interface reads and writes meanwhile goes through the channels
// of Params.
#pragma once

#include <string>
#include <vector>

#include "core/nest/run_records.h"

namespace core::nest {

// Nests the items. The external engine's answer is returned as it is; when it fails without a
// stop request the internal engine runs with what is left of the budget, and its result carries
// the external engine's error text as `message` (before the internal engine's own message, if
// it has one; empty when the external engine was not tried, and when a stop request came before
// the internal engine's first complete layout). When the user stopped a failing
// external run, the result is empty and not ok: stopped, one unplaced placement per item, and
// no internal run. When the failing external run left less than a second (or a tenth) of the
// budget, the result is empty and not ok with the external reason as its message, and no
// internal run: the run keeps its clock. Items that even without waste need more length than a
// marker keeps (kMaxPlacementCoordinate) are not nested: the result is empty and not ok, and
// its message says so, at once.
Result run(const std::vector<Item>& items, const Params& params);

// Why no layout of the items can be kept in a marker: even without waste they need more length
// than a marker keeps (their area over the fabric width, mm, beyond kMaxPlacementCoordinate
// plus the longest item, since a piece is kept by its centre). "as N peças precisam de pelo
// menos L m de tecido nesta largura, mais que os 1000 m que um risco pode ter"; empty when they
// may fit (and for a width not above 0).
std::string beyondMarkerLength(const std::vector<Item>& items, double width);

} // namespace core::nest
