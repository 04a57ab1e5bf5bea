/*
 * Alternates between narrowing the strip and repairing it: each round separates the current
 * layout, and the overlap left decides what follows. Zero overlap records the layout if it beats
 * the best width, then narrows the strip; otherwise the layout joins a pool sorted by overlap, and
 * a randomly chosen pool entry is restored and disrupted for the next round. The separator holds
 * the working layout and the random generator. Pooled layouts share one width, so a successful
 * narrowing empties the pool.
 */
#include "engine/quenby/src/optimizer/explore.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/quenby/src/optimizer/lower_bound.h"
#include "engine/quenby/src/sample/relocation.h"
#include "engine/varnel/src/util/not_nan.h"

namespace quenby {

using varnel::PlacedItemKey;

// Binary search that leaves base at the last entry not above overlap, or at 0 when all are above.
// For {1, 2, 2, 2, 8} and 2, base goes 0, 2, 3 and stays there because 8 is larger, giving 3.
std::size_t pool_insert_position(const std::vector<float>& overlaps, float overlap)
{
    // NaN fails every comparison below and would land at the end, leaving a list that is no longer
    // ordered.
    if (std::isnan(overlap))
        varnel::invariant_failure("overlap of an infeasible layout is NaN");
    if (overlaps.empty())
        return 0;
    std::size_t base = 0;
    std::size_t size = overlaps.size();
    while (size > 1) {
        const std::size_t mid = base + size / 2;
        if (!(overlaps[mid] > overlap))
            base = mid;
        size -= size / 2;
    }
    return overlaps[base] >= overlap ? base : base + 1;
}

// Example: hull areas 40, 30 and 5 with demands 1, 2 and 4 sum to 120. A share of 0.5 gives a
// limit of 60; the running sum goes 40, 100, so the threshold is 30 and the first two items are
// large.
std::vector<bool> large_items(const varnel::SPProblem& problem, float share)
{
    const auto& items = problem.instance().items;
    std::vector<float> hull(items.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        hull[i] = items[i].first->shape_cd->surrogate_ref().convex_hull_area;
        total += static_cast<float>(items[i].second) * hull[i];
    }
    const float limit = share * total;
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return hull[a] > hull[b]; });
    // Stays 0 when the running sum never exceeds the limit, which makes every item large.
    float threshold = 0.0f;
    float running = 0.0f;
    for (std::size_t i : order) {
        running += static_cast<float>(items[i].second) * hull[i];
        if (running > limit) {
            threshold = hull[i];
            break;
        }
    }
    std::vector<bool> large(items.size());
    // Filled by position but read by item id in disrupt, so ids must equal positions in the
    // instance's item list.
    for (std::size_t i = 0; i < items.size(); ++i)
        large[i] = hull[i] >= threshold;
    return large;
}

namespace {

bool differs(float v, float a, float tolerance)
{
    return v != a && std::fabs(v - a) > tolerance * a;
}

// Moves every item that `items_covered_by` finds on `key`'s new place by the motion that maps
// the new place `moved_to` back onto `origin`, snapped to the item's own allowed rotations.
void carry_covered(Separator& separator, PlacedItemKey key, PlacedItemKey except,
                   const varnel::DTransformation& origin, const varnel::DTransformation& moved_to)
{
    const std::vector<PlacedItemKey> covered = items_covered_by(separator.problem().layout(), key);
    // If the key's item went from (10, 10) to (60, 12) without turning, back shifts by (-50, -2),
    // so an item at (62, 13) goes to (12, 11).
    const varnel::Transformation back =
        varnel::Transformation::from_dtransformation(moved_to).inverse().compose(
            varnel::Transformation::from_dtransformation(origin));
    for (const PlacedItemKey c : covered) {
        // The other swapped item already stands on its new place; carrying it would undo the swap.
        if (c == except)
            continue;
        const varnel::PlacedItem& pc = separator.problem().layout().placed_items()[c];
        const varnel::SharedItem item = pc.item;
        const varnel::Transformation m =
            varnel::Transformation::from_dtransformation(pc.d_transf).compose(back);
        const varnel::DTransformation target = varnel::DTransformation::from_transformation(m);
        separator.relocate_item(c, nearest_allowed_transformation(*item, target));
    }
}

} // namespace

