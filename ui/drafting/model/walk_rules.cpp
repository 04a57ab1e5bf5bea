/*
 * Follows one piece's contour walking along another's from a start position on each.
 * walkDistanceTo turns the mouse into a signed distance along the fixed contour, the two place
 * functions turn that distance into an edge and offset on each contour, and walkReportText
 * compares the notches met on the way. Distances are signed, and a negative one means walking
 * backwards.
 */
#include "ui/drafting/model/walk_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/units/units.h"
#include "ui/drafting/model/internal/canvas_tr.h"

namespace drafting {

using internal::tr;

double walkDistanceTo(const pattern::pieceops::ContourPath& fixed, double fixedStart,
                      core::Vec2 mouse)
{
    double d = fixed.wrap(fixed.project(mouse) - fixedStart);
    // Takes the shorter way round: on a perimeter of 400, a wrapped 350 becomes -50, while 80
    // stays 80.
    if (d > fixed.perimeter / 2)
        d -= fixed.perimeter;
    return d;
}

WalkNotchPlace walkFixedPlace(const pattern::pieceops::ContourPath& fixed, const WalkState& walk)
{
    WalkNotchPlace place;
    fixed.edgeAt(walk.fixedStart + walk.distance, &place.edge, &place.offset);
    return place;
}

WalkNotchPlace walkMovingPlace(const pattern::pieceops::ContourPath& moving, const WalkState& walk)
{
    WalkNotchPlace place;
    // The direction multiplies the distance only, not the start: with start 100, distance 30 and
    // direction -1 the position is 70.
    moving.edgeAt(walk.direction * walk.distance + walk.movingStart, &place.edge, &place.offset);
    return place;
}

QString walkReportText(const pattern::PatternPiece& fixed,
                       const pattern::pieceops::ContourPath& fixedPath,
                       const pattern::PatternPiece& moving,
                       const pattern::pieceops::ContourPath& movingPath, const WalkState& walk)
{
    const double d = walk.distance;
    const double walked = std::abs(d);
    const bool forward = d >= 0;
    QString text = tr("Caminhou <b>%1</b>").arg(units::format(walked));
    std::vector<double> fixedMarks;
    for (const pattern::PieceNotch& n : fixed.piques) {
        // A negative position means the notch has no place on this path, so it is skipped.
        const double m = fixedPath.positionOf(fixed, n);
        if (m < 0)
            continue;
        // Swapping the operands when walking backwards makes t the distance from the start in the
        // sense walked, comparable with the unsigned walked length.
        const double t =
            forward ? fixedPath.wrap(m - walk.fixedStart) : fixedPath.wrap(walk.fixedStart - m);
        if (t <= walked + 0.5)
            fixedMarks.push_back(t);
    }
    std::vector<double> movingMarks;
    for (const pattern::PieceNotch& n : moving.piques) {
        const double o = movingPath.positionOf(moving, n);
        if (o < 0)
            continue;
        const double along = walk.direction * (o - walk.movingStart);
        const double u = movingPath.wrap(forward ? along : -along);
        // The margin is wider than the 0.5 for fixed notches, so that a counterpart lying a little
        // ahead is still found: after 100 walked, fixed notches count up to 100.5 and moving ones
        // up to 120.
        if (u <= walked + 20)
            movingMarks.push_back(u);
    }
    std::sort(fixedMarks.begin(), fixedMarks.end());
    if (fixedMarks.empty())
        return text + tr("<br><span style='color:#7f8a96'>Nenhum pique no trecho caminhado do "
                         "molde parado.</span>");
    text += tr("<br>Piques no caminho:");
    // At most the six notches nearest the start are listed, as the marks are sorted.
    for (size_t i = 0; i < fixedMarks.size() && i < 6; ++i) {
        const double t = fixedMarks[i];
        // A huge start value means no counterpart; with no moving marks it survives the search and
        // ends in the last branch.
        double v = 1e300;
        for (double u : movingMarks)
            if (std::abs(u - t) < std::abs(v))
                v = u - t;
        // The difference keeps its sign: a fixed mark at 50 and a moving one at 48 give -2, which
        // is reported as a difference. Below 0.5 either way the notches match; from 30 on they
        // count as unrelated.
        if (std::abs(v) < 0.5)
            text += tr("<br>· %1 <span style='color:#3cc07a'>bate</span>").arg(units::format(t));
        else if (std::abs(v) < 30)
            text += tr("<br>· %1 <span style='color:#ffb020'>%2 de diferença</span>")
                        .arg(units::format(t), units::format(v));
        else
            text += tr("<br>· %1 <span style='color:#e05555'>sem pique no outro</span>")
                        .arg(units::format(t));
    }
    return text;
}

} // namespace drafting
