#include "core/geometry/spatial_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace core::geom {
namespace {

std::vector<int> queryOf(SpatialGrid& g, const Bounds& box)
{
    std::vector<int> out;
    g.query(box, out);
    return out;
}

TEST(SpatialGrid, InsertRegistersEveryTouchedCell)
{
    SpatialGrid g(200);
    g.insert(3, {0, 0, 400, 100}); // 400 / 200 = 2 is included
    ASSERT_EQ(g.itemCells.at(3).size(), 3u);
    for (int64_t ix : {0, 1, 2})
        EXPECT_EQ(g.cells.at(SpatialGrid::cellKey(ix, 0)), std::vector<int>{3});
    g.insert(4, {-1, -1, -0.5, -0.5}); // floor, not truncation
    EXPECT_EQ(g.itemCells.at(4), std::vector<uint64_t>{SpatialGrid::cellKey(-1, -1)});
}

TEST(SpatialGrid, CellKeyUsesLow32BitsOfEachIndex)
{
    EXPECT_EQ(SpatialGrid::cellKey(1, 2), (uint64_t{1} << 32) ^ 2u);
    EXPECT_EQ(SpatialGrid::cellKey(-1, -1), 0xFFFFFFFF00000000ull ^ 0xFFFFFFFFull);
}

TEST(SpatialGrid, QueryReportsEachIdOnceInFirstEncounterOrder)
{
    SpatialGrid g(10);
    g.insert(7, {0, 0, 15, 15}); // four cells
    g.insert(2, {5, 5, 19, 19}); // the same four cells
    g.insert(9, {12, 0, 13, 1}); // cell (1, 0) only
    g.insert(-1, {0, 0, 1, 1});  // registered, never reported
    EXPECT_EQ(queryOf(g, {0, 0, 19, 19}), (std::vector<int>{7, 2, 9}));
    // One cell: its ids in insertion order.
    EXPECT_EQ(queryOf(g, {11, 0, 12, 1}), (std::vector<int>{7, 2, 9}));
    EXPECT_EQ(queryOf(g, {30, 30, 40, 40}), std::vector<int>{});
}

TEST(SpatialGrid, EmptyOrNonFiniteBoxesAreIgnored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Bounds> boxes{{0, 0, -1, -1},  {nan, 0, 1, 1},   {0, 0, nan, 1},
                                    {0, -inf, 1, 1}, {0, 0, inf, inf}, {-inf, -inf, inf, inf}};
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        SpatialGrid g(100);
        g.insert(1, {0, 0, 10, 10});
        g.insert(2, boxes[i]);
        EXPECT_EQ(g.itemCells.count(2), 0u);
        std::vector<int> out{42};
        g.query(boxes[i], out);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(g.stamp, 0u); // the stamp did not advance
    }
}

