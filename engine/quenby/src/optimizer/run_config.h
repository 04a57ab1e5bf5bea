// RunConfig: every number that steers one run of talvora-motor.
//
// Only the time limit, the worker count and the seed (command line) and the instance's minimum
// item separation vary between runs; everything else is a constant of the program, fixed here.
// Built once by the run, read-only afterwards: items take item_surrogate and item_shape, the
// strip takes strip_surrogate and strip_shape, the separators their SeparatorSettings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/quenby/src/sample/sampling_counts.h"
#include "engine/varnel/src/geometry/collision_shape.h"
#include "engine/varnel/src/geometry/surrogate.h"

namespace quenby {

struct SeparatorSettings
{
    std::uint64_t stale_limit = 0;   // iterations without improvement before an attempt ends
    std::uint64_t attempt_limit = 0; // attempts without real gain before a run gives up
    std::uint64_t workers = 1;       // worker states and pool threads
    SamplingCounts sampling;

    friend bool operator==(const SeparatorSettings&, const SeparatorSettings&) = default;
};

// The exploration phase (32-bit constants).
struct ExploreSettings
{
    float shrink_factor = 0.999f;     // width after an overlap-free layout = width x factor
    float restart_spread = 0.25f;     // scale of the normal sample picking a pool layout
    float restart_cap = 0.999f;       // cap of the scaled sample
    float large_item_share = 0.75f;   // share of the hull area the large items cover
    float distinct_tolerance = 0.01f; // relative difference of the second disruption item
};

// The compression phase (32-bit constants).
struct CompressSettings
{
    float initial_ratio = 0.0005f; // shrink ratio at the start of the phase
    float ratio_decay = 0.00049f;  // fall of the ratio over the whole compression budget
    float min_ratio = 0.00001f;    // the phase ends below this ratio
};

struct RunConfig
{
    double time_limit = 60.0; // seconds, at least 1
    std::size_t workers = 1;
    std::uint64_t seed = 1;

    float explore_share = 0.8f;
    float compress_share = 0.2f;

    varnel::SPSurrogateConfig item_surrogate = default_surrogate();
    varnel::CollisionShapeConfig item_shape = {0.001f, std::nullopt,
                                               varnel::ConcavityClosing{0.01f, 0.01f}};
    varnel::SPSurrogateConfig strip_surrogate = default_surrogate();
    varnel::CollisionShapeConfig strip_shape = {std::nullopt, std::nullopt, std::nullopt};

    SamplingCounts lbf_sampling = {1000, 0, 3};
    SeparatorSettings explore_separator = {200, 3, 1, {50, 25, 3}};
    SeparatorSettings compress_separator = {100, 5, 1, {50, 25, 3}};
    ExploreSettings explore_settings;
    CompressSettings compress_settings;

    // The configuration of a run with the command-line values (both separators get `workers`).
    static RunConfig from_command_line(double time_limit, std::size_t workers, std::uint64_t seed);

    // Sets the separation-dependent offsets from the instance's minimum item separation s:
    // items grow and the strip shrinks by 0.5 x s; no offset at all when s is 0.
    void set_separation(float s);

    // Pole limits (64, 0.0), (16, 0.8), (8, 0.9) and a fail-fast pole area ratio of 0.5.
    static varnel::SPSurrogateConfig default_surrogate();
};

} // namespace quenby
