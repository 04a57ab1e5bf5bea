// Small items for the optimizer's tests, built directly (no instance file): the outline is used
// as it is for the collision shape, with a surrogate of the run's item settings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

namespace quenby::testing {

inline varnel::SPSurrogateConfig test_surrogate_config()
{
    varnel::SPSurrogateConfig c;
    c.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.ff_pole_area_ratio = 0.5f;
    return c;
}

// An item whose outline (instance coordinates) is `points`; the collision shape is the outline
// moved by `pre_translation` (the centring).
inline varnel::SharedItem make_item(std::vector<varnel::Point> points,
                                    varnel::RotationSet rotations = varnel::RotationSet::fixed(),
                                    std::optional<varnel::RotationSet> reflected = std::nullopt,
                                    varnel::Point pre_translation = {0.0f, 0.0f},
                                    std::uint64_t id = 0, std::uint64_t external_id = 0)
{
    auto outline = varnel::SimplePolygon::try_new(points);
    if (!outline)
        ADD_FAILURE() << outline.error().message();
    auto source = std::make_shared<varnel::ShapeSource>();
    source->shape = std::make_shared<const varnel::SimplePolygon>(outline.value());
    source->pre_transform = varnel::DTransformation(0.0f, pre_translation, false);
    varnel::SimplePolygon cd = outline.value();
    cd.transform(varnel::Transformation::from_dtransformation(source->pre_transform));
    if (auto e = cd.generate_surrogate(test_surrogate_config()))
        ADD_FAILURE() << e->message();
    auto item = std::make_shared<varnel::Item>();
    item->id = id;
    item->external_id = external_id;
    item->rotations = std::move(rotations);
    item->reflected_rotations = std::move(reflected);
    item->shape_source = source;
    item->shape_cd = std::make_shared<const varnel::SimplePolygon>(std::move(cd));
    item->surrogate_config = test_surrogate_config();
    return item;
}

// An axis-aligned w x h rectangle centred on the origin.
inline varnel::SharedItem
make_rect_item(float w, float h, varnel::RotationSet rotations = varnel::RotationSet::fixed(),
               std::optional<varnel::RotationSet> reflected = std::nullopt)
{
    const float x = w / 2.0f, y = h / 2.0f;
    return make_item({{-x, -y}, {x, -y}, {x, y}, {-x, y}}, std::move(rotations),
                     std::move(reflected));
}

// A problem on a strip of height h and width w; with separation s > 0 the strip's collision
// shape is shrunk by s / 2 (the items are used as given).
inline varnel::SPProblem
make_problem(std::vector<std::pair<varnel::SharedItem, std::uint64_t>> items, float h, float w,
             float s = 0.0f)
{
    varnel::SPInstance instance;
    instance.items = std::move(items);
    instance.strip.surrogate_config = test_surrogate_config();
    instance.strip.height = h;
    instance.strip.width = w;
    if (s > 0.0f)
        instance.strip.shape_config.offset_distance = 0.5f * s;
    auto p = varnel::SPProblem::create(std::move(instance));
    if (!p.ok())
        ADD_FAILURE() << p.error().to_string();
    return std::move(p).value();
}

} // namespace quenby::testing
