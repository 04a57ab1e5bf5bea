/*
 * Turns the collisions an engine finds in a layout into table entries, and those entries into sums
 * and search weights. Measuring writes only overlaps and weight updates write only weights, so an
 * item can move and keep the weights its pairs have built up. After a move the layout must already
 * hold the new key before rekey_item runs, because the measurement looks the item up there.
 * Weights are scaled by the largest overlap of both tables together, so that figure has to be
 * known before the first weight is raised.
 */
#include "engine/quenby/src/quantify/tracker.h"

#include <algorithm>

#include "engine/quenby/src/quantify/collision_loss.h"
#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/collision_detection/collector.h"
#include "engine/varnel/src/util/not_nan.h"

namespace quenby {

using varnel::PlacedItemKey;

OverlapTracker OverlapTracker::build(const varnel::Layout& layout)
{
    OverlapTracker t;
    std::vector<PlacedItemKey> keys;
    for (const auto& e : layout.placed_items()) {
        t.index_.insert(e.key, static_cast<std::uint64_t>(keys.size()));
        keys.push_back(e.key);
    }
    t.n_ = keys.size();
    // Row j holds n - j cells, so four items need 10. The tables must have their full size before
    // the first measurement, which addresses cells through n_.
    t.pairs_.assign(t.n_ * (t.n_ + 1) / 2, OverlapEntry{});
    t.exterior_.assign(t.n_, OverlapEntry{});
    // A colliding pair is measured from both sides and the later item in slot order writes last.
    for (PlacedItemKey k : keys)
        t.recompute_item(layout, k);
    return t;
}

void OverlapTracker::recompute_item(const varnel::Layout& layout, PlacedItemKey key)
{
    const std::uint64_t e = index_[key];
    const varnel::PlacedItem& pi = layout.placed_items()[key];
    // The collector reports only what collides now, so without this reset a pair that has come
    // apart would keep its old overlap.
    for (std::uint64_t j = 0; j < n_; ++j)
        pairs_[cell(e, j)].overlap = 0.0f;
    exterior_[e].overlap = 0.0f;

    const varnel::CDEngine& engine = layout.cde();
    const varnel::SimplePolygon& shape = *pi.shape;
    varnel::HazardCollector collector;
    engine.collect_poly_collisions(shape, collector);
    // The item's own shape is a hazard in the engine too. Left in, it would collide with itself
    // and fill the diagonal cell, which has to stay 0.
    collector.remove_by_entity(varnel::HazardEntity::placed_item(pi.item->id, key, pi.d_transf));

    const varnel::Rect& container_box = engine.exterior().shape->bbox;
    collector.for_each([&](varnel::HazardKey hk, const varnel::HazardEntity& entity) {
        float loss;
        OverlapEntry* slot;
        if (entity.kind == varnel::HazardEntity::Kind::Exterior) {
            loss = exterior_overlap(shape, container_box);
            slot = &exterior_[e];
        } else if (entity.kind == varnel::HazardEntity::Kind::PlacedItem) {
            // A neighbour must be in the index as well. When several items move, rekey each before
            // the next is placed, or a new key not yet indexed can turn up here.
            const std::uint64_t o = index_[entity.pk];
            loss = pair_overlap(shape, *engine.hazard(hk).shape);
            slot = &pairs_[cell(e, o)];
        } else {
            varnel::invariant_failure("not implemented: unsupported hazard entity");
        }
        // Written as a negation so that NaN fails as well as zero and negative values.
        if (!(loss > 0.0f))
            varnel::invariant_failure("loss for a collision should be > 0.0");
        slot->overlap = loss;
    });
}

void OverlapTracker::rekey_item(const varnel::Layout& layout, PlacedItemKey old_key,
                                PlacedItemKey new_key)
{
    const std::optional<std::uint64_t> idx = index_.remove(old_key);
    if (!idx)
        varnel::invariant_failure("invalid SecondaryMap key used");
    // The table cells belong to the index, not the key, so handing the index over carries the
    // weights along. This must come before the measurement, which looks up new_key.
    index_.insert(new_key, *idx);
    recompute_item(layout, new_key);
}

template <class F> float OverlapTracker::row_sum(std::uint64_t e, F&& term) const
{
    // The row of e in pair order j = 0 .. n-1: down column e of the rows above it (cell (j, e)
    // steps by n - j - 1), then along its own row.
    float s = 0.0f;
    // With n = 4 and e = 2 the walk visits cells 2, 5, 7 and 8: steps of 3 and 2 down the column,
    // then along the row from the diagonal.
    std::uint64_t at = e;
    for (std::uint64_t j = 0; j < e; ++j) {
        s += term(pairs_[at]);
        at += n_ - j - 1;
    }
    for (std::uint64_t j = e; j < n_; ++j, ++at)
        s += term(pairs_[at]);
    return s + term(exterior_[e]);
}

float OverlapTracker::overlap_of(PlacedItemKey key) const
{
    return row_sum(index_[key], [](const OverlapEntry& c) { return c.overlap; });
}

float OverlapTracker::weighted_overlap_of(PlacedItemKey key) const
{
    return row_sum(index_[key], [](const OverlapEntry& c) { return c.overlap * c.weight; });
}

float OverlapTracker::total_overlap() const
{
    float s = 0.0f;
    for (const OverlapEntry& c : pairs_)
        s += c.overlap;
    for (const OverlapEntry& c : exterior_)
        s += c.overlap;
    return s;
}

float OverlapTracker::total_weighted_overlap() const
{
    float s = 0.0f;
    for (const OverlapEntry& c : pairs_)
        s += c.overlap * c.weight;
    for (const OverlapEntry& c : exterior_)
        s += c.overlap * c.weight;
    return s;
}

OverlapTracker::Totals OverlapTracker::totals() const
{
    Totals t;
    auto add = [&t](const OverlapEntry& c) {
        t.overlap += c.overlap;
        t.weighted += c.overlap * c.weight;
        // Overlaps are never NaN nor -0, so max gives fmax's bits without its library call.
        t.largest = std::max(t.largest, c.overlap);
    };
    for (const OverlapEntry& c : pairs_)
        add(c);
    for (const OverlapEntry& c : exterior_)
        add(c);
    return t;
}

namespace {

// Testing for zero first also avoids 0 / 0 when nothing overlaps and largest is 0. A weight of 1
// at half the largest overlap becomes about 1.6; at no overlap it would be 0.95 and is lifted back
// to 1.
float raised_weight(const OverlapEntry& c, float largest)
{
    // At the largest overlap the factor is 1.2 + 0.79999995 = 2.0 exactly.
    const float m = c.overlap == 0.0f ? 0.95f : 1.2f + 0.79999995f * (c.overlap / largest);
    return std::min(1e10f, std::max(1.0f, c.weight * m));
}

void copy_raised(std::vector<OverlapEntry>& to, const std::vector<OverlapEntry>& from,
                 float largest)
{
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i)
        to[i] = OverlapEntry{from[i].overlap, raised_weight(from[i], largest)};
}

} // namespace

void OverlapTracker::update_weights()
{
    const float largest = totals().largest;
    for (OverlapEntry& c : pairs_)
        c.weight = raised_weight(c, largest);
    for (OverlapEntry& c : exterior_)
        c.weight = raised_weight(c, largest);
}

void OverlapTracker::assign_raised(const OverlapTracker& t, float largest)
{
    // The previous size and contents of this tracker do not matter: index, count and both tables
    // are replaced together, which keeps cell() in step with the tables.
    index_ = t.index_;
    n_ = t.n_;
    copy_raised(pairs_, t.pairs_, largest);
    copy_raised(exterior_, t.exterior_, largest);
}

} // namespace quenby
