/*
 * Checks the index against a slow filter that sorts a copy of the entries and tests each box in
 * turn. The random test fills an index, compares scans, removes a third of the entries and
 * compares again, with the block maxima worked out afresh at both stages. Hand-built cases then
 * pin down tie order, touching boxes, the block maxima after changes, and the process exit on
 * removing a key that is not held.
 */
#include "engine/varnel/src/collision_detection/hazard_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace varnel {
namespace {

struct Entry
{
    HazardKey key;
    Rect box;
};

// The reference: every entry whose closed box meets q, in index order (ascending x_min, ties in
// insertion order).
std::vector<HazardKey> plain_filter(std::vector<Entry> entries, const Rect& q)
{
    // A stable sort keeps entries of equal x_min in insertion order, as the index does; without
    // that the ordered comparison could fail on ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.box.x_min < b.box.x_min; });
    std::vector<HazardKey> out;
    for (const Entry& e : entries) {
        if (Rect::closed_overlap(e.box, q))
            out.push_back(e.key);
    }
    return out;
}

std::vector<Entry> random_entries(std::mt19937& rng, int n)
{
    // Coordinates on a coarse grid so that equal x_min values and touching boxes are common.
    std::uniform_int_distribution<int> pos(0, 40);
    std::uniform_int_distribution<int> size(1, 6);
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(pos(rng));
        const float y = static_cast<float>(pos(rng));
        // The loop counter goes into the key, so no two entries of a set share a key and each
        // removal has one match.
        out.push_back(
            {HazardKey{static_cast<std::uint32_t>(i), 1},
             Rect{x, y, x + static_cast<float>(size(rng)), y + static_cast<float>(size(rng))}});
    }
    return out;
}

void check_blocks(const HazardIndex& idx)
{
    const std::size_t n = idx.size();
    // Rounding up gives one maximum for each started block: 65 entries need (65 + 63) / 64 = 2,
    // and an empty index needs none.
    ASSERT_EQ(idx.block_x_max().size(), (n + 63) / 64);
    for (std::size_t b = 0; b < idx.block_x_max().size(); ++b) {
        float m = -std::numeric_limits<float>::infinity();
        for (std::size_t i = 64 * b; i < std::min(n, 64 * b + 64); ++i)
            m = std::max(m, idx.x_max()[i]);
        EXPECT_EQ(idx.block_x_max()[b], m) << "block " << b;
    }
    EXPECT_TRUE(std::is_sorted(idx.x_min().begin(), idx.x_min().end()));
}

TEST(HazardIndex, ScanEqualsPlainFilter)
{
    std::mt19937 rng(20261219);
    // The sizes sit around the block borders: 64 is the largest index scanned without bisection,
    // and 65 adds a second block with one entry.
    for (int n : {0, 1, 63, 64, 65, 128, 130, 200}) {
        SCOPED_TRACE(n);
        std::vector<Entry> entries = random_entries(rng, n);
        HazardIndex idx;
        for (const Entry& e : entries)
            idx.insert(e.key, e.box);
        check_blocks(idx);
        std::uniform_int_distribution<int> pos(-5, 45);
        for (int q = 0; q < 200; ++q) {
            const float x = static_cast<float>(pos(rng));
            const float y = static_cast<float>(pos(rng));
            // Widths and heights start at 0, so some queries are single points or line segments,
            // and closed boxes must still match them.
            const Rect box{x, y, x + static_cast<float>(q % 7), y + static_cast<float>(q % 5)};
            ASSERT_EQ(idx.scan(box), plain_filter(entries, box));
        }
        // Remove every third entry and compare again.
        std::vector<Entry> kept;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i % 3 == 0) {
                idx.remove(entries[i].key, entries[i].box.x_min);
            } else {
                kept.push_back(entries[i]);
            }
        }
        check_blocks(idx);
        for (int q = 0; q < 100; ++q) {
            const float x = static_cast<float>(pos(rng));
            // Entries have y_min from 0 to 40, so this query meets all of them in y and only x
            // decides.
            const Rect box{x, 0, x + 3, 40};
            ASSERT_EQ(idx.scan(box), plain_filter(kept, box));
        }
    }
}

