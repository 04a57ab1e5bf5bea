// LbfEvaluator: the evaluator of the left-bottom-fill constructor. A placement that collides
// with the exterior or with any placed item is Rejected; a free one scores
// (x_max + pole x) * 10 + (y_max + pole y) of the moved collision shape, so lower scores lie
// further left and then further down. The bound is ignored; Colliding is never answered.
//
// Bound to one collision engine (read only) and one item; holds its own shape buffer, so one
// evaluator per thread.
#pragma once

#include <optional>

#include "engine/quenby/src/eval/sample_eval.h"
#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/entities/item.h"

namespace quenby {

class LbfEvaluator
{
  public:
    LbfEvaluator(const varnel::CDEngine& engine, const varnel::Item& item)
        : engine_(engine), item_(item), buffer_(item.shape_cd->clone())
    {
    }

    PlacementScore evaluate(const varnel::DTransformation& t, std::optional<PlacementScore> bound);

  private:
    const varnel::CDEngine& engine_;
    const varnel::Item& item_;
    varnel::SimplePolygon buffer_;
};

} // namespace quenby
