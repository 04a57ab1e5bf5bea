/*
 * Drives a Document through its public calls and checks the selection rules, the undo steps, the
 * slides and the parking rows. Each test builds its own small scene with place and reads back
 * piece states, boxes and undo texts. The expected numbers come from a fabric 1500 mm wide and a
 * length bound of 3000, with parked pieces 80 mm past the far selvage and 20 mm apart. One test
 * slides generated pieces at random from fixed seeds, so a failure repeats. The last one also
 * saves and reloads the marker to show that parked pieces keep their places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "marker/document.h"
#include "marker/layout/generated_pieces.h"
#include "marker/testing/marker_fixtures.h"

namespace {

using core::Vec2;
using marker_testing::place;
using marker_testing::rectangle;
using marker_testing::SignalLog;
using marker_testing::square;

// n squares of 50 mm in a row along y = 100, 100 mm apart.
std::vector<MarkerPiece> row(int n)
{
    // Piece i has its centre at x = 100 + 100 * i, so neighbours are 50 mm apart and no two boxes
    // touch.
    std::vector<MarkerPiece> out;
    for (int i = 0; i < n; ++i)
        out.push_back(square(50, 100 + 100 * i, 100));
    return out;
}

TEST(DocumentSelection, SelectAndSetSelection)
{
    Document d;
    place(d, row(5));
    SignalLog log(d);
    d.select(1);
    d.select(1); // no change, no signal
    // Index 5 is one past the last piece and counts as no piece. The second call finds nothing
    // selected already and stays silent, which is why the log holds two lines only.
    d.select(5);
    d.select(5);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"selectionChanged 1", "selectionChanged -1"}));
    EXPECT_TRUE(d.selection().empty());
    EXPECT_EQ(d.currentPiece(), -1);

    // Covers sorting, a duplicate, an index out of range and a current piece that is not in the
    // list, which falls back to the largest entry.
    d.setSelection({4, 1, 4, 99}, 7);
    EXPECT_EQ(d.selection(), (std::vector<int>{1, 4}));
    EXPECT_EQ(d.currentPiece(), 4);
    log.lines.clear();
    d.setSelection({1, 4}, 4);
    EXPECT_TRUE(log.lines.empty());
    // The same pieces with another current piece still count as a change and signal once.
    d.setSelection({1, 4}, 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"selectionChanged 1"}));

    // Piece 1 is current from the call before and stays so; after select(-1) there is none to
    // keep, and the last piece becomes current.
    d.selectAll();
    EXPECT_EQ(d.selection(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(d.currentPiece(), 1);
    d.select(-1);
    d.selectAll();
    EXPECT_EQ(d.currentPiece(), 4);
}

TEST(DocumentSelection, ToggleKeepsTheCurrentPieceInTheSelection)
{
    Document d;
    place(d, row(5));
    d.toggleSelection(1);
    d.toggleSelection(3);
    EXPECT_EQ(d.selection(), (std::vector<int>{1, 3}));
    EXPECT_EQ(d.currentPiece(), 3);
    d.toggleSelection(3); // the current one goes: the largest remaining becomes current
    EXPECT_EQ(d.selection(), (std::vector<int>{1}));
    EXPECT_EQ(d.currentPiece(), 1);
    d.toggleSelection(4);
    d.toggleSelection(1); // not current: the current stays
    EXPECT_EQ(d.selection(), (std::vector<int>{4}));
    EXPECT_EQ(d.currentPiece(), 4);
    // An index without a piece must leave both the list and the current piece alone.
    d.toggleSelection(9);
    EXPECT_EQ(d.selection(), (std::vector<int>{4}));
    EXPECT_TRUE(d.isSelected(4));
    EXPECT_FALSE(d.isSelected(1));
}

TEST(DocumentSelection, PieceAtFindsTheTopmostOutline)
{
    Document d;
    std::vector<MarkerPiece> ps = row(8);
    // The 80 mm square covers 460 to 540 in both axes and the 40 mm one 490 to 530, so (512, 512)
    // lies in both and the higher index must win, while (470, 470) lies in piece 2 only.
    ps[2] = square(80, 500, 500);
    ps[7] = square(40, 510, 510);
    // A triangle: its box corner (900, 540) is outside the outline.
    MarkerPiece tri;
    // The slanted side runs from (940, 460) to (860, 540). The point (935, 535) is inside the box
    // but beyond that side, so a test by box alone would wrongly report piece 5.
    tri.contour = {{-40, -40}, {40, -40}, {-40, 40}};
    tri.state = {900, 500, false, false, 0, false};
    ps[5] = tri;
    place(d, ps);
    EXPECT_EQ(d.pieceAt({512, 512}), 7);
    EXPECT_EQ(d.pieceAt({470, 470}), 2);
    EXPECT_EQ(d.pieceAt({935, 535}), -1);
    EXPECT_EQ(d.pieceAt({870, 470}), 5);
    EXPECT_EQ(d.pieceAt({3000, 3000}), -1);
}

TEST(DocumentEditing, EachEditIsOneUndoStepWithItsText)
{
    // Each case pairs the call on the document with the same change done by hand on a bare state,
    // so the result is checked against an independent calculation.
    struct Case
    {
        std::string text;
        std::function<void(Document&)> edit;
        std::function<void(PieceState&)> change;
    };
    const std::vector<Case> cases{
        {"Mover",
         [](Document& d) {
             d.moveSelection({10, -5});
         },
         [](PieceState& s) {
             s.x += 10;
             s.y -= 5;
         }},
        {"Espelhar", [](Document& d) { d.mirrorSelection(); },
         [](PieceState& s) { s.mirrored = !s.mirrored; }},
        {"Girar 180°", [](Document& d) { d.rotateSelection180(); },
         [](PieceState& s) { s.rot180 = !s.rot180; }},
        {"Fixar peça",
         [](Document& d) {
             d.setFixed({1, 3}, true);
         },
         [](PieceState& s) { s.fixed = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Document d;
        std::vector<MarkerPiece> ps = row(4);
        ps[1].contour = {{-25, -25}, {25, -25}, {0, 25}}; // not symmetric: the turns show
        place(d, ps);
        // Copies, not references: the edit overwrites the states in the document, and they are
        // needed again after the undo.
        const std::vector<PieceState> before{d.piece(1)->state, d.piece(3)->state};
        d.setSelection({1, 3}, 3);
        c.edit(d);
        // Two pieces change, yet only one step may appear, so that a single undo brings both back.
        ASSERT_EQ(d.undoStack()->count(), 1);
        EXPECT_EQ(d.undoStack()->text(0).toStdString(), c.text);
        PieceState want1 = before[0], want3 = before[1];
        c.change(want1);
        c.change(want3);
        EXPECT_EQ(d.piece(1)->state, want1);
        EXPECT_EQ(d.piece(3)->state, want3);
        d.undoStack()->undo();
        EXPECT_EQ(d.piece(1)->state, before[0]);
        EXPECT_EQ(d.piece(3)->state, before[1]);
    }
}

TEST(DocumentEditing, EditsWithoutChangesRecordNothing)
{
    Document d;
    place(d, row(3));
    d.moveSelection({10, 0}); // empty selection
    d.mirrorSelection();
    d.setFixed({2}, true);
    // Only the setFixed call counts. The move and the mirror before it ran on an empty selection
    // and must not have left a step.
    ASSERT_EQ(d.undoStack()->count(), 1);
    d.setFixed({2}, true); // already fixed
    // Index 7 has no piece, so the list of changes stays empty.
    d.setFixed({7}, false);
    EXPECT_EQ(d.undoStack()->count(), 1);
    d.setFixed({2}, false);
    EXPECT_EQ(d.undoStack()->text(1).toStdString(), "Soltar peça");
    EXPECT_EQ(d.fixedCount(), 0);
}

TEST(DocumentEditing, PushStopsAtTheWallsOfTheFabric)
{
    struct Case
    {
        // The direction need not have length 1: {0, -3} has to end at the wall just as {0, -1}
        // would.
        Vec2 direction;
        // Picks the side of the box that should touch the wall in this case; captureless lambdas
        // convert to this plain function pointer.
        double (*edge)(const MarkerPiece&);
        double wall;
    };
    const std::vector<Case> cases{
        {{-1, 0}, [](const MarkerPiece& p) { return p.bounds.minX; }, 0},
        {{0, 1}, [](const MarkerPiece& p) { return p.bounds.maxY; }, 1500},
        {{0, -3}, [](const MarkerPiece& p) { return p.bounds.minY; }, 0},
        {{1, 0}, [](const MarkerPiece& p) { return p.bounds.maxX; }, 3000}, // the length bound
    };
    for (const Case& c : cases) {
        Document d;
        place(d, {square(50, 700, 600)});
        d.select(0);
        d.pushCurrentPiece(c.direction);
        EXPECT_NEAR(c.edge(*d.piece(0)), c.wall, 1e-9);
        ASSERT_EQ(d.undoStack()->count(), 1);
        EXPECT_EQ(d.undoStack()->text(0).toStdString(), "Encostar");
        EXPECT_GE(d.worstSlideMs(), d.lastSlideMs());
    }
}

TEST(DocumentEditing, SlideStopsAtContactAndNeverOverlaps)
{
    // Piece 0 at x = 100, a neighbour with a slanted side ahead of it in +x.
    const auto scene = [](double gap) {
        // The slanted side faces the square: its lower corner, at y = 75, is the nearest point,
        // and the side falls back 10 mm towards y = 125. The gap is measured to that corner.
        MarkerPiece wedge;
        wedge.contour = {{-25, -25}, {25, -25}, {25, 25}, {-15, 25}};
        wedge.state = {100 + 50 + gap, 100, false, false, 0, false};
        return std::vector<MarkerPiece>{square(50, 100, 100), wedge};
    };
    Document d;
    place(d, scene(10));
    // The square's right side is at 125 and the wedge's nearest corner at 135, so contact comes at
    // x = 110. The slide may stop up to 0.01 short of it but must not pass it.
    const Vec2 to = d.slideUntilContact(0, {1, 0}, 20);
    EXPECT_GT(to.x, 100 + 10 - 0.01);
    EXPECT_LE(to.x, 110);
    // Brackets the result: free where the slide stopped, overlapping 0.02 further on, which is
    // more than the 0.01 left by the halving.
    EXPECT_FALSE(d.collidesAt(0, {to.x - 100, 0}, {1}));
    EXPECT_TRUE(d.collidesAt(0, {to.x - 100 + 0.02, 0}, {1}));
    EXPECT_EQ(d.piece(0)->state.x, 100); // only computed

    Document far;
    place(far, scene(30));
    EXPECT_EQ(far.slideUntilContact(0, {1, 0}, 20), (Vec2{100, 100})); // nothing within reach
    // The same scene with the full reach goes to the contact, which shows that the call above
    // stayed because of its reach and not because of the neighbour.
    EXPECT_NEAR(far.slideUntilContact(0, {1, 0}, 5000).x, 130, 0.01);
    EXPECT_EQ(far.slideUntilContact(0, {0, 0}, 5000), (Vec2{100, 100}));
    EXPECT_EQ(far.slideUntilContact(9, {1, 0}, 5000), (Vec2{0, 0}));
}

TEST(DocumentEditing, APieceAlreadyOverlappingDoesNotSlide)
{
    Document d;
    // The squares share a strip 30 mm wide. Moving in -x would part them, but a piece that starts
    // in overlap stays, and an unchanged state leaves no undo step.
    place(d, {square(50, 100, 100), square(50, 120, 100)});
    d.select(0);
    d.pushCurrentPiece({-1, 0});
    EXPECT_EQ(d.piece(0)->state.x, 100);
    EXPECT_EQ(d.undoStack()->count(), 0);
}

TEST(DocumentEditing, RandomSlidesEndFreeOfOverlap)
{
    Document d;
    // Fixed seeds for the pieces and for the directions make every run slide the same pieces the
    // same way.
    core::TestPieceSet set = core::makeTestPieces(80, 1500, 42);
    d.addPieces(set.pieces, false);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    int moved = 0;
    for (int k = 0; k < 200; ++k) {
        const int i = static_cast<int>(rng() % d.pieces().size());
        // A piece already in conflict would not slide, and the check for overlap below would fail
        // for a reason that has nothing to do with the slide.
        if (d.hasConflict(i))
            continue;
        const double a = angle(rng);
        const Vec2 dir{std::cos(a), std::sin(a)};
        const Vec2 to = d.slideUntilContact(i, dir, 5000);
        const MarkerPiece& p = *d.piece(i);
        // The slide returns a position while collidesAt wants the way from the present one, hence
        // the difference.
        const Vec2 offset{to.x - p.state.x, to.y - p.state.y};
        // Tests against all the pieces rather than the grid's candidates, so a neighbour missed by
        // the grid would show. The piece's own index may be in the list, as collidesAt skips it.
        std::vector<int> all(d.pieces().size());
        for (size_t j = 0; j < all.size(); ++j)
            all[j] = static_cast<int>(j);
        ASSERT_FALSE(d.collidesAt(i, offset, all)) << "slide " << k;
        if (offset.length() > 1)
            ++moved;
        PieceState s = p.state;
        s.x = to.x;
        s.y = to.y;
        // Carrying out the move lets later slides meet a layout that earlier ones have changed.
        d.setPieceState(i, p.state, s, "Encostar");
    }
    // Without this the test would also pass if every slide returned its starting point.
    EXPECT_GT(moved, 50);
}

TEST(DocumentEditing, ParkingRows)
{
    Document d;
    place(d, {square(50, 100, 100), rectangle(80, 40, 300, 100), square(50, 500, 100)});
    d.setFixed({2}, true);
    // Piece 1 comes first in the list and so gets the first slot, 0 to 80; piece 0 follows after
    // the 20 mm gap, at 100. Index 7 has no piece and is not counted. The removal is undo entry 1
    // because setFixed was entry 0.
    EXPECT_EQ(d.removeFromMarker({1, 0, 7}), 2);
    EXPECT_EQ(d.undoStack()->text(1).toStdString(), "Tirar do encaixe");
    // Left edges from 0, 20 apart, top edges 80 beyond the far selvage.
    EXPECT_NEAR(d.piece(1)->bounds.minX, 0, 1e-9);
    EXPECT_NEAR(d.piece(1)->bounds.minY, 1580, 1e-9);
    EXPECT_NEAR(d.piece(0)->bounds.minX, 100, 1e-9);
    EXPECT_NEAR(d.piece(0)->bounds.minY, 1580, 1e-9);
    // Again: the piece is now parked, so it goes after itself.
    d.removeFromMarker({1});
    // The row's rightmost box is that of piece 0, from 100 to 150, and the gap of 20 gives 170.
    EXPECT_NEAR(d.piece(1)->bounds.minX, 170, 1e-9);

    d.setFixed({2}, false);
    d.setFixed({0}, true);
    EXPECT_EQ(d.removeUnfixedFromFabric(), 2); // pieces 1 and 2, from x = 0
    EXPECT_EQ(d.undoStack()->text(d.undoStack()->count() - 1).toStdString(),
              "Tirar do tecido as não fixadas");
    EXPECT_NEAR(d.piece(1)->bounds.minX, 0, 1e-9);
    EXPECT_NEAR(d.piece(2)->bounds.minX, 100, 1e-9);
    EXPECT_FALSE(d.piece(2)->state.fixed);
    EXPECT_NEAR(d.piece(0)->bounds.minX, 100, 1e-9); // fixed: kept
    // The same pieces get the same slots again, so there is nothing left to change.
    EXPECT_EQ(d.removeUnfixedFromFabric(), 0);
}

// Parking rows never take a piece beyond the position bound of the marker file: a row that
// would pass it goes on in a new row below, so the marker parked reopens as it lies. Pieces of
// 100 m: nine fit a row of the kilometre.
TEST(DocumentEditing, ParkingRowsWrapAtTheFileBound)
{
    // The boxes overlap heavily on the fabric; only their size matters here. Nine pieces with
    // their gaps take 9 * 100020 = 900180 mm, so a tenth would end at 1000180, past the kilometre.
    const auto longPieces = [](int n) {
        std::vector<MarkerPiece> out;
        for (int i = 0; i < n; ++i)
            out.push_back(rectangle(100000, 100, 50000 + 1000 * i, 300));
        return out;
    };
    const auto rowTops = [](const Document& d) {
        std::vector<double> tops;
        for (const MarkerPiece& p : d.pieces()) {
            // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a lambda
            // returning a vector cannot do.
            EXPECT_LE(p.bounds.maxX, Document::kMaxFileCoordinate);
            tops.push_back(p.bounds.minY);
        }
        return tops;
    };
    const auto reopensAsItLies = [](const Document& d) {
        QString error;
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        ASSERT_TRUE(d.checkForSave(&error)) << error.toStdString();
        Document again;
        ASSERT_TRUE(again.fromJson(d.toJson({}), false, nullptr, &error));
        EXPECT_EQ(again.toJson({}), d.toJson({}));
    };
    // All off the fabric: 9 in the first row, 80 mm beyond the far selvage, 3 in the next.
    Document d;
    place(d, longPieces(12));
    EXPECT_EQ(d.removeUnfixedFromFabric(), 12);
    std::vector<double> expected(9, 1580);
    expected.resize(12, 1580 + 100 + 20);
    EXPECT_EQ(rowTops(d), expected);
    EXPECT_NEAR(d.piece(9)->bounds.minX, 0, 1e-9);
    reopensAsItLies(d);

    // Taken off one by one, then suppressed and restored: each goes on in the last row.
    Document one;
    place(one, longPieces(10));
    // Each call reads the rows back from the positions of the pieces parked so far, so this checks
    // that the tenth finds the first row full without any memory of the earlier calls.
    for (int i = 0; i < 10; ++i)
        one.removeFromMarker({i});
    expected.assign(9, 1580);
    expected.push_back(1700);
    EXPECT_EQ(rowTops(one), expected);
    one.setSelection({9}, 9);
    // With piece 9 gone only the full first row is left, so the restored piece must wrap again:
    // top 1700, left edge 0.
    one.suppressSelection();
    EXPECT_EQ(one.restoreSuppressed(), 1);
    EXPECT_EQ(rowTops(one).back(), 1700);
    EXPECT_NEAR(one.pieces().back().bounds.minX, 0, 1e-9);
    reopensAsItLies(one);

    // A nest that places none of them lays them in rows 60 mm beyond the far selvage.
    Document nested;
    place(nested, longPieces(10));
    core::nest::Result r;
    // The second value marks the placement as not placed. Row tops follow from 1500 + 60, then
    // 1560 + 100 + 20 = 1680.
    for (int i = 0; i < 10; ++i)
        r.placements.push_back({i, false});
    nested.applyNestResult(r, core::nest::Settings{});
    expected.assign(9, 1560);
    expected.push_back(1680);
    EXPECT_EQ(rowTops(nested), expected);
    reopensAsItLies(nested);
}

} // namespace
