/*
 * Keeps two records of a layout in step: the slot map of placed items and the engine's dynamic
 * hazards, tied together by an entity made of item id, key and transformation. Placing and
 * removing update both, snapshots copy both, and moving to another container rebuilds only the
 * engine side.
 */
#include "engine/varnel/src/entities/layout.h"

#include <utility>

#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

// An empty layout gives 0. Overlaps are not subtracted, so the result can exceed 1.
float density_of(const PlacedItems& items, const StripContainer& c)
{
    float sum = 0.0f;
    for (auto e : items)
        sum += e.value.item->area();
    return sum / c.outer_source->shape->area;
}

HazardEntity entity_of(std::uint64_t item_id, PlacedItemKey key, const DTransformation& dt)
{
    return HazardEntity::placed_item(item_id, key, dt);
}

} // namespace

// The engine is cloned first, while container is still intact; engine_ is declared before
// container_, so the move comes second.
Layout::Layout(StripContainer container)
    : engine_(container.base_engine->clone()), container_(std::move(container))
{
}

PlacedItemKey Layout::place_item(const SharedItem& item, const DTransformation& dt)
{
    const Transformation m = Transformation::from_dtransformation(dt);
    auto shape = std::make_shared<SimplePolygon>(item->shape_cd->clone());
    shape->transform(m);
    SharedPolygon shared_shape = std::move(shape);
    // The insertion comes first because the hazard's entity needs the new key.
    const PlacedItemKey key = placed_items_.insert(PlacedItem{item, shared_shape, dt});
    engine_.register_hazard(Hazard::make(entity_of(item->id, key, dt), std::move(shared_shape)));
    return key;
}

PlacedItem Layout::remove_item(PlacedItemKey key)
{
    std::optional<PlacedItem> pi = placed_items_.remove(key);
    if (!pi)
        invariant_failure("key is not valid anymore");
    // The entity is rebuilt from the same id, key and transformation that place_item registered.
    engine_.deregister_hazard_by_entity(entity_of(pi->item->id, key, pi->d_transf));
    return std::move(*pi);
}

LayoutSnapshot Layout::save() const
{
    return LayoutSnapshot{placed_items_, engine_.dynamic_hazards(), container_};
}

RestoreOutcome Layout::restore(const LayoutSnapshot& s)
{
    // Tested before anything is assigned, so a mismatch leaves the layout untouched.
    if (!container_.same_base(s.container))
        return RestoreOutcome::ContainerMismatch;
    container_ = s.container;
    placed_items_ = s.placed_items; // slots, versions, free list and count as in the snapshot
    engine_.restore(s.dynamic_hazards);
    return RestoreOutcome::Restored;
}

Layout Layout::from_snapshot(const LayoutSnapshot& s)
{
    Layout l(s.container);
    if (l.restore(s) != RestoreOutcome::Restored) {
        invariant_failure("snapshot shares the container's static base");
    }
    return l;
}

void Layout::swap_container(StripContainer container)
{
    // Taken before the engine is replaced. The hazards keep their entities, so remove_item still
    // finds them afterwards.
    std::vector<Hazard> dynamic = engine_.dynamic_hazards();
    container_ = std::move(container);
    engine_ = container_.base_engine->clone();
    for (Hazard& h : dynamic)
        engine_.register_hazard(std::move(h));
}

float Layout::density() const
{
    return density_of(placed_items_, container_);
}

float snapshot_density(const LayoutSnapshot& s)
{
    return density_of(s.placed_items, s.container);
}

} // namespace varnel
