// Shape simplification for collision shapes:
// - reduce_vertices removes vertices by local corner edits, cheapest area change first, until
//   the accumulated change relative to the input area would exceed a tolerance;
// - close_concavities bridges narrow, small pockets with one straight edge.
// In direction Grow every edit only adds area (the result covers the input); in Shrink it only
// removes area (the result lies inside the input). Inputs are validated CCW polygons; both return
// a new valid polygon and never report errors. Pure functions, safe to call concurrently.
#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "engine/varnel/src/geometry/simple_polygon.h"

namespace varnel {

enum class ModifyDirection : std::uint8_t { Grow = 0, Shrink = 1 };

// Three indices into the current vertex list.
struct Corner
{
    std::uint64_t previous = 0;
    std::uint64_t current = 0; // "this"
    std::uint64_t next = 0;
    friend bool operator==(const Corner&, const Corner&) = default;
};

// "Corner(previous, this, next)"
std::string corner_text(const Corner& c);

struct ConcaveCorner
{
    Corner c;
};
struct CollinearCorner
{
    Corner c;
};
// Two consecutive convex corners, replaced by the apex of their outer edges.
struct ConvexPair
{
    Corner first;
    Corner second;
};
using Candidate = std::variant<ConcaveCorner, CollinearCorner, ConvexPair>;

struct InvalidCandidate
{
};

// Sorting key: absolute area of the triangle the edit adds or removes (+inf for a convex pair
// without apex, 0 for a collinear corner).
float candidate_area_change(std::span<const Point> points, const Candidate& candidate);

// The point where the edge before the pair, continued beyond its end, meets the edge after the
// pair, continued backwards beyond its start.
Outcome<Point, InvalidCandidate> convex_pair_apex(std::span<const Point> points,
                                                  const Corner& first, const Corner& second);

SimplePolygon reduce_vertices(const SimplePolygon& polygon, ModifyDirection direction,
                              float max_area_change);

SimplePolygon close_concavities(const SimplePolygon& polygon, ModifyDirection direction,
                                float max_width_ratio, float max_area_ratio);

} // namespace varnel
