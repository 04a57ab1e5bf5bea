#include "marker/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/nest/run_internal.h"
#include "core/nest/testing/layout_check.h"
#include "marker/testing/marker_fixtures.h"

namespace {

using core::Vec2;
using marker_testing::place;
using marker_testing::rectangle;
using marker_testing::SignalLog;
using marker_testing::square;

core::nest::Placement placedAt(int index, double x, double y, bool rot180 = false)
{
    return {index, true, x, y, rot180, 0};
}

core::nest::Result resultOf(std::vector<core::nest::Placement> placements, double length)
{
    core::nest::Result r;
    r.placements = std::move(placements);
    for (const core::nest::Placement& p : r.placements)
        r.placed += p.placed ? 1 : 0;
    r.length = length;
    return r;
}

TEST(NestItems, ContourAsThePieceLiesWithItsProperties)
{
    Document d;
    MarkerPiece mirrored = rectangle(40, 20, 100, 100, "FRENTE");
    mirrored.contour[1].x += 7; // not symmetric, so the mirror shows
    mirrored.state.mirrored = true;
    mirrored.state.angle = 12; // a free piece's own tilt is not passed
    place(d,
          {mirrored, rectangle(30, 30, 300, 100, "COSTAS"), rectangle(30, 30, 400, 100, "GOLA")});
    PropertiesMap props;
    props[{"M", "COSTAS"}].allow180 = false;
    props[{"M", "COSTAS"}].spacing = 4;
    props[{"M", "GOLA"}].matchStripe = true;
    d.setMolds({}, {}, {}, props, false);

    const std::vector<core::nest::Item> items = d.nestItems(0, 0);
    ASSERT_EQ(items.size(), 3u);
    for (size_t k = 0; k < items.size(); ++k)
        EXPECT_EQ(items[k].index, static_cast<int32_t>(k));
    ASSERT_EQ(items[0].polygon.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(items[0].polygon[k].x, -d.pieces()[0].contour[k].x);
        EXPECT_EQ(items[0].polygon[k].y, d.pieces()[0].contour[k].y);
    }
    EXPECT_EQ(items[0].angle, 0);
    EXPECT_FALSE(items[0].fixed);
    EXPECT_TRUE(items[0].allow180);
    EXPECT_EQ(items[0].ownGap, -1);
    EXPECT_FALSE(items[1].allow180);
    EXPECT_EQ(items[1].ownGap, 4);
    EXPECT_TRUE(items[2].matchStripe);
    EXPECT_EQ(items[2].group, -1);
    // One way: nothing turns, whatever the properties say.
    for (const core::nest::Item& item : d.nestItems(1, 0))
        EXPECT_FALSE(item.allow180);
}

TEST(NestItems, DirectionGroupsBySizeAndByBundle)
{
    Document d;
    std::vector<MarkerPiece> ps;
    const struct
    {
        const char* piece;
        const char* size;
        int copy;
    } rows[] = {{"FRENTE", "M", 1}, {"COSTAS", "M", 1}, {"FRENTE", "M", 2},
                {"FRENTE", "M", 3}, {"FRENTE", "G", 1}, {"COSTAS", "M", 3}};
    for (const auto& r : rows) {
        MarkerPiece p = rectangle(30, 20, 0, 0, r.piece, "CAMISA", r.size);
        p.copy = r.copy;
        ps.push_back(p);
    }
    place(d, ps);
    CopiesPerGarment counts;
    counts[{"CAMISA", "FRENTE", "M"}] = 2;
    d.setMolds({}, {}, counts, {}, false);

    std::vector<int> bySize, byBundle;
    for (const core::nest::Item& item : d.nestItems(2, 0))
        bySize.push_back(item.group);
    for (const core::nest::Item& item : d.nestItems(3, 0))
        byBundle.push_back(item.group);
    EXPECT_EQ(bySize, (std::vector<int>{0, 0, 0, 0, 1, 0}));
    // FRENTE has two copies per garment: copies 1 and 2 are bundle 0, copy 3 bundle 1; COSTAS
    // (one per garment) copy 3 is bundle 2.
    EXPECT_EQ(byBundle, (std::vector<int>{0, 0, 0, 1, 2, 3}));
    for (const core::nest::Item& item : d.nestItems(0, 0))
        EXPECT_EQ(item.group, -1);
}

TEST(NestItems, FixedAndParkedPiecesByTreatment)
{
    Document d;
    d.setFabricWidth(500);
    MarkerPiece inside = square(40, 100, 100);
    inside.state.fixed = true;
    inside.state.rot180 = true;
    inside.state.angle = 3;
    MarkerPiece outside = square(40, 100, 481); // 1 mm beyond the far selvage (box to 501)
    outside.state.fixed = true;
    MarkerPiece parked = square(40, 300, 600);
    place(d, {inside, outside, parked});

    const std::vector<core::nest::Item> kept = d.nestItems(0, 1);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_TRUE(kept[0].fixed);
    EXPECT_EQ(kept[0].x, 100);
    EXPECT_EQ(kept[0].y, 100);
    EXPECT_TRUE(kept[0].rot180);
    EXPECT_EQ(kept[0].angle, 3);
    EXPECT_FALSE(kept[1].fixed);
    EXPECT_EQ(kept[1].x, 0);
    EXPECT_FALSE(d.nestItems(0, 0)[0].fixed); // every piece is nested again

    // Only the pieces lying correctly take part: the parked one and the one across the
    // selvage do not.
    const std::vector<core::nest::Item> onFabric = d.nestItems(0, 2);
    ASSERT_EQ(onFabric.size(), 1u);
    EXPECT_EQ(onFabric[0].index, 0);
}

TEST(ApplyNestResult, OneUndoStepThatRestoresEveryPiece)
{
    Document d;
    d.setFabricWidth(300);
    MarkerPiece a = square(50, 100, 100);
    a.state.fixed = true;
    MarkerPiece b = square(50, 200, 100);
    b.state.mirrored = true;
    place(d, {a, b, square(50, 300, 100)});
    const std::vector<MarkerPiece> before = d.pieces();
    SignalLog log(d);
    core::nest::Params params;
    params.width = 300;
    params.gap = 2;
    params.shrink = 0.5;
    core::nest::Result r =
        resultOf({placedAt(0, 100, 100), placedAt(1, 26, 26, true), placedAt(2, 100, 200)}, 150);
    r.combinations = 17;
    r.seconds = 1.5;
    r.engine = "Quenby";
    const int commands = d.undoStack()->count();
    d.applyNestResult(r, params);

    EXPECT_EQ(d.undoStack()->count(), commands + 1);
    EXPECT_EQ(d.undoStack()->text(d.undoStack()->count() - 1), "Encaixe automático");
    EXPECT_TRUE(d.pieces()[0].state.fixed); // same place and turn: stays fixed
    EXPECT_TRUE(d.pieces()[1].state.mirrored);
    EXPECT_TRUE(d.pieces()[1].state.rot180);
    EXPECT_EQ(d.pieces()[2].state.y, 200);
    EXPECT_EQ(d.shrink(), 0.5);
    EXPECT_EQ(d.lengthBound(), 3000);
    EXPECT_TRUE(d.lastNest().valid);
    EXPECT_EQ(d.lastNest().combinations, 17);
    EXPECT_EQ(d.lastNest().total, 3);
    EXPECT_EQ(d.lastNest().gap, 2);
    EXPECT_TRUE(d.lastNest().externalEngine);
    EXPECT_TRUE(log.has("nestApplied"));
    EXPECT_EQ(log.lines.back(), "metricsChanged");

    d.undoStack()->undo();
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(d.pieces()[k].state, before[k].state);
        EXPECT_EQ(d.hasConflict(static_cast<int>(k)), false);
    }
}

