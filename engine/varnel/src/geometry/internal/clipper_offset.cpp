#include "engine/varnel/src/geometry/internal/clipper_offset.h"

#include <algorithm>
#include <cmath>
#include <polyclipping/clipper.hpp>

namespace varnel::internal {

namespace {

// Largest integer magnitude we let coordinates reach: below Clipper's 32-bit-safe range, where
// it uses its faster exact arithmetic. Relative resolution 2^-29 is far finer than 32-bit floats.
constexpr double kTargetRange = 536870912.0; // 2^29

std::vector<DPoint> unscale(const ClipperLib::Path& path, double scale)
{
    std::vector<DPoint> out;
    out.reserve(path.size());
    for (const auto& p : path)
        out.push_back({static_cast<double>(p.X) / scale, static_cast<double>(p.Y) / scale});
    return out;
}

} // namespace

std::optional<std::vector<DPolygon>> offset_ring(const std::vector<DPoint>& ring, double delta,
                                                 double arc_step)
{
    double max_abs = std::fabs(delta);
    for (const DPoint& p : ring)
        max_abs = std::max({max_abs, std::fabs(p.x), std::fabs(p.y)});
    if (!std::isfinite(max_abs) || max_abs == 0.0)
        return std::nullopt;
    // A power of two keeps the scaling exact in both directions.
    const double scale =
        std::ldexp(1.0, static_cast<int>(std::floor(std::log2(kTargetRange / max_abs))));

    ClipperLib::Path path;
    path.reserve(ring.size());
    for (const DPoint& p : ring)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y * scale)));

    const double scaled_delta = delta * scale;
    // Clipper takes steps of 2 * acos(1 - tolerance / |delta|) radians around a round join; solve
    // for the tolerance that gives `arc_step`.
    const double tolerance = std::fabs(scaled_delta) * (1.0 - std::cos(arc_step / 2.0));
    std::vector<DPolygon> result;
    try {
        ClipperLib::ClipperOffset offset(2.0, tolerance);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::PolyTree tree;
        offset.Execute(tree, scaled_delta);
        // Outer rings with their direct holes; islands inside holes are polygons of their own.
        std::vector<const ClipperLib::PolyNode*> stack;
        for (auto it = tree.Childs.rbegin(); it != tree.Childs.rend(); ++it)
            stack.push_back(*it);
        while (!stack.empty()) {
            const ClipperLib::PolyNode* node = stack.back();
            stack.pop_back();
            DPolygon poly;
            poly.outer = unscale(node->Contour, scale);
            std::vector<const ClipperLib::PolyNode*> islands;
            for (const ClipperLib::PolyNode* hole : node->Childs) {
                poly.holes.push_back(unscale(hole->Contour, scale));
                for (const ClipperLib::PolyNode* island : hole->Childs)
                    islands.push_back(island);
            }
            result.push_back(std::move(poly));
            for (auto it = islands.rbegin(); it != islands.rend(); ++it)
                stack.push_back(*it);
        }
    } catch (const ClipperLib::clipperException&) {
        return std::nullopt;
    }
    return result;
}

} // namespace varnel::internal
