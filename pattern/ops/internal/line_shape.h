// Helpers shared by the line operations of pattern/ops (not for other areas): a line resolved to
// its four positions, finiteness checks for what an operation is about to write and the refusal
// helper. The least-squares fit of a cubic's arm lengths is pattern::fitCubicArms (curve.h).
#pragma once

#include <cmath>
#include <string>

#include "core/geometry/vec2.h"
#include "pattern/curve.h"
#include "pattern/draft.h"

namespace pattern::detail {

// Written when an operation would put a coordinate out of the range of doubles (NaN or
// infinite input, or drawings so far out that sums overflow). The draft is left as it was.
inline constexpr const char* kOutOfReach = "Resultado fora do alcance do desenho.";

inline bool finite(double v)
{
    return std::isfinite(v);
}

inline bool finite(core::Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

template <typename... More> bool finite(core::Vec2 v, More... more)
{
    return finite(v) && finite(more...);
}

// Writes the message when asked for and returns false, so refusals read `return fail(...)`.
inline bool fail(std::string* message, const char* text)
{
    if (message)
        *message = text;
    return false;
}

// The same for operations that answer -1.
inline int failId(std::string* message, const char* text)
{
    fail(message, text);
    return -1;
}

// A straight line (curve false: p0 to p1) or cubic Bézier (p0, c1, c2, p1) as plain positions,
// so that geometry can be evaluated without a draft (a ray that is not in the draft, a line
// that was already removed).
struct LineShape
{
    bool curve = false;
    core::Vec2 p0, c1, c2, p1;

    core::Vec2 at(double t) const
    {
        return curve ? bezierPoint(p0, c1, c2, p1, t) : p0 + t * (p1 - p0);
    }
    // For a straight line the vector from p0 to p1.
    core::Vec2 derivative(double t) const
    {
        return curve ? bezierDerivative(p0, c1, c2, p1, t) : p1 - p0;
    }
};

inline LineShape shapeOf(const Draft& draft, const DraftLine& line)
{
    return {line.tipo == LineKind::Curva, draft.pointPos(line.a), line.c1, line.c2,
            draft.pointPos(line.b)};
}

// Whether moving the point to pos keeps every coordinate finite: the point itself and the curve
// controls that Draft::movePoint carries along by the same displacement.
inline bool moveStaysFinite(const Draft& draft, int pointId, core::Vec2 pos)
{
    const DraftPoint* p = draft.findPoint(pointId);
    if (!p || !finite(pos))
        return finite(pos);
    const core::Vec2 delta = pos - p->pos;
    if (!finite(delta))
        return false;
    for (const DraftLine& l : draft.lines) {
        if (l.tipo != LineKind::Curva)
            continue;
        if ((l.a == pointId && !finite(l.c1 + delta)) || (l.b == pointId && !finite(l.c2 + delta)))
            return false;
    }
    return true;
}

} // namespace pattern::detail
