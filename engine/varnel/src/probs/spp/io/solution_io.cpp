/*
 * Translates layouts between the engine's terms and the client's records, and counts placed items
 * that collide. The engine places an outline already centred by the item's pre-transformation,
 * whereas a record moves the client's own outline; export therefore composes the
 * pre-transformation with the placement, and import composes its inverse with the record. Export
 * also reports whole seconds since run_start. Import checks the entries first and places them only
 * if none is refused.
 */
#include "engine/varnel/src/probs/spp/io/solution_io.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/varnel/src/collision_detection/collector.h"

namespace varnel {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// The pre-transformation applies first, then the placement. If they move by (-12, -21) and (5, 5),
// the record holds (-7, -16), and import gets (5, 5) back by putting (12, 21) in front.
ExtPlacedItem export_placed_item(const PlacedItem& placed)
{
    const Item& item = *placed.item;
    const Transformation pre =
        Transformation::from_dtransformation(item.shape_source->pre_transform);
    const Transformation m = pre.compose(Transformation::from_dtransformation(placed.d_transf));
    const DTransformation d = DTransformation::from_transformation(m);
    ExtPlacedItem out;
    out.item_id = item.external_id;
    out.transformation.reflected = d.reflected;
    out.transformation.rotation = d.rotation.get() * kDegreesPerRadian;
    out.transformation.translation = {d.translation[0].get(), d.translation[1].get()};
    return out;
}

std::uint64_t whole_seconds_since_start(std::chrono::steady_clock::time_point t)
{
    const auto start = run_start();
    // A negative difference cast to an unsigned type would become a huge number, so a time before
    // the start counts as 0. Below, fractions are cut off: 2.9 s gives 2.
    if (t <= start)
        return 0;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(t - start).count());
}

// False when the translation lies so far away that no point of the outline can be in the strip:
// a point q of the strip and a vertex p of the outline give |t| <= |q| + |p| <= w + h + r.
// Such entries are refused before placing, since a shape moved that far loses its extent to
// float rounding.
bool within_reach(const Item& item, const ExtTransformation& t, float w, float h)
{
    // Rotation and mirroring keep a vertex's distance from the origin, so r holds for any
    // orientation. In a 100 by 50 strip, a square from (0, 0) to (10, 10) has r = 14.14 and a
    // reach of 164.14.
    float r = 0.0f;
    for (const Point& p : item.shape_source->shape->vertices)
        r = std::max(r, std::hypot(p.x, p.y));
    const float reach = (w + h) + r;
    return std::fabs(t.translation[0]) <= reach && std::fabs(t.translation[1]) <= reach;
}

} // namespace

std::chrono::steady_clock::time_point run_start()
{
    // Set by the first call, not at program start; a time stamp taken before that call is exported
    // as 0 seconds.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

ExtSPSolution export_solution(const SPSolution& solution)
{
    ExtSPSolution out;
    out.strip_width = solution.strip.width;
    // -0 is the exact neutral element of float addition, as -0 + x gives x even for x = -0. The
    // sum follows the order of the placed items; another order may change the last bits.
    float area = -0.0f;
    for (auto e : solution.layout_snapshot.placed_items) {
        out.layout.placed_items.push_back(export_placed_item(e.value));
        area = area + e.value.item->area();
    }
    const float density = area / (solution.strip.width * solution.strip.height);
    out.layout.container_id = 0;
    out.layout.density = density;
    out.density = density;
    out.run_time_sec = whole_seconds_since_start(solution.time_stamp);
    return out;
}

Result<SPSolution> import_solution(const SPInstance& instance, const ExtSPSolution& solution)
{
    VARNEL_TRY(SPProblem problem, SPProblem::create(instance));
    // Written as a negation so that NaN, for which the comparison is false, is refused too.
    if (!(solution.strip_width > 0.0f))
        return Error("strip width must be positive");
    VARNEL_CHECK(problem.change_strip_width(solution.strip_width, 0.0f));

    // Resolve every entry before placing anything.
    std::vector<std::uint64_t> placed(problem.items().size(), 0);
    std::vector<std::pair<std::uint64_t, DTransformation>> placements;
    placements.reserve(solution.layout.placed_items.size());
    for (const ExtPlacedItem& entry : solution.layout.placed_items) {
        std::size_t index = problem.items().size();
        for (std::size_t i = 0; i < problem.items().size(); ++i) {
            if (problem.items()[i].first->external_id == entry.item_id) {
                index = i;
                break;
            }
        }
        if (index == problem.items().size()) {
            return Error("unknown item ID " + std::to_string(entry.item_id));
        }
        // Nothing is placed yet, so the remaining demand does not shrink during this loop and
        // placed counts against it: with demand 2 the third entry is refused.
        if (placed[index] == problem.remaining_demand()[index]) {
            return Error("solution places item " + std::to_string(entry.item_id) +
                         " more often than its demand");
        }
        const ExtTransformation& t = entry.transformation;
        if (!std::isfinite(t.rotation) || !std::isfinite(t.translation[0]) ||
            !std::isfinite(t.translation[1])) {
            return Error("solution places item " + std::to_string(entry.item_id) +
                         " with a non-finite transformation");
        }
        ++placed[index];
        const Item& item = *problem.items()[index].first;
        if (!within_reach(item, t, problem.strip_width(), problem.strip_height())) {
            return Error("solution places item " + std::to_string(entry.item_id) +
                         " outside the strip");
        }
        const DTransformation ext(t.rotation * kRadiansPerDegree,
                                  Point{t.translation[0], t.translation[1]}, t.reflected);
        const Transformation inverse_pre =
            Transformation::from_dtransformation(item.shape_source->pre_transform).inverse();
        const Transformation m = inverse_pre.compose(Transformation::from_dtransformation(ext));
        placements.emplace_back(index, DTransformation::from_transformation(m));
    }
    for (const auto& [index, dt] : placements)
        (void)problem.place_item(index, dt);
    return problem.save();
}

std::uint64_t count_colliding_items(const Layout& layout)
{
    std::uint64_t colliding = 0;
    HazardCollector collector;
    for (auto e : layout.placed_items()) {
        // The collector is reused, and hazards left from the previous item would be blamed on this
        // one.
        collector.clear();
        layout.cde().collect_poly_collisions(*e.value.shape, collector);
        bool hit = false;
        collector.for_each([&](HazardKey, const HazardEntity& entity) {
            // The item's own entry is skipped; another item or a hazard of another kind is a hit.
            // Two items that overlap each other both count, giving 2.
            if (!(entity.kind == HazardEntity::Kind::PlacedItem && entity.pk == e.key))
                hit = true;
        });
        if (hit)
            ++colliding;
    }
    return colliding;
}

} // namespace varnel
