/*
 * Turns one placement and one axis into the two trial placements that a descent step scores: steps
 * are added for the first and subtracted for the second, and the mirror flag carries over.
 */
#include "engine/quenby/src/sample/coord_descent.h"

namespace quenby {

using varnel::DTransformation;
using varnel::Point;

std::pair<DTransformation, DTransformation>
descent_candidates(const DTransformation& t, DescentAxis axis, float xs, float ys, float ts)
{
    const float r = t.rotation.get();
    const float x = t.translation[0].get();
    const float y = t.translation[1].get();
    const bool m = t.reflected;
    switch (axis) {
    case DescentAxis::Horizontal:
        return {DTransformation(r, Point{x + xs, y}, m), DTransformation(r, Point{x - xs, y}, m)};
    case DescentAxis::Vertical:
        return {DTransformation(r, Point{x, y + ys}, m), DTransformation(r, Point{x, y - ys}, m)};
    case DescentAxis::Rising:
        return {DTransformation(r, Point{x + xs, y + ys}, m),
                DTransformation(r, Point{x - xs, y - ys}, m)};
    // The first candidate is the one with y upwards, so x runs the other way: from (0, 0) with
    // steps 3 and 1 the pair is (-3, 1) and (3, -1).
    case DescentAxis::Falling:
        return {DTransformation(r, Point{x - xs, y + ys}, m),
                DTransformation(r, Point{x + xs, y - ys}, m)};
    case DescentAxis::Turn:
        break;
    }
    return {DTransformation(r + ts, Point{x, y}, m), DTransformation(r - ts, Point{x, y}, m)};
}

} // namespace quenby
