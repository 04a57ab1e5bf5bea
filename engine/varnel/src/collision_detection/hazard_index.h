// HazardIndex: the broad phase of the collision engine. The bounding boxes of every hazard but
// the exterior, one list per coordinate, ordered by ascending x_min (ties in insertion order),
// grouped in blocks of 64 entries with the largest x_max of each block. A scan reports exactly
// the entries whose closed box meets a query box, in index order; the x cut (bisection, above
// 64 entries) and the block maxima only spare work.
//
// Plain value type; copies are plain copies. One thread changes an index at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/varnel/src/collision_detection/hazard.h"
#include "engine/varnel/src/geometry/primitives.h"

namespace varnel {

class HazardIndex
{
  public:
    static constexpr std::size_t kBlock = 64;

    // Adds an entry after all entries with an equal or smaller x_min.
    void insert(HazardKey key, const Rect& box);
    // Removes the entry of key; x_min must be the one inserted. Ends the process with
    // "hazard not in index" when there is no such entry at or after that x_min.
    void remove(HazardKey key, float x_min);

    // Calls f(first entry, mask) for every block that may hold candidates of q, in block order;
    // bit i of mask marks entry first + i whose closed box meets q. Blocks with an empty mask
    // may be reported. f returns true to stop the scan; for_each_block returns whether it
    // stopped.
    template <class F> bool for_each_block(const Rect& q, F&& f) const;

    // Calls f(key) for every candidate of q in index order; f returns true to stop.
    template <class F> bool for_each_candidate(const Rect& q, F&& f) const
    {
        return for_each_block(q, [&](std::size_t first, std::uint64_t mask) {
            while (mask != 0) {
                const int b = std::countr_zero(mask);
                mask &= mask - 1;
                if (f(keys_[first + static_cast<std::size_t>(b)]))
                    return true;
            }
            return false;
        });
    }

    // The candidates of q as keys, in index order (for tests and tools; queries use the
    // callbacks, which allocate nothing).
    std::vector<HazardKey> scan(const Rect& q) const;

    // The 64-bit candidate mask of entries [first, first + count) against box q (count <= 64).
    std::uint64_t block_mask(std::size_t first, std::size_t count, const Rect& q) const;

    std::size_t size() const { return keys_.size(); }
    const std::vector<HazardKey>& keys() const { return keys_; }
    const std::vector<float>& x_min() const { return x_min_; }
    const std::vector<float>& y_min() const { return y_min_; }
    const std::vector<float>& x_max() const { return x_max_; }
    const std::vector<float>& y_max() const { return y_max_; }
    const std::vector<float>& block_x_max() const { return block_x_max_; }
    Rect box(std::size_t i) const { return Rect{x_min_[i], y_min_[i], x_max_[i], y_max_[i]}; }

  private:
    void recompute_blocks_from(std::size_t position);
    std::size_t cut(float q_x_max) const;

    std::vector<HazardKey> keys_;
    std::vector<float> x_min_, y_min_, x_max_, y_max_;
    std::vector<float> block_x_max_;
};

template <class F> bool HazardIndex::for_each_block(const Rect& q, F&& f) const
{
    const std::size_t c = cut(q.x_max);
    for (std::size_t b = 0; kBlock * b < c; ++b) {
        if (q.x_min > block_x_max_[b])
            continue;
        const std::size_t first = kBlock * b;
        const std::size_t count = std::min(kBlock, c - first);
        const std::uint64_t mask = block_mask(first, count, q);
        if (mask != 0 && f(first, mask))
            return true;
    }
    return false;
}

} // namespace varnel
