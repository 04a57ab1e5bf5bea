// PlacementScore: the score of one candidate placement, as the placement queries answer it.
// Free: collides with nothing (loss: the evaluator's own measure); Colliding: collides, loss
// measures how much; Rejected: abandoned because the loss passed the bound (loss meaningless).
// The order between scores belongs to the optimizer's sampling module.
#pragma once

#include <cstdint>

namespace varnel {

struct PlacementScore
{
    enum class Kind : std::uint32_t { Free = 0, Colliding = 1, Rejected = 2 };

    Kind kind = Kind::Rejected;
    float loss = 0.0f;

    static constexpr PlacementScore free(float loss) { return {Kind::Free, loss}; }
    static constexpr PlacementScore colliding(float loss) { return {Kind::Colliding, loss}; }
    static constexpr PlacementScore rejected() { return {Kind::Rejected, 0.0f}; }
};

} // namespace varnel
