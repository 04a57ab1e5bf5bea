// Collision-shape preparation: the shape the collision engine tests is derived from a
// ShapeSource by pre-transformation, outline offset (items grow by half the minimum separation,
// the strip shrinks by it), vertex reduction, concavity closing and a finer reduction.
//
// offset_outline goes through the Clipper library on integer-scaled coordinates with round joins
// of about 0.1 rad. When growing, the distance handed to the library is raised by the largest
// chord error of its arcs (and a rounding margin), so that no point of a grown outline comes
// closer to the input than the distance asked; straight parts lie about 0.3 % farther out.
// Shrinking uses the distance as given (a shrunk rectangle is inset exactly).
// Safe to call concurrently on independent data.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "engine/varnel/src/geometry/shape_modification.h"
#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/geometry/transformation.h"

namespace varnel {

struct ConcavityClosing
{
    float max_width_ratio = 0.0f;
    float max_area_ratio = 0.0f;
    friend bool operator==(const ConcavityClosing&, const ConcavityClosing&) = default;
};

struct CollisionShapeConfig
{
    std::optional<float> max_area_change; // enables reduction (and closing + second reduction)
    std::optional<float> offset_distance; // 0 means no offset
    std::optional<ConcavityClosing> concavity_closing;
    friend bool operator==(const CollisionShapeConfig&, const CollisionShapeConfig&) = default;
};

struct ShapeSource
{
    SharedPolygon shape; // the input outline
    DTransformation pre_transform;
    CollisionShapeConfig config;
    ModifyDirection direction = ModifyDirection::Grow;
};

using SharedShapeSource = std::shared_ptr<const ShapeSource>;

// The message of an offset that leaves nothing.
inline constexpr const char* kEmptyOffsetMessage = "Offset resulted in an empty polygon";

// The collision shape of `source`, without surrogate. Errors: a PolygonError of the transformed
// outline, or the first failure of the offset (after two retries with slightly larger distances).
ShapeResult<SimplePolygon> prepare_cd_shape(const ShapeSource& source);

// The outline of a CCW simple polygon at `distance` (outward in Grow, inward in Shrink), holes
// dropped, the largest piece kept.
ShapeResult<SimplePolygon> offset_outline(std::span<const Point> points, ModifyDirection direction,
                                          float distance);

} // namespace varnel
