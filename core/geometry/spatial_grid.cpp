/*
 * Buckets ids by the grid cells their boxes touch, so that a query looks only at nearby cells.
 * insert and query both get their cells from rangeOf, which is why overlapping boxes meet in a
 * cell unless one is oversized. insert also records the keys of each id, so remove needs no box.
 * Oversized ids sit in a separate list, and a stamp per id keeps repeats out of a result.
 */
#include "core/geometry/spatial_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace core::geom {
namespace {

// floor(v / size) clamped to the index window; v / size must be finite.
int64_t cellIndex(double v, double size)
{
    const double c = std::floor(v / size);
    const double lim = static_cast<double>(SpatialGrid::kMaxCellIndex);
    // Clamped while still a double, because converting a value outside the int64_t range is
    // undefined behaviour.
    return static_cast<int64_t>(std::clamp(c, -lim, lim));
}

} // namespace

SpatialGrid::SpatialGrid(double size, int64_t maxCells)
    : cellSize(size), maxCellsPerBox(std::clamp<int64_t>(maxCells, 1, kMaxCellsPerBox))
{
}

uint64_t SpatialGrid::cellKey(int64_t ix, int64_t iy)
{
    // iy passes through uint32_t so that a negative index cannot disturb the upper half: (1, -1)
    // gives 0x00000001FFFFFFFF.
    return (static_cast<uint64_t>(ix) << 32) ^ static_cast<uint64_t>(static_cast<uint32_t>(iy));
}

SpatialGrid::CellRange SpatialGrid::rangeOf(const Bounds& box) const
{
    CellRange r{0, 0, -1, -1, false, false};
    // Written so that a NaN anywhere fails the test.
    if (!(box.maxX >= box.minX && box.maxY >= box.minY))
        return r;
    // Finite bounds can still overflow when divided by a tiny cell size, so the quotients are
    // tested as well as the bounds.
    const double q[4] = {box.minX / cellSize, box.minY / cellSize, box.maxX / cellSize,
                         box.maxY / cellSize};
    for (double v : q)
        if (!std::isfinite(v))
            return r;
    r.x0 = cellIndex(box.minX, cellSize);
    r.y0 = cellIndex(box.minY, cellSize);
    r.x1 = cellIndex(box.maxX, cellSize);
    r.y1 = cellIndex(box.maxY, cellSize);
    // A negative or NaN-free but odd cell size can turn the range round: nothing to visit.
    if (r.x1 < r.x0 || r.y1 < r.y0)
        return r;
    r.valid = true;
    const int64_t nx = r.x1 - r.x0 + 1;
    const int64_t ny = r.y1 - r.y0 + 1;
    // The single-side tests come first, so nx * ny is computed only when both are at most 65536
    // and cannot overflow.
    r.huge = nx > maxCellsPerBox || ny > maxCellsPerBox || nx * ny > maxCellsPerBox;
    return r;
}

void SpatialGrid::clear()
{
    cells.clear();
    itemCells.clear();
    stamps.clear();
    stamp = 0;
    oversized.clear();
}

void SpatialGrid::insert(int id, const Bounds& box)
{
    const CellRange r = rangeOf(box);
    if (!r.valid)
        return;
    // Creates the entry for an oversized id too, with no keys; without it remove would return
    // before reaching the oversized list.
    std::vector<uint64_t>& keys = itemCells[id];
    if (r.huge) {
        oversized.push_back(id);
        return;
    }
    for (int64_t ix = r.x0; ix <= r.x1; ++ix)
        for (int64_t iy = r.y0; iy <= r.y1; ++iy) {
            const uint64_t key = cellKey(ix, iy);
            cells[key].push_back(id);
            keys.push_back(key);
        }
}

void SpatialGrid::remove(int id)
{
    auto it = itemCells.find(id);
    if (it == itemCells.end())
        return;
    for (uint64_t key : it->second) {
        auto c = cells.find(key);
        if (c == cells.end())
            continue;
        std::erase(c->second, id);
        if (c->second.empty())
            cells.erase(c);
    }
    itemCells.erase(it);
    std::erase(oversized, id);
}

void SpatialGrid::report(int id, uint32_t s, std::vector<int>& out)
{
    if (id < 0)
        return;
    const auto index = static_cast<size_t>(id);
    if (index >= stamps.size())
        stamps.resize(index + 1024, 0);
    if (static_cast<uint32_t>(stamps[index]) == s)
        return;
    stamps[index] = static_cast<int>(s);
    out.push_back(id);
}

void SpatialGrid::query(const Bounds& box, std::vector<int>& out)
{
    out.clear();
    const CellRange r = rangeOf(box);
    if (!r.valid)
        return;
    // Stamp 0 means never reported, so when the 32-bit counter wraps, old marks are wiped and
    // counting restarts at 1; a leftover mark could otherwise hide an id.
    if (++stamp == 0) {
        std::fill(stamps.begin(), stamps.end(), 0);
        stamp = 1;
    }
    const uint32_t s = stamp;
    if (!r.huge) {
        for (int64_t ix = r.x0; ix <= r.x1; ++ix)
            for (int64_t iy = r.y0; iy <= r.y1; ++iy) {
                auto c = cells.find(cellKey(ix, iy));
                if (c == cells.end())
                    continue;
                for (int id : c->second)
                    report(id, s, out);
            }
    } else {
        // Walk the occupied cells (bounded by what was inserted) in the same cell order.
        std::vector<std::pair<std::pair<int64_t, int64_t>, const std::vector<int>*>> hit;
        for (const auto& [key, ids] : cells) {
            // Reverses cellKey; the cast through int32_t restores the sign, so a half of
            // 0xFFFFFFFF reads as -1.
            const int64_t ix = static_cast<int32_t>(static_cast<uint32_t>(key >> 32));
            const int64_t iy = static_cast<int32_t>(static_cast<uint32_t>(key));
            if (ix >= r.x0 && ix <= r.x1 && iy >= r.y0 && iy <= r.y1)
                hit.push_back({{ix, iy}, &ids});
        }
        // A hash map has no defined order; sorting by (ix, iy) matches the nested loops above.
        std::sort(hit.begin(), hit.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& h : hit)
            for (int id : *h.second)
                report(id, s, out);
    }
    for (int id : oversized)
        report(id, s, out);
}

} // namespace core::geom
