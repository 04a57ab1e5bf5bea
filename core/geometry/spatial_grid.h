// Uniform-grid spatial hash of item ids by bounding box.
//
// The marker document keeps one over its laid pieces (200 mm cells) and each nesting worker
// builds its own per layout (150 mm cells). A query reports candidates whose cells meet the
// box, each once, not only items whose box meets it: callers test the boxes themselves.
//
// Bounded work whatever the input: a box with a NaN or infinite coordinate is ignored like an
// empty box; cell indices are clamped to +-2^30 (so far-away boxes share border cells, which
// only adds candidates); and a box that would cover more than kMaxCellsPerBox cells is not
// spread over cells. Such an item is kept in `oversized` and reported by every query, and such
// a query walks the occupied cells instead of its own range. No input can make an insert or a
// query loop over an unbounded range.
//
// Not thread-safe: a query writes the visit stamps, so even queries on one grid must not run
// concurrently.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/geometry/geom.h"

namespace core::geom {

class SpatialGrid
{
  public:
    // Largest number of cells one box is registered under or one query walks (256 x 256),
    // unless the grid is given a smaller limit.
    static constexpr int64_t kMaxCellsPerBox = int64_t{1} << 16;
    // Cell indices are clamped to [-kMaxCellIndex, kMaxCellIndex].
    static constexpr int64_t kMaxCellIndex = int64_t{1} << 30;

    // cellSize: edge of a square cell in millimetres, fixed for the grid's life. maxCells: the
    // limit above which a box is kept as oversized (at most kMaxCellsPerBox); a smaller one
    // bounds the memory that many long items can take.
    explicit SpatialGrid(double cellSize, int64_t maxCells = kMaxCellsPerBox);

    // Forgets every item and resets the visit stamps.
    void clear();
    // Registers `id` under every cell that `box` touches (bounds inclusive). An empty or
    // non-finite box does nothing. Inserting a registered id registers it again; to move an
    // item, remove it first.
    void insert(int id, const Bounds& box);
    // Unregisters `id` everywhere; an unknown id does nothing.
    void remove(int id);
    // Fills `out` (cleared first, capacity kept) with every non-negative id registered in a
    // cell that `box` touches, each once, in order of first encounter (cells by increasing x
    // index, then y index; ids in insertion order within a cell), followed by the oversized
    // items. An empty or non-finite box gives nothing and does not advance the stamp.
    void query(const Bounds& box, std::vector<int>& out);

    // Key of cell (ix, iy): ix shifted left by 32, XOR iy reduced to 32 bits.
    static uint64_t cellKey(int64_t ix, int64_t iy);

    double cellSize;
    int64_t maxCellsPerBox;
    std::unordered_map<uint64_t, std::vector<int>> cells;     // cell key -> ids, insertion order
    std::unordered_map<int, std::vector<uint64_t>> itemCells; // id -> its cell keys
    std::vector<int> stamps; // per id: stamp of the last query that reported it, 0 = never
    uint32_t stamp = 0;
    std::vector<int> oversized; // ids whose box covers too many cells, insertion order

  private:
    struct CellRange
    {
        int64_t x0, y0, x1, y1;
        bool valid;
        bool huge;
    };
    CellRange rangeOf(const Bounds& box) const;
    // Reports id once per query stamp s.
    void report(int id, uint32_t s, std::vector<int>& out);
};

} // namespace core::geom