TEST(HazardIndex, EqualXMinGoesAfterExistingAndRemoveTakesExactKey)
{
    HazardIndex idx;
    idx.insert({0, 1}, Rect{5, 0, 6, 1});
    idx.insert({1, 1}, Rect{5, 2, 7, 3});
    idx.insert({2, 1}, Rect{1, 0, 2, 1});
    idx.insert({3, 1}, Rect{5, 4, 8, 5});
    EXPECT_EQ(idx.keys(), (std::vector<HazardKey>{{2, 1}, {0, 1}, {1, 1}, {3, 1}}));
    // Bisection for 5 stops at key {0, 1}, so the walk must pass one entry to reach this key.
    idx.remove({1, 1}, 5);
    EXPECT_EQ(idx.keys(), (std::vector<HazardKey>{{2, 1}, {0, 1}, {3, 1}}));
    EXPECT_EQ(idx.block_x_max(), std::vector<float>{8});
}

TEST(HazardIndex, TouchingBoxesAreCandidates)
{
    HazardIndex idx;
    idx.insert({0, 1}, Rect{0, 0, 1, 1});
    EXPECT_EQ(idx.block_x_max(), std::vector<float>{1});
    // Each query shares only a side or a corner with the unit box.
    const Rect touching[] = {{1, 0, 2, 1}, {1, 1, 2, 2}, {-1, -1, 0, 0}, {0, 1, 1, 2}};
    for (const Rect& q : touching)
        EXPECT_EQ(idx.scan(q).size(), 1u);
    EXPECT_TRUE(idx.scan(Rect{1.0001f, 0, 2, 1}).empty());
}

TEST(HazardIndex, BlocksRecomputeOnlyFromTheChangedBlock)
{
    HazardIndex idx;
    for (std::uint32_t i = 0; i < 130; ++i) {
        idx.insert({i, 1}, Rect{static_cast<float>(i), 0, static_cast<float>(i) + 1, 1});
    }
    // Entry i ends at i + 1, so entries 0 to 63 give 64, entries 64 to 127 give 128, and the last
    // two give 130.
    ASSERT_EQ(idx.block_x_max(), (std::vector<float>{64, 128, 130}));
    // Removing the only entry of the last block drops that block.
    idx.remove({129, 1}, 129);
    EXPECT_EQ(idx.block_x_max(), (std::vector<float>{64, 128, 129}));
    idx.remove({128, 1}, 128);
    EXPECT_EQ(idx.block_x_max(), (std::vector<float>{64, 128}));
    // A wide entry late in order raises only its own block's maximum.
    idx.insert({500, 1}, Rect{100, 0, 1000, 1});
    // The new entry lands at position 101, after the one with equal x_min. That pushes entry 127,
    // with x_max 128, into a new third block.
    EXPECT_EQ(idx.block_x_max(), (std::vector<float>{64, 1000, 128}));
}

TEST(HazardIndex, SkippedBlocksDoNotHideCandidates)
{
    // Block 0 holds long boxes reaching far right; block 1 holds short ones. A query to the
    // right of block 1's maximum must still find block 0's entries.
    HazardIndex idx;
    for (std::uint32_t i = 0; i < 64; ++i)
        idx.insert({i, 1}, Rect{0, 0, 100, 1});
    for (std::uint32_t i = 64; i < 128; ++i)
        idx.insert({i, 1}, Rect{1, 0, 2, 1});
    // Block 1 ends at x = 2 and is skipped for this query, while block 0 reaches to 100.
    EXPECT_EQ(idx.scan(Rect{50, 0, 60, 1}).size(), 64u);
    EXPECT_EQ(idx.scan(Rect{1.5f, 0, 1.6f, 1}).size(), 128u);
}

TEST(HazardIndexDeathTest, RemovingAnUnknownKeyEndsProcess)
{
    HazardIndex idx;
    idx.insert({0, 1}, Rect{0, 0, 1, 1});
    // The statement runs in a child process, so this index keeps its entry for the next check.
    EXPECT_DEATH(idx.remove({1, 1}, 0), "hazard not in index");
    // The second number differs here, so a match on part of the key is not enough.
    EXPECT_DEATH(idx.remove({0, 3}, 0), "hazard not in index");
}

} // namespace
} // namespace varnel
