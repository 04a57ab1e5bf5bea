// Item: one piece of the instance as the engine places it.
//
// Built once per instance item of positive demand (build_items, probs/spp/io/item_builder.h),
// then immutable and shared by reference count with the problem, layouts, placed items and
// snapshots. The outline in `shape_source` keeps the instance's coordinates; the collision
// shape `shape_cd` is centred on the outline's area centroid (the source's pre-transformation)
// and grown by half the minimum separation, with its fail-fast surrogate generated.
//
// Orientations: without mirroring an item is rotated by an angle of `rotations`; with mirroring
// it is first mirrored in the x axis and then rotated by an angle of `reflected_rotations`.
// Angles are radians, counter-clockwise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/varnel/src/geometry/collision_shape.h"
#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/geometry/surrogate.h"

namespace varnel {

struct RotationSet
{
    enum class Kind { Fixed, Discrete, Continuous };

    Kind kind = Kind::Fixed;
    // Discrete only: distinct angles in [0, 2 pi), ascending; at least one, never just {0}.
    std::vector<float> angles;

    static RotationSet fixed() { return {}; }
    static RotationSet continuous() { return {Kind::Continuous, {}}; }
    static RotationSet discrete(std::vector<float> angles)
    {
        return {Kind::Discrete, std::move(angles)};
    }

    bool is_fixed() const { return kind == Kind::Fixed; }
    bool is_discrete() const { return kind == Kind::Discrete; }
    bool is_continuous() const { return kind == Kind::Continuous; }
    // The finite list of allowed angles: {0} for Fixed, the list for Discrete; empty for
    // Continuous (any angle).
    std::vector<float> finite_angles() const
    {
        if (kind == Kind::Fixed)
            return {0.0f};
        return angles;
    }

    friend bool operator==(const RotationSet&, const RotationSet&) = default;
};

struct Item
{
    std::uint64_t id = 0;                     // index among the instance items of positive demand
    std::uint64_t external_id = 0;            // the instance item's `id`
    std::optional<std::uint64_t> min_quality; // below 10 when present
    RotationSet rotations;
    std::optional<RotationSet> reflected_rotations; // absent: the item may not be mirrored
    SharedShapeSource shape_source;                 // outline in instance coordinates + centring
    SharedPolygon shape_cd;                         // collision shape, centred, with surrogate
    SPSurrogateConfig surrogate_config;

    // Area of the validated outline (not of the grown collision shape).
    float area() const { return shape_source->shape->area; }
    bool can_mirror() const { return reflected_rotations.has_value(); }
};

using SharedItem = std::shared_ptr<const Item>;

} // namespace varnel
