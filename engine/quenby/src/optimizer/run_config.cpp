/*
 * Fills in what differs between runs on top of the header's defaults; set_separation overwrites
 * only the two offsets, so it can be repeated.
 */
#include "engine/quenby/src/optimizer/run_config.h"

#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

namespace quenby {

varnel::SPSurrogateConfig RunConfig::default_surrogate()
{
    varnel::SPSurrogateConfig c;
    c.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.ff_pole_area_ratio = 0.5f;
    return c;
}

RunConfig RunConfig::from_command_line(double time_limit, std::size_t workers, std::uint64_t seed)
{
    RunConfig c;
    c.time_limit = time_limit;
    c.workers = workers;
    c.seed = seed;
    // Each separator sizes its pool from its own copy, which would otherwise stay at 1.
    c.explore_separator.workers = workers;
    c.compress_separator.workers = workers;
    return c;
}

void RunConfig::set_separation(float s)
{
    item_shape.offset_distance = varnel::separation_offset(s);
    strip_shape.offset_distance = varnel::separation_offset(s);
}

} // namespace quenby
