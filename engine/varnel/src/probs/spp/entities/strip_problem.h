// The strip-packing problem: a strip of fixed height and variable width into which given
// quantities of items are placed, the width to be made as small as possible.
//
// SPProblem owns the items with their demands, the current strip, one Layout and the count of
// copies of each item still to be placed; it is the only way the optimizer changes a layout.
// A problem belongs to one thread; copies are independent (items and containers shared).
// Lengths in millimetres (32-bit floats).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/varnel/src/entities/container.h"
#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/entities/layout.h"
#include "engine/varnel/src/util/error.h"

namespace varnel {

struct Strip
{
    SPSurrogateConfig surrogate_config; // kept by width changes
    float height = 0.0f;                // fixed for a run
    float width = 0.0f;
    CollisionShapeConfig shape_config; // for the strip's collision shape
};

// The outline offset of items and strip for a minimum separation s: half of it, absent when s
// is 0 (or -0).
std::optional<float> separation_offset(float s);

struct SPInstance
{
    // (item, demand); an item's id equals its position in this list.
    std::vector<std::pair<SharedItem, std::uint64_t>> items;
    Strip strip;
};

// The container of a strip: rectangle (0, 0)-(width, height), its collision shape (shrunk by the
// strip's settings) and a base engine holding its exterior. InvalidRect when the width or the
// height is not greater than 0 (NaN included); errors of shape preparation as they come.
ShapeResult<StripContainer> make_strip_container(const Strip& strip);

// A placed item that was removed.
struct ItemPlacement
{
    std::uint64_t item_id = 0;
    DTransformation d_transf;
};

// A saved state of a problem; keeps its container alive and may be restored any number of
// times.
struct SPSolution
{
    LayoutSnapshot layout_snapshot;
    Strip strip; // its width is the solution's strip width
    std::chrono::steady_clock::time_point time_stamp;

    float strip_width() const { return strip.width; }
    // Sum of the placed items' outline areas over width x height of the strip rectangle.
    float density() const { return snapshot_density(layout_snapshot); }
};

class SPProblem
{
  public:
    // The problem with an empty layout on the instance's strip, or the container's error.
    static Result<SPProblem> create(SPInstance instance);

    // Ends the process with "item demand exhausted" when no copy of the item is left; an id
    // that is no item's position ends it too.
    PlacedItemKey place_item(std::uint64_t item_id, const DTransformation& dt);
    // A stale key ends the process with "key is not valid anymore".
    ItemPlacement remove_item(PlacedItemKey key);

    SPSolution save() const;
    // Restores a solution; one saved on another container rebuilds the layout on the
    // solution's container. The strip and the remaining demand follow the solution.
    void restore(const SPSolution& solution);

    // Changes the strip width and moves the items whose placed shape's centroid lies right of
    // split_position (default: half the current width) by the width difference; moved items
    // get new keys. Errors ("strip width must be positive", or the container's error) change
    // nothing.
    Result<void> change_strip_width(float new_width,
                                    std::optional<float> split_position = std::nullopt);

    float strip_width() const { return strip_.width; }
    float strip_height() const { return strip_.height; }
    const Strip& strip() const { return strip_; }
    const std::vector<std::uint64_t>& remaining_demand() const { return remaining_demand_; }
    const SPInstance& instance() const { return instance_; }
    const std::vector<std::pair<SharedItem, std::uint64_t>>& items() const
    {
        return instance_.items;
    }
    const Layout& layout() const { return layout_; }
    // Density of the current layout.
    float density() const { return layout_.density(); }

  private:
    SPProblem(SPInstance instance, Layout layout);

    SPInstance instance_;
    Layout layout_;
    std::vector<std::uint64_t> remaining_demand_;
    Strip strip_;
};

// x of the area centroid of a CCW polygon, computed relative to its first vertex.
float centroid_x(const SimplePolygon& shape);

} // namespace varnel
