/*
 * Builds a start layout greedily: copies are ordered by size, each is searched for a free
 * placement, and the strip grows whenever the search finds none. Both the growth steps and the
 * final fit change the width through set_strip_width. Placed copies stay put, so each search works
 * around all earlier ones, and an error abandons the partly filled problem.
 */
#include "engine/quenby/src/optimizer/lbf.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "engine/quenby/src/eval/lbf_eval.h"
#include "engine/quenby/src/sample/search.h"

namespace quenby {

using varnel::Error;
using varnel::Result;
using varnel::SPProblem;

std::string ConstructionError::message() const
{
    return "could not construct an initial placement for item " + std::to_string(external_id);
}

std::string ConstructionError::debug() const
{
    return "ConstructionError { external_id: " + std::to_string(external_id) + " }";
}

std::vector<std::uint64_t> lbf_copy_order(const SPProblem& problem)
{
    const auto& items = problem.items();
    std::vector<float> key(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const varnel::SimplePolygon& shape = *items[i].first->shape_cd;
        // The diameter favours long items: a 4 x 25 and a 10 x 10 rectangle both have hull area
        // 100, but their keys are about 2532 and 1414.
        key[i] = shape.surrogate_ref().convex_hull_area * shape.diameter;
    }
    std::vector<std::uint64_t> order(items.size());
    std::iota(order.begin(), order.end(), std::uint64_t{0});
    // Keys are finite floats of validated shapes: a plain strict order, stable for ties.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint64_t a, std::uint64_t b) { return key[a] > key[b]; });
    std::vector<std::uint64_t> copies;
    for (std::uint64_t i : order) {
        copies.insert(copies.end(), problem.remaining_demand()[i], i);
    }
    return copies;
}

namespace {

// 2 x the sum of demand x collision-shape diameter, in item order from -0.0 (32-bit).
float width_limit(const SPProblem& problem)
{
    float sum = -0.0f;
    for (const auto& [item, demand] : problem.items())
        sum = sum + static_cast<float>(demand) * item->shape_cd->diameter;
    return 2.0f * sum;
}

Result<void> set_strip_width(SPProblem& problem, float width)
{
    // Written as a negation so that a NaN width is refused too.
    if (!(width > 0.0f))
        return Error("strip width must be positive");
    // No placed shape is moved: every centroid lies left of a split at +infinity.
    return problem.change_strip_width(width, std::numeric_limits<float>::infinity());
}

} // namespace

Result<void> fit_strip(SPProblem& problem)
{
    const auto& placed = problem.layout().placed_items();
    if (placed.size() == 0)
        return Error("cannot fit an empty strip");
    float x = -std::numeric_limits<float>::infinity();
    for (auto e : placed)
        x = std::max(x, e.value.shape->bbox.x_max);
    const float d = problem.strip().shape_config.offset_distance.value_or(0.0f);
    // The factor leaves a sliver right of the last shape, as touching the edge would count as a
    // collision. An x_max of 50 and an offset of 2 give 52.0005.
    const float w = x * 1.00001f + d;
    return set_strip_width(problem, w);
}

Result<SPProblem> construct_lbf(SPProblem problem, varnel::Rng& rng, const SamplingCounts& counts)
{
    const float limit = width_limit(problem);
    for (std::uint64_t index : lbf_copy_order(problem)) {
        const varnel::Item& item = *problem.items()[index].first;
        for (;;) {
            std::optional<std::pair<varnel::DTransformation, PlacementScore>> found;
            {
                // Scoped so that the evaluator, which works on the layout's collision engine, is
                // gone before place_item changes the layout.
                LbfEvaluator evaluator(problem.layout().cde(), item);
                const varnel::Rect box = problem.layout().container().outer_cd->bbox;
                found = search_placement(item, std::nullopt, evaluator, counts, box, rng);
            }
            if (found && found->second.kind == ScoreKind::Free) {
                (void)problem.place_item(index, found->first);
                break;
            }
            // From width 20 with a limit of 100 the strip grows to 24, 28.8 and so on up to about
            // 86; the next step, about 103.2, is refused with an error.
            const float widened = problem.strip_width() * 1.2f;
            if (widened >= limit)
                return Error(ConstructionError{item.external_id}.message());
            VARNEL_CHECK(set_strip_width(problem, widened));
        }
    }
    VARNEL_CHECK(fit_strip(problem));
    return problem;
}

} // namespace quenby
