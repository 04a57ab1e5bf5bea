// Walking one pattern piece along another's seam on the drafting canvas: the walk's state, the
// walked distance the mouse gives, and the report of how the notches met on the way.
//
// Positions are arc lengths on pattern::pieceops::ContourPath (the contour flattened at 0.05,
// from vertex 0 round), always wrapped into [0, perimeter). Millimetres; GUI thread.
#pragma once

#include <QString>

#include "pattern/ops/piece_frame.h"
#include "pattern/records.h"

namespace drafting {

struct WalkState
{
    QString fixedPiece;     // the piece that stays
    double fixedStart = 0;  // where its seam starts
    QString movingPiece;    // the piece that walks
    double movingStart = 0; // its point that sews to the fixed start
    double distance = 0;    // walked, positive forward along the fixed contour
    int direction = -1;     // -1: outside the fixed piece (run backwards); +1: on top
};

// The signed distance from the fixed start to the contour point nearest the mouse, the shorter
// way round: in (−perimeter/2, perimeter/2].
double walkDistanceTo(const pattern::pieceops::ContourPath& fixed, double fixedStart,
                      core::Vec2 mouse);

// Where the walk's notches go: the edge index and the offset along it of the fixed position
// start + distance and of the moving position movingStart + direction × distance.
struct WalkNotchPlace
{
    std::size_t edge = 0;
    double offset = 0;
};
WalkNotchPlace walkFixedPlace(const pattern::pieceops::ContourPath& fixed, const WalkState& walk);
WalkNotchPlace walkMovingPlace(const pattern::pieceops::ContourPath& moving, const WalkState& walk);

// The report for a rich-text label, in the dark theme's colours: "Caminhou <b>%1</b>" and the
// fixed piece's notches on the walked stretch (within 0.5 mm past it, at most six), each with
// how far the nearest notch of the moving piece (within 20 mm past the walked distance) lies:
// "bate" under 0.5 mm, "%2 de diferença" (moving minus fixed) under 30 mm, else "sem pique no
// outro".
QString walkReportText(const pattern::PatternPiece& fixed,
                       const pattern::pieceops::ContourPath& fixedPath,
                       const pattern::PatternPiece& moving,
                       const pattern::pieceops::ContourPath& movingPath, const WalkState& walk);

} // namespace drafting
