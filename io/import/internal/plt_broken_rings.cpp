#include "io/import/internal/plt_broken_rings.h"

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"
#include "io/import/internal/plt_marker_frame.h"
#include "io/import/plt_grade.h"

namespace core::plt {
namespace {

// Whether some edge of the ring crosses an edge of the outline (touching is no crossing).
bool crosses(const std::vector<Vec2>& outline, const std::vector<Vec2>& ring)
{
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const geom::Bounds e = geom::segmentBounds(ring[i], ring[i + 1]);
        for (std::size_t j = 0; j < outline.size(); ++j) {
            const Vec2 a = outline[j];
            const Vec2 b = outline[(j + 1) % outline.size()];
            if (geom::boxesMeet(e, geom::segmentBounds(a, b)) &&
                geom::segmentsCross(ring[i], ring[i + 1], a, b))
                return true;
        }
    }
    return false;
}

// Whether a ring that crosses no edge of the outline lies within it: its first vertex away
// from the outline (0.6 mm) decides; a ring running all along the outline lies within.
bool within(const std::vector<Vec2>& outline, const std::vector<Vec2>& ring)
{
    for (const Vec2& p : ring) {
        bool onOutline = false;
        for (std::size_t j = 0; j < outline.size() && !onOutline; ++j)
            onOutline =
                geom::segmentDistance(p, outline[j], outline[(j + 1) % outline.size()]) < 0.6;
        if (!onOutline)
            return geom::contains(outline, p);
    }
    return true;
}

} // namespace

BrokenRings sortBrokenRings(std::vector<dxf::Contour> rings, std::vector<dxf::Contour>& contours)
{
    BrokenRings out;
    if (rings.empty())
        return out;
    const auto asOutline = [](dxf::Contour ring) {
        ring.points.pop_back();
        ring.closed = true;
        return ring;
    };
    // The frame as it would be found with the rings that may be pieces (of 20 mm or more) taken
    // for outlines; not a frame but a piece where one of them covers half of it (its seam line).
    const std::size_t solid = contours.size();
    int frame = -1;
    {
        std::vector<dxf::Contour> all = contours;
        for (const dxf::Contour& ring : rings)
            if (geom::largerSide(geom::bbox(ring.points)) >= 20)
                all.push_back(asOutline(ring));
        frame = markerFrame(all);
        if (frame >= static_cast<int>(solid))
            frame = -1;
        for (std::size_t i = solid; i < all.size() && frame >= 0; ++i)
            if (outlineArea(all[i]) >= 0.5 * outlineArea(contours[static_cast<std::size_t>(frame)]))
                frame = -1;
    }
    std::vector<geom::Bounds> boxes;
    geom::SpatialGrid grid(50.0);
    for (std::size_t i = 0; i < solid; ++i) {
        boxes.push_back(geom::bbox(contours[i].points));
        if (static_cast<int>(i) != frame)
            grid.insert(static_cast<int>(i), boxes.back());
    }
    std::vector<int> near;
    std::vector<dxf::Contour> added;
    for (dxf::Contour& ring : rings) {
        const geom::Bounds b = geom::bbox(ring.points);
        grid.query(b, near);
        bool around = false, crossing = false;
        for (const int k : near) {
            const std::vector<Vec2>& outline = contours[static_cast<std::size_t>(k)].points;
            const geom::Bounds& ob = boxes[static_cast<std::size_t>(k)];
            if (!geom::boxesMeet(b, ob))
                continue;
            if (crosses(outline, ring.points))
                crossing = true;
            else if (b.minX >= ob.minX - 0.6 && b.maxX <= ob.maxX + 0.6 &&
                     b.minY >= ob.minY - 0.6 && b.maxY <= ob.maxY + 0.6 &&
                     within(outline, ring.points))
                around = true;
            if (around)
                break;
        }
        if (around) {
            out.lines.push_back(std::move(ring));
        } else if (crossing) {
            ++out.crossing;
        } else {
            added.push_back(asOutline(std::move(ring)));
            ++out.outlines;
        }
    }
    for (dxf::Contour& c : added)
        contours.push_back(std::move(c));
    return out;
}

} // namespace core::plt
