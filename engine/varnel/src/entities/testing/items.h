// Items and containers for the layout and problem tests: an item is an outline used as its own
// collision shape (no offset), with a surrogate.
#pragma once

#include <memory>

#include "engine/varnel/src/collision_detection/testing/shapes.h"
#include "engine/varnel/src/entities/container.h"
#include "engine/varnel/src/entities/item.h"

namespace varnel::testing {

inline SharedItem make_item(std::uint64_t id, SimplePolygon outline)
{
    auto item = std::make_shared<Item>();
    item->id = id;
    item->external_id = id;
    auto source = std::make_shared<ShapeSource>();
    source->shape = shared(outline.clone());
    source->pre_transform = DTransformation::identity();
    item->shape_source = source;
    item->surrogate_config = test_surrogate_config();
    item->shape_cd = shared(with_surrogate(std::move(outline)));
    return item;
}

// A container on the rectangle (0, 0)-(w, h) used as its own collision shape.
inline StripContainer plain_container(float w, float h)
{
    auto source = std::make_shared<ShapeSource>();
    source->shape = shared(rect(0, 0, w, h));
    source->direction = ModifyDirection::Shrink;
    SharedPolygon cd = source->shape;
    auto engine = std::make_shared<const CDEngine>(
        std::vector<Hazard>{Hazard::make(HazardEntity::exterior(), cd)});
    return StripContainer{source, cd, engine};
}

} // namespace varnel::testing
