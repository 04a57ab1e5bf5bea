// Sizes of overlaps, as the separator's guided local search weighs them.
//
// Every measure is computed on transformed collision shapes and their fail-fast surrogates, in
// plain 32-bit arithmetic in one fixed order (results are compared for equality between workers,
// so the order matters). The pole sum of a pair runs over eight lanes: the term of outer pole p
// and inner pole j joins lane j mod 8, each lane adds its terms in pole order, and the lanes are
// added as ((l0 + l4) + (l2 + l6)) + ((l1 + l5) + (l3 + l7)). All three results are strictly
// positive: a pair of shapes that collide by touching alone still gets a small, smoothly
// falling loss.
// Units: millimetres for lengths, square millimetres under the roots.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/geometry/simple_polygon.h"

namespace quenby {

// sqrt(sqrt(ca(A)) * sqrt(ca(B))), ca the convex-hull area of the shape's surrogate. A shape
// without a surrogate ends the process with "surrogate not generated".
float shape_penalty(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b);

// Overlap of two colliding shapes, from the penetration depths of every pole pair (all poles,
// not only the fail-fast ones). The poles of `a` run in the outer loop: callers that must agree
// bit for bit pass the shapes in the same roles.
float pair_overlap(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b);

// pair_overlap(a, b) * weight, bit for bit, when that is not above `limit`. When it is, the result
// is some value above `limit`, found as soon as the pole sum shows it, so a caller that only needs
// to know that the limit is passed skips the rest of the sum. `weight` must be >= 0.
float weighted_pair_overlap_within(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b,
                                   float weight, float limit);

// The poles of one shape laid out for the pole sum (x, y and radius arrays, padded to whole
// lanes), so that a shape met by many others in a row, as the moving item of an evaluation is, is
// laid out once.
struct PoleLanes
{
    std::vector<float> x, y, r;
    std::vector<std::uint32_t> keep; // all ones for a pole, 0 for the padding after the last
    std::size_t n = 0;               // poles

    // The poles of the shape's surrogate ("surrogate not generated" without one).
    void load(const varnel::SimplePolygon& shape);
};

// weighted_pair_overlap_within with b's poles already laid out in `b_lanes`.
float weighted_pair_overlap_within(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b,
                                   const PoleLanes& b_lanes, float weight, float limit);

// Overlap of a shape with the outside of the container whose outer collision shape has the
// bounding box `container` (a NaN component of the container box yields the shape box's).
float exterior_overlap(const varnel::SimplePolygon& shape, const varnel::Rect& container);

namespace internal {
// The pole sum's kernels: all give the same sums; the widest one the processor runs is used.
enum class LossKernel { Scalar = 0, Sse = 1, Avx = 2 };
// For tests: use `kernel` from now on (it must be available), or the widest one again (none).
void force_loss_kernel(std::optional<LossKernel> kernel);
bool loss_kernel_available(LossKernel kernel);
} // namespace internal

} // namespace quenby
