// Item construction: instance items (ExtItem) become engine Items.
//
// build_item, in this order (the first failure is the item's error):
//  1. outline from the shape (rectangle, simple polygon, polygon without holes; multi-polygons
//     and holes are refused); polygon errors unchanged, non-finite coordinates refused;
//  2. centring: the pre-transformation moves the area centroid to the origin;
//  3. rotations (degrees in, radians out): Continuous; Stepped (step finite in (0, 360],
//     dividing 360 into at most 65536 angles); Discrete (1 to 65536 finite angles), folded
//     into [0, 360), sorted, merged; a lone 0 is Fixed;
//  4. mirror axes (at most 65536, finite), folded into [0, 180);
//  5. normalize_rotations of the rotation list;
//  6. mirrored rotations 2a + r for every axis a and angle r (limit 65536);
//  7. min_quality below 10;
//  8-10. shape source, collision shape (prepare_cd_shape) and its surrogate.
// All arithmetic is 32-bit in the order written, as results are compared exactly.
//
// build_items runs build_item for every distinct entry as parallel jobs: entries that read the
// same (bit-equal outline, orientation and minimum quality, whatever their id and demand) are
// built once and share the built outline and collision shape. The result keeps input order
// and, when several items fail, the error of the first failing one in input order, whatever
// the number of threads.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/probs/spp/io/ext_instance.h"
#include "engine/varnel/src/util/error.h"

namespace varnel {

struct ItemBuildConfig
{
    SPSurrogateConfig surrogate;
    CollisionShapeConfig shape;
};

// Angles in radians -> Fixed or Discrete (folded into [0, 2 pi), sorted, merged).
// Errors: "rotation angle list exceeds the count limit", "rotations must be finite".
[[nodiscard]] Result<RotationSet> normalize_rotations(std::vector<float> angles);

// Rotation sets of an orientation record: (rotations, mirrored rotations or none).
struct ItemRotations
{
    RotationSet rotations;
    std::optional<RotationSet> reflected_rotations;
};
[[nodiscard]] Result<ItemRotations> build_rotations(const ExtOrientation& orientation);

// One item; `index` becomes its id.
[[nodiscard]] Result<Item> build_item(std::uint64_t index, const ExtItem& ext,
                                      const ItemBuildConfig& config);

// Items of positive demand, in order, with their demands.
[[nodiscard]] Result<std::vector<std::pair<SharedItem, std::uint64_t>>>
build_items(const std::vector<const ExtItem*>& items, const ItemBuildConfig& config);

} // namespace varnel
