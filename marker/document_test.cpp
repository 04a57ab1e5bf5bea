/*
 * Exercises Document through its public calls: which pieces it flags as in conflict, what its
 * changes put on the undo stack and which signals they emit. Tests build a layout with place,
 * addPieces or fromJson, change it, then compare flags, counts and states. Those that check
 * signals create a SignalLog after the setup, so it holds only the signals of the calls under
 * test. The randomised test compares the document's flags with referenceFlags, which works out the
 * same rule from pieces() alone.
 */
#include "marker/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "marker/layout/generated_pieces.h"
#include "marker/testing/marker_fixtures.h"

namespace {

using core::Vec2;
using marker_testing::place;
using marker_testing::SignalLog;
using marker_testing::square;

// The conflict rule by brute force: every pair, no grid.
std::vector<unsigned char> referenceFlags(const Document& d)
{
    const std::vector<MarkerPiece>& ps = d.pieces();
    std::vector<unsigned char> flags(ps.size(), 0);
    for (size_t i = 0; i < ps.size(); ++i) {
        const core::geom::Bounds& b = ps[i].bounds;
        // Three sides count: x has no upper limit. The comparisons are strict, so with a width of
        // 1500 an edge at 1500.01 is still clear. A piece outside is flagged on its own and skips
        // the pair search, but still serves as the other piece for those inside.
        if (b.minY < -0.01 || b.maxY > d.fabricWidth() + 0.01 || b.minX < -0.01) {
            flags[i] = 1;
            continue;
        }
        // Stops at the first overlap, since that settles the flag of i. Piece j is not marked
        // here; it gets its own flag when the outer loop reaches it.
        for (size_t j = 0; j < ps.size() && !flags[i]; ++j)
            if (j != i &&
                core::geom::overlaps(ps[i].outline, b, {0, 0}, ps[j].outline, ps[j].bounds))
                flags[i] = 1;
    }
    return flags;
}

// Flags are 0 or 1, so their sum is the number of pieces in conflict.
int setCount(const std::vector<unsigned char>& flags)
{
    int n = 0;
    for (unsigned char f : flags)
        n += f;
    return n;
}

TEST(Document, StartsEmptyWithTheDefaults)
{
    Document d;
    EXPECT_TRUE(d.pieces().empty());
    EXPECT_EQ(d.fabricWidth(), 1500);
    EXPECT_EQ(d.lengthBound(), 3000);
    EXPECT_EQ(d.currentPiece(), -1);
    EXPECT_TRUE(d.magnet());
    EXPECT_EQ(d.shrink(), 0);
    // A limit of 0 means an unlimited history in QUndoStack.
    EXPECT_EQ(d.undoStack()->undoLimit(), 0);
    EXPECT_FALSE(d.lastNest().valid);
    EXPECT_EQ(d.grid().cellSize, 200);
    // With no pieces, index 0 is already out of range: the lookup gives null and the conflict
    // query false.
    EXPECT_EQ(d.piece(0), nullptr);
    EXPECT_FALSE(d.hasConflict(0));
}

TEST(Document, ConflictAtTheEdgesOfTheFabric)
{
    // Contours that end exactly at the piece's origin, so the bounds reach the state's value
    // without rounding.
    struct Case
    {
        const char* what;
        std::vector<Vec2> contour;
        double x, y;
        bool conflict;
    };
    const std::vector<Vec2> below{{0, 0}, {100, 0}, {100, 100}, {0, 100}};   // min at origin
    const std::vector<Vec2> above{{0, -100}, {100, -100}, {100, 0}, {0, 0}}; // max y at origin
    // The same sum as in referenceFlags, so edge and limit are the same double and the strictness
    // of the comparison alone decides.
    const double far = 1500 + 0.01;
    const std::vector<Case> cases{
        {"far selvage + 0.01", above, 10, far, false},
        {"far selvage + 0.011", above, 10, 1500 + 0.011, true},
        {"y = -0.01", below, 10, -0.01, false},
        {"y = -0.011", below, 10, -0.011, true},
        {"x = -0.01", below, -0.01, 10, false},
        {"x = -0.011", below, -0.011, 10, true},
        {"far end is open", below, 900000, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        MarkerPiece p;
        p.contour = c.contour;
        place(d, {p});
        // The document holds one piece, so a flag can come only from the fabric's edges, not from
        // a neighbour.
        d.applyState(0, {c.x, c.y, false, false, 0, false});
        EXPECT_EQ(d.hasConflict(0), c.conflict);
        EXPECT_EQ(d.conflictCount(), c.conflict ? 1 : 0);
        EXPECT_EQ(d.isPieceOk(*d.piece(0)), !c.conflict);
    }
}

TEST(Document, MovingIntoANeighbourFlagsBothAndUndoRestores)
{
    Document d;
    place(d, {square(100, 100, 100), square(100, 200, 100)}); // sharing the edge x = 150
    EXPECT_EQ(d.conflictCount(), 0);
    SignalLog log(d);
    const PieceState before = d.piece(1)->state;
    PieceState after = before;
    // One millimetre to the left puts this piece's left edge at 149, inside the neighbour that
    // ends at 150.
    after.x -= 1;
    d.setPieceState(1, before, after, "Mover");
    EXPECT_TRUE(d.hasConflict(0));
    EXPECT_TRUE(d.hasConflict(1));
    EXPECT_EQ(d.conflictCount(), 2);
    // The neighbour that did not move is announced too, since its flag changed, and the metrics
    // follow once after both pieces.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"pieceChanged 0", "pieceChanged 1", "metricsChanged"}));
    // Cleared so that undo is judged by its own signals; their presence is checked, not their
    // order.
    log.lines.clear();
    d.undoStack()->undo();
    EXPECT_EQ(d.piece(1)->state, before);
    EXPECT_EQ(d.conflictCount(), 0);
    EXPECT_TRUE(log.has("pieceChanged 1"));
    EXPECT_TRUE(log.has("pieceChanged 0"));
    d.undoStack()->redo();
    EXPECT_EQ(d.piece(1)->state, after);
    EXPECT_EQ(d.conflictCount(), 2);
}

TEST(Document, ShrinkLetsNeighboursOverlapByTwiceItsValue)
{
    // Two 50 mm squares overlapping by 3 mm; the shrink comes from the marker file.
    const auto marker = [](double shrink) {
        return QByteArray(R"({"formato":"Talvora-encaixe","reducaoEncaixe":)") +
               QByteArray::number(shrink) +
               R"(,"pecas":[{"contorno":[-25,-25,25,-25,25,25,-25,25],"x":100,"y":100},
                            {"contorno":[-25,-25,25,-25,25,25,-25,25],"x":147,"y":100}]})";
    };
    // The squares span x 75 to 125 and 122 to 172. A shrink of 2 allows 4 mm and so clears the 3
    // mm overlap; a shrink of 1 allows 2 mm and does not.
    for (const auto& [shrink, conflict] : {std::pair{0.0, true}, {2.0, false}, {1.0, true}}) {
        SCOPED_TRACE(shrink);
        Document d;
        ASSERT_TRUE(d.fromJson(marker(shrink), false, nullptr, nullptr));
        EXPECT_EQ(d.shrink(), shrink);
        EXPECT_EQ(d.conflictCount(), conflict ? 2 : 0);
        EXPECT_EQ(d.collidesAt(0, {0, 0}, {1}), conflict);
    }
}