TEST(ApplyNestResult, MovedFixedPieceIsReleasedAndUnplacedPiecesAreParked)
{
    Document d;
    d.setFabricWidth(300);
    MarkerPiece a = square(50, 100, 100);
    a.state.fixed = true;
    place(d, {a, rectangle(40, 30, 200, 100), rectangle(60, 20, 300, 100)});
    core::nest::Params params;
    params.width = 300;
    core::nest::Result r = resultOf({placedAt(0, 100.5, 100),
                                     {1, false, 0, 0, false, 0},
                                     {2, false, 0, 0, false, 0},
                                     {7, true, 1, 1, false, 0}},
                                    125.5);
    d.applyNestResult(r, params);
    EXPECT_FALSE(d.pieces()[0].state.fixed);
    // A row from x = 0, own boxes 60 mm beyond the selvage and 20 mm apart.
    const core::geom::Bounds& b1 = d.pieces()[1].bounds;
    const core::geom::Bounds& b2 = d.pieces()[2].bounds;
    EXPECT_DOUBLE_EQ(b1.minX, 0);
    EXPECT_DOUBLE_EQ(b1.minY, 360);
    EXPECT_DOUBLE_EQ(b2.minX, 40 + 20);
    EXPECT_DOUBLE_EQ(b2.minY, 360);
    EXPECT_EQ(d.lastNest().total, 4); // the placement of a piece that does not exist is skipped
}

