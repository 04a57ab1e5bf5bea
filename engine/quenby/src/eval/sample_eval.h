// The score of a candidate placement and its order, shared by every placement search.
//
// Order (smaller is better): Free < Colliding < Rejected; two Rejected scores are equal; two
// scores of the same other kind compare by loss, losses that are approx_equal being equal.
// approx_equal is not transitive, so this is no strict weak order: never hand it to std::sort
// (or any sort that assumes transitivity). Code that orders scores asks only score_better.
//
// An evaluator is bound to one item and one layout state and offers
//   PlacementScore evaluate(const varnel::DTransformation& t, std::optional<PlacementScore> bound);
// The separation evaluator answers Rejected exactly when the loss passes the bound; the
// left-bottom-fill evaluator ignores the bound and rejects every colliding placement.
#pragma once

#include <concepts>
#include <optional>

#include "engine/varnel/src/collision_detection/placement_score.h"
#include "engine/varnel/src/geometry/transformation.h"

namespace quenby {

using varnel::PlacementScore;
using ScoreKind = varnel::PlacementScore::Kind;

// True when a is strictly better (smaller) than b. Comparing NaN losses of two scores of the
// same non-rejected kind ends the process ("placement loss is NaN").
bool score_better(const PlacementScore& a, const PlacementScore& b);

// Neither score is better than the other.
inline bool score_equal(const PlacementScore& a, const PlacementScore& b)
{
    return !score_better(a, b) && !score_better(b, a);
}

template <class E>
concept Evaluator = requires(E& e, const varnel::DTransformation& t,
                             std::optional<PlacementScore> bound)
{
    {
        e.evaluate(t, bound)
        } -> std::same_as<PlacementScore>;
};

} // namespace quenby
