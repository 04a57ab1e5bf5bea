// How much one placement search samples (see search_placement in search.h).
#pragma once

#include <cstdint>

namespace quenby {

struct SamplingCounts
{
    std::uint64_t container_samples = 0; // draws over the whole container
    std::uint64_t local_samples = 0;     // draws inside the item's present box (with a placement)
    std::uint64_t refine_count = 0;      // shortlist capacity = most coarse descents

    friend bool operator==(const SamplingCounts&, const SamplingCounts&) = default;
};

} // namespace quenby
