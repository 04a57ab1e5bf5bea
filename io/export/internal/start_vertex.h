// Where the cutter writers start a piece's outline.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/vec2.h"

namespace core::output_internal {

// The vertex of smallest x; of equal x the smallest y; of equal ones the first. 0 for an
// empty outline.
inline size_t startVertex(const std::vector<Vec2>& v)
{
    size_t s = 0;
    for (size_t k = 1; k < v.size(); ++k)
        if (v[k].x < v[s].x || (v[k].x == v[s].x && v[k].y < v[s].y))
            s = k;
    return s;
}

} // namespace core::output_internal
