#include "core/nest/dispatcher.h"

#include <string>

#include "core/nest/engine_client.h"
#include "core/nest/run_internal.h"

namespace core::nest {

Result run(const std::vector<Item>& items, const Params& params)
{
    std::string error;
    if (externalEngineAccepts(items, params)) {
        Result external;
        if (runExternal(items, params, external, error))
            return external;
        if (params.stopRequested()) {
            Result stopped;
            stopped.stopped = true;
            stopped.ok = false;
            stopped.placements.assign(items.size(), Placement{});
            return stopped;
        }
    }
    Result result = runInternal(items, params);
    result.message = error;
    return result;
}

} // namespace core::nest
