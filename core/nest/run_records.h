// The records every nesting run exchanges with its caller: the piece copies to lay (Item), the
// settings (Settings) with the channels back to the user interface (Channels), both in Params,
// the answer (Result with one Placement per item), the live view of the layout being built
// (LiveView), and the internal engine's own layout record (RunOut) from which the live view is
// filled.
//
// Units: millimetres and degrees. The strip runs along x from 0 towards +infinity (the length,
// which nesting minimises) and across y from 0 to Params::width. A placed item's outline is its
// polygon turned 180 degrees about the item origin when rot180 ((x, y) -> (-x, -y)), then
// rotated counter-clockwise by `angle` about the origin, then moved by (x, y).
//
// Threads: a run executes on its caller's worker thread. While it runs, the user interface may
// write *Params::stop and read *progress, *bestEfficiency, *combinations (atomics) and the live
// view (under its mutex) concurrently; nothing else in Params, nor the items, may change until
// the run has returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"

namespace core::nest {

// Largest |coordinate| of a placement a marker keeps, mm (a kilometre of fabric): the marker
// file refuses positions beyond it, so an answer that puts a piece further cannot be applied.
inline constexpr double kMaxPlacementCoordinate = 1000000;

// One piece copy to lay. The caller keeps the item list alive and unchanged for the run.
struct Item
{
    int32_t index = 0;               // caller's id, copied into Placement::index of the answer
    std::vector<core::Vec2> polygon; // outline in item coordinates; a mirrored piece comes mirrored
    bool allow180 = true;            // may be turned half a turn
    double ownGap = -1;              // own minimum gap, mm; negative: Params::gap
    int32_t group = -1;              // orientation group (same rot180 for all); -1: none
    bool fixed = false;              // stays at (x, y) with rot180 and angle, laid first
    double x = 0;                    // translation of a fixed item, mm
    double y = 0;
    bool rot180 = false;      // a fixed item is turned half a turn
    double angle = 0;         // a fixed item's tilt, degrees
    bool matchStripe = false; // sits on the stripe grid while a repeat is active
    double stripeX = 0;       // point of the item that falls on the grid, item coordinates
    double stripeY = 0;
};

struct LiveView;

// What a run is asked to do: the settings the user gave (width, gap, time, threads, target,
// tilt, compaction, shrink) and the fabric's stripe grid. A plain value, copied freely.
struct Settings
{
    double width = 1500;          // fabric width, the strip's extent in y, mm
    double gap = 0;               // minimum distance between pieces, mm
    double seconds = 3;           // time budget; 0 or less: one greedy pass only
    int32_t seed = 1;             // seed of every random generator of the run
    int32_t threads = 1;          // worker threads, used clamped to 1..64
    double targetEfficiency = 0;  // 0..1: stop looking for better layouts there; 0 or less: none
    double tiltDegrees = 0;       // largest tilt a piece may take, used clamped to 0..10
    bool compact = true;          // final pass pulling pieces from the end into holes
    double shrink = 0;            // mm outlines shrink by for nesting only
    bool compress = true;         // allow the compression phase (4 seconds or more)
    double repeatLength = 0;      // stripe repeat along x, active above 0.5 mm
    double repeatWidth = 0;       // stripe repeat along y, active above 0.5 mm
    double repeatStartLength = 0; // origin of the stripe grid in x
    double repeatStartWidth = 0;  // origin of the stripe grid in y
};

// A run's channels to the user interface. The pointers refer to objects the caller owns
// (workflow::NestJob for the program's runs) and keeps alive until the run has returned; each
// may be null.
struct Channels
{
    std::atomic<bool>* stop = nullptr;          // stop request, written by the user interface
    std::atomic<int>* progress = nullptr;       // per mille, 0..1000
    std::atomic<int>* bestEfficiency = nullptr; // best efficiency x 1000, rounded
    std::atomic<int>* combinations = nullptr;   // complete layouts evaluated so far
    LiveView* live = nullptr;                   // live view to publish into
    int32_t liveDelayMs = 0; // pause after each piece of the first greedy pass while live

    // Whether the stop request is set.
    bool stopRequested() const { return stop && stop->load(); }
};

// What the engines run with: the settings and the channels of one run.
struct Params : Settings, Channels
{
};

// The outcome for one item.
struct Placement
{
    int32_t index = -1; // Item::index in a Result or LiveView; the item's position inside the
                        // internal engine (RunOut)
    bool placed = false;
    double x = 0; // translation, mm
    double y = 0;
    bool rot180 = false;
    double angle = 0; // tilt, degrees
};

// The answer of a run: a movable value.
struct Result
{
    std::vector<Placement> placements; // one per item, in item order
    int32_t placed = 0;
    double length = 0;          // largest x reached by a placed true outline (without the gap), mm
    double efficiency = 0;      // placed area / (length x width); 0 when length <= 0
    double seconds = 0;         // time the run took
    // Of it, the time spent searching for better layouts: from the first complete layout (the
    // start layout) to the end of the run; the rest went into setting up and building that
    // first layout. 0 when no complete layout was made.
    double searchSeconds = 0;
    int32_t combinations = 0;   // complete layouts evaluated
    bool stopped = false;       // stopped by the user, or no complete layout was finished
    bool ok = true;             // a complete layout exists; when false keep the previous marker
    double compressionGain = 0; // mm removed by the compression phase, >= 0
    double compactionGain = 0;  // mm removed by the final compaction pass, >= 0
    std::string engine = "interno";
    std::string message; // failure or note in Portuguese; empty: none

    Result() = default;
};

// The layout of a running nest, written by the nesting thread and read by the user interface.
// The caller creates it under shared ownership and passes a raw pointer in Params::live. Every
// field below the mutex is read and written with the mutex held, for the whole copy.
struct LiveView
{
    std::mutex mutex;
    int32_t version = 0;               // +1 at every publication
    std::vector<Placement> placements; // index = Item::index
    int32_t placed = 0;
    int32_t current = -1; // Item::index of the piece just laid by the first pass, else -1
    bool building = true; // the first greedy pass is still laying pieces (partial layout)
    double length = 0;
    double efficiency = 0;
};

// The internal engine's layout: placements by item position (index = position in the list).
struct RunOut
{
    std::vector<Placement> placements;
    int32_t placed = 0;
    double length = 0;     // largest x reached by a placed true outline, 0 when none
    bool complete = false; // decoded to the end, not cut short by a stop or a deadline
};

// |signed area| of every item polygon, mm², in item order.
std::vector<double> itemAreas(const std::vector<Item>& items);

// Sum of the areas of the placed items over (length x width); 0 when length or width is not
// above 0. `areas` are itemAreas of the run's items, indexed like the placements.
double layoutEfficiency(const RunOut& layout, const std::vector<double>& areas, double width);

// Publishes `layout` into params.live (nothing when it is null): placements with each index
// replaced by the Item::index of the item at that position, `current` the Item::index at
// position `current` (-1 when negative), `building`, length and efficiency; version + 1.
// Holds the live view's mutex for the whole copy.
void publishLive(const std::vector<Item>& items, const std::vector<double>& areas,
                 const Params& params, const RunOut& layout, int current, bool building);

} // namespace core::nest
