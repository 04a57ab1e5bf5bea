/*
 * Ranks placement scores by kind first, and by loss only within one kind.
 */
#include "engine/quenby/src/eval/sample_eval.h"

#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/util/not_nan.h"

namespace quenby {

bool score_better(const PlacementScore& a, const PlacementScore& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.kind == ScoreKind::Rejected)
        return false;
    // Only NaN differs from itself; rejected scores have returned before this check.
    if (a.loss != a.loss || b.loss != b.loss)
        varnel::invariant_failure("placement loss is NaN");
    if (varnel::approx_equal(a.loss, b.loss))
        return false;
    return a.loss < b.loss;
}

} // namespace quenby
