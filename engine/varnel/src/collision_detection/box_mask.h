// Screening of many boxes against one query box, as the hazard index and the narrow phase do it
// for up to 64 boxes at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/varnel/src/geometry/primitives.h"

namespace varnel {

// Bit i set when box i (x_min[i], y_min[i], x_max[i], y_max[i]) meets the closed box q
// (touching counts; any comparison with NaN fails), for i < count <= 64. Four boxes at a time in
// SSE2 lanes unless `scalar`, the rest one by one; the lanes make the same comparisons.
inline std::uint64_t box_mask(const float* x_min, const float* y_min, const float* x_max,
                              const float* y_max, std::size_t count, const Rect& q,
                              bool scalar = false)
{
    std::uint64_t mask = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (!scalar) {
        const __m128 q_x_min = _mm_set1_ps(q.x_min);
        const __m128 q_y_min = _mm_set1_ps(q.y_min);
        const __m128 q_x_max = _mm_set1_ps(q.x_max);
        const __m128 q_y_max = _mm_set1_ps(q.y_max);
        for (; i + 4 <= count; i += 4) {
            const __m128 lo = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(x_min + i), q_x_max),
                                         _mm_cmple_ps(_mm_loadu_ps(y_min + i), q_y_max));
            const __m128 hi = _mm_and_ps(_mm_cmpge_ps(_mm_loadu_ps(x_max + i), q_x_min),
                                         _mm_cmpge_ps(_mm_loadu_ps(y_max + i), q_y_min));
            mask |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_and_ps(lo, hi))) << i;
        }
    }
#endif
    for (; i < count; ++i) {
        const bool hit = (x_min[i] <= q.x_max) & (y_min[i] <= q.y_max) & (x_max[i] >= q.x_min) &
                         (y_max[i] >= q.y_min);
        mask |= static_cast<std::uint64_t>(hit) << i;
    }
    return mask;
}

} // namespace varnel
