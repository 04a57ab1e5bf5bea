/*
 * Checks the indexed lookups against exhaustive walks on seeded random data. The first test
 * compares BoxIndex with a direct test of every box. The second builds whole scenes twice, with
 * buildPieces and with buildPiecesWalkingAll, and expects equal pieces and reports. The seed is
 * put in the trace, so a failing case can be run again alone.
 */
#include "io/import/internal/drawing_index.h"

#include "io/import/piece_builder.h"
#include "io/import/testing/builder_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace core::importer {
namespace {

geom::Bounds randomBox(std::mt19937& rng, double span, double size)
{
    std::uniform_real_distribution<double> at(-span, span), side(0, size);
    const double x = at(rng), y = at(rng);
    return {x, y, x + side(rng), y + side(rng)};
}

TEST(BoxIndex, GivesEveryBoxThatMeetsTheQueryInAscendingOrder)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<geom::Bounds> boxes;
        // Odd seeds use cells of 40 and even ones 7.5, so the same kind of boxes covers few cells
        // in one run and many in the next.
        BoxIndex index(seed % 2 ? 40.0 : 7.5, false);
        for (int i = 0; i < 300; ++i) {
            // Every fiftieth box may be up to 2000 long and so cross a great many cells. Ids 5,
            // 102, 199 and 296 get an infinite side and must turn up in every query.
            boxes.push_back(randomBox(rng, 500, i % 50 ? 60 : 2000));
            if (i % 97 == 5)
                boxes.back().maxX = std::numeric_limits<double>::infinity();
            index.add(i, boxes.back());
        }
        for (int q = 0; q < 100; ++q) {
            const geom::Bounds query = randomBox(rng, 600, 200);
            const std::vector<int> near = index.near(query);
            EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
            // Sorted and without equal neighbours means that each id comes once, even when its box
            // lies in several of the cells visited.
            EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
            for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
                const bool finite = std::isfinite(boxes[i].maxX);
                // Only misses fail here. Extra ids are allowed, because a lookup promises
                // candidates and not exact hits.
                if (geom::boxesMeet(boxes[i], query) || !finite) {
                    EXPECT_TRUE(std::binary_search(near.begin(), near.end(), i)) << i;
                }
            }
        }
        // A query that is not finite, and the reference mode, give every id.
        EXPECT_EQ(index.near({0, 0, NAN, 1}).size(), boxes.size());
        BoxIndex all(40, true);
        all.add(0, boxes[0]);
        all.add(1, boxes[1]);
        EXPECT_EQ(all.near({1e9, 1e9, 1e9 + 1, 1e9 + 1}), (std::vector<int>{0, 1}));
    }
}

// Pieces, pockets, loose and grain lines, labels and blocks scattered at random, overlapping.
dxf::File scene(unsigned seed, const std::string& formatTag, bool aama)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> at(0, 3000), size(30, 400), small(2, 60), turn(0, 6.3);
    std::uniform_int_distribution<int> pick(0, 9);
    const char* names[] = {"FRENTE", "COSTAS TAM M", "MANGA", "GOLA TAM P", "BOLSO"};
    dxf::File f;
    f.formatTag = formatTag;
    f.aama = aama;
    f.headerUnit = 4;
    for (int i = 0; i < 120; ++i) {
        const double x = at(rng), y = at(rng), w = size(rng), h = size(rng);
        // In AAMA scenes about eight outlines in ten go into a block. The number wraps at 40, so
        // up to three of the 120 outlines share one block and compete for its texts and lines.
        const std::string block = aama && pick(rng) < 8 ? "B" + std::to_string(i % 40) + "#1" : "";
        f.contours.push_back(builder_testing::contour(
            {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true, aama ? "1" : "0", block));
        if (pick(rng) < 3) // a pocket inside, or a size of a nest
            f.contours.push_back(builder_testing::contour(
                {{x + 5, y + 5}, {x + w / 2, y + 5}, {x + w / 2, y + h / 2}}, true,
                aama && !block.empty() ? "8" : "0", block));
        const double a = turn(rng);
        const Vec2 c{x + w / 2, y + h / 2};
        const Vec2 d = Vec2{std::cos(a), std::sin(a)} * small(rng);
        // The line runs through the centre of its rectangle at a random angle. About half of these
        // lie on FIO and are indexed by midpoint, and the rest are ordinary loose lines.
        f.openLines.push_back(
            builder_testing::contour({c - d, c + d}, false, pick(rng) < 5 ? "FIO" : "0", ""));
        f.openLines.push_back(
            builder_testing::contour({{x, y + 10}, {x + small(rng) / 4, y + 10}}, false, "0", ""));
        if (!block.empty())
            f.openLines.push_back(
                builder_testing::contour({c, c + d}, false, pick(rng) < 5 ? "7" : "8", block));
        // About half of the labels stay outside the blocks even in AAMA scenes, so both the block
        // map and the position index are used.
        f.texts.push_back({c + d * 0.5, names[pick(rng) % 5], "0", pick(rng) < 5 ? block : ""});
    }
    return f;
}

TEST(DrawingLookups, IndexedBuildGivesWhatWalkingEverythingGives)
{
    struct Kind
    {
        const char* tag;
        bool aama;
    };
    for (const Kind k : {Kind{"DXF", false}, Kind{"DXF", true}, Kind{"PLT (HP-GL)", false}})
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << k.tag << (k.aama ? " AAMA " : " ") << seed);
            const dxf::File f = scene(seed, k.tag, k.aama);
            ImportOptions o;
            // The remainder by three and the parity of the seed together go through all six pairs
            // of grain rule and flip within six seeds, so twelve seeds cover each pair twice.
            o.grainRule = static_cast<int>(seed % 3);
            o.flipY = seed % 2 == 0;
            const ImportResult fast = buildPieces(f, "cena", o);
            const ImportResult walk = buildPiecesWalkingAll(f, "cena", o);
            // This has to stop the test, because the loop below uses one index for both lists.
            ASSERT_EQ(fast.pieces.size(), walk.pieces.size());
            // Two empty results would also be equal, so a minimum number of pieces keeps the
            // comparison meaningful.
            EXPECT_GT(fast.pieces.size(), 10u);
            for (std::size_t i = 0; i < fast.pieces.size(); ++i) {
                const ImportedPiece& a = fast.pieces[i];
                const ImportedPiece& b = walk.pieces[i];
                EXPECT_EQ(a.name, b.name) << i;
                EXPECT_EQ(a.size, b.size) << i;
                EXPECT_EQ(a.quantity, b.quantity) << i;
                EXPECT_EQ(a.grainFromFile, b.grainFromFile) << i;
                // Outlines are compared exactly, without a tolerance, because both builds should
                // do the same arithmetic in the same order.
                EXPECT_EQ(a.outline, b.outline) << i;
                EXPECT_EQ(a.internals, b.internals) << i;
                EXPECT_EQ(a.internalKinds, b.internalKinds) << i;
            }
            EXPECT_EQ(fast.report, walk.report);
            EXPECT_EQ(fast.internalContours, walk.internalContours);
        }
}

} // namespace
} // namespace core::importer
