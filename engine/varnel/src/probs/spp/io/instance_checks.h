// The instance checks that run before the strip-packing problem is built, and item building.
//
// check_instance, in this order (the first failure is the error):
//  1. min_item_separation s finite and not negative (-0 counts as 0):
//     "min_item_separation must be finite and nonnegative";
//  2. item ids unique over all items, demand 0 included: "item IDs must be unique";
//  3. the items of positive demand are built in file order (build_items; errors unchanged);
//  4. at least one such item: "instance must have positive item demand";
//  5. total area A = sum of demand x item area in 32-bit floats;
//  6. strip height H - s > 0: "separation leaves no usable strip height";
//  7. start width w0 = s + A / (H - s) > 0: "strip width must be positive".
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/probs/spp/io/ext_instance.h"
#include "engine/varnel/src/probs/spp/io/item_builder.h"
#include "engine/varnel/src/util/error.h"

namespace varnel {

struct CheckedInstance
{
    float separation = 0.0f;                                 // s
    float strip_height = 0.0f;                               // H
    std::vector<std::pair<SharedItem, std::uint64_t>> items; // built items with demands
    float total_area = 0.0f;                                 // A
    float start_width = 0.0f;                                // w0
};

// `config` holds the item settings of the run; its shape offset must already follow the
// instance's separation (RunConfig::set_separation).
[[nodiscard]] Result<CheckedInstance> check_instance(const ExtSPInstance& instance,
                                                     const ItemBuildConfig& config);

} // namespace varnel
