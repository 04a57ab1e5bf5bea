// Hazards: what a shape being placed must not collide with. Either the exterior of the container
// (everything outside the strip's collision shape) or the collision shape of a placed item.
//
// A Hazard is immutable once built. Copies share the shape and the edge data (atomic reference
// counts), so hazards travel between engines, snapshots and threads without rebuilding.
// Coordinates are millimetres in 32-bit floats; shapes are counter-clockwise.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/geometry/transformation.h"
#include "engine/varnel/src/util/slot_map.h"

namespace varnel {

struct HazardKeyTag
{
};
struct PlacedItemKeyTag
{
};
// Key of a hazard in its engine's slot map.
using HazardKey = SlotKey<HazardKeyTag>;
// Key of a placed item in its layout's slot map.
using PlacedItemKey = SlotKey<PlacedItemKeyTag>;

// What a hazard stands for.
struct HazardEntity
{
    enum class Kind : std::uint8_t { Exterior, PlacedItem };

    Kind kind = Kind::Exterior;
    // Placed items only.
    std::uint64_t item_id = 0;
    PlacedItemKey pk;
    DTransformation dt;

    static HazardEntity exterior() { return {}; }
    static HazardEntity placed_item(std::uint64_t item_id, PlacedItemKey key,
                                    const DTransformation& dt)
    {
        return HazardEntity{Kind::PlacedItem, item_id, key, dt};
    }

    bool is_exterior() const { return kind == Kind::Exterior; }

    // Same kind and, for placed items, equal id, key, rotation, translation (float equality:
    // +0 equals -0) and reflected flag.
    friend bool operator==(const HazardEntity& a, const HazardEntity& b);
};

// One run of at most 16 consecutive edges of the exterior whose non-horizontal edges all go the
// same way in y.
struct EdgeChain
{
    std::uint64_t first = 0; // first edge index
    std::uint64_t end = 0;   // one past the last edge
    Rect box;                // may be flat (a horizontal run)
    float first_y = 0.0f;    // y of the run's first point
    float last_y = 0.0f;     // y of the run's last point
};

inline constexpr std::uint64_t kMaxChainEdges = 16;

// Edge data of the exterior: its edges and chains.
struct EdgeChains
{
    bool is_rectangle = false; // an axis-parallel rectangle of 4 vertices
    std::vector<Edge> edges;   // edge i runs from vertex i to vertex (i + 1) mod n
    std::vector<EdgeChain> chains;
};

// Edge data of a placed item: 4n floats, all edge x_min, then all y_min, all x_max, all y_max.
struct EdgeBounds
{
    std::vector<float> values;

    std::size_t edge_count() const { return values.size() / 4; }
    const float* x_min() const { return values.data(); }
    const float* y_min() const { return values.data() + edge_count(); }
    const float* x_max() const { return values.data() + 2 * edge_count(); }
    const float* y_max() const { return values.data() + 3 * edge_count(); }
};

using HazardEdges =
    std::variant<std::shared_ptr<const EdgeBounds>, std::shared_ptr<const EdgeChains>>;

// Edge data for a new hazard: EdgeChains for the exterior, EdgeBounds for every other kind.
HazardEdges build_hazard_edges(const SimplePolygon& shape, HazardEntity::Kind kind);

struct Hazard
{
    HazardEntity entity;
    SharedPolygon shape;
    HazardEdges edges;

    // A new hazard: builds its edge data from the shape.
    static Hazard make(HazardEntity entity, SharedPolygon shape);

    const EdgeBounds* edge_bounds() const
    {
        auto p = std::get_if<std::shared_ptr<const EdgeBounds>>(&edges);
        return p ? p->get() : nullptr;
    }
    const EdgeChains* edge_chains() const
    {
        auto p = std::get_if<std::shared_ptr<const EdgeChains>>(&edges);
        return p ? p->get() : nullptr;
    }
};

} // namespace varnel
