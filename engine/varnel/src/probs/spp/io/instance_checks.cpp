/*
 * Turns a parsed instance into built items plus the area and start width derived from them, or
 * into the error of the first check that fails. The width comes last because it needs the areas of
 * the built items.
 */
#include "engine/varnel/src/probs/spp/io/instance_checks.h"

#include <cmath>
#include <unordered_set>

namespace varnel {

Result<CheckedInstance> check_instance(const ExtSPInstance& instance, const ItemBuildConfig& config)
{
    CheckedInstance out;
    const float s = instance.min_item_separation;
    if (!std::isfinite(s) || s < 0.0f)
        return Error("min_item_separation must be finite and nonnegative");

    std::unordered_set<std::uint64_t> ids;
    for (const ExtItem& item : instance.items) {
        if (!ids.insert(item.id).second)
            return Error("item IDs must be unique");
    }
    std::vector<const ExtItem*> selected;
    for (const ExtItem& item : instance.items) {
        if (item.demand > 0)
            selected.push_back(&item);
    }
    VARNEL_TRY(out.items, build_items(selected, config));
    if (out.items.empty())
        return Error("instance must have positive item demand");

    // Adding to -0 leaves the first term unchanged, even the sign of a zero.
    float area = -0.0f;
    for (const auto& [item, demand] : out.items)
        area = area + static_cast<float>(demand) * item->area();
    const float h = instance.strip_height;
    const float usable = h - s;
    // The negated comparison refuses a NaN height as well.
    if (!(usable > 0.0f))
        return Error("separation leaves no usable strip height");
    // With an infinite height and s = 0 the quotient is 0, so w0 is 0 and the next check refuses
    // it.
    const float w0 = s + area / usable;
    if (!(w0 > 0.0f))
        return Error("strip width must be positive");

    out.separation = s;
    out.strip_height = h;
    out.total_area = area;
    out.start_width = w0;
    return out;
}

} // namespace varnel
