// Prepared orientations of a nesting item ("shapes"): the outline turned, grown by half the gap
// (less the shrink) and indexed for fast overlap tests.
//
// Millimetres and degrees; angles turn counter-clockwise about the item origin. A shape is a
// plain value; a shape placed in a layout is a translated copy. The overlap test keeps a
// per-thread scratch list, so any number of threads may test shapes concurrently.
#pragma once

#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"

namespace core::nest {

// Edges per chunk box of the shape index.
inline constexpr int kChunkEdges = 8;

struct Shape
{
    std::vector<core::Vec2> outline;            // turned and offset; every overlap test uses it
    core::geom::Bounds box;                     // outline's box united with the true box
    core::geom::Bounds trueBox;                 // box of the turned polygon without offset
    bool rot180 = false;                        // turned half a turn
    double angle = 0;                           // tilt, degrees
    std::vector<core::geom::Bounds> chunkBoxes; // one box per run of kChunkEdges edges
    std::vector<core::geom::Bounds> edgeBoxes;  // box of each edge (by end vertex)
    double orientation = 1;                     // +1 for a counter-clockwise outline, else -1
    std::vector<core::Vec2> inset;              // each outline vertex moved 0.02 mm inward
    // Containment index: the outline's y range cut into equal bands, each listing the edges
    // (by end vertex) whose y range meets it, so a point is tested against only the edges
    // that can cross its ray. Equivalent to testing every edge.
    double bandY0 = 0;
    double bandHeight = 1;
    std::vector<int> bandStart; // edges of band k: bandEdges[bandStart[k] .. bandStart[k + 1])
    std::vector<int> bandEdges;

    // Chunk boxes, orientation and inset vertices from the outline. Edge k runs from vertex
    // k - 1 (cyclically) to vertex k; chunk c covers edges 8c .. min(8c + 8, n) - 1.
    void buildIndex();
    // A copy moved by `position`: outline, both boxes, chunk boxes and inset vertices.
    Shape translated(core::Vec2 position) const;
    // Even-odd containment of a point in this shape's coordinates (the chunk rule: an edge
    // a-b toggles when (py < ay) != (py < by) and px lies left of its crossing).
    bool contains(core::Vec2 point) const;
    // Whether this shape moved by `position` overlaps `placed` (already translated). Outlines
    // that only touch or share a stretch of edge do not overlap.
    bool overlaps(core::Vec2 position, const Shape& placed) const;
};

// The polygon turned 180 degrees about the origin when rot180 ((x, y) -> (-x, -y)), then,
// when angle is not exactly 0, rotated counter-clockwise about the origin by angle degrees.
std::vector<core::Vec2> rotatePolygon(const std::vector<core::Vec2>& polygon, bool rot180,
                                      double angle);

// The polygon turned as rotatePolygon does and offset outward by 0.5 gap - max(shrink, 0) +
// 0.01 mm (a shrink beyond that never takes more than half the area over the perimeter), with
// its boxes and index.
Shape prepareShape(const std::vector<core::Vec2>& polygon, double gap, bool rot180, double angle,
                   double shrink);

} // namespace core::nest
