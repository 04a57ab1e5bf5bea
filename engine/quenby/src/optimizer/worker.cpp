/*
 * Moves overlapping items one at a time to placements found by search, keeping the problem's
 * layout and the overlap tracker in step. After load() sets both, move_items() lists the
 * overlapping items, searches a placement for each, and passes the result through relocate(), so
 * later searches see the earlier moves.
 */
#include "engine/quenby/src/optimizer/worker.h"

#include <vector>

#include "engine/quenby/src/eval/sep_eval.h"
#include "engine/varnel/src/util/not_nan.h"

namespace quenby {

varnel::PlacedItemKey relocate_placed_item(varnel::SPProblem& problem, OverlapTracker& tracker,
                                           varnel::PlacedItemKey key,
                                           const varnel::DTransformation& t)
{
    const varnel::ItemPlacement removed = problem.remove_item(key);
    const varnel::PlacedItemKey new_key = problem.place_item(removed.item_id, t);
    // Comes last because it needs the new key and a layout that already holds the item at its new
    // place.
    tracker.rekey_item(problem.layout(), key, new_key);
    return new_key;
}

void WorkerState::load(const varnel::SPSolution& solution, const OverlapTracker& t)
{
    problem.restore(solution);
    tracker = t;
}

varnel::PlacedItemKey WorkerState::relocate(varnel::PlacedItemKey key,
                                            const varnel::DTransformation& t)
{
    return relocate_placed_item(problem, tracker, key, t);
}

void WorkerState::move_items(SharedEvaluation* shared)
{
    // Keys are collected up front because relocating removes and adds placed items, which must not
    // happen while iterating over them.
    std::vector<varnel::PlacedItemKey> candidates;
    for (const auto& e : problem.layout().placed_items()) {
        if (tracker.overlap_of(e.key) > 0.0f)
            candidates.push_back(e.key);
    }
    generator.shuffle(candidates);

    for (const varnel::PlacedItemKey key : candidates) {
        // Earlier moves may have cleared this item's overlaps.
        if (!(tracker.overlap_of(key) > 0.0f))
            continue;
        const varnel::Layout& layout = problem.layout();
        const varnel::PlacedItem& placed = layout.placed_items()[key];
        const varnel::SharedItem item = placed.item;
        const CurrentPlacement current{placed.d_transf, placed.shape->bbox};
        const varnel::Rect container_box = layout.cde().exterior().shape->bbox;
        std::optional<std::pair<varnel::DTransformation, varnel::PlacementScore>> found;
        {
            // The evaluator works on the current layout and tracker, so its scope closes before
            // relocate() changes both.
            SepEvaluator evaluator(layout, tracker, key);
            evaluator.share_with(shared);
            found = search_placement(*item, current, evaluator, counts, container_box, generator);
        }
        // An empty result counts as a broken invariant, not as leaving the item in place.
        if (!found)
            varnel::invariant_failure("search_placement should always return a sample");
        relocate(key, found->first);
    }
}

} // namespace quenby
