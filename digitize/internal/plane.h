// Vector arithmetic on QPointF for the digitizing engine (pixels, y downwards).
#pragma once

#include <QPointF>

#include <cmath>

namespace digitize::internal {

inline double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

inline double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

inline double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// The arithmetic mean of the points; (0, 0) for none.
template <typename Points> inline QPointF meanPoint(const Points& points)
{
    double x = 0.0;
    double y = 0.0;
    for (const QPointF& q : points) {
        x += q.x();
        y += q.y();
    }
    const double n = points.empty() ? 1.0 : static_cast<double>(points.size());
    return {x / n, y / n};
}

// Distance from p to the infinite line through a and b; to a when they coincide.
inline double distanceToLine(QPointF p, QPointF a, QPointF b)
{
    const double len = length(b - a);
    return len > 0.0 ? std::fabs(cross(b - a, p - a)) / len : length(p - a);
}

} // namespace digitize::internal
