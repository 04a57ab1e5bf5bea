#include "io/import/internal/plt_grain_lines.h"

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace core::plt {
namespace {

constexpr double kPi = std::numbers::pi;

bool straight(const dxf::Contour& line)
{
    return line.points.size() == 2 && (line.points[1] - line.points[0]).length() > 0;
}

// The arrows among the open lines, as a plotter draws a grain arrow (this system's plots among
// them): a straight shaft, of any length, with a head at one end at least, two barbs that start
// at that end and run back beside the shaft, one on each side, at 10 to 60 degrees from it and
// at most 0.35 of its length. Sets `arrow` for the shafts and `barb` for their barbs.
void findArrows(const std::vector<dxf::Contour>& lines, std::vector<bool>& arrow,
                std::vector<bool>& barb)
{
    constexpr double kTouch = 0.05; // mm: one end point, as written in plotter units
    const double minCos = std::cos(60 * kPi / 180), maxCos = std::cos(10 * kPi / 180);
    arrow.assign(lines.size(), false);
    barb.assign(lines.size(), false);
    geom::SpatialGrid ends(1.0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (straight(lines[i]))
            for (const Vec2 p : lines[i].points)
                ends.insert(static_cast<int>(i), {p.x, p.y, p.x, p.y});
    std::vector<int> near, barbs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!straight(lines[i]))
            continue;
        const double length = (lines[i].points[1] - lines[i].points[0]).length();
        for (int end = 0; end < 2; ++end) {
            const Vec2 e = lines[i].points[end];
            const Vec2 out = (e - lines[i].points[1 - end]) * (1 / length);
            ends.query({e.x - kTouch, e.y - kTouch, e.x + kTouch, e.y + kTouch}, near);
            bool left = false, right = false;
            barbs.clear();
            for (const int j : near) {
                if (static_cast<std::size_t>(j) == i)
                    continue;
                const std::vector<Vec2>& b = lines[static_cast<std::size_t>(j)].points;
                const int from = (b[0] - e).length() <= kTouch   ? 0
                                 : (b[1] - e).length() <= kTouch ? 1
                                                                 : -1;
                if (from < 0)
                    continue;
                const Vec2 v = b[1 - from] - e;
                const double l = v.length();
                const double back = -(v.x * out.x + v.y * out.y) / l;
                if (l > 0.35 * length || back < minCos || back > maxCos)
                    continue;
                const double side = out.x * v.y - out.y * v.x;
                (side > 0 ? left : right) = true;
                barbs.push_back(j);
            }
            if (left && right) {
                arrow[i] = true;
                for (const int j : barbs)
                    barb[static_cast<std::size_t>(j)] = true;
            }
        }
    }
}

// The lines in their order, the arrows first, so that a piece takes its grain from its arrow
// rather than from a long straight line drawn inside it before the arrow.
void arrowsFirst(std::vector<dxf::Contour>& lines, const std::vector<bool>& isArrow)
{
    std::vector<dxf::Contour> ordered;
    ordered.reserve(lines.size());
    for (const bool wanted : {true, false})
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (isArrow[i] == wanted)
                ordered.push_back(std::move(lines[i]));
    lines = std::move(ordered);
}

} // namespace

void markGrainLines(dxf::File& drawing)
{
    // A plot that draws its grain as arrows gives every grain line so: its other straight lines,
    // long as they may be (a fold line, a seam), are lines of the pieces, never their grain.
    std::vector<bool> arrow, barb;
    findArrows(drawing.openLines, arrow, barb);
    if (std::find(arrow.begin(), arrow.end(), true) != arrow.end()) {
        std::vector<dxf::Contour> kept;
        std::vector<bool> isArrow;
        for (std::size_t i = 0; i < drawing.openLines.size(); ++i) {
            if (barb[i] && !arrow[i])
                continue;
            if (arrow[i])
                drawing.openLines[i].layer = "FIO";
            kept.push_back(std::move(drawing.openLines[i]));
            isArrow.push_back(arrow[i]);
        }
        arrowsFirst(kept, isArrow);
        drawing.openLines = std::move(kept);
        return;
    }
    geom::SpatialGrid ends(1.0);
    std::vector<Vec2> endPoints;
    for (dxf::Contour& line : drawing.openLines) {
        if (line.points.size() != 2 || !((line.points[1] - line.points[0]).length() >= 40))
            continue;
        line.layer = "FIO";
        for (Vec2 p : line.points) {
            ends.insert(static_cast<int>(endPoints.size()), {p.x, p.y, p.x, p.y});
            endPoints.push_back(p);
        }
    }
    if (endPoints.empty())
        return;
    // Grain lines by their end points (two each, in order); those that carry barbs are arrows.
    std::vector<bool> barbed(endPoints.size() / 2, false);
    std::vector<int> near;
    const auto nearGrainEnd = [&](Vec2 p) {
        ends.query({p.x - 1, p.y - 1, p.x + 1, p.y + 1}, near);
        bool found = false;
        for (int k : near)
            if ((endPoints[k] - p).length() < 1)
                found = barbed[static_cast<std::size_t>(k) / 2] = true;
        return found;
    };
    std::erase_if(drawing.openLines, [&](const dxf::Contour& line) {
        if (line.layer == "FIO" || line.points.size() != 2 ||
            !((line.points[1] - line.points[0]).length() < 40))
            return false;
        const bool first = nearGrainEnd(line.points[0]);
        return nearGrainEnd(line.points[1]) || first;
    });
    std::size_t k = 0;
    std::vector<bool> isArrow;
    for (const dxf::Contour& line : drawing.openLines)
        isArrow.push_back(line.layer == "FIO" && barbed[k++]);
    arrowsFirst(drawing.openLines, isArrow);
}

} // namespace core::plt
