/*
 * Leaves the whole placement test to the collision engine, lending it buffer_ to work in.
 */
#include "engine/quenby/src/eval/lbf_eval.h"

namespace quenby {

PlacementScore LbfEvaluator::evaluate(const varnel::DTransformation& t,
                                      std::optional<PlacementScore> /*bound*/)
{
    return engine_.detect_placement_collision(*item_.shape_cd, buffer_, t);
}

} // namespace quenby
