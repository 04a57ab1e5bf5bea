// The separation evaluator: scores a candidate placement of one placed item by the weighted
// overlap it would have with the other items and the outside of the strip.
//
// LossCollector is the optimizer's side of the collision engine's separation query: the query
// detects hazards and hands each new one to insert(), which charges its weighted overlap and
// says when the running loss has passed the bound, so most bad samples stop after a few hazards.
// The moving item stays placed while it is searched; its own hazard is never charged.
//
// An evaluator lives for one placement search of one item; it refers to the layout and the
// tracker, which must not change while it is used. One thread at a time.
#pragma once

#include <optional>

#include "engine/quenby/src/quantify/tracker.h"
#include "engine/varnel/src/collision_detection/collector.h"
#include "engine/varnel/src/collision_detection/placement_score.h"
#include "engine/varnel/src/entities/layout.h"
#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/geometry/transformation.h"

namespace quenby {

class LossCollector final : public varnel::LossCollectorBase
{
  public:
    // own_key / own_entity: the moving item's hazard, which must be registered in the layout's
    // engine ("placed item should be registered in the CDE" otherwise).
    LossCollector(const varnel::Layout& layout, const OverlapTracker& tracker,
                  varnel::PlacedItemKey moving);

    // Charge of one newly detected hazard, shape the moving item's shape at the candidate.
    bool insert(const varnel::SimplePolygon& shape, const varnel::Hazard& hazard) override;

  private:
    const OverlapTracker& tracker_;
    std::uint64_t moving_index_;
    varnel::Rect container_box_;
};

class SepEvaluator
{
  public:
    SepEvaluator(const varnel::Layout& layout, const OverlapTracker& tracker,
                 varnel::PlacedItemKey moving);

    // Free (loss 0) when only the item's own hazard collides, Colliding with the weighted loss,
    // or Rejected once the loss passes the bound (none or Rejected: no bound).
    varnel::PlacementScore evaluate(const varnel::DTransformation& t,
                                    std::optional<varnel::PlacementScore> bound);

  private:
    const varnel::Layout& layout_;
    varnel::SharedPolygon shape_cd_;
    varnel::SimplePolygon buffer_;
    LossCollector collector_;
};

} // namespace quenby