TEST(ApplyNestResult, SamePositionsStillMakeTheStepAndTheWidthFollowsTheRun)
{
    Document d;
    place(d, {square(50, 100, 100)});
    SignalLog log(d);
    core::nest::Params params;
    params.width = 1200;
    const int commands = d.undoStack()->count();
    d.applyNestResult(resultOf({placedAt(0, 100, 100)}, 125), params);
    EXPECT_EQ(d.undoStack()->count(), commands + 1);
    EXPECT_TRUE(log.has("nestApplied"));
    EXPECT_TRUE(log.has("fabricChanged"));
    EXPECT_EQ(d.fabricWidth(), 1200);
}

// The record keeps the marker's own figures, and undoing the nest gives the former record and
// shrink back: the marker is then the one from before, byte for byte in its file.
TEST(ApplyNestResult, TheRecordHoldsTheMarkersFiguresAndFollowsUndo)
{
    Document d;
    d.setFabricWidth(300);
    place(d, {square(50, 100, 100), square(50, 200, 100)});
    core::nest::Params params;
    params.width = 300;
    params.gap = 2;
    // The engine's length holds the gap after the last piece.
    d.applyNestResult(resultOf({placedAt(0, 25, 25), placedAt(1, 75, 25)}, 102), params);
    EXPECT_DOUBLE_EQ(d.lastNest().length, 100);
    EXPECT_DOUBLE_EQ(d.lastNest().length, d.usedLength());
    EXPECT_DOUBLE_EQ(d.lastNest().efficiency, d.efficiency());
    const LastNestInfo first = d.lastNest();
    const QByteArray firstBytes = d.toJson({});

    params.shrink = 1;
    d.applyNestResult(resultOf({placedAt(0, 25, 25), placedAt(1, 25, 75)}, 52), params);
    ASSERT_DOUBLE_EQ(d.lastNest().length, 50);
    const LastNestInfo second = d.lastNest();
    SignalLog log(d);
    d.undoStack()->undo();
    EXPECT_EQ(d.lastNest(), first);
    EXPECT_EQ(d.shrink(), 0);
    EXPECT_EQ(d.toJson({}), firstBytes);
    EXPECT_TRUE(log.has("metricsChanged"));
    d.undoStack()->redo();
    EXPECT_EQ(d.lastNest(), second);
    EXPECT_EQ(d.shrink(), 1);
    // Back before the first nest: no record at all.
    d.undoStack()->undo();
    d.undoStack()->undo();
    EXPECT_FALSE(d.lastNest().valid);
}