TEST(Document, AVeryLongPieceStaysOutOfTheCellsButInTheConflicts)
{
    Document d;
    // The rectangle spans x 10 to 300010 and y 90 to 110, so it crosses the square lying at y 75
    // to 125 and misses the one that starts at y 275.
    place(d, {marker_testing::rectangle(300000, 20, 150000 + 10, 100), square(50, 200000, 100),
              square(50, 200000, 300)});
    EXPECT_EQ(d.grid().oversized, (std::vector<int>{0}));
    EXPECT_EQ(d.grid().itemCells.at(0).size(), 0u);
    EXPECT_EQ(d.conflictFlags(), (std::vector<unsigned char>{1, 1, 0}));
    // Picking has to find the long piece as well, although it is listed in no cell.
    EXPECT_EQ(d.pieceAt({250000, 100}), 0);
}

TEST(Document, FlagsFollowEveryMoveUndoAndRedo)
{
    Document d;
    core::TestPieceSet set = core::makeTestPieces(60, 1500, 42);
    d.addPieces(set.pieces, false);
    std::vector<PieceState> first;
    for (const MarkerPiece& p : d.pieces())
        first.push_back(p.state);
    // The fixed seed repeats the same steps on each run with the same standard library, so a
    // reported step number can be reproduced.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> shift(-150, 150);
    int mostConflicts = 0;
    for (int step = 0; step < 150; ++step) {
        const int choice = static_cast<int>(rng() % 10);
        // Six in ten draws move a piece, two undo and two redo. Undo or redo with nothing left
        // does nothing, and a move after an undo drops the undone commands, so the flags are
        // checked along broken histories as well.
        if (choice < 6) {
            const int i = static_cast<int>(rng() % d.pieces().size());
            PieceState s = d.piece(i)->state;
            PieceState t = s;
            t.x += shift(rng);
            t.y += shift(rng);
            t.rot180 = rng() % 2;
            t.mirrored = rng() % 2;
            d.setPieceState(i, s, t, "Mover");
        } else if (choice < 8) {
            d.undoStack()->undo();
        } else {
            d.undoStack()->redo();
        }
        // A full recount after each step catches a neighbour whose flag was not refreshed when a
        // piece moved away from it.
        const std::vector<unsigned char> expected = referenceFlags(d);
        ASSERT_EQ(d.conflictFlags(), expected) << "step " << step;
        ASSERT_EQ(d.conflictCount(), setCount(expected));
        mostConflicts = std::max(mostConflicts, d.conflictCount());
    }
    EXPECT_GT(mostConflicts, 3); // the moves do make overlaps
    // Undoing everything restores the first layout exactly.
    while (d.undoStack()->canUndo())
        d.undoStack()->undo();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(d.piece(static_cast<int>(i))->state, first[i]);
    EXPECT_EQ(d.conflictFlags(), referenceFlags(d));
}

