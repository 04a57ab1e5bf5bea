// The Talvora side of the external nesting engine talvora-motor: whether a job may go to it,
// the instance file and command line of a run, the reading of its output lines, the best
// solution published to the live view, stopping it, and the placements built from its answer
// with a last check for pieces in contact.
//
// The engine's side (command line, instance keys, output lines, PARAR) is fixed by
// engine/src/main/protocol.h and the engine's instance reader; this file speaks exactly that.
//
// Millimetres and degrees. The engine turns an item's shape, as written into the instance,
// counter-clockwise about the instance origin and then moves it by its translation; the
// client accepts only half turns (the instance allows 0 and 180 degrees).
//
// Threads: runExternal runs on the nesting worker thread for the whole run; it shares with
// the user interface only the Params channels (stop flag read, counters written atomically,
// live view under its mutex). The engine path is set once at start-up before any run; runs on
// several threads at once get distinct temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/geom.h"
#include "core/nest/run_records.h"

namespace core::nest {

// The engine program's path (UTF-8); empty: no external engine.
void setEnginePath(const std::string& path);
std::string enginePath();

// Whether the external engine may take the job: an engine path, at least one item, no stripe
// repeat, no tilt or shrink, at least 2 seconds, and only free items (not fixed, not
// stripe-matched, no group, no own gap other than the run's gap) of 3 points or more. Whether
// the program file exists is tested by the run. No side effects.
bool externalEngineAccepts(const std::vector<Item>& items, const Params& params);

// One parsed SOLUCAO line.
struct EngineSolution
{
    struct Entry
    {
        int32_t item = -1;   // position in the item list, as written into the instance
        double rotation = 0; // degrees
        double x = 0;        // the engine's translation, mm
        double y = 0;
    };
    double stripWidth = 0; // marker length the solution needs, mm
    std::vector<Entry> placements;
};

// Reads the text after "SOLUCAO " by a plain scan: "strip_width", then for every "item_id"
// its "rotation" and the two numbers of its "translation". False when the text is too short,
// the width is missing, an item lacks its rotation or translation, or no item was read; false
// too when a number is one the marker cannot take: a strip width not above 0, any number not
// finite, a rotation beyond ±360 degrees, or a strip width or translation beyond
// kMaxPlacementCoordinate. Numbers read with a point as decimal separator whatever the locale.
[[nodiscard]] bool parseEngineSolution(std::string_view text, EngineSolution& solution);

// The separation written into the instance: max(gap, clearance), the clearance taken from
// ZQ_MOTOR_FOLGA when set (a number, else 0), else 0.05 mm.
double engineSeparation(const Params& params);

// The instance file's text: one line of JSON, numbers with 10 significant digits, item j with
// "id" j, demand 1, angles [0] or [0,180], its polygon counter-clockwise with the first point
// repeated at the end.
std::string engineInstanceText(const std::vector<Item>& items, const Params& params);

// The command line: engine, instance, "--tempo" max(seconds, 2) with six decimals, "--nucleos"
// threads (1 below 2), "--semente" the seed as an unsigned 32-bit number.
std::vector<std::string> engineArguments(const std::string& engine, const std::string& instance,
                                         const Params& params);

// Whether the solution names every item of a list of itemCount exactly once.
bool placesEveryItemOnce(const EngineSolution& solution, size_t itemCount);

// Replaces result.placements and result.placed by the solution's (one entry per item, each
// item counted once, an item number outside the list skipped), sets result.length to the
// strip width and result.efficiency to totalArea / (strip width x width); then the
// bestEfficiency counter and the live view (a finished layout) when the channels are set.
void publishSolution(const std::vector<Item>& items, double totalArea, const Params& params,
                     const EngineSolution& solution, Result& result);

// The item's outline where a placement of the client puts it: turned half a turn when
// rot180, then moved by (x, y).
std::vector<core::Vec2> placedOutline(const Item& item, const Placement& placement);

// The contact check and repair over the placed items in list order: an item that leaves the
// fabric band (beyond 0.005 mm) or overlaps another is moved by the first of the steps 0.02,
// 0.05, 0.1, 0.2 and 0.5 mm in the eight directions k x 45 degrees that frees it. `outlines`
// and `boxes` (the placed outlines and their boxes, by item) follow the moves. Returns the
// number of items still in contact.
int repairContacts(const std::vector<Item>& items, double width, std::vector<Placement>& placements,
                   std::vector<std::vector<core::Vec2>>& outlines,
                   std::vector<core::geom::Bounds>& boxes);

// Waits of a run. The defaults are the program's; tests shorten them. The engine's own budget
// starts after it has read the instance and built its start layout, which on a large marker
// takes a while; the client keeps the run to the user's budget all the same.
struct ExternalTimings
{
    int budgetSlackMs = 250; // this long past the budget the engine is asked to stop
    int stopGraceMs = 1000;  // after a stop request, the longest wait for the engine's answer
    int closeWaitMs = 3000;  // after its last line, the longest wait for the engine to exit
    int readSliceMs = 120;   // longest wait for output between two stop checks
};

// Runs the engine on the job. True with a complete answer in `result` (placements in item
// order, length, efficiency, seconds, combinations, engine "Quenby", stopped when the user
// stopped it, and a message when pieces stayed in contact). False with the reason in `error`
// (Portuguese): no engine file, a piece taller than the fabric, no temporary file, no pipes
// or process, or no complete solution (the engine's last ERRO text; else, when the budget
// ended the run, "o motor de encaixe não montou um risco completo em <budget>"; else "o motor
// de encaixe não devolveu um risco completo"). The temporary instance file is created
// exclusively (mode 0600) in the user's temporary folder and removed in every case; the
// engine process never outlives the call.
//
// Time: "PARAR" goes to the engine on the user's stop request, when the target efficiency is
// reached, and budgetSlackMs past the budget; stopGraceMs after it the run ends with the best
// complete solution received, and an engine that has not answered by then (it reads no stop
// while it builds its start layout, nor within one separator attempt) is killed: what it would
// still print is its best layout once more, already received. So a run ends within about a
// second of its budget and of a stop request.
[[nodiscard]] bool runExternal(const std::vector<Item>& items, const Params& params, Result& result,
                               std::string& error);
[[nodiscard]] bool runExternal(const std::vector<Item>& items, const Params& params, Result& result,
                               std::string& error, const ExternalTimings& timings);

} // namespace core::nest
