// The closed regions ("faces") of a draft's drawing: the lines are taken as a planar
// arrangement, split where they cross or where one ends on another, near ends merged, dangling
// strokes pruned, and every bounded region listed with the drawing line of each of its sides.
//
// Lengths in millimetres, y up. Pure functions of their arguments.
#pragma once

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"
#include "pattern/draft.h"

#include <vector>

namespace pattern {

// One side of a face, oriented along the face's walk.
struct FaceEdge
{
    LineKind tipo = LineKind::Reta; // straight: controls (0, 0)
    core::Vec2 a;
    core::Vec2 c1;
    core::Vec2 c2;
    core::Vec2 b;
    int lineId = 0; // the drawing line this side is a part of
};

// One bounded region. Sides run counter-clockwise; b of each side equals a of the next.
struct Face
{
    std::vector<FaceEdge> edges;
    std::vector<core::Vec2> outline; // closed implicitly; curves flattened at 0.002
    double area = 0.0;               // signedArea(outline), always > 1e-6
    core::geom::Bounds bounds;       // box of outline
};

// Every bounded region of the non-auxiliary lines, in the order their walks start. Ends and
// crossings within tol are merged (callers pass 0.01). Nested outlines give faces of their
// own; an enclosing face does not show them as holes.
std::vector<Face> extractFaces(const Draft& draft, double tol);

// Index of the smallest-area face containing the point (the first one on equal areas), or -1.
int faceAt(const std::vector<Face>& faces, core::Vec2 p);

} // namespace pattern
