#include "engine/quenby/src/eval/sep_eval.h"

#include <limits>

#include "engine/quenby/src/quantify/collision_loss.h"
#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/util/not_nan.h"

namespace quenby {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

LossCollector::LossCollector(const varnel::Layout& layout, const OverlapTracker& tracker,
                             varnel::PlacedItemKey moving)
    : tracker_(tracker), moving_index_(tracker.index_of(moving)),
      container_box_(layout.cde().exterior().shape->bbox)
{
    const varnel::PlacedItem& pi = layout.placed_items()[moving];
    own_entity = varnel::HazardEntity::placed_item(pi.item->id, moving, pi.d_transf);
    bool found = false;
    for (const auto& h : layout.cde().hazards()) {
        if (h.value.entity == own_entity) {
            own_key = h.key;
            found = true;
            break;
        }
    }
    if (!found)
        varnel::invariant_failure("placed item should be registered in the CDE");
    detected = varnel::HazardCollector(layout.cde().hazards().slot_count());
}

bool LossCollector::insert(const varnel::SimplePolygon& shape, const varnel::Hazard& hazard)
{
    if (hazard.entity.kind == varnel::HazardEntity::Kind::Exterior) {
        const float l =
            exterior_overlap(shape, container_box_) * tracker_.exterior_weight(moving_index_);
        total += l;
        return total > bound;
    }
    if (hazard.entity.kind != varnel::HazardEntity::Kind::PlacedItem) {
        varnel::invariant_failure("not implemented: unsupported hazard entity");
    }
    const std::uint64_t other = tracker_.index_of(hazard.entity.pk);
    // The other item's poles run in the outer loop here.
    const float remaining = bound == kInf ? kInf : bound - total;
    // Past the remaining budget the exact loss is not needed: the evaluation stops here.
    const float l = weighted_pair_overlap_within(
        *hazard.shape, shape, tracker_.pair_weight(moving_index_, other), remaining);
    if (remaining < l)
        return true;
    total += l;
    return total > bound;
}

SepEvaluator::SepEvaluator(const varnel::Layout& layout, const OverlapTracker& tracker,
                           varnel::PlacedItemKey moving)
    : layout_(layout), shape_cd_(layout.placed_items()[moving].item->shape_cd),
      buffer_(shape_cd_->clone()), collector_(layout, tracker, moving)
{
}

varnel::PlacementScore SepEvaluator::evaluate(const varnel::DTransformation& t,
                                              std::optional<varnel::PlacementScore> bound)
{
    return layout_.cde().collect_placement_collisions(*shape_cd_, buffer_, collector_, t, bound);
}

} // namespace quenby
