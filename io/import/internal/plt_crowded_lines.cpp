/*
 * Collects the boxes of the small elements in a grid, then erases the long open lines that crowd
 * them; grain lines must already carry layer "FIO" by then, or they are judged like the rest.
 */
#include "io/import/internal/plt_crowded_lines.h"

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"

#include <vector>

namespace core::plt {

void dropCrowdedLines(dxf::File& drawing)
{
    constexpr double kSmall = 16, kGrow = 3;
    std::vector<geom::Bounds> small;
    geom::SpatialGrid grid(kSmall);
    const auto collect = [&](const std::vector<dxf::Contour>& list) {
        for (const dxf::Contour& c : list) {
            const geom::Bounds b = geom::bbox(c.points);
            if (geom::largerSide(b) < kSmall) {
                // The grid key is the box's index in `small`, so it has to be taken before the box
                // is pushed.
                grid.insert(static_cast<int>(small.size()), b);
                small.push_back(b);
            }
        }
    };
    collect(drawing.openLines);
    collect(drawing.contours);
    if (small.size() < 3)
        return;
    std::vector<int> near;
    std::erase_if(drawing.openLines, [&](const dxf::Contour& line) {
        const geom::Bounds b = geom::bbox(line.points);
        if (line.layer == "FIO" || geom::largerSide(b) < kSmall)
            return false;
        const geom::Bounds grown{b.minX - kGrow, b.minY - kGrow, b.maxX + kGrow, b.maxY + kGrow};
        grid.query(grown, near);
        int met = 0;
        // The third box met decides: `++met > 2` first holds at 3, and a line near two small boxes
        // stays.
        for (int k : near)
            if (geom::boxesMeet(grown, small[k]) && ++met > 2)
                return true;
        return false;
    });
}

} // namespace core::plt