void disrupt(Separator& separator, const std::vector<bool>& large, float distinct_tolerance)
{
    const varnel::Layout& layout = separator.problem().layout();
    std::vector<PlacedItemKey> large_keys;
    for (const auto& e : layout.placed_items()) {
        if (large[e.value.item->id])
            large_keys.push_back(e.key);
    }
    varnel::Rng& rng = separator.generator();
    if (large_keys.empty())
        varnel::invariant_failure("[DSRP] failed to choose first item");
    const PlacedItemKey a = large_keys[rng.choose_index(large_keys.size())];
    const varnel::PlacedItem& pa = layout.placed_items()[a];
    const varnel::SharedItem item_a = pa.item;
    const float area_a = item_a->shape_cd->area;
    const float diam_a = item_a->shape_cd->diameter;

    std::vector<PlacedItemKey> others;
    for (const PlacedItemKey k : large_keys) {
        const varnel::Item& it = *layout.placed_items()[k].item;
        // Both measures must differ, which also rules out a itself and the other copies of its
        // item.
        if (differs(it.shape_cd->area, area_a, distinct_tolerance) &&
            differs(it.shape_cd->diameter, diam_a, distinct_tolerance)) {
            others.push_back(k);
        }
    }
    if (others.empty()) {
        for (const auto& e : layout.placed_items()) {
            if (!(e.key == a))
                others.push_back(e.key);
        }
    }
    if (others.empty()) {
        varnel::invariant_failure("[EXPL] failed to choose second item for disruption");
    }
    const PlacedItemKey b = others[rng.choose_index(others.size())];
    const varnel::PlacedItem& pb = layout.placed_items()[b];
    const varnel::SharedItem item_b = pb.item;
    // Copied before the relocations, since carry_covered needs both old places after the items
    // have moved.
    const varnel::DTransformation ta = pa.d_transf;
    const varnel::DTransformation tb = pb.d_transf;

    const varnel::DTransformation a_new = nearest_allowed_transformation(*item_a, tb);
    const varnel::DTransformation b_new = nearest_allowed_transformation(*item_b, ta);
    const PlacedItemKey ka = separator.relocate_item(a, a_new);
    const PlacedItemKey kb = separator.relocate_item(b, b_new);

    // a_new is passed rather than tb because snapping may have changed the rotation, and the
    // motion back has to start from where the item really is.
    carry_covered(separator, ka, kb, ta, a_new);
    carry_covered(separator, kb, ka, tb, b_new);
}

varnel::SPSolution explore(Separator& separator, const ExploreSettings& settings,
                           const StopSignal& stop, const SolutionReporter& report)
{
    const float lower_bound = strip_width_lower_bound(separator.problem());
    float current_width = separator.problem().strip_width();
    varnel::SPSolution best = separator.problem().save();
    report(ReportKind::Explore, best);
    float best_width = current_width;
    const std::vector<bool> large = large_items(separator.problem(), settings.large_item_share);

    std::vector<varnel::SPSolution> pool;
    std::vector<float> pool_overlap;
    // Read once to skip the loop for a stop raised beforehand; later stops are seen at the end of
    // a round, after its result has been handled.
    const bool stopped = stop.flag != nullptr && stop.flag->is_raised();
    while (!stopped) {
        if (stop.deadline && Clock::now() > *stop.deadline)
            break;
        SeparationResult result = separator.run_separation(stop);
        const float overlap = result.tracker.total_overlap();
        if (overlap == 0.0f) {
            if (current_width < best_width) {
                best = result.solution;
                report(ReportKind::Explore, best);
                best_width = current_width;
            }
            const float new_width = current_width * settings.shrink_factor;
            // The first test refuses a factor that would not narrow the strip; an infinite lower
            // bound blocks every narrowing.
            if (new_width < current_width && !(lower_bound > new_width)) {
                if (separator.change_strip_width(new_width, std::nullopt).ok()) {
                    pool.clear();
                    pool_overlap.clear();
                    current_width = new_width;
                }
            }
        } else {
            const std::size_t at = pool_insert_position(pool_overlap, overlap);
            pool.insert(pool.begin() + static_cast<std::ptrdiff_t>(at), std::move(result.solution));
            pool_overlap.insert(pool_overlap.begin() + static_cast<std::ptrdiff_t>(at), overlap);

            const std::size_t n = pool.size();
            const float z = static_cast<float>(separator.generator().standard_normal());
            // The absolute value of a normal draw favours low indices, that is, low overlap. With
            // n = 8, a spread of 0.25 and z = -1.2, f is 0.3 and i is 2. The cap must stay below
            // 1, or i could reach n.
            const float f = std::min(std::fabs(z * settings.restart_spread), settings.restart_cap);
            const auto i = static_cast<std::size_t>(static_cast<float>(n) * f);
            separator.restore_state(pool[i], nullptr);
            if (separator.problem().layout().placed_items().size() >= 2) {
                disrupt(separator, large, settings.distinct_tolerance);
            }
        }
        if (stop.flag != nullptr && stop.flag->is_raised())
            break;
    }
    return best;
}

} // namespace quenby
