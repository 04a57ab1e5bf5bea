// Small strip problems for the tests of the tracker, the evaluator and the separator: items are
// plain outlines centred at the origin, used as their own collision shapes, on a strip whose
// collision shape is its rectangle.
#pragma once

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/varnel/src/collision_detection/testing/shapes.h"
#include "engine/varnel/src/entities/testing/items.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

namespace quenby::testing {

// A w x h rectangle item centred at the origin.
inline varnel::SharedItem rect_item(std::uint64_t id, float w, float h)
{
    return varnel::testing::make_item(id, varnel::testing::rect(-w / 2, -h / 2, w / 2, h / 2));
}

inline varnel::SPProblem
make_problem(float width, float height,
             std::vector<std::pair<varnel::SharedItem, std::uint64_t>> items)
{
    varnel::SPInstance instance;
    instance.items = std::move(items);
    instance.strip.surrogate_config = varnel::testing::test_surrogate_config();
    instance.strip.height = height;
    instance.strip.width = width;
    auto r = varnel::SPProblem::create(std::move(instance));
    if (!r.ok())
        varnel::invariant_failure("test problem refused");
    return std::move(r).value();
}

// `kinds` garment-like star outlines (30 + 3k vertices, radii 6 to 15, rotations 0 and 180
// degrees), each with `copies` copies, on an empty 120-high strip of the given width. Seeded, so
// every benchmark run measures the same scene.
inline varnel::SPProblem star_problem(int kinds, std::uint64_t copies, float width)
{
    std::mt19937 rng(42);
    std::vector<std::pair<varnel::SharedItem, std::uint64_t>> items;
    for (int k = 0; k < kinds; ++k) {
        auto item = std::make_shared<varnel::Item>(*varnel::testing::make_item(
            static_cast<std::uint64_t>(k),
            varnel::testing::random_star(rng, 0, 0, 6, 15, 30 + 3 * k)));
        item->rotations = varnel::RotationSet::discrete({0.0f, 3.1415927f});
        items.emplace_back(item, copies);
    }
    return make_problem(width, 120, std::move(items));
}

inline varnel::DTransformation at(float x, float y, float rotation = 0.0f)
{
    return varnel::DTransformation(rotation, varnel::Point{x, y}, false);
}

// Keys of the placed items in slot order.
inline std::vector<varnel::PlacedItemKey> keys_of(const varnel::Layout& layout)
{
    std::vector<varnel::PlacedItemKey> keys;
    for (const auto& e : layout.placed_items())
        keys.push_back(e.key);
    return keys;
}

} // namespace quenby::testing
