#include "engine/quenby/src/quantify/collision_loss.h"

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

constexpr float kPi = 3.1415927f;

float rect_area(const varnel::Rect& r) { return r.width() * r.height(); }

}  // namespace

float shape_penalty(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b) {
    const float ca = a.surrogate_ref().convex_hull_area;
    const float cb = b.surrogate_ref().convex_hull_area;
    return std::sqrt(std::sqrt(ca) * std::sqrt(cb));
}

float pair_overlap(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b) {
    const auto& pa = a.surrogate_ref().poles;
    const auto& pb = b.surrogate_ref().poles;
    const float eps = 0.01f * std::max(a.diameter, b.diameter);
    float s = 0.0f;
    for (const varnel::Circle& p : pa) {
        for (const varnel::Circle& q : pb) {
            const float pd = (p.radius + q.radius) - p.center.distance(q.center);
            // Below eps the depth is replaced by a curve that falls smoothly towards 0 as the
            // poles move apart (eps / 2 at contact), so near misses still pull items apart.
            const float d = pd >= eps ? pd : (eps * eps) / (2.0f * eps - pd);
            s += std::min(p.radius, q.radius) * d;
        }
    }
    const float v = eps * eps + kPi * s;
    return std::sqrt(v) * shape_penalty(a, b);
}

float exterior_overlap(const varnel::SimplePolygon& shape, const varnel::Rect& container) {
    const varnel::Rect& b = shape.bbox;
    // std::max / std::min return their first argument when the second is NaN.
    const float lo_x = std::max(b.x_min, container.x_min);
    const float lo_y = std::max(b.y_min, container.y_min);
    const float hi_x = std::min(b.x_max, container.x_max);
    const float hi_y = std::min(b.y_max, container.y_max);
    const float area = rect_area(b);
    float v;
    if (lo_x < hi_x && lo_y < hi_y) {
        v = (area - (hi_x - lo_x) * (hi_y - lo_y)) + 0.0001f * area;
    } else {
        // No common interior: the whole box is outside, plus how far it is from the container.
        v = area + b.centre().distance(container.centre());
    }
    return 2.0f * std::sqrt(v) * shape_penalty(shape, shape);
}

}  // namespace quenby
