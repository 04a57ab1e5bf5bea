// Layout: one arrangement of items in one container. Placed items live in a slot map with
// stable keys; the working collision engine (a clone of the container's base engine) holds one
// dynamic hazard per placed item, whose shape is the placed item's own shape object.
//
// Nothing requires placed items to be inside the container or apart from each other; that is
// what the optimizer measures. A layout belongs to one thread at a time; snapshots are
// independent values that may be handed to other threads and restored any number of times.
#pragma once

#include <vector>

#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/entities/container.h"
#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/util/slot_map.h"

namespace varnel {

struct PlacedItem
{
    SharedItem item;
    // The item's collision shape under `d_transf`; also the shape of the item's hazard.
    SharedPolygon shape;
    DTransformation d_transf;
};

using PlacedItems = SlotMap<PlacedItemKey, PlacedItem>;

struct LayoutSnapshot
{
    PlacedItems placed_items;            // same keys, versions and free slots
    std::vector<Hazard> dynamic_hazards; // of the engine, ascending slot order
    StripContainer container;
};

enum class RestoreOutcome { Restored, ContainerMismatch };

class Layout
{
  public:
    // An empty layout on container: engine = clone of the container's base engine.
    explicit Layout(StripContainer container);

    // Places the item's collision shape under dt (a NaN ends the process). No collision or
    // demand test.
    PlacedItemKey place_item(const SharedItem& item, const DTransformation& dt);
    // Removes the placed item of key; a stale key ends the process with "key is not valid
    // anymore".
    PlacedItem remove_item(PlacedItemKey key);

    LayoutSnapshot save() const;
    // ContainerMismatch (and nothing changed) when the snapshot's container does not share
    // this layout's base engine; otherwise the layout equals the snapshot, hazards of unchanged
    // items keeping their keys.
    [[nodiscard]] RestoreOutcome restore(const LayoutSnapshot& snapshot);
    // A new layout equal to the snapshot, on the snapshot's container.
    static Layout from_snapshot(const LayoutSnapshot& snapshot);
    // Moves the layout onto another container: placed items and their keys stay; hazards are
    // registered again on a clone of the new base (new hazard keys).
    void swap_container(StripContainer container);

    const PlacedItems& placed_items() const { return placed_items_; }
    // The placed item of key; a stale key ends the process.
    const PlacedItem& placed_item(PlacedItemKey key) const { return placed_items_[key]; }
    const CDEngine& cde() const { return engine_; }
    const StripContainer& container() const { return container_; }

    // Sum of the placed items' outline areas over the area of the container's outer rectangle.
    float density() const;

  private:
    PlacedItems placed_items_;
    CDEngine engine_;
    StripContainer container_;
};

// Density of a snapshot, as Layout::density.
float snapshot_density(const LayoutSnapshot& snapshot);

} // namespace varnel