// A nest, its undo and redo, and a move of every piece each work out the marker's figures the
// same few times however many pieces they move, not once per piece: on a marker of thousands of
// pieces each working out walks them all, and the window would stand still for minutes.
TEST(ApplyNestResult, TheFiguresAreWorkedOutOncePerStepWhateverThePieces)
{
    std::map<std::string, std::vector<long>> counts; // step -> metricsChanged per marker size
    for (const int n : {3, 40}) {
        Document d;
        d.setFabricWidth(600);
        std::vector<MarkerPiece> pieces;
        std::vector<core::nest::Placement> placements;
        for (int k = 0; k < n; ++k) {
            pieces.push_back(square(50, 100 + 80.0 * k, 700));
            placements.push_back(placedAt(k, 30 + 60.0 * (k / 8), 30 + 60.0 * (k % 8)));
        }
        place(d, pieces);
        core::nest::Params params;
        params.width = 600;
        const std::vector<std::pair<std::string, std::function<void()>>> steps = {
            {"applied", [&] { d.applyNestResult(resultOf(placements, 60.0 * n), params); }},
            {"undone", [&] { d.undoStack()->undo(); }},
            {"redone", [&] { d.undoStack()->redo(); }},
            {"every piece moved",
             [&] {
                 d.selectAll();
                 d.moveSelection({5, 0});
             }},
        };
        for (const auto& [step, run] : steps) {
            SignalLog log(d);
            run();
            counts[step].push_back(
                std::count(log.lines.begin(), log.lines.end(), "metricsChanged"));
        }
        EXPECT_EQ(d.conflictCount(), 0);
    }
    for (const auto& [step, perSize] : counts) {
        SCOPED_TRACE(step);
        EXPECT_EQ(perSize.front(), perSize.back()) << "3 pieces against 40";
    }
}

TEST(NestGlue, NestedMarkerOfMirroredPiecesLiesAsTheRunSaid)
{
    Document d;
    d.setFabricWidth(600);
    d.loadTestPieces(10);
    // Every second piece lies mirrored, as the copies of a pair do.
    std::vector<MarkerPiece> ps = d.pieces();
    for (size_t k = 1; k < ps.size(); k += 2)
        ps[k].state.mirrored = true;
    place(d, ps);
    core::nest::Params params;
    params.width = 600;
    params.gap = 3;
    params.seconds = 0;
    const std::vector<core::nest::Item> items = d.nestItems(0, 0);
    const core::nest::Result r = core::nest::runInternal(items, params);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(core::nest::testing::faultText(items, r.placements, params, r.length), "");
    d.applyNestResult(r, params);
    EXPECT_EQ(d.conflictCount(), 0);
    // The document draws each piece where the run's outline lies.
    for (size_t k = 0; k < items.size(); ++k) {
        const MarkerPiece& p = d.pieces()[k];
        EXPECT_EQ(p.state.mirrored, k % 2 == 1);
        const std::vector<core::nest::testing::P2> expected =
            core::nest::testing::placedOutline(items[k], r.placements[k]);
        ASSERT_EQ(p.outline.size(), expected.size());
        for (size_t v = 0; v < expected.size(); ++v) {
            EXPECT_NEAR(p.outline[v].x, expected[v].x, 1e-9);
            EXPECT_NEAR(p.outline[v].y, expected[v].y, 1e-9);
        }
    }
    EXPECT_NEAR(d.usedLength(), r.length, 1e-9);
}

TEST(ApplyNestResult, UndoBringsBackTheConflictsOfTheFormerLayout)
{
    Document d;
    d.setFabricWidth(300);
    // Two overlapping pieces: the nest separates them, the undo puts them back in conflict.
    place(d, {square(50, 100, 100), square(50, 130, 100), square(50, 250, 100)});
    ASSERT_EQ(d.conflictCount(), 2);
    core::nest::Params params;
    params.width = 300;
    params.shrink = 0.5;
    d.applyNestResult(
        resultOf({placedAt(0, 26, 26), placedAt(1, 26, 80), placedAt(2, 80, 26)}, 105), params);
    EXPECT_EQ(d.conflictCount(), 0);
    d.undoStack()->undo();
    EXPECT_TRUE(d.hasConflict(0));
    EXPECT_TRUE(d.hasConflict(1));
    EXPECT_FALSE(d.hasConflict(2));
    EXPECT_EQ(d.conflictCount(), 2);
    d.undoStack()->redo();
    EXPECT_EQ(d.conflictCount(), 0);
}

