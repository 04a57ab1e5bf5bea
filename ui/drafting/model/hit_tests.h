// What lies under a point of the drafting canvas: the piece, a point on a piece's contour, the
// notch target on a seam line, and the distance to a polyline. Radii are millimetres (the
// canvas passes its pixel radii divided by the view scale). They read the cached piece
// geometry, so hovering builds nothing the cache already holds. GUI thread.
#pragma once

#include <QString>

#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "ui/drafting/model/piece_geometry_cache.h"

namespace drafting {

// A point picked on a piece's contour.
struct PiecePick
{
    QString piece; // empty: nothing picked
    core::Vec2 pos;
    int side = -1;   // the side, or the vertex's index when a vertex was picked
    int vertex = -1; // -1 when a side was picked
};

// A place on a piece's seam line where the Notch tool would act.
struct NotchTarget
{
    QString piece; // empty: none
    int side = -1;
    double along = 0; // mm from the side's start
    core::Vec2 point; // on the seam line
    int notch = -1;   // an existing notch of that side at that place, -1 when none
};

// Distance from p to the polyline, with the arc length of the nearest place and that place;
// the first of equally near segments wins. 1e300 (along and foot untouched) below two points.
double distanceToPolyline(const std::vector<core::Vec2>& polyline, core::Vec2 p, double& along,
                          core::Vec2& foot);

// The piece under p: inside its cut line, or failing that its seam line; of several, the one
// with the smallest cut area (the earlier on equal areas), so a small piece lying on a larger
// one is found first. Empty when none.
QString pieceAt(const pattern::Draft& draft, const GeometryOf& geometry, core::Vec2 p);
inline QString pieceAt(const pattern::Draft& draft, PieceGeometryCache& cache, core::Vec2 p)
{
    return pieceAt(draft, cache.lookup(), p);
}

// The contour point of a piece (of `piece` only when it is not empty) within `radius` of p:
// the nearest vertex (a later one on a tie), else the nearest side point (a later piece on a
// tie), which becomes the side's middle when p lies within 0.6 × radius of it.
PiecePick pickPiecePoint(const pattern::Draft& draft, core::Vec2 p, double radius,
                         const QString& piece = QString());

// The side of a piece's contour within `radius` of p, for a tool that picks a side on each of
// two pieces (vertex -1, pos as pickPiecePoint gives it). The nearest side wins; where sides of
// several pieces lie about as near (within a pixel, radius / 8, or 0.05 mm: the line two halves
// of a cut share), the piece other than `picked` wins (the one not picked yet), then the piece
// whose seam line holds p, then the later piece.
PiecePick pickPieceSide(const pattern::Draft& draft, core::Vec2 p, double radius,
                        const QString& picked = QString());

// The side of a seam line within `radius` of p (a later side on a tie) and the place along it:
// its middle, else its start, else its end when p is that close to them, else the foot of p.
NotchTarget notchTargetAt(const pattern::Draft& draft, const GeometryOf& geometry, core::Vec2 p,
                          double radius);
inline NotchTarget notchTargetAt(const pattern::Draft& draft, PieceGeometryCache& cache,
                                 core::Vec2 p, double radius)
{
    return notchTargetAt(draft, cache.lookup(), p, radius);
}

} // namespace drafting
