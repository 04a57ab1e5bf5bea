// OverlapTracker: the overlaps and weights of one layout, as the separator's guided local search
// uses them.
//
// Every placed item gets an index 0 .. n-1 (slot order when the tracker is built). The pair
// table holds the upper triangle, diagonal included, of the symmetric n x n matrix of item
// pairs, row by row; the exterior table holds each item's overlap with the outside of the
// container. Every entry has an overlap (>= 0, 0 when there is no collision) and a weight in
// [1, 1e10], 1 at the start.
//
// A tracker is a plain value: the separator keeps one, every worker a copy, and copies are
// taken and restored as whole tables. One thread at a time. Sums run in table order in 32-bit
// floats, so equal tables give equal totals on every thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/varnel/src/collision_detection/hazard.h"
#include "engine/varnel/src/entities/layout.h"
#include "engine/varnel/src/util/slot_map.h"

namespace quenby {

struct OverlapEntry
{
    float overlap = 0.0f;
    float weight = 1.0f;
};

class OverlapTracker
{
  public:
    OverlapTracker() = default;

    // Indices in slot order, every weight 1, then every item's row measured.
    static OverlapTracker build(const varnel::Layout& layout);

    // Measures the row of `key` anew (pair cells and exterior entry); weights stay. A key
    // missing from the index map or the layout ends the process.
    void recompute_item(const varnel::Layout& layout, varnel::PlacedItemKey key);
    // After an item was removed and placed again: the new key takes the old key's index (the
    // old one must be present), then its row is measured.
    void rekey_item(const varnel::Layout& layout, varnel::PlacedItemKey old_key,
                    varnel::PlacedItemKey new_key);

    // Sum of the overlaps of the item's row and its exterior entry; weighted: each times its
    // weight.
    float overlap_of(varnel::PlacedItemKey key) const;
    float weighted_overlap_of(varnel::PlacedItemKey key) const;
    // Sums over both tables, each pair once.
    float total_overlap() const;
    float total_weighted_overlap() const;

    // The three figures a separator iteration reads, in one pass over the tables: the total
    // overlap, the total weighted overlap (both summed exactly as the functions above sum
    // them) and the largest single overlap.
    struct Totals
    {
        float overlap = 0.0f;
        float weighted = 0.0f;
        float largest = 0.0f;
    };
    Totals totals() const;

    // Once per separator iteration: overlapping entries grow their weight by 1.2 (smallest
    // overlap) to 2.0 (largest), the others decay by 5 %; weights stay within [1, 1e10].
    void update_weights();
    // Becomes a copy of `t` with its weights raised as update_weights raises them, `largest`
    // being t's largest overlap (t.totals().largest): the same tables as copying t and calling
    // update_weights, in one pass.
    void assign_raised(const OverlapTracker& t, float largest);

    std::uint64_t size() const { return n_; }
    // Index of a key; a key missing from the index map ends the process.
    std::uint64_t index_of(varnel::PlacedItemKey key) const { return index_[key]; }
    const OverlapEntry& pair(std::uint64_t i, std::uint64_t j) const { return pairs_[cell(i, j)]; }
    const OverlapEntry& exterior(std::uint64_t i) const { return exterior_[i]; }
    // Weight of the pair (moving, other) and of the moving item's exterior entry, by index.
    float pair_weight(std::uint64_t i, std::uint64_t j) const { return pairs_[cell(i, j)].weight; }
    float exterior_weight(std::uint64_t i) const { return exterior_[i].weight; }

  private:
    // Sum of term(entry) over the pair row of index e in order, then its exterior entry.
    template <class F> float row_sum(std::uint64_t e, F&& term) const;
    std::uint64_t cell(std::uint64_t i, std::uint64_t j) const
    {
        const std::uint64_t a = i < j ? i : j;
        const std::uint64_t b = i < j ? j : i;
        return a * n_ - a * (a + 1) / 2 + b;
    }

    varnel::SecondaryMap<varnel::PlacedItemKey, std::uint64_t> index_;
    std::uint64_t n_ = 0;
    std::vector<OverlapEntry> pairs_;
    std::vector<OverlapEntry> exterior_;
};

} // namespace quenby
