/*
 * Keeps a strip, its layout and the per-item count of unplaced copies in step with each other.
 * Placing and removing adjust the layout and the count together, while restoring recomputes the
 * counts from the placed items. A width change builds a new container first, swaps it in, and then
 * moves the selected items by removing and placing them again. The counts are indexed by item id,
 * so ids must equal positions in the instance's list.
 */
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

#include <memory>

#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

std::optional<float> separation_offset(float s)
{
    // Negative and NaN input fail this comparison too and give no offset. A separation of 4 gives
    // 2, so two neighbouring outlines contribute 2 each.
    if (s > 0.0f)
        return 0.5f * s;
    return std::nullopt;
}

ShapeResult<StripContainer> make_strip_container(const Strip& strip)
{
    const float w = strip.width;
    const float h = strip.height;
    // Written as negated comparisons because NaN fails every ordering test; w <= 0 would let it
    // through.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        return ShapeError(PolygonError::invalid_rect(0.0f, 0.0f, w, h));
    }
    auto rect = SimplePolygon::try_new({{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}});
    if (!rect)
        return rect.error();
    auto source = std::make_shared<ShapeSource>();
    source->shape = std::make_shared<const SimplePolygon>(std::move(rect).value());
    source->pre_transform = DTransformation::identity();
    source->config = strip.shape_config;
    source->direction = ModifyDirection::Shrink;
    auto cd = prepare_cd_shape(*source);
    if (!cd)
        return cd.error();
    SharedPolygon outer_cd = std::make_shared<const SimplePolygon>(std::move(cd).value());
    // The engine is built before the return statement moves outer_cd away.
    auto engine = std::make_shared<const CDEngine>(
        std::vector<Hazard>{Hazard::make(HazardEntity::exterior(), outer_cd)});
    return StripContainer{std::move(source), std::move(outer_cd), std::move(engine)};
}

// strip_ is read from instance_, not from the parameter, which has been moved from by then. This
// relies on instance_ being declared before strip_.
SPProblem::SPProblem(SPInstance instance, Layout layout)
    : instance_(std::move(instance)), layout_(std::move(layout)), strip_(instance_.strip)
{
    remaining_demand_.reserve(instance_.items.size());
    for (const auto& [item, demand] : instance_.items)
        remaining_demand_.push_back(demand);
}

Result<SPProblem> SPProblem::create(SPInstance instance)
{
    // The container must be built while the instance still holds its strip; the instance is moved
    // only at the end.
    auto container = make_strip_container(instance.strip);
    if (!container)
        return Error(container.error().message());
    Layout layout(std::move(container).value());
    return SPProblem(std::move(instance), std::move(layout));
}

PlacedItemKey SPProblem::place_item(std::uint64_t item_id, const DTransformation& dt)
{
    if (item_id >= remaining_demand_.size())
        invariant_failure("item id out of range");
    std::uint64_t& left = remaining_demand_[static_cast<std::size_t>(item_id)];
    if (left == 0)
        invariant_failure("item demand exhausted");
    left -= 1;
    return layout_.place_item(instance_.items[static_cast<std::size_t>(item_id)].first, dt);
}

ItemPlacement SPProblem::remove_item(PlacedItemKey key)
{
    PlacedItem pi = layout_.remove_item(key);
    remaining_demand_[static_cast<std::size_t>(pi.item->id)] += 1;
    return ItemPlacement{pi.item->id, pi.d_transf};
}

SPSolution SPProblem::save() const
{
    return SPSolution{layout_.save(), strip_, std::chrono::steady_clock::now()};
}

void SPProblem::restore(const SPSolution& solution)
{
    // A mismatch means the solution was saved on another container, so the layout is recreated
    // from the snapshot.
    if (layout_.restore(solution.layout_snapshot) == RestoreOutcome::ContainerMismatch) {
        layout_ = Layout::from_snapshot(solution.layout_snapshot);
    }
    strip_ = solution.strip;
    // Counting starts again from the full demand, so placements made since the save leave no
    // trace: a demand of 3 with two restored copies gives 1. The solution must come from the same
    // instance, since its item ids index this list.
    for (std::size_t i = 0; i < remaining_demand_.size(); ++i) {
        remaining_demand_[i] = instance_.items[i].second;
    }
    for (auto e : layout_.placed_items()) {
        std::uint64_t& left = remaining_demand_[static_cast<std::size_t>(e.value.item->id)];
        if (left == 0)
            invariant_failure("item demand exhausted");
        left -= 1;
    }
}

// Sums over the edges, each weighted by its cross product, and divides by six times the area. For
// (0, 0), (3, 0), (0, 3) only the middle edge counts: 3 * 9 = 27, and 27 / (6 * 4.5) = 1. Working
// relative to the first vertex limits rounding loss far from the origin. The polygon needs at
// least one vertex and a nonzero area.
float centroid_x(const SimplePolygon& shape)
{
    const std::vector<Point>& v = shape.vertices;
    const Point p0 = v[0];
    const std::size_t n = v.size();
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Point u = v[i] - p0;
        const Point w = v[i + 1 == n ? 0 : i + 1] - p0;
        sum += (u.x + w.x) * (u.x * w.y - w.x * u.y);
    }
    return p0.x + sum / (6.0f * shape.area);
}

Result<void> SPProblem::change_strip_width(float new_width, std::optional<float> split_position)
{
    // Both the default split and the difference use the old width, so they are taken before strip_
    // changes. Going from 100 to 90 gives a split of 50 and a shift of -10.
    const float s = split_position ? *split_position : 0.5f * strip_.width;
    const float d = new_width - strip_.width;
    // Keys are collected first because the later removals and placements change the collection
    // being walked here.
    std::vector<PlacedItemKey> selected;
    for (auto e : layout_.placed_items()) {
        if (centroid_x(*e.value.shape) > s)
            selected.push_back(e.key); // a NaN is not selected
    }
    if (!(new_width > 0.0f))
        return Error("strip width must be positive");
    Strip next = strip_;
    next.width = new_width;
    // Everything that can return an error comes before the swap, so a failed call leaves layout,
    // strip and counts as they were.
    auto container = make_strip_container(next);
    if (!container)
        return Error(container.error().message());
    layout_.swap_container(std::move(container).value());
    strip_.width = new_width;
    const Transformation shift = Transformation::from_dtransformation(
        DTransformation(NotNan(0.0f), {NotNan(d, "tx is NaN"), NotNan(0.0f)}, false));
    for (PlacedItemKey key : selected) {
        // This reference ends with the removal below, so the new motion is computed beforehand.
        // The shift is composed last and thus acts along the strip, whatever the item's rotation.
        const PlacedItem& pi = layout_.placed_item(key);
        const Transformation moved =
            Transformation::from_dtransformation(pi.d_transf).compose(shift);
        const DTransformation dt = DTransformation::from_transformation(moved);
        // Removing first gives the copy back to the demand; placing first would end the process
        // for an item whose copies are all placed.
        const ItemPlacement removed = remove_item(key);
        place_item(removed.item_id, dt);
    }
    return ok();
}

} // namespace varnel
