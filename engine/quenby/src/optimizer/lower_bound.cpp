/*
 * Combines two limits on the strip width, one from the total area and one from each item's own
 * narrowest width, and returns the larger. Both are lowered slightly against rounding, because
 * explore never narrows below this value and a bound too high would end its narrowing early.
 */
#include "engine/quenby/src/optimizer/lower_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenby {

using varnel::DTransformation;
using varnel::Item;
using varnel::Rect;
using varnel::SimplePolygon;
using varnel::Transformation;

namespace {

// The narrowest width of `item` among its orientations that fit the usable height hc, or
// +infinity when none fits.
float narrowest_fitting_width(const Item& item, float hc)
{
    const float m = 9.999999974752427e-07f * item.shape_cd->diameter;
    float l = std::numeric_limits<float>::infinity();
    // Overwritten from the original shape for each angle, so rounding does not build up from turn
    // to turn.
    SimplePolygon copy = item.shape_cd->clone();
    auto scan = [&](const varnel::RotationSet& set, bool mirrored) {
        for (float a : set.finite_angles()) {
            copy.transform_from(*item.shape_cd,
                                Transformation::from_dtransformation(
                                    DTransformation(a, varnel::Point{0.0f, 0.0f}, mirrored)));
            const Rect& b = copy.bbox;
            float w = (b.x_max - b.x_min) - m;
            if (!(w > 0.0f))
                w = 0.0f; // also a NaN difference
            // The margin is added to the height but taken from the width, so both uses err towards
            // a lower bound.
            if (b.y_max - b.y_min <= hc + m)
                l = std::min(l, w);
        }
    };
    scan(item.rotations, false);
    if (item.reflected_rotations)
        scan(*item.reflected_rotations, true);
    return l;
}

} // namespace

float strip_width_lower_bound(const varnel::SPProblem& problem)
{
    const Rect& c = problem.layout().container().outer_cd->bbox;
    const float hc = c.y_max - c.y_min;
    const float wc = c.x_max - c.x_min;

    double total = -0.0;
    for (const auto& [item, demand] : problem.items()) {
        total = total + static_cast<double>(demand) * static_cast<double>(item->shape_cd->area);
    }
    const float area_bound =
        static_cast<float>(total / static_cast<double>(hc)) * 0.9999989867210388f;
    float bound = area_bound;

    for (const auto& [item, demand] : problem.items()) {
        (void)demand;
        // Continuous rotation has no finite list of angles to scan; such an item counts through
        // its area alone.
        if (item->rotations.is_continuous())
            continue;
        const float l = narrowest_fitting_width(*item, hc);
        if (!std::isnan(l))
            bound = std::max(bound, l);
    }
    // A strip of 300 whose collision shape is 296 wide adds 4.
    return (problem.strip_width() - wc) + bound;
}

} // namespace quenby
