/*
 * Sorts a drawing's open lines and texts once into grids and maps, so that a piece can ask for
 * what lies near its box or in its block. DrawingLookups scales the geometry and feeds the
 * BoxIndex members, using positions in the drawing's own vectors as ids. A lookup may give too
 * many ids but must not miss one, so callers still test each candidate.
 */
#include "io/import/internal/drawing_index.h"

#include "core/sizes/size_names.h"
#include "io/import/piece_builder.h"

#include <algorithm>
#include <cmath>

namespace core::importer {
namespace {

bool finiteBox(const geom::Bounds& b)
{
    return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
           std::isfinite(b.maxY);
}

bool isGrainLayer(const std::string& layer)
{
    const std::string f = foldUpper(layer);
    return f.find("FIO") != std::string::npos || f.find("GRAIN") != std::string::npos;
}

Vec2 scaledPoint(Vec2 p, double mmPerUnit, bool flipY)
{
    Vec2 q = p * mmPerUnit;
    if (flipY)
        q.y = -q.y;
    return q;
}

} // namespace

BoxIndex::BoxIndex(double cell, bool reference) : grid_(std::max(cell, 1e-3)), reference_(reference)
{
}

void BoxIndex::add(int id, const geom::Bounds& box)
{
    all_.push_back(id);
    if (reference_)
        return;
    // A box with an infinite or NaN side has no grid cells. Its id is kept apart and joins every
    // lookup.
    if (finiteBox(box))
        grid_.insert(id, box);
    else
        unplaced_.push_back(id);
}

const std::vector<int>& BoxIndex::near(const geom::Bounds& box)
{
    if (reference_ || !finiteBox(box))
        return all_;
    grid_.query(box, found_);
    found_.insert(found_.end(), unplaced_.begin(), unplaced_.end());
    // Grid results and unplaced ids are two separate runs, so sorting restores the drawing's
    // order.
    std::sort(found_.begin(), found_.end());
    return found_;
}

double lookupCell(const std::vector<geom::Bounds>& boxes)
{
    std::vector<double> sides;
    for (const geom::Bounds& b : boxes) {
        const double side = std::max(b.maxX - b.minX, b.maxY - b.minY);
        if (std::isfinite(side))
            sides.push_back(side);
    }
    if (sides.empty())
        return 1.0;
    // Only the middle element is needed, not a full sort. Sides 10, 20, 30 and 40 give 30, and one
    // huge frame barely moves it.
    std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2),
                     sides.end());
    return std::max(sides[sides.size() / 2], 1.0);
}

DrawingLookups::DrawingLookups(const dxf::File& drawing, double mmPerUnit, bool flipY, double cell,
                               bool reference)
    : looseIndex(cell, reference), grainIndex(cell, reference), looseTexts(cell, reference)
{
    loose.resize(drawing.openLines.size());
    looseUsed.assign(drawing.openLines.size(), 0);
    grainMidpoint.resize(drawing.openLines.size());
    for (std::size_t i = 0; i < drawing.openLines.size(); ++i) {
        const dxf::Contour& line = drawing.openLines[i];
        const int id = static_cast<int>(i);
        // Skipped lines keep their empty slot, so ids still match drawing.openLines.
        if (line.points.size() < 2)
            continue;
        const bool grain = isGrainLayer(line.layer);
        // emplace ignores later lines of the same block, which keeps the first.
        if (!line.block.empty() && line.layer == "7")
            blockGrain.emplace(line.block, id);
        if (grain) {
            const Vec2 mid =
                scaledPoint((line.points.front() + line.points.back()) * 0.5, mmPerUnit, flipY);
            grainMidpoint[i] = mid;
            grainIndex.add(id, {mid.x, mid.y, mid.x, mid.y});
        } else if (line.block.empty()) {
            // The copy is forced open whatever flag the drawing carries.
            dxf::Contour open = line;
            open.closed = false;
            loose[i] = scaledPolyline(open, mmPerUnit, flipY);
            looseIndex.add(id, geom::bbox(loose[i]));
        }
    }
    for (std::size_t i = 0; i < drawing.texts.size(); ++i) {
        const dxf::Text& t = drawing.texts[i];
        const int id = static_cast<int>(i);
        if (!t.block.empty()) {
            blockTexts[t.block].push_back(id);
        } else {
            const Vec2 p = scaledPoint(t.position, mmPerUnit, flipY);
            looseTexts.add(id, {p.x, p.y, p.x, p.y});
        }
    }
}

} // namespace core::importer
