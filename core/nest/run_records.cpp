/*
 * Derives the figures of a layout and copies it into the view the user interface reads. Items,
 * areas and placements are matched by position alone, so all three must keep the same order. Areas
 * come in as an argument, so one computation can serve many publications.
 */
#include "core/nest/run_records.h"

#include <cmath>

#include "core/geometry/geom.h"

namespace core::nest {

std::vector<double> itemAreas(const std::vector<Item>& items)
{
    std::vector<double> areas;
    areas.reserve(items.size());
    for (const Item& item : items)
        areas.push_back(std::fabs(core::geom::signedArea(item.polygon)));
    return areas;
}

double layoutEfficiency(const RunOut& layout, const std::vector<double>& areas, double width)
{
    // Written as negated comparisons so that NaN also gives 0 instead of reaching the division.
    if (!(layout.length > 0) || !(width > 0))
        return 0;
    double sum = 0;
    for (size_t k = 0; k < layout.placements.size() && k < areas.size(); ++k)
        if (layout.placements[k].placed)
            sum += areas[k];
    return sum / (layout.length * width);
}

void publishLive(const std::vector<Item>& items, const std::vector<double>& areas,
                 const Params& params, const RunOut& layout, int current, bool building)
{
    LiveView* live = params.live;
    if (!live)
        return;
    // Computed before the lock, so a reader waits only for the copy.
    const double efficiency = layoutEfficiency(layout, areas, params.width);
    const auto itemIndex = [&](int position) {
        return position >= 0 && position < static_cast<int>(items.size())
                   ? items[static_cast<size_t>(position)].index
                   : -1;
    };
    std::lock_guard<std::mutex> lock(live->mutex);
    live->placements = layout.placements;
    // Only the copy is renumbered; the engine's layout keeps its positions. A position outside the
    // list becomes -1.
    for (Placement& p : live->placements)
        p.index = itemIndex(p.index);
    live->placed = layout.placed;
    live->current = current < 0 ? -1 : itemIndex(current);
    live->building = building;
    live->length = layout.length;
    live->efficiency = efficiency;
    ++live->version;
}

} // namespace core::nest
