// The internal nesting engine: prepares the items, lays them greedily in a few fixed orders
// (the first one shown live), searches item orders on worker threads, compresses the best
// layout on worker threads and ends with a compaction pass, all within the time budget; what the
// compaction leaves of the time kept for it goes back to the last search stage, so a run that
// nothing stops ends at its deadline.
//
// Millimetres, seconds. runInternal runs on its caller's thread, which also serves as worker 0
// of each parallel stage; the other workers are standard threads joined before their stage
// ends. The caller may set *params.stop at any time: every stage, the preparation of the items
// too, ends at its next check and the best complete layout is kept.
//
// The budget holds whatever the marker's size: with seconds > 0 the first greedy pass ends at
// the deadline too, and as soon as its pace shows that it cannot end by then (FirstPassPace).
// Such a run has no complete layout (ok false) and its message says why, with the time the
// first complete layout would need.
#pragma once

#include <cstdint>
#include <vector>

#include "core/nest/run_records.h"

namespace core::nest {

// The time plan of a run, in whole milliseconds after its start.
struct TimePlan
{
    bool budget = false;        // seconds > 0
    double reserve = 0;         // seconds kept for the final compaction pass
    int64_t totalMs = 0;        // total deadline
    int64_t compressionMs = 0;  // compression deadline
    int64_t searchMs = 0;       // search deadline
    bool compressionOn = false; // the compression stage may run
    double searchSeconds = 0.001;
    double progressSpan = 0.001;
};

TimePlan makeTimePlan(const Params& params, int itemCount, int movable);

struct PreparedItem;

// Sort key (larger first) of an item for initial order key 0..4, from its first shape: x
// extent, 0.25 x extent² + area, the larger extent, box area, area.
double orderKey(const std::vector<PreparedItem>& items, int key, int position);

// The item orders of the greedy start: the movable positions sorted by each key in turn
// (stable, larger first), repeated orders left out; one empty order when nothing moves.
std::vector<std::vector<int>> initialOrders(const std::vector<PreparedItem>& items);

Result runInternal(const std::vector<Item>& items, const Params& params);

} // namespace core::nest
