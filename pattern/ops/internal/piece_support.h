// Helpers shared by the piece operations of pattern/ops (not for other areas): the refusal
// channel, rigid motions (rotation about a point, reflection in a line) and moving the points a
// piece carries besides its contour (grain line, fold axis, internal marks).
#pragma once

#include <cmath>
#include <string>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern::detail {

// Writes a refusal's message to *err when err is not null; returns false for `return refuse(…)`.
inline bool refuse(std::string* err, const char* message)
{
    if (err)
        *err = message;
    return false;
}

// The value the piece operations use for degrees-to-radians and for circles.
inline constexpr double kPieceOpsPi = 3.14159265358979;

// Both coordinates are finite. Operations that cannot refuse do nothing for a motion with a
// non-finite operand, so that no NaN or infinity is written into a piece.
inline bool isFinite(core::Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The rotation by `angle` radians (counter-clockwise with y up) about `centre`.
struct RotationAbout
{
    core::Vec2 centre;
    double c = 1.0;
    double s = 0.0;

    RotationAbout(core::Vec2 centreIn, double angle)
        : centre(centreIn), c(std::cos(angle)), s(std::sin(angle))
    {
    }

    core::Vec2 operator()(core::Vec2 p) const
    {
        const core::Vec2 d = p - centre;
        return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
    }
};

// The reflection in the line through p and q: x goes to 2F - x with F its foot on the line.
// A line without direction (|q - p| not above 1e-12) reflects in the point p.
struct ReflectionIn
{
    core::Vec2 p;
    core::Vec2 u;

    ReflectionIn(core::Vec2 pIn, core::Vec2 q) : p(pIn), u(core::unit(q - pIn)) {}

    core::Vec2 operator()(core::Vec2 x) const
    {
        const core::Vec2 foot = p + u * core::dot(x - p, u);
        return foot * 2.0 - x;
    }
};

// Applies f to the grain line's ends, the fold axis and every point of every internal mark.
template <class F> void moveCarriedPoints(PatternPiece& piece, const F& f)
{
    piece.fio.a = f(piece.fio.a);
    piece.fio.b = f(piece.fio.b);
    piece.dobraA = f(piece.dobraA);
    piece.dobraB = f(piece.dobraB);
    for (PieceMark& mark : piece.marcasInternas)
        for (core::Vec2& q : mark.pontos)
            q = f(q);
}

} // namespace pattern::detail
