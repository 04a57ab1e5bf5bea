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

// Distance from p to the infinite line through a and b; to a when they coincide.
inline double distanceToLine(QPointF p, QPointF a, QPointF b)
{
    const double len = length(b - a);
    return len > 0.0 ? std::fabs(cross(b - a, p - a)) / len : length(p - a);
}

} // namespace digitize::internal
