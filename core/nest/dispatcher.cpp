#include "core/nest/dispatcher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "core/geometry/geom.h"
#include "core/nest/engine_client.h"
#include "core/nest/run_internal.h"
#include "core/nest/run_texts.h"

namespace core::nest {

namespace {

using Clock = std::chrono::steady_clock;

// A result without a layout: not ok, one unplaced placement per item.
Result emptyResult(size_t items)
{
    Result r;
    r.ok = false;
    r.placements.assign(items, Placement{});
    return r;
}

} // namespace

std::string beyondMarkerLength(const std::vector<Item>& items, double width)
{
    if (!(width > 0))
        return {};
    double area = 0;
    double longest = 0;
    for (const Item& item : items) {
        area += std::fabs(core::geom::signedArea(item.polygon));
        const core::geom::Bounds b = core::geom::bbox(item.polygon);
        longest = std::max(longest, std::max(b.maxX - b.minX, b.maxY - b.minY));
    }
    const double shortest = area / width;
    if (!(shortest > kMaxPlacementCoordinate + longest))
        return {};
    return "as " + std::to_string(items.size()) + " peças precisam de pelo menos " +
           metres(shortest) + " de tecido nesta largura, mais que os " +
           metres(kMaxPlacementCoordinate) + " que um risco pode ter";
}

Result run(const std::vector<Item>& items, const Params& params)
{
    const Clock::time_point start = Clock::now();
    if (std::string why = beyondMarkerLength(items, params.width); !why.empty()) {
        Result none = emptyResult(items.size());
        none.message = std::move(why);
        return none;
    }
    std::string error;
    Params internal = params;
    if (externalEngineAccepts(items, params)) {
        Result external;
        if (runExternal(items, params, external, error))
            return external;
        if (params.stopRequested()) {
            Result stopped = emptyResult(items.size());
            stopped.stopped = true;
            return stopped;
        }
        // The internal engine gets what is left of the budget, so that the run keeps its
        // clock; when the external run took it all, the run ends with the external reason.
        const double left =
            params.seconds - std::chrono::duration<double>(Clock::now() - start).count();
        if (left < std::max(1.0, 0.1 * params.seconds)) {
            Result late = emptyResult(items.size());
            late.message = error;
            return late;
        }
        internal.seconds = left;
    }
    Result result = runInternal(items, internal);
    // A stop before the internal engine's first layout says it all: no reason is given then.
    if (!result.ok && params.stopRequested())
        return result;
    if (!error.empty())
        result.message = result.message.empty() ? error : error + "; " + result.message;
    return result;
}

} // namespace core::nest
