// A point or vector of the plane: two doubles in millimetres, x to the right and y upwards.
// Polygons and polylines are std::vector<Vec2>, closed implicitly (the first point is not
// repeated at the end).
#pragma once

#include <cmath>

namespace core {

struct Vec2
{
    double x = 0.0;
    double y = 0.0;

    // Euclidean length, sqrt(x² + y²).
    double length() const { return std::sqrt(x * x + y * y); }

    Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(double s)
    {
        x *= s;
        y *= s;
        return *this;
    }

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    friend Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(double s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend Vec2 operator/(Vec2 a, double s) { return {a.x / s, a.y / s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

inline double dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}

// z of the 3-D cross product: positive when b lies counter-clockwise of a.
inline double cross(Vec2 a, Vec2 b)
{
    return a.x * b.y - a.y * b.x;
}

// v divided by its length, or (0, 0) when the length is not above 1e-12 mm (no direction).
inline Vec2 unit(Vec2 v)
{
    const double len = v.length();
    return len > 1e-12 ? v / len : Vec2{};
}

} // namespace core
