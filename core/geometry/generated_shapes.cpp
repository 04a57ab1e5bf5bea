/*
 * Builds random closed outlines from a single seeded engine. generateShapes picks strip or blob
 * for each piece, lets makeTestStrip or makeTestShape draw it, then moves it so that its bounding
 * box is centred on the origin. Each draw advances the shared engine, so adding, removing or
 * reordering one changes all later shapes.
 */
#include "core/geometry/generated_shapes.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "core/geometry/geom.h"
#include "core/geometry/layout_utils.h"

namespace core {

using geom::uniform01;

std::vector<Vec2> makeTestStrip(double w, double h, double bulge)
{
    std::vector<Vec2> out{{-w / 2, -h / 2}, {w / 2, -h / 2}};
    // Both inner control points are lifted by bulge and together weigh 3/8 + 3/8 at t = 1/2, hence
    // a rise of 0.75 * bulge. The end point is pushed separately below.
    geom::appendBezier({w / 2, h / 2}, {w / 6, h / 2 + bulge}, {-w / 6, h / 2 + bulge},
                       {-w / 2, h / 2}, 16, out);
    out.push_back({-w / 2, h / 2});
    return out;
}

std::vector<Vec2> makeTestShape(std::mt19937& engine, double rx, double ry)
{
    uint64_t c = 0;
    // Zero is redrawn, so c runs from 1 to 2^32 - 1. The 64-bit product cannot overflow, and its
    // top half is 0 to 4: c = 2^31 gives 2, hence 7 corners.
    while (c == 0)
        c = static_cast<uint32_t>(engine());
    const int m = static_cast<int>((5 * c) >> 32) + 5; // floor(5 c / 2^32) + 5
    std::vector<Vec2> corners;
    corners.reserve(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j) {
        // Jitter stays within a quarter step either way, so corners keep their angular order. With
        // m = 5 the step is 72° and neighbours remain at least 36° apart.
        const double angle = (uniform01(engine) * 0.5 - 0.25 + j) * 2 * std::numbers::pi / m;
        const double r = uniform01(engine) * 0.35 + 0.65;
        corners.push_back({std::cos(angle) * rx * r, std::sin(angle) * ry * r});
    }
    return geom::smoothClosed(corners, 8);
}

std::vector<GeneratedShape> generateShapes(int count, int seed)
{
    std::mt19937 engine(static_cast<std::mt19937::result_type>(static_cast<uint32_t>(seed)));
    std::vector<GeneratedShape> shapes;
    if (count < 1)
        return shapes;
    shapes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GeneratedShape s;
        if (uniform01(engine) < 0.2) {
            // Strips are 150 to 550 long and 52 to 84 high. Separate statements fix the order of
            // the draws.
            const double w = (uniform01(engine) * 160 + 60) * 2.5;
            const double h = (uniform01(engine) * 160 + 60) * 0.2 + 40;
            s.contour = makeTestStrip(w, h, h * 0.25);
            s.strip = true;
        } else {
            const double rx = uniform01(engine) * 160 + 60;
            const double ry = (uniform01(engine) * 1.05 + 0.55) * rx;
            s.contour = makeTestShape(engine, rx, ry);
        }
        // The bulge shifts a strip's box off the origin: h = 64 gives a bulge of 16, a top at 44
        // and a bottom at -32, so the centre lies at y = 6.
        const geom::Bounds box = geom::bbox(s.contour);
        const Vec2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
        for (Vec2& q : s.contour)
            q -= centre;
        s.width = box.maxX - box.minX;
        s.height = box.maxY - box.minY;
        shapes.push_back(std::move(s));
    }
    return shapes;
}

} // namespace core
