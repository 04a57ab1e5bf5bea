/*
 * Turns the mouse position into the point that the locks allow. constrainByLocks walks an ordered
 * chain of cases and builds an offset from the reference; the first case that fits wins, so
 * reordering them changes which lock gives way. The drawing matters in one case, a distance that
 * no locked component settles, where circleCrossing returns an absolute point that replaces the
 * offset.
 */
#include "ui/drafting/model/coord_locks.h"

#include <cmath>
#include <numbers>

namespace drafting {

namespace {

// The crossing of the circle (centre, radius) with the drawing nearest to the mouse and closer
// than r; the first one found wins a tie.
bool circleCrossing(const pattern::Draft& draft, core::Vec2 centre, double radius, core::Vec2 mouse,
                    double r, core::Vec2* crossing)
{
    // Starting at r makes the one comparison below serve both as the reach limit and as the search
    // for the nearest.
    double best = r;
    bool found = false;
    std::vector<core::Vec2> poly;
    for (const pattern::DraftLine& line : draft.lines) {
        const core::geom::Bounds box = draft.lineBounds(line);
        // A line whose box, grown by r, misses the mouse cannot hold a crossing within r, so it is
        // skipped before the costlier flattening.
        if (mouse.x < box.minX - r || mouse.x > box.maxX + r || mouse.y < box.minY - r ||
            mouse.y > box.maxY + r)
            continue;
        poly.clear();
        draft.lineToPolyline(line, poly, 0.01);
        for (size_t i = 1; i < poly.size(); ++i) {
            const core::Vec2 p = poly[i - 1];
            const core::Vec2 d = poly[i] - p;
            const core::Vec2 f = p - centre;
            const double a = core::dot(d, d);
            // A segment of no length would make the divisions by 2a below fail.
            if (a < 1e-24)
                continue;
            // Solves |f + t·d| = radius for t. For the segment (60, -100) to (60, 100) and a
            // circle of 100 about the origin, a = 40000, b = -40000, c = 3600, which gives t = 0.1
            // and 0.9, the points (60, -80) and (60, 80).
            const double b = 2 * core::dot(f, d);
            const double c = core::dot(f, f) - radius * radius;
            const double disc = b * b - 4 * a * c;
            if (disc < 0)
                continue;
            const double root = std::sqrt(disc);
            for (double t : {(-b - root) / (2 * a), (-b + root) / (2 * a)}) {
                // Outside 0 to 1 the crossing lies on the segment's extension, not on the drawing.
                if (t < 0 || t > 1)
                    continue;
                const core::Vec2 q = p + d * t;
                const double dist = (q - mouse).length();
                if (dist < best) {
                    best = dist;
                    *crossing = q;
                    found = true;
                }
            }
        }
    }
    return found;
}

double signOr1(double v)
{
    // Zero counts as positive, so a mouse level with the reference still selects one of the two
    // circle points.
    return v < 0 ? -1.0 : 1.0;
}

} // namespace

core::Vec2 constrainByLocks(const pattern::Draft& draft, const CoordLocks& locks,
                            core::Vec2 reference, core::Vec2 mouse, double pickRadius,
                            pattern::SnapHit* hit)
{
    const core::Vec2 d = mouse - reference;
    const double rad = locks.angle * std::numbers::pi / 180.0;
    const double ca = std::cos(rad), sa = std::sin(rad);
    const double D = locks.distance;
    core::Vec2 offset;
    bool crossed = false;
    core::Vec2 crossing;
    if (locks.lockAngle && locks.lockDistance) {
        offset = {D * ca, D * sa};
    } else if (locks.lockDx && locks.lockDy) {
        offset = {locks.dx, locks.dy};
    } else if (locks.lockAngle) {
        // Near 90° or 270° the ray never gains x, so a locked ΔX cannot be met and the mouse is
        // projected instead.
        if (locks.lockDx && std::abs(ca) > 1e-12) {
            offset = {locks.dx, locks.dx * std::tan(rad)};
        } else if (locks.lockDy && std::abs(sa) > 1e-12) {
            offset = {locks.dy / std::tan(rad), locks.dy};
        } else {
            const double along = std::max(0.0, d.x * ca + d.y * sa);
            offset = {along * ca, along * sa};
        }
    } else if (!locks.lockDistance) {
        offset = {locks.lockDx ? locks.dx : d.x, locks.lockDy ? locks.dy : d.y};
    } else if (locks.lockDx && D >= std::abs(locks.dx)) {
        // The condition keeps the square root real. A distance shorter than the locked component
        // falls through, and that lock is then ignored.
        offset = {locks.dx, signOr1(d.y) * std::sqrt(D * D - locks.dx * locks.dx)};
    } else if (locks.lockDy && D >= std::abs(locks.dy)) {
        offset = {signOr1(d.x) * std::sqrt(D * D - locks.dy * locks.dy), locks.dy};
    } else if (circleCrossing(draft, reference, D, mouse, pickRadius, &crossing)) {
        crossed = true;
    } else {
        const double len = d.length();
        offset = len <= 1e-12 ? core::Vec2{D, 0} : d * (D / len);
    }
    const core::Vec2 result = crossed ? crossing : reference + offset;
    if (hit) {
        *hit = pattern::SnapHit{};
        hit->pos = result;
        if (crossed)
            hit->kind = pattern::SnapKind::Intersection;
    }
    return result;
}

} // namespace drafting
