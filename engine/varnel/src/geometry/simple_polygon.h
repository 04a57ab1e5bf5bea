// SimplePolygon: the engine's one shape type. A validated simple polygon (at least 3 vertices,
// no duplicates, no touching non-neighbour edges, positive area) stored counter-clockwise without
// a closing repeat, with its bounding box, area, diameter (of the convex hull) and pole of
// inaccessibility measured, and an optional fail-fast surrogate.
//
// Once built, polygons are shared immutably (SharedPolygon); a polygon that must follow a new
// placement is a private copy (clone) changed only by transform / transform_from.
// Coordinates are millimetres in 32-bit floats.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/geometry/surrogate.h"
#include "engine/varnel/src/geometry/transformation.h"

namespace varnel {

class SimplePolygon
{
  public:
    std::vector<Point> vertices;          // CCW, no closing repeat
    std::optional<SPSurrogate> surrogate; // absent after construction
    Rect bbox;
    float area = 0.0f;     // > 0
    float diameter = 0.0f; // largest distance between two hull vertices
    Circle pole;           // pole of inaccessibility

    // Validates and measures a point list (near-duplicate merge, duplicates, intersections,
    // area and orientation, diameter, bbox, pole). The first failure is returned: TooFewPoints,
    // DuplicatePoints, IntersectingEdges, NoArea, a non-finite coordinate or measure, or the
    // pole-search message.
    static ShapeResult<SimplePolygon> try_new(std::vector<Point> points);
    // For point lists from the instance file: drops one closing repeat of the first point, merges
    // near duplicates, then try_new.
    static ShapeResult<SimplePolygon> from_points(std::vector<Point> points);

    std::size_t vertex_count() const { return vertices.size(); }
    // Edge k runs from vertex k to vertex (k + 1) mod n.
    Edge edge(std::size_t k) const
    {
        return Edge{vertices[k], vertices[k + 1 == vertices.size() ? 0 : k + 1]};
    }

    // Ray-crossing containment. Inner points of lower and left sides of an axis-aligned square
    // are outside, those of upper and right sides inside. Allocates nothing.
    bool contains_point(Point p) const;

    // Deep copy (vertices, surrogate and all numbers).
    SimplePolygon clone() const { return *this; }

    // Moves the polygon in place by t; a mirroring t reverses the vertex list (stays CCW) and
    // renumbers the surrogate's hull indices.
    void transform(const Transformation& t);
    // Sets *this to `reference` moved by t. *this must be a copy of reference (same vertex count,
    // surrogate in both or absent in *this). Allocates nothing.
    void transform_from(const SimplePolygon& reference, const Transformation& t);

    // Generates the surrogate unless one with an equal config is present. On error the polygon
    // keeps what it had and the error is returned.
    [[nodiscard]] std::optional<ShapeError> generate_surrogate(const SPSurrogateConfig& config);
    // The surrogate; ends the process with "surrogate not generated" when absent.
    const SPSurrogate& surrogate_ref() const;
};

using SharedPolygon = std::shared_ptr<const SimplePolygon>;

// "[Point(0.0, 0.0), Point(10.0, 0.0), ...]".
std::string points_text(std::span<const Point> points);

// Removes points closer than 1e-5 x diameter of the list to their predecessor that stayed, then
// trailing points that close up on the first one. Coordinates must be finite.
void merge_near_duplicates(std::vector<Point>& points);

// Andrew's monotone chain: CCW from the smallest point (x, then y), collinear and repeated points
// left out. An empty list or a single point gives an empty hull; two different points give both.
std::vector<Point> convex_hull_from_points(std::span<const Point> points);

// Largest distance between two hull vertices; 0 when the hull has fewer than 2 vertices.
float points_diameter(std::span<const Point> points);

// Working record of the pole search.
struct PoleCell
{
    Rect rect;
    std::uint64_t depth = 0; // remaining levels
    float half_diagonal = 0.0f;
    float value = 0.0f; // signed distance; negative for unusable centres
    Point centre;
};

// Breadth-first quadtree search for the point of `polygon` farthest from its boundary and clear
// of the earlier circles. None when no usable cell with a positive value was found.
std::optional<Circle> compute_pole(const SimplePolygon& polygon, std::span<const Circle> earlier,
                                   std::uint64_t levels);

} // namespace varnel
