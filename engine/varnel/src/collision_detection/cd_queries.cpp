// The collision queries of CDEngine: cheap tests first (engine box, exterior, index with
// bisection and 64-entry blocks), then the exact tests of the narrow phase; for placements the
// fail-fast poles before the full shape. Nothing here allocates or changes the engine.
#include <bit>
#include <limits>

#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/collision_detection/narrow_phase.h"

namespace varnel {

namespace {

// A circle at (5, 1) with radius 2 gives the box from (3, -1) to (7, 3).
Rect pole_box(const Circle& c)
{
    return Rect{c.center.x - c.radius, c.center.y - c.radius, c.center.x + c.radius,
                c.center.y + c.radius};
}

float loss_bound_of(const std::optional<PlacementScore>& bound)
{
    if (!bound)
        return std::numeric_limits<float>::infinity();
    switch (bound->kind) {
    case PlacementScore::Kind::Free:
        return 0.0f;
    case PlacementScore::Kind::Colliding:
        return bound->loss;
    case PlacementScore::Kind::Rejected:
        // Treated like no bound at all: a rejected score sets no loss to beat, so no finite total
        // can exceed the limit.
        break;
    }
    return std::numeric_limits<float>::infinity();
}

} // namespace

void CDEngine::collect_poly_collisions(const SimplePolygon& shape, HazardCollector& collector) const
{
    if (!collector.contains(exterior_key_)) {
        // The box test is cheap and comes first; the engine box contains the exterior's box, so a
        // shape sticking out of it also leaves the exterior.
        if (!inside_engine_box(shape.bbox) || poly_exterior_collision(*this, shape)) {
            collector.insert(exterior_key_, exterior().entity);
        }
    }
    // The callback returns true to stop the walk. Here it returns false throughout, so that all
    // candidates are visited.
    index_.for_each_candidate(shape.bbox, [&](HazardKey key) {
        if (collector.contains(key))
            return false;
        const Hazard& h = hazards_[key];
        if (poly_poly_collision(shape, h))
            collector.insert(key, h.entity);
        return false;
    });
}

PlacementScore CDEngine::detect_placement_collision(const SimplePolygon& shape_cd,
                                                    SimplePolygon& buffer,
                                                    const DTransformation& t) const
{
    const Transformation m = Transformation::from_dtransformation(t);
    const SPSurrogate& sur = shape_cd.surrogate_ref();
    // Poles are moved one at a time, so a placement that fails on one is rejected without
    // transforming the whole outline. The radius is carried over unchanged, which relies on the
    // transformation keeping distances.
    for (const Circle& p : sur.ff_poles()) {
        const Circle moved{m.apply(p.center), p.radius};
        if (pole_exterior_collision(*this, moved))
            return PlacementScore::rejected();
        const bool hit = index_.for_each_candidate(pole_box(moved), [&](HazardKey key) {
            return pole_hazard_collision(moved, hazards_[key]);
        });
        if (hit)
            return PlacementScore::rejected();
    }
    // Reached only when no pole collides; poles cover just part of the shape, so the full outline
    // still has to be tested.
    buffer.transform_from(shape_cd, m);
    if (!inside_engine_box(buffer.bbox) || poly_exterior_collision(*this, buffer)) {
        return PlacementScore::rejected();
    }
    const bool hit = index_.for_each_candidate(
        buffer.bbox, [&](HazardKey key) { return poly_poly_collision(buffer, hazards_[key]); });
    if (hit)
        return PlacementScore::rejected();
    // With x_max 100, y_max 50 and the pole centre at (80, 30), a is 180, b is 80 and the score is
    // 1880. A step in x thus weighs ten times one in y.
    const float a = buffer.bbox.x_max + buffer.pole.center.x;
    const float b = buffer.bbox.y_max + buffer.pole.center.y;
    return PlacementScore::free(10.0f * a + b);
}

PlacementScore CDEngine::collect_placement_collisions(const SimplePolygon& shape_cd,
                                                      SimplePolygon& buffer, LossCollectorBase& lc,
                                                      const DTransformation& t,
                                                      std::optional<PlacementScore> bound) const
{
    const float loss_bound = loss_bound_of(bound);
    const Transformation m = Transformation::from_dtransformation(t);
    buffer.transform_from(shape_cd, m);

    // A reference into the collector, so the caller can read the detected hazards after the call.
    HazardCollector& detected = lc.detected;
    detected.clear();
    // The moving item may still be registered at its old place. Entering its key first makes the
    // contains checks below skip it, and base_count keeps it out of the final verdict.
    detected.insert(lc.own_key, lc.own_entity);
    const std::size_t base_count = detected.len();
    // Total and bound are reset before begin and the first charge, because the collector may still
    // hold the values of an earlier query.
    lc.total = 0.0f;
    lc.bound = loss_bound;
    lc.begin();

    // Inserts a detected hazard and charges it; true when the query must stop.
    auto charge = [&](HazardKey key, const Hazard& h) {
        // Recorded before charging, so a hazard met by several poles and again by the full shape
        // is charged once.
        detected.insert(key, h.entity);
        return lc.insert(buffer, h);
    };

    // Unlike detect_placement_collision, a missing surrogate is allowed here and only skips the
    // pole stage. The count check also guards poles[0] below.
    if (buffer.surrogate && buffer.surrogate->ff_pole_count > 0) {
        const std::span<const Circle> poles = buffer.surrogate->ff_poles();
        for (const Circle& p : poles) {
            if (detected.contains(exterior_key_))
                break;
            if (pole_exterior_collision(*this, p) && charge(exterior_key_, exterior())) {
                return PlacementScore::rejected();
            }
        }
        // One box around all poles lets the index be walked once rather than once per pole. Pole
        // boxes (0, 0, 2, 2) and (5, 1, 7, 3) join to (0, 0, 7, 3).
        Rect q = pole_box(poles[0]);
        for (const Circle& p : poles.subspan(1)) {
            const Rect b = pole_box(p);
            q = Rect{std::min(q.x_min, b.x_min), std::min(q.y_min, b.y_min),
                     std::max(q.x_max, b.x_max), std::max(q.y_max, b.y_max)};
        }
        const bool stopped = index_.for_each_block(q, [&](std::size_t first, std::uint64_t mask) {
            for (const Circle& p : poles) {
                const Rect pb = pole_box(p);
                // Each set bit is an index entry counted from first, and bits &= bits - 1 clears
                // the lowest one. With first = 64 and mask 10100 in binary, the entries are 66 and
                // 68.
                for (std::uint64_t bits = mask; bits != 0; bits &= bits - 1) {
                    const std::size_t i = first + static_cast<std::size_t>(std::countr_zero(bits));
                    // The joint box also covers the gaps between poles. In the example above, an
                    // entry spanning x from 3 to 4 passes the mask but meets neither pole box.
                    if (!(pb.x_max >= index_.x_min()[i] && pb.x_min <= index_.x_max()[i] &&
                          pb.y_max >= index_.y_min()[i] && pb.y_min <= index_.y_max()[i])) {
                        continue;
                    }
                    const HazardKey key = index_.keys()[i];
                    if (detected.contains(key))
                        continue;
                    const Hazard& h = hazards_[key];
                    // The order matters: charge changes the collector and may run only after a
                    // confirmed collision.
                    if (pole_hazard_collision(p, h) && charge(key, h))
                        return true;
                }
            }
            return false;
        });
        if (stopped)
            return PlacementScore::rejected();
    }

    if (!detected.contains(exterior_key_)) {
        if (!inside_engine_box(buffer.bbox) || poly_exterior_collision(*this, buffer)) {
            if (charge(exterior_key_, exterior()))
                return PlacementScore::rejected();
        }
    }
    // Finds the hazards that the poles missed. A collision within the bound does not end the walk;
    // only a charge that asks to stop does.
    const bool stopped = index_.for_each_candidate(buffer.bbox, [&](HazardKey key) {
        if (detected.contains(key))
            return false;
        const Hazard& h = hazards_[key];
        return poly_poly_collision(buffer, h) && charge(key, h);
    });
    if (stopped)
        return PlacementScore::rejected();

    // The verdict depends on the number of detected hazards, not on the loss, so a collision
    // charged with 0 is still reported as Colliding.
    if (detected.len() == base_count)
        return PlacementScore::free(0.0f);
    return PlacementScore::colliding(lc.total);
}

} // namespace varnel
