/*
 * Keeps the measure line under the mouse and the hit test consistent: dimensionOffset measures
 * along the left normal of a → b, and dimensionIndexAt shifts a dimension's ends along that same
 * normal.
 */
#include "ui/drafting/model/marking_rules.h"

#include <algorithm>

namespace drafting {

double dimensionOffset(core::Vec2 a, core::Vec2 b, core::Vec2 mouse)
{
    const core::Vec2 d = b - a;
    const double length = d.length();
    const core::Vec2 u = length < 1e-12 ? core::Vec2{0, 0} : d / length;
    // Cross product of u with a → mouse: a (0, 0), b (10, 0), mouse (3, 4) give 4·1 − 3·0 = 4.
    return (mouse.y - a.y) * u.x - (mouse.x - a.x) * u.y;
}

int dimensionIndexAt(const pattern::Draft& draft, core::Vec2 p, double radius)
{
    for (size_t i = 0; i < draft.dimensions.size(); ++i) {
        const pattern::Dimension& dim = draft.dimensions[i];
        const core::Vec2 a0 = draft.dimensionEnd(dim, 0);
        const core::Vec2 b0 = draft.dimensionEnd(dim, 1);
        const double length = (b0 - a0).length();
        if (length < 1e-9)
            continue;
        const core::Vec2 n{-(b0.y - a0.y) / length, (b0.x - a0.x) / length};
        const core::Vec2 a = a0 + n * dim.afastamento;
        const core::Vec2 ab = (b0 - a0);
        // Clamping t makes a point past an end measure to that end, not to the endless line.
        const double t = std::clamp(core::dot(p - a, ab) / (length * length), 0.0, 1.0);
        if ((p - (a + ab * t)).length() < 1.5 * radius)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace drafting