// A run of the internal engine on the document's items, applied as the caller does: only a
// complete result.
core::nest::Result nestAndApply(Document& d, int pinnedMode, std::atomic<bool>* stop = nullptr)
{
    core::nest::Params params;
    params.width = d.fabricWidth();
    params.gap = 2;
    params.seconds = stop ? 30 : 0;
    params.compact = false;
    params.stop = stop;
    const std::vector<core::nest::Item> items = d.nestItems(0, pinnedMode);
    const core::nest::Result r = core::nest::runInternal(items, params);
    if (r.ok) {
        EXPECT_EQ(core::nest::testing::faultText(items, r.placements, params, r.length), "");
        d.applyNestResult(r, params);
    }
    return r;
}

TEST(NestGlue, LaidPiecesFollowTheTreatmentThroughARun)
{
    Document d;
    d.setFabricWidth(400);
    MarkerPiece fixed = rectangle(60, 40, 300, 100, "FIXA");
    fixed.state.fixed = true;
    fixed.state.rot180 = true;
    MarkerPiece across = square(40, 500, 381, "FORA"); // fixed, 1 mm beyond the far selvage
    across.state.fixed = true;
    MarkerPiece parked = square(40, 600, 500, "FORA2"); // beyond the selvage
    std::vector<MarkerPiece> ps{fixed, across, parked};
    for (int k = 0; k < 6; ++k)
        ps.push_back(rectangle(50 + 10 * k, 70, 800 + 100 * k, 200));
    place(d, ps);

    // Kept fixed: the fixed piece stays where it is, still fixed; the one across the selvage is
    // nested as a free piece and loses its flag.
    nestAndApply(d, 1);
    EXPECT_EQ(d.pieces()[0].state, fixed.state);
    EXPECT_FALSE(d.pieces()[1].state.fixed);
    EXPECT_TRUE(d.isPieceOk(d.pieces()[1]));
    EXPECT_EQ(d.conflictCount(), 0);

    // Only the pieces on the fabric: one put beyond the selvage stays there.
    const PieceState out{700, 500, false, false, 0, false};
    d.setPieceState(2, d.pieces()[2].state, out, "mover");
    ASSERT_FALSE(d.isPieceOk(d.pieces()[2]));
    nestAndApply(d, 2);
    EXPECT_EQ(d.pieces()[2].state, out);
    EXPECT_EQ(d.lastNest().total, static_cast<int32_t>(ps.size()) - 1);
}

TEST(NestGlue, RunStoppedBeforeItsFirstLayoutLeavesTheMarkerAsItWas)
{
    Document d;
    d.setFabricWidth(600);
    d.loadTestPieces(12);
    const std::vector<MarkerPiece> before = d.pieces();
    const int commands = d.undoStack()->count();
    std::atomic<bool> stop{true};
    const core::nest::Result r = nestAndApply(d, 0, &stop);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(d.undoStack()->count(), commands);
    EXPECT_FALSE(d.lastNest().valid);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(d.pieces()[k].state, before[k].state);
}

TEST(LoadTestPieces, ReplacesTheMarker)
{
    Document d;
    place(d, {square(50, 100, 100)});
    PropertiesMap props;
    props[{"M", "P"}].allow180 = false;
    d.setMolds({}, {}, {}, props, false);
    d.loadTestPieces(12);
    EXPECT_EQ(d.pieces().size(), 12u);
    EXPECT_TRUE(d.properties().empty());
    EXPECT_TRUE(d.suppressed().empty());
    EXPECT_EQ(d.conflictCount(), 0);
    EXPECT_GE(d.lengthBound(), 3000);
    for (size_t k = 0; k < d.pieces().size(); ++k)
        EXPECT_EQ(d.pieces()[k].index, static_cast<int32_t>(k));
}

TEST(CollisionBenchmark, TimesSlidesWithoutMovingAnything)
{
    Document d;
    EXPECT_EQ(d.collisionBenchmark(5), (std::pair<double, double>{0, 0}));
    d.loadTestPieces(8);
    EXPECT_EQ(d.collisionBenchmark(0), (std::pair<double, double>{0, 0}));
    const std::vector<MarkerPiece> before = d.pieces();
    const auto [mean, worst] = d.collisionBenchmark(5);
    EXPECT_GE(mean, 0);
    EXPECT_GE(worst, mean);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(d.pieces()[k].state, before[k].state);
}

} // namespace
