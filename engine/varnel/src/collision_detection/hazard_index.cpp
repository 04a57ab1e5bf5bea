/*
 * Keeps hazard keys and box coordinates in parallel arrays sorted by x_min and answers which boxes
 * meet a query box. Insert and remove change all five arrays at one shared position, then rebuild
 * the block maxima from that position's block on, because every later entry has shifted by one and
 * may have crossed a block border. Queries skip blocks by those maxima, so the arrays and the
 * maxima must agree before a scan.
 */
#include "engine/varnel/src/collision_detection/hazard_index.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/varnel/src/collision_detection/box_mask.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

std::size_t upper_bound_pos(const std::vector<float>& v, float x)
{
    return static_cast<std::size_t>(std::upper_bound(v.begin(), v.end(), x) - v.begin());
}

std::size_t lower_bound_pos(const std::vector<float>& v, float x)
{
    return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
}

template <class T> void insert_at(std::vector<T>& v, std::size_t p, T value)
{
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(p), value);
}

template <class T> void erase_at(std::vector<T>& v, std::size_t p)
{
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(p));
}

} // namespace

void HazardIndex::recompute_blocks_from(std::size_t position)
{
    // Blocks before this one hold no moved entry and keep their maxima. For position 130, keep is
    // 2, so rebuilding starts at entry 128.
    const std::size_t keep = position / kBlock;
    if (block_x_max_.size() > keep)
        block_x_max_.resize(keep);
    const std::size_t n = keys_.size();
    for (std::size_t start = kBlock * keep; start < n; start += kBlock) {
        const std::size_t stop = std::min(n, start + kBlock);
        float m = -std::numeric_limits<float>::infinity();
        for (std::size_t i = start; i < stop; ++i) {
            if (x_max_[i] > m)
                m = x_max_[i]; // a NaN never replaces the running maximum
        }
        block_x_max_.push_back(m);
    }
}

void HazardIndex::insert(HazardKey key, const Rect& box)
{
    const std::size_t p = upper_bound_pos(x_min_, box.x_min);
    insert_at(keys_, p, key);
    insert_at(x_min_, p, box.x_min);
    insert_at(y_min_, p, box.y_min);
    insert_at(x_max_, p, box.x_max);
    insert_at(y_max_, p, box.y_max);
    recompute_blocks_from(p);
}

void HazardIndex::remove(HazardKey key, float x_min)
{
    const std::size_t s = lower_bound_pos(x_min_, x_min);
    // Bisection lands on the first entry with this x_min; the walk from there tells ties apart by
    // key.
    std::size_t d = s;
    while (d < keys_.size() && !(keys_[d] == key))
        ++d;
    if (d == keys_.size())
        invariant_failure("hazard not in index");
    erase_at(keys_, d);
    erase_at(x_min_, d);
    erase_at(y_min_, d);
    erase_at(x_max_, d);
    erase_at(y_max_, d);
    recompute_blocks_from(d);
}

std::size_t HazardIndex::cut(float q_x_max) const
{
    const std::size_t n = keys_.size();
    // Up to 64 entries form a single block, which is tested whole without bisection.
    if (n <= kBlock)
        return n;
    // The upper bound keeps entries whose x_min equals q_x_max, since touching boxes count as
    // meeting.
    return upper_bound_pos(x_min_, q_x_max);
}

std::uint64_t HazardIndex::block_mask(std::size_t first, std::size_t count, const Rect& q) const
{
    return box_mask(x_min_.data() + first, y_min_.data() + first, x_max_.data() + first,
                    y_max_.data() + first, count, q);
}

std::vector<HazardKey> HazardIndex::scan(const Rect& q) const
{
    std::vector<HazardKey> out;
    for_each_candidate(q, [&](HazardKey k) {
        out.push_back(k);
        return false;
    });
    return out;
}

} // namespace varnel
