#include "engine/varnel/src/geometry/collision_shape.h"

#include <algorithm>
#include <cmath>

#include "engine/varnel/src/geometry/internal/clipper_offset.h"

namespace varnel {

namespace {

// Round joins are drawn in steps of about this many radians.
constexpr double kArcStep = 0.1;
// A join's last step can span up to 1.5 steps (the step count is rounded), and a lone segment
// bridges turns up to that angle as well: the widest chord of an arc.
constexpr double kWidestChord = 1.5 * kArcStep;

double ring_area(const std::vector<internal::DPoint>& ring)
{
    if (ring.size() < 3)
        return 0.0;
    double sum = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const auto& a = ring[k];
        const auto& b = ring[(k + 1) % ring.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum * 0.5);
}

double polygon_area(const internal::DPolygon& p)
{
    double a = ring_area(p.outer);
    for (const auto& h : p.holes)
        a -= ring_area(h);
    return std::fabs(a);
}

ShapeError empty_offset()
{
    return ShapeError(std::string(kEmptyOffsetMessage));
}

} // namespace

ShapeResult<SimplePolygon> offset_outline(std::span<const Point> points, ModifyDirection direction,
                                          float distance)
{
    const double s = direction == ModifyDirection::Grow ? static_cast<double>(distance)
                                                        : -static_cast<double>(distance);
    // A non-finite distance has no outline (the instance checks refuse such separations).
    if (!std::isfinite(s))
        return empty_offset();

    std::vector<internal::DPoint> ring;
    ring.reserve(points.size() + 1);
    double max_abs = std::fabs(s);
    for (const Point& p : points) {
        ring.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
        max_abs = std::max({max_abs, std::fabs(ring.back().x), std::fabs(ring.back().y)});
    }
    if (!ring.empty())
        ring.push_back(ring.front());

    double delta = s;
    if (s > 0.0) {
        // The library puts arc vertices on the circle of radius s, so its chords dip inside the
        // circle by up to s * (1 - cos(chord / 2)). Growing by s / cos(chord / 2) keeps every
        // point of a grown outline at least s from the input; the small margin covers the
        // rounding to the library's integers and back to 32-bit floats.
        delta = s / std::cos(kWidestChord / 2.0) + 4.0 * (max_abs + s) * 0x1p-24;
    }

    const auto result = internal::offset_ring(ring, delta, kArcStep);
    if (!result || result->empty())
        return empty_offset();

    std::size_t best = 0;
    double best_area = -1.0;
    for (std::size_t k = 0; k < result->size(); ++k) {
        const double a = polygon_area((*result)[k]);
        if (a >= best_area) { // among equal areas the last one wins
            best = k;
            best_area = a;
        }
    }
    // Holes are dropped: a gap that closes up while growing is filled.
    std::vector<Point> outline;
    outline.reserve((*result)[best].outer.size());
    for (const auto& p : (*result)[best].outer)
        outline.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    if (outline.size() >= 2 && outline.back() == outline.front())
        outline.pop_back();
    return SimplePolygon::try_new(std::move(outline));
}

ShapeResult<SimplePolygon> prepare_cd_shape(const ShapeSource& source)
{
    // Pre-transformation. The vertices are mapped directly (reversed when mirroring, so the
    // outline stays counter-clockwise) and then validated afresh.
    const Transformation m = Transformation::from_dtransformation(source.pre_transform);
    const bool mirrors = m.mirrors();
    const auto& in = source.shape->vertices;
    std::vector<Point> moved(in.size());
    for (std::size_t k = 0; k < in.size(); ++k)
        moved[k] = m.apply(in[mirrors ? in.size() - 1 - k : k]);
    auto built = SimplePolygon::try_new(std::move(moved));
    if (!built)
        return built.error();
    SimplePolygon p = std::move(built).value();

    const auto& cfg = source.config;
    if (cfg.offset_distance && *cfg.offset_distance != 0.0f) {
        const float d = *cfg.offset_distance;
        auto q = offset_outline(p.vertices, source.direction, d);
        if (!q) {
            const Rect& b = p.bbox;
            const float e = 0.00001f * std::max({0.0f, std::fabs(b.x_min), std::fabs(b.y_min),
                                                 std::fabs(b.x_max), std::fabs(b.y_max)});
            auto retry = offset_outline(p.vertices, source.direction, d + e);
            if (!retry)
                retry = offset_outline(p.vertices, source.direction, d + 10.0f * e);
            if (!retry)
                return q.error();
            q = std::move(retry);
        }
        p = std::move(q).value();
    }

    if (cfg.max_area_change) {
        const float tau = *cfg.max_area_change;
        p = reduce_vertices(p, source.direction, tau);
        if (cfg.concavity_closing) {
            p = close_concavities(p, source.direction, cfg.concavity_closing->max_width_ratio,
                                  cfg.concavity_closing->max_area_ratio);
            p = reduce_vertices(p, source.direction, tau / 10.0f);
        }
    }
    return p;
}

} // namespace varnel
