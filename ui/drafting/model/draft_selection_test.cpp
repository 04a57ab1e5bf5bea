/*
 * Checks each selection command on small drafts built inside the test: which members it replaces,
 * which it leaves and what it returns. The tests write members such as lineIds and line directly
 * to set up a state, run one command, then compare either the members or the results of
 * selectedLines and selectedPieces, which drop ids the draft doesn't have. Id lists are compared
 * whole, so the order of the ids counts too.
 */
#include "ui/drafting/model/draft_selection.h"

#include <gtest/gtest.h>

#include "pattern/ops/testing/line_fixture.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "core/units/testing/qt_printers.h"

namespace drafting {
namespace {

using pattern::testing::segment;

// One selection runs through the whole test, so each expectation depends on the state the lines
// before it left behind.
TEST(DraftSelection, SelectingTheSameItemsAgainChangesNothing)
{
    DraftSelection s;
    EXPECT_FALSE(selectItems(s, -1, -1));
    EXPECT_TRUE(selectItems(s, 4, -1));
    EXPECT_FALSE(selectItems(s, 4, -1));
    s.lineIds = {7};
    EXPECT_TRUE(selectItems(s, 4, -1)); // the box list was emptied
    EXPECT_TRUE(s.lineIds.empty());
    selectPiece(s, "m1", 2);
    EXPECT_EQ(s.line, -1);
    // Line and point are -1 already and the lists are empty, so the true result comes from the
    // piece alone.
    EXPECT_TRUE(selectItems(s, -1, -1)); // clears the piece
    EXPECT_TRUE(s.piece.isEmpty());
    EXPECT_EQ(s.side, -1);
}

TEST(DraftSelection, PiecesAndDrawingItemsKeepTheirOwnMembers)
{
    pattern::Draft d;
    for (const char* id : {"a", "b"}) {
        pattern::PatternPiece p = pattern::testing::polygonPiece({{0, 0}, {10, 0}, {0, 10}});
        p.id = id;
        d.addPiece(p);
    }
    DraftSelection s;
    s.lineIds = {3};
    // "gone" is no piece of the draft: it stays in pieceIds, hence the 3 below, and only the
    // reader skips it.
    selectPieces(s, {"a", "gone", "b"});
    EXPECT_EQ(s.piece, QString("a"));
    EXPECT_EQ(selectedPieces(s, d), (QStringList{"a", "b"}));
    EXPECT_EQ(s.lineIds, std::vector<int>{3}); // piece commands leave the box lines
    selectItems(s, 5, -1);
    EXPECT_EQ(s.pieceIds.size(), 3u); // selecting a line leaves the piece list
    // A single id is held in `piece` alone; pieceIds empties and selectedPieces falls back to that
    // piece.
    selectPieces(s, {"b"});
    EXPECT_TRUE(s.pieceIds.empty());
    EXPECT_EQ(selectedPieces(s, d), QStringList{"b"});
    selectPieces(s, {});
    EXPECT_TRUE(selectedPieces(s, d).isEmpty());
    // A side means nothing without its piece, so the 4 is dropped along with the empty id.
    selectPiece(s, "", 4);
    EXPECT_EQ(s.side, -1);
}

TEST(DraftSelection, SelectedLinesAddTheSingleLineWhenItExists)
{
    pattern::Draft d;
    const int l1 = segment(d, {0, 0}, {10, 0});
    const int l2 = segment(d, {0, 5}, {10, 5});
    DraftSelection s;
    s.lineIds = {l1};
    s.line = l2;
    EXPECT_EQ(selectedLines(s, d), (std::vector<int>{l1, l2}));
    s.line = l1;
    EXPECT_EQ(selectedLines(s, d), std::vector<int>{l1});
    // No line has this id; the reader leaves it out, though the member keeps it.
    s.line = 999;
    EXPECT_EQ(selectedLines(s, d), std::vector<int>{l1});
}

TEST(DraftSelection, WindowAndCrossingBoxes)
{
    pattern::Draft d;
    const int longLine = segment(d, {0, 0}, {100, 0});
    // A curve whose controls stick out above its flattened points.
    const int curve = pattern::testing::curve(d, {200, 0}, {200, 60}, {260, 60}, {260, 0});
    const int spoke = segment(d, {300, 0}, {300, 50});
    const int loose = d.addPoint({150, 10});
    struct Case
    {
        const char* name;
        core::Vec2 a, b;
        bool crossing;
        std::vector<int> lines;
        std::vector<int> points;
    };
    // The second case gives its corners in reverse, so their order must not matter. The samples on
    // the 100 mm line stand 12.5 mm apart: a box over x 5 to 7 misses them, one over 11 to 14
    // holds the first. The curve rises to 0.75 × 60 = 45, under the box's top of 50, while its
    // controls at 60 stick out.
    const Case cases[] = {
        {"window over half a line", {-5, -5}, {50, 5}, false, {}, {}},
        {"crossing over half a line", {50, 5}, {-5, -5}, true, {longLine}, {}},
        {"crossing between two samples", {5, -1}, {7, 1}, true, {}, {}},
        {"crossing on a sample", {11, -1}, {14, 1}, true, {longLine}, {}},
        {"window holding a curve but not its controls", {195, -5}, {265, 50}, false, {curve}, {}},
        {"window holding the loose point", {140, 0}, {160, 20}, false, {}, {loose}},
        {"line ends are never points", {290, -10}, {310, 60}, false, {spoke}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DraftSelection s;
        // Leftovers that the box must clear even when it finds nothing, as in the first case.
        s.piece = "m1";
        s.line = 5;
        const int n = selectInRect(s, d, c.a, c.b, c.crossing, false);
        EXPECT_EQ(s.lineIds, c.lines);
        EXPECT_EQ(s.pointIds, c.points);
        EXPECT_EQ(n, static_cast<int>(c.lines.size() + c.points.size()));
        EXPECT_TRUE(s.piece.isEmpty());
        EXPECT_EQ(s.line, -1);
    }
}

TEST(DraftSelection, AddKeepsTheEarlierItemsOnce)
{
    pattern::Draft d;
    const int a = segment(d, {0, 0}, {10, 0});
    const int b = segment(d, {0, 20}, {10, 20});
    DraftSelection s;
    // Line a is both the clicked line and inside the box, yet it is expected once: 2 items, not 3.
    s.line = a;
    EXPECT_EQ(selectInRect(s, d, {-1, -1}, {11, 21}, false, true), 2);
    EXPECT_EQ(s.lineIds, (std::vector<int>{a, b}));
}

TEST(DraftSelection, InvertTakesEverythingNotSelected)
{
    pattern::Draft d;
    const int a = segment(d, {0, 0}, {10, 0});
    const int b = segment(d, {0, 20}, {10, 20});
    const int p = d.addPoint({5, 50});
    DraftSelection s;
    // The result counts lines only: 2, although the loose point is selected as well.
    EXPECT_EQ(invertSelection(s, d), 2);
    EXPECT_EQ(s.lineIds, (std::vector<int>{a, b}));
    EXPECT_EQ(s.pointIds, std::vector<int>{p});
    s = {};
    // A clicked line counts as selected even though lineIds is empty, so only b is left to take.
    s.line = a;
    s.pointIds = {p};
    EXPECT_EQ(invertSelection(s, d), 1);
    EXPECT_EQ(s.lineIds, std::vector<int>{b});
    EXPECT_TRUE(s.pointIds.empty());
    EXPECT_EQ(s.line, -1);
}

} // namespace
} // namespace drafting