TEST(SpatialGrid, HugeBoxesStayBoundedAndAreStillFound)
{
    // Each of these would span billions of cells; insert and query must return promptly.
    SpatialGrid g(1);
    g.insert(1, {0, 0, 5, 5});
    g.insert(2, {-1e300, -1e300, 1e300, 1e300});
    g.insert(3, {1e15, 1e15, 1e15 + 1, 1e15 + 1}); // clamped to the border cell
    g.insert(4, {0, 0, 1e6, 1});                   // one row of a million cells
    EXPECT_EQ(g.oversized, (std::vector<int>{2, 4}));
    EXPECT_LE(g.cells.size(), 40u);

    EXPECT_EQ(queryOf(g, {2, 2, 3, 3}), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(queryOf(g, {1e15, 1e15, 1e15, 1e15}), (std::vector<int>{3, 2, 4}));
    // A huge query walks the occupied cells in cell order.
    EXPECT_EQ(queryOf(g, {-1e300, -1e300, 1e300, 1e300}), (std::vector<int>{1, 3, 2, 4}));

    g.remove(2);
    g.remove(4);
    EXPECT_TRUE(g.oversized.empty());
    EXPECT_EQ(queryOf(g, {2, 2, 3, 3}), (std::vector<int>{1}));
}

TEST(SpatialGrid, ASmallerLimitKeepsLongBoxesOversized)
{
    SpatialGrid g(200, 16);
    g.insert(1, {0, 0, 799, 799});     // 4 x 4 cells: within the limit
    g.insert(2, {0, 0, 200 * 20, 10}); // 21 cells in a row
    g.insert(3, {5000, 5000, 5001, 5001});
    EXPECT_EQ(g.oversized, (std::vector<int>{2}));
    EXPECT_EQ(g.itemCells.at(1).size(), 16u);
    EXPECT_EQ(queryOf(g, {5000, 5000, 5000, 5000}), (std::vector<int>{3, 2}));
    // A query over more cells than the limit walks the occupied cells instead.
    EXPECT_EQ(queryOf(g, {0, 0, 6000, 10}), (std::vector<int>{1, 2}));
    EXPECT_EQ(SpatialGrid(200, 0).maxCellsPerBox, 1);
    EXPECT_EQ(SpatialGrid(200, int64_t{1} << 40).maxCellsPerBox, SpatialGrid::kMaxCellsPerBox);
}

TEST(SpatialGrid, StampTableGrowsWithSpareEntries)
{
    SpatialGrid g(100);
    g.stamps.assign(10, 0);
    g.insert(5000, {0, 0, 1, 1});
    EXPECT_EQ(queryOf(g, {0, 0, 1, 1}), std::vector<int>{5000});
    EXPECT_EQ(g.stamps.size(), 6024u);
}

TEST(SpatialGrid, StampWrapResetsTheTable)
{
    SpatialGrid g(100);
    g.insert(1, {0, 0, 1, 1});
    g.stamp = 0xFFFFFFFFu;
    g.stamps.assign(4, 0);
    g.stamps[1] = 1; // as if reported by the query before the wrap
    EXPECT_EQ(queryOf(g, {0, 0, 1, 1}), std::vector<int>{1});
    EXPECT_EQ(g.stamp, 1u);
}

TEST(SpatialGrid, RemoveForgetsTheIdAndItsLoneCells)
{
    SpatialGrid g(10);
    g.insert(1, {0, 0, 15, 5}); // cells (0, 0) and (1, 0)
    g.insert(2, {0, 0, 5, 5});  // cell (0, 0)
    g.remove(1);
    EXPECT_EQ(g.itemCells.count(1), 0u);
    EXPECT_EQ(g.cells.count(SpatialGrid::cellKey(1, 0)), 0u);
    EXPECT_EQ(g.cells.at(SpatialGrid::cellKey(0, 0)), std::vector<int>{2});
    EXPECT_EQ(queryOf(g, {0, 0, 20, 5}), std::vector<int>{2});
    g.remove(99); // never inserted: nothing happens
    g.clear();
    EXPECT_TRUE(g.cells.empty());
    EXPECT_TRUE(g.itemCells.empty());
    EXPECT_EQ(g.stamp, 0u);
}

// Brute-force reference: an id is a candidate when the cell ranges of its boxes and of the
// query meet.
TEST(SpatialGrid, AgreesWithBruteForceOnSeededScenes)
{
    std::mt19937 rng(20261219);
    std::uniform_int_distribution<int> coord(-600, 600), extent(0, 400), op(0, 9);
    for (int scene = 0; scene < 20; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        SpatialGrid g(150);
        std::map<int, std::vector<Bounds>> live;
        auto randomBox = [&] {
            const double x = coord(rng), y = coord(rng);
            return Bounds{x, y, x + extent(rng), y + extent(rng)};
        };
        for (int step = 0; step < 300; ++step) {
            const int id = static_cast<int>(rng() % 60);
            if (op(rng) < 2) {
                g.remove(id);
                live.erase(id);
            } else {
                const Bounds b = randomBox();
                g.insert(id, b);
                live[id].push_back(b);
            }
            const Bounds q = randomBox();
            std::vector<int> got;
            g.query(q, got);
            auto cell = [](double v) { return static_cast<int64_t>(std::floor(v / 150)); };
            std::vector<int> want;
            for (const auto& [lid, boxes] : live)
                for (const Bounds& b : boxes)
                    if (cell(b.minX) <= cell(q.maxX) && cell(q.minX) <= cell(b.maxX) &&
                        cell(b.minY) <= cell(q.maxY) && cell(q.minY) <= cell(b.maxY)) {
                        want.push_back(lid);
                        break;
                    }
            std::vector<int> sorted = got;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, want);
        }
    }
}

} // namespace
} // namespace core::geom
