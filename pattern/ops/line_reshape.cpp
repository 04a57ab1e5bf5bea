/*
 * Merges the two lines at a point into one cubic, smooths the passage between them, or gives a
 * line a chosen length. Joining and smoothing both start from jointLines, which accepts a point
 * with exactly two lines and hands back copies of their records. The new geometry is worked out
 * from the untouched draft and checked for finite values before the first change, and this order
 * is what lets those refusals leave the drawing as it was. Code added here should keep to it.
 */
#include "pattern/ops/line_reshape.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "pattern/curve.h"
#include "pattern/ops/internal/line_shape.h"

namespace pattern {

using core::Vec2;
using detail::fail;
using detail::finite;
using detail::kOutOfReach;

namespace {

constexpr double kReuse = 0.01; // mm within which an existing point is reused

// The point of the line at arc length s measured from the given end.
Vec2 atLengthFrom(const Draft& draft, const DraftLine& line, double length, bool fromEnd, double s)
{
    return draft.pointOnLine(line, draft.paramAtLength(line, fromEnd ? length - s : s));
}

// Second derivative of the cubic Bézier at u, which the Newton steps in fitJoin need besides the
// first derivative.
Vec2 secondDerivative(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, double u)
{
    return 6.0 * (1.0 - u) * (c2 - 2.0 * c1 + p0) + 6.0 * u * (p1 - 2.0 * c2 + c1);
}

// The direction of travel through the joint: out of the first line, into the second.
Vec2 travelOut(const Draft& draft, const DraftLine& line, bool atEnd)
{
    // The tangent points from a to b. A line that starts at the joint is travelled backwards on
    // the way in, hence the sign change; travelIn mirrors this for the second line.
    return atEnd ? draft.lineTangent(line, 1) : -draft.lineTangent(line, 0);
}

Vec2 travelIn(const Draft& draft, const DraftLine& line, bool atEnd)
{
    return atEnd ? -draft.lineTangent(line, 1) : draft.lineTangent(line, 0);
}

// The fitted join of two lines, computed before anything changes.
struct JoinFit
{
    Vec2 p0, p3, c1, c2;
};

// Samples the path through both lines, then alternates two steps: solve for the arm lengths with
// the end tangents fixed, and move each inner sample's parameter towards the nearest point of the
// new curve.
JoinFit fitJoin(const Draft& draft, const DraftLine& l1, bool atEnd1, const DraftLine& l2,
                bool atEnd2)
{
    constexpr int kLast = 64;
    const double len1 = draft.lineLength(l1);
    const double len2 = draft.lineLength(l2);
    Vec2 s[kLast + 1];
    double u[kLast + 1];
    for (int i = 0; i <= kLast; ++i) {
        // The samples are equally spaced along the whole path. With lengths 30 and 50 the step is
        // 80 / 64 = 1.25, so samples 0 to 24 lie on the first line and the rest on the second,
        // measured from the joint.
        const double at = i * (len1 + len2) / kLast;
        // The first line runs from its far end to the joint, the second from the joint on.
        s[i] = at <= len1 ? atLengthFrom(draft, l1, len1, !atEnd1, at)
                          : atLengthFrom(draft, l2, len2, atEnd2, at - len1);
        u[i] = static_cast<double>(i) / kLast;
    }
    JoinFit fit;
    fit.p0 = draft.pointPos(atEnd1 ? l1.a : l1.b);
    fit.p3 = draft.pointPos(atEnd2 ? l2.a : l2.b);
    // For a straight line the first or last pair of samples gives the direction. Both t0 and t1
    // point along the travel, which is why the second control is found by subtracting from p3.
    Vec2 t0 = core::unit(s[1] - s[0]);
    Vec2 t1 = core::unit(s[kLast] - s[kLast - 1]);
    if (l1.tipo == LineKind::Curva) // the curve's own tangent at its far end, along the path
        t0 = atEnd1 ? draft.lineTangent(l1, 0) : -draft.lineTangent(l1, 1);
    if (l2.tipo == LineKind::Curva)
        t1 = atEnd2 ? -draft.lineTangent(l2, 0) : draft.lineTangent(l2, 1);

    const double chord = (fit.p3 - fit.p0).length() / 3.0;
    double alpha = chord, beta = chord;
    for (int round = 0; round < 12; ++round) {
        fitCubicArms(fit.p0, t0, fit.p3, t1, s, u, 1, kLast - 1, alpha, beta);
        // An arm of zero or negative length would put a control on its end or behind it, so both
        // arms go back to a third of the end distance. NaN passes this test and is left to the
        // finite check in joinLines.
        if (alpha <= 0 || beta <= 0) {
            alpha = beta = chord;
            break;
        }
        const Vec2 k1 = fit.p0 + alpha * t0;
        const Vec2 k2 = fit.p3 - beta * t1;
        // The first and last samples keep parameters 0 and 1, because the ends of the curve are
        // fixed.
        for (int i = 1; i < kLast; ++i) {
            for (int step = 0; step < 3; ++step) {
                const Vec2 off = bezierPoint(fit.p0, k1, k2, fit.p3, u[i]) - s[i];
                const Vec2 d1 = bezierDerivative(fit.p0, k1, k2, fit.p3, u[i]);
                const Vec2 d2 = secondDerivative(fit.p0, k1, k2, fit.p3, u[i]);
                // Newton step on dot(d1, off), which is zero where the offset to the sample is
                // perpendicular to the curve; den is the derivative of that product.
                const double den = core::dot(d2, off) + core::dot(d1, d1);
                // Written as a negated comparison so that NaN also stops the steps, as does a
                // divisor too small to use.
                if (!(std::fabs(den) >= 1e-12))
                    break;
                u[i] = std::clamp(u[i] - core::dot(d1, off) / den, 0.0, 1.0);
            }
        }
    }
    fit.c1 = fit.p0 + alpha * t0;
    fit.c2 = fit.p3 - beta * t1;
    return fit;
}

// The two lines at a joint, with copies of their records.
struct Joint
{
    LineEnd first, second;
    DraftLine l1, l2;
};

std::optional<Joint> jointLines(const Draft& draft, int pointId, std::string* message)
{
    Joint j;
    if (!jointAt(draft, pointId, &j.first, &j.second, message))
        return std::nullopt;
    // Copies are needed because joinLines reads l2 after removing l1, when a pointer into the
    // draft's line list could refer to another record.
    j.l1 = *draft.findLine(j.first.line);
    j.l2 = *draft.findLine(j.second.line);
    return j;
}

} // namespace

bool jointAt(const Draft& draft, int pointId, LineEnd* first, LineEnd* second, std::string* message)
{
    const std::vector<int> at = draft.linesAt(pointId);
    if (at.size() != 2)
        return fail(message, "O ponto precisa ligar exatamente duas linhas.");
    // Either output may be null when the caller does not need it. atEnd is true when the point is
    // the line's b.
    if (first)
        *first = {at[0], draft.findLine(at[0])->b == pointId};
    if (second)
        *second = {at[1], draft.findLine(at[1])->b == pointId};
    return true;
}

bool joinLines(Draft& draft, int pointId, std::string* message)
{
    const std::optional<Joint> joint = jointLines(draft, pointId, message);
    if (!joint)
        return false;
    const auto& [first, second, l1, l2] = *joint;
    const int far1 = first.atEnd ? l1.a : l1.b;
    const int far2 = second.atEnd ? l2.a : l2.b;
    // Both lines run between the same two points, so the merged curve would have to start and end
    // at one point.
    if (far1 == far2)
        return fail(message, "As duas linhas fecham um laço: não dá para juntar.");
    const JoinFit fit = fitJoin(draft, l1, first.atEnd, l2, second.atEnd);
    if (!finite(fit.c1, fit.c2))
        return fail(message, kOutOfReach);

    draft.removeLine(l1.id);
    draft.removeLine(l2.id);
    // Removing the lines can take an end point with them. The far point is therefore looked up
    // again and, if it is gone, restored at the position saved in the fit.
    const int a = draft.findPoint(far1) ? far1 : draft.findOrAddPoint(fit.p0, kReuse);
    const int b = draft.findPoint(far2) ? far2 : draft.findOrAddPoint(fit.p3, kReuse);
    return draft.addCurve(a, b, fit.c1, fit.c2) >= 0;
}

bool smoothPoint(Draft& draft, int pointId, std::string* message)
{
    const std::optional<Joint> joint = jointLines(draft, pointId, message);
    if (!joint)
        return false;
    const auto& [first, second, l1, l2] = *joint;
    const bool curve1 = l1.tipo == LineKind::Curva, curve2 = l2.tipo == LineKind::Curva;
    if (!curve1 && !curve2)
        return fail(message, "Duas retas: não há curva para suavizar.");
    const Vec2 d1 = travelOut(draft, l1, first.atEnd);
    const Vec2 d2 = travelIn(draft, l2, second.atEnd);
    // Between two curves the joint takes the middle direction, so (1, 0) and (0, 1) give about
    // (0.71, 0.71). A straight line cannot bend, so beside one the curve takes over its direction.
    const Vec2 dir = curve1 && curve2 ? core::unit(d1 + d2) : curve1 ? d2 : d1;
    // Opposite directions add up to zero and leave no direction to turn the controls onto.
    if (dir.length() < 1e-12)
        return fail(message, "As linhas voltam uma sobre a outra.");

    const Vec2 p = draft.pointPos(pointId);
    // The control at the joint of each curve, turned onto dir with its arm length kept.
    auto turned = [&](const DraftLine& l, bool atEnd, double side) {
        const Vec2 control = atEnd ? l.c2 : l.c1;
        // side is -1 for the incoming line and 1 for the outgoing one, so the controls end up on
        // opposite sides of the joint. With p at the origin, dir (1, 0) and arms of 10 they are
        // (-10, 0) and (10, 0).
        return p + side * (control - p).length() * dir;
    };
    const Vec2 k1 = turned(l1, first.atEnd, -1);
    const Vec2 k2 = turned(l2, second.atEnd, 1);
    if (!finite(k1, k2))
        return fail(message, kOutOfReach);
    // The control at the far end is passed back unchanged, so the curve keeps its tangent there.
    if (curve1)
        draft.setControls(l1.id, first.atEnd ? l1.c1 : k1, first.atEnd ? k1 : l1.c2);
    if (curve2)
        draft.setControls(l2.id, second.atEnd ? l2.c1 : k2, second.atEnd ? k2 : l2.c2);
    return true;
}

bool setLineLength(Draft& draft, int lineId, double length, int mode, std::string* message)
{
    const DraftLine* found = draft.findLine(lineId);
    if (!found)
        return fail(message, "Selecione uma linha.");
    // The negated comparison refuses NaN as well. Infinity passes and has to be caught by the
    // later checks.
    if (!(length > 0.01))
        return fail(message, "O comprimento precisa ser maior que zero.");
    if (mode < KeepEnds || mode > StretchBoth)
        return false;
    // A copy, because the ends move before the last use of the line's data.
    const DraftLine line = *found;
    const Vec2 a = draft.pointPos(line.a);
    const Vec2 b = draft.pointPos(line.b);
    const Vec2 mid = (a + b) / 2.0;

    // Moves of the ends (mode 2 moves a, every mode here moves b), checked before the first.
    auto moveEnds = [&](Vec2 toA, Vec2 toB) {
        const bool moveA = mode == StretchBoth;
        if ((moveA && !detail::moveStaysFinite(draft, line.a, toA)) ||
            !detail::moveStaysFinite(draft, line.b, toB))
            return false;
        if (moveA)
            draft.movePoint(line.a, toA);
        draft.movePoint(line.b, toB);
        return true;
    };

    if (line.tipo != LineKind::Curva) {
        if (mode == KeepEnds)
            return fail(message, "Reta com as pontas no lugar não muda de comprimento.");
        // For a line from (0, 0) to (100, 0) and length 60, StretchEnd puts b at (60, 0), while
        // StretchBoth works from the middle and gives x = 20 and x = 80.
        const Vec2 u = core::unit(b - a);
        const bool moved = mode == StretchEnd
                               ? moveEnds(a, a + length * u)
                               : moveEnds(mid - (length / 2) * u, mid + (length / 2) * u);
        return moved || fail(message, kOutOfReach);
    }

    if (mode != KeepEnds) {
        // Scaling all four control points by k scales the arc length by k too, so going from 80 to
        // 120 needs exactly k = 1.5 and no search.
        const double k = length / draft.lineLength(line);
        const Vec2 o = mode == StretchEnd ? a : mid;
        auto scaled = [&](Vec2 v) { return o + k * (v - o); };
        const Vec2 c1 = scaled(line.c1), c2 = scaled(line.c2);
        if (!finite(c1, c2) || !moveEnds(scaled(a), scaled(b)))
            return fail(message, kOutOfReach);
        draft.setControls(lineId, c1, c2);
        return true;
    }

    // With its ends fixed a curve cannot be shorter than the straight distance between them. This
    // also ensures that the search below starts from a length that is too short.
    if (!(length > (b - a).length() + 1e-6))
        return fail(message,
                    "Com as pontas no lugar, a curva não fica menor que a distância entre elas.");
    // Length of the curve with both arms scaled by s about their own ends, off the draft.
    auto lengthWithArms = [&](double s) {
        return bezierArcLength(a, a + s * (line.c1 - a), b + s * (line.c2 - b), b, 0.0, 1.0);
    };
    // Doubles the arms until the curve is long enough or the factor reaches 64. If the length
    // needs a factor of 5, the values tried are 1, 2, 4 and 8.
    double s = 1;
    while (length > lengthWithArms(s) && s < 64)
        s *= 2;
    if (length > lengthWithArms(s))
        return fail(message, "Não dá para chegar nesse comprimento só curvando mais.");
    // Factor 0 collapses the arms and gives the straight distance, which is too short, and s is
    // long enough, so the answer lies between them. Shortening uses the same bracket with s = 1.
    // Sixty halvings shrink even a range of 64 to below 1e-16.
    double lo = 0, hi = s;
    for (int i = 0; i < 60; ++i) {
        const double m = (lo + hi) / 2;
        if (length > lengthWithArms(m))
            lo = m;
        else
            hi = m;
    }
    const double factor = (lo + hi) / 2;
    const Vec2 c1 = a + factor * (line.c1 - a), c2 = b + factor * (line.c2 - b);
    if (!finite(c1, c2))
        return fail(message, kOutOfReach);
    draft.setControls(lineId, c1, c2);
    return true;
}

} // namespace pattern
