// Narrow phase: the exact collision tests between one shape and one hazard.
//
// Collision means any contact: edges that cross or touch, a vertex on an edge, one shape inside
// the other; with the exterior also any part on or outside the container's boundary.
// Overlapping collinear edges alone never count (contact is found through the edges that meet
// them). A pole (circle) collides when an edge passes within its radius (equal included), or
// when its centre lies inside a hazard whose box holds the circle's box, or outside the
// container. 32-bit floats; nothing allocated; the tests only read their arguments.
#pragma once

#include <array>
#include <cstdint>

#include "engine/varnel/src/collision_detection/hazard.h"
#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/geometry/simple_polygon.h"

namespace varnel {

class CDEngine;

enum class ApproxOrdering : std::uint8_t { Less, Equal, Greater, Unordered };

// Equal when approx_equal, else the plain comparison (Unordered with a NaN).
ApproxOrdering approx_cmp(float a, float b);

// Whether box r approximately contains box s (each side compared with approx_cmp).
bool approx_contains(const Rect& r, const Rect& s);

// Polygon against a placed-item hazard. The two bounding boxes must meet (touching counts):
// otherwise the process ends with "the index reports overlapping bounding boxes".
bool poly_poly_collision(const SimplePolygon& polygon, const Hazard& hazard);
// Polygon against the engine's exterior.
bool poly_exterior_collision(const CDEngine& engine, const SimplePolygon& polygon);
// Pole against a placed-item hazard.
bool pole_hazard_collision(const Circle& pole, const Hazard& hazard);
// Pole against the engine's exterior.
bool pole_exterior_collision(const CDEngine& engine, const Circle& pole);

namespace narrow {

// Whether point p lies inside the exterior's edge chains (exact even-odd test).
bool point_inside_chains(const EdgeChains& chains, Point p);
// Approximate ray containment of p in a hazard (tolerance band about p.y).
bool ray_contained(const Hazard& hazard, Point p);
// Whether edge s->e touches the circle (distance <= radius, squared distances).
bool edge_touches_circle(Point s, Point e, const Circle& c);
// How the edge phase screens the hazard's edge boxes and tests one hazard edge against the
// buffered polygon edges: four at a time in vector lanes (SSE2), the remainder one by one, or
// everything one by one (the reference). Both give the same answers.
enum class EdgeLanes : std::uint8_t { Four, Scalar };
// The edge phase alone: whether an edge of polygon meets an edge of hazard near the overlap of
// their boxes (the boxes must meet).
bool edge_phase_with(const SimplePolygon& polygon, const Hazard& hazard, EdgeLanes lanes);
// a[k].collides_with(b) as bit k, computed by the four-lane test.
unsigned four_lane_hits(const std::array<Edge, 4>& a, const Edge& b);
// Number of times the edge polygon flushes its edge buffer during the edge phase of polygon
// against box b (for tests of the buffering).
std::uint64_t edge_phase_flushes(const SimplePolygon& polygon, const Rect& b);

} // namespace narrow

} // namespace varnel