TEST(Document, SetPieceStateRecordsOnlyRealChanges)
{
    Document d;
    place(d, {square(50, 100, 100)});
    const PieceState s = d.piece(0)->state;
    d.setPieceState(0, s, s, "Mover");
    EXPECT_EQ(d.undoStack()->count(), 0);
    d.setPieceState(7, s, {1, 2, false, false, 0, false}, "Mover"); // out of range
    EXPECT_EQ(d.undoStack()->count(), 0);
    PieceState nan = s;
    nan.x = std::nan("");
    d.setPieceState(0, nan, nan, "Mover"); // a NaN is never equal
    EXPECT_EQ(d.undoStack()->count(), 1);

    // Two changes that change nothing still make one macro.
    d.setPieceStates({{s, s, 0}, {s, s, 0}}, "Mover");
    ASSERT_EQ(d.undoStack()->count(), 2);
    EXPECT_EQ(d.undoStack()->text(1), "Mover");
    // Pairs with equal states add no child commands, while the empty list below opens no macro at
    // all.
    EXPECT_EQ(d.undoStack()->command(1)->childCount(), 0);
    d.setPieceStates({}, "Mover");
    EXPECT_EQ(d.undoStack()->count(), 2);
}

TEST(Document, ResetPiecesClearsHistorySelectionAndLastNest)
{
    Document d;
    place(d, {square(50, 100, 100, "A", "M", "G"), square(50, 200, 100, "B", "M", "P")});
    d.select(1);
    // Leaves one command in the history to be cleared; the log is created only afterwards, so it
    // misses the signals of this move.
    d.moveSelection({10, 0});
    ASSERT_EQ(d.undoStack()->count(), 1);
    SignalLog log(d);
    d.resetPieces();
    EXPECT_EQ(d.undoStack()->count(), 0);
    EXPECT_EQ(d.currentPiece(), -1);
    EXPECT_TRUE(d.selection().empty());
    EXPECT_FALSE(d.lastNest().valid);
    // P comes first although the G piece was placed first, so the order is not that of insertion.
    EXPECT_EQ(d.sizeOrder(), (std::vector<std::string>{"P", "G"}));
    // The pieces themselves stay: two 50 mm squares of 2500 square millimetres each.
    EXPECT_EQ(d.totalArea(), 5000);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"piecesReset", "selectionChanged -1", "metricsChanged"}));
}

TEST(Document, FabricWidthIsClampedAndIgnoresTinyChanges)
{
    Document d;
    place(d, {square(100, 100, 1440)}); // max y 1490
    SignalLog log(d);
    // 50 is raised to the lower bound of 100, which leaves the piece, reaching y = 1490, past the
    // selvage.
    d.setFabricWidth(50);
    EXPECT_EQ(d.fabricWidth(), 100);
    EXPECT_TRUE(d.hasConflict(0));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"fabricChanged", "metricsChanged"}));
    log.lines.clear();
    d.setFabricWidth(100.0000000001);
    d.setFabricWidth(std::nan(""));
    // Neither a difference of 1e-10 nor a NaN counts as a change, so no signal goes out.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(d.fabricWidth(), 100);
    d.setFabricWidth(9000);
    EXPECT_EQ(d.fabricWidth(), 5000);
    EXPECT_FALSE(d.hasConflict(0));
    // Width changes leave nothing on the undo stack.
    EXPECT_EQ(d.undoStack()->count(), 0);
}

TEST(Document, SettersEmitOnlyWhatTheyChange)
{
    Document d;
    SignalLog log(d);
    // Both values equal the defaults, so neither call emits a signal.
    d.setMargins({});
    d.setMagnet(true);
    EXPECT_TRUE(log.lines.empty());
    // Emits fabricChanged even for a default value, unlike the two setters above; the order of the
    // log ties each of the three signals to its call.
    d.setStripeRepeat({});
    d.setMagnet(false);
    d.setMargins({10, 0, 0, 0, 0});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"fabricChanged", "magnetChanged 0", "metricsChanged"}));
    EXPECT_EQ(d.margins().start, 10);
}

} // namespace
