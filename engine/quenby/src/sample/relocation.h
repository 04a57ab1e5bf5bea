// Helpers of the exploration phase's disruption: moving an item onto another placement's spot
// with its own nearest allowed orientation, and the size order of items.
#pragma once

#include <vector>

#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/entities/layout.h"
#include "engine/varnel/src/geometry/transformation.h"

namespace quenby {

// A transformation of `item` at target's translation: mirrored when target is and the item may
// be mirrored; rotation 0 for Fixed, target's for Continuous, and for Discrete the allowed angle
// reached first when turning from target's rotation towards smaller angles (earlier angle on a
// tie). Radians.
varnel::DTransformation nearest_allowed_transformation(const varnel::Item& item,
                                                       const varnel::DTransformation& target);

// The keys of the placed items that collide with the placed item of `key` and whose pole centre
// lies inside its shape, in the collector's (slot-index) order; `key` itself and the exterior
// are left out. A stale key ends the process.
std::vector<varnel::PlacedItemKey> items_covered_by(const varnel::Layout& layout,
                                                    varnel::PlacedItemKey key);

// The size of an item for the size order: the convex-hull area of its collision shape's
// surrogate ("surrogate not generated" ends the process when it is missing).
float item_size_key(const varnel::Item& item);

// True when a comes before b in the size order (larger hull area first).
inline bool larger_item(const varnel::Item& a, const varnel::Item& b)
{
    return item_size_key(a) > item_size_key(b);
}

} // namespace quenby
