/*
 * Fits an item to another placement's spot, finds which placed items a placed item covers, and
 * gives the hull area that orders items by size. The item and the layout come in as const, so
 * moving anything is left to the caller.
 */
#include "engine/quenby/src/sample/relocation.h"

#include <cmath>

#include "engine/varnel/src/collision_detection/collector.h"

namespace quenby {

using varnel::DTransformation;
using varnel::RotationSet;

namespace {
constexpr float two_pi = 6.2831855f;
} // namespace

DTransformation nearest_allowed_transformation(const varnel::Item& item,
                                               const DTransformation& target)
{
    const bool reflected = target.reflected && item.reflected_rotations.has_value();
    const RotationSet& set = reflected ? *item.reflected_rotations : item.rotations;
    const float target_rotation = target.rotation.get();
    float rotation = 0.0f;
    switch (set.kind) {
    case RotationSet::Kind::Fixed:
        rotation = 0.0f;
        break;
    case RotationSet::Kind::Continuous:
        rotation = target_rotation;
        break;
    case RotationSet::Kind::Discrete: {
        float best = 0.0f;
        // With an empty angle list this stays false and the rotation stays 0.
        bool have = false;
        for (float a : set.angles) {
            // The distance is the turn from the target down to a. For target -0.1 it is about
            // 6.183 to angle 0 and 4.612 to pi / 2, so pi / 2 wins.
            float r = std::fmod(target_rotation - a, two_pi);
            if (r < 0.0f)
                r = r + two_pi;
            // Adding two_pi to a tiny negative remainder can round to two_pi itself; the second
            // fmod makes that 0 instead of a full turn.
            const float d = std::fmod(r, two_pi);
            if (!have || d < best) {
                best = d;
                rotation = a;
                have = true;
            }
        }
        break;
    }
    }
    return DTransformation(varnel::NotNan(rotation), target.translation, reflected);
}

std::vector<varnel::PlacedItemKey> items_covered_by(const varnel::Layout& layout,
                                                    varnel::PlacedItemKey key)
{
    const varnel::PlacedItem& placed = layout.placed_item(key);
    varnel::HazardCollector collector;
    layout.cde().collect_poly_collisions(*placed.shape, collector);
    std::vector<varnel::PlacedItemKey> covered;
    collector.for_each([&](varnel::HazardKey, const varnel::HazardEntity& entity) {
        if (entity.is_exterior() || entity.pk == key)
            return;
        const varnel::PlacedItem& other = layout.placed_item(entity.pk);
        // A one-way test: a small item inside a large one is covered by it, while the large one's
        // pole may lie outside the small shape.
        if (placed.shape->contains_point(other.shape->pole.center))
            covered.push_back(entity.pk);
    });
    return covered;
}

float item_size_key(const varnel::Item& item)
{
    return item.shape_cd->surrogate_ref().convex_hull_area;
}

} // namespace quenby
