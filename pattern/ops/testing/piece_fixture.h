// Test support: small pattern pieces built from corner lists (tests and benchmarks of
// pattern/ops).
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern::testing {

// A piece with straight edges through `corners`, vertex ids "v1".."vN", edge ids "a1".."aN",
// every edge sewn with the piece allowance and the given corner kind.
inline PatternPiece polygonPiece(const std::vector<core::Vec2>& corners, double margem = 10,
                                 CornerKind canto = CornerKind::Prolongado)
{
    PatternPiece p;
    p.margem = margem;
    for (size_t i = 0; i < corners.size(); ++i) {
        PieceVertex v;
        v.id = "v" + std::to_string(i + 1);
        v.pos = corners[i];
        p.vertices.push_back(v);
        PieceEdge e;
        e.id = "a" + std::to_string(i + 1);
        e.canto = canto;
        p.arestas.push_back(e);
    }
    return p;
}

} // namespace pattern::testing
