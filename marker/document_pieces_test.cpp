/*
 * Exercises the structural edits of a Document: adding, suppressing, restoring, replacing and
 * renaming pieces, and sorting them by fabric. Each test builds its own Document from fixture
 * pieces, runs a chain of edits and reads back the lists, tables and bounds. The steps within a
 * test build on each other, so indices and coordinates depend on the edits before them. Expected
 * positions are worked out from the piece sizes and a column gap of 6.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

namespace {

using marker_testing::place;
using marker_testing::rectangle;
using marker_testing::SignalLog;
using marker_testing::square;

// The suppressed piece is there to show that adding without append clears that list too. Of the
// three new pieces only the one 1600 high exceeds the fabric, hence the result 1.
TEST(DocumentPieces, AddPiecesLaysColumnsAndCountsPiecesTallerThanTheFabric)
{
    Document d;
    place(d, {square(50, 100, 100)});
    d.select(0);
    d.suppressSelection();
    ASSERT_EQ(d.suppressed().size(), 1u);
    EXPECT_EQ(d.addPieces({rectangle(100, 1600, 0, 0), rectangle(100, 700, 0, 0),
                           rectangle(100, 700, 0, 0)},
                          false),
              1);
    EXPECT_TRUE(d.suppressed().empty());
    ASSERT_EQ(d.pieces().size(), 3u);
    EXPECT_NEAR(d.piece(0)->bounds.minX, 6, 1e-9); // its own column, sticking out
    EXPECT_NEAR(d.piece(0)->bounds.maxY, 1606, 1e-9);
    // The first column spans 6 to 106, so the next begins at 106 + 6 = 112. The two pieces 700
    // high share it: the first spans 6 to 706 in y and the second starts at 712.
    EXPECT_NEAR(d.piece(1)->bounds.minX, 112, 1e-9);
    EXPECT_NEAR(d.piece(2)->bounds.minY, 712, 1e-9);
    EXPECT_EQ(d.lengthBound(), 3000);

    // Appended after the pieces on the fabric.
    d.addPieces({rectangle(3000, 100, 0, 0)}, true);
    // The second column ends at 112 + 100 = 212, and the appended piece starts one gap further on.
    EXPECT_NEAR(d.piece(3)->bounds.minX, 212 + 6, 1e-9);
    EXPECT_NEAR(d.lengthBound(), 1.15 * (218 + 3000), 1e-9);
    EXPECT_EQ(d.piece(3)->index, 3);
}

TEST(DocumentPieces, SuppressAndRestore)
{
    Document d;
    place(d, {square(50, 100, 100, "A"), square(50, 200, 100, "B", "M", "P"), square(50, 300, 100),
              square(50, 400, 100), square(50, 500, 100, "E", "M", "G")});
    d.setSelection({1, 4}, 4);
    // The move puts a command on the undo stack, so the count of 0 checked below shows that
    // suppressing empties the history.
    d.moveSelection({0, 10});
    d.setSelection({1, 4}, 4);
    d.suppressSelection();
    ASSERT_EQ(d.suppressed().size(), 2u);
    // Suppression works from the highest index down, so E at 4 comes before B at 1.
    EXPECT_EQ(d.suppressed()[0].piece, "E");
    EXPECT_EQ(d.suppressed()[1].piece, "B");
    EXPECT_EQ(d.undoStack()->count(), 0);
    EXPECT_EQ(d.pieces().size(), 3u);
    EXPECT_EQ(d.piece(2)->index, 2);

    EXPECT_EQ(d.hasSuppressedPiece("M", "B", "G"), nullptr);
    // B was suppressed in size P, so asking for G finds nothing and restores nothing.
    EXPECT_EQ(d.restoreSuppressedPiece("M", "B", "G", {0, 0}, true), -1);
    // An empty size takes the first copy of the piece whatever its size.
    EXPECT_EQ(d.restoreSuppressedPiece("M", "B", "", {700, 300}, true), 3);
    EXPECT_EQ(d.piece(3)->state.x, 700);
    EXPECT_TRUE(d.piece(3)->state.fixed);
    EXPECT_EQ(d.suppressed().size(), 1u);

    // The rest goes to a parking row after the pieces parked already.
    d.setSelection({0}, 0);
    // Parks a piece 50 wide at the start of the row. E then lands 20 after it, at x = 70.
    d.removeFromMarker({0});
    EXPECT_EQ(d.restoreSuppressed(), 1);
    const MarkerPiece& e = *d.piece(4);
    EXPECT_NEAR(e.bounds.minX, 50 + 20, 1e-9);
    EXPECT_NEAR(e.bounds.minY, 1580, 1e-9);
    EXPECT_FALSE(e.state.fixed);
    EXPECT_EQ(d.restoreSuppressed(), 0);
}

TEST(DocumentPieces, ReplaceModelDropsEverythingOfTheModel)
{
    Document d;
    place(d, {square(50, 100, 100, "FRENTE", "CAMISA", "M"),
              square(50, 900, 100, "FRENTE", "CALCA", "M")});
    d.setMolds({{"CAMISA", "FRENTE", "M", {}, {}}, {"CALCA", "FRENTE", "M", {}, {}}},
               {{"CAMISA", {{"M", 3}}}, {"CALCA", {{"M", 1}}}}, {{{"CAMISA", "FRENTE", "M"}, 1}},
               {{{"CAMISA", "FRENTE"}, {}}}, false);
    // Names P only, so that G shows the fallback of one garment.
    const std::map<std::string, int> perSize{{"P", 4}};
    EXPECT_EQ(d.replaceModel("CAMISA",
                             {rectangle(60, 60, 0, 0, "COSTAS", "CAMISA", "P"),
                              rectangle(60, 60, 0, 0, "COSTAS", "CAMISA", "G")},
                             {{"CAMISA", "COSTAS", "P", {}, {}}},
                             {{{"CAMISA", "COSTAS", "P"}, 1}, {{"CAMISA", "COSTAS", "G"}, 1}}, {},
                             &perSize),
              2);
    ASSERT_EQ(d.pieces().size(), 3u);
    EXPECT_EQ(d.piece(0)->model, "CALCA");
    // The square of 50 centred on x = 900 ends at 925; then come the distance of 20 and the column
    // gap of 6.
    EXPECT_NEAR(d.piece(1)->bounds.minX, 925 + 20 + 6, 1e-9); // after the last piece
    // One mold is CALCA's, left untouched, and the other is the new COSTAS.
    EXPECT_EQ(d.molds().size(), 2u);
    EXPECT_EQ(d.garments().at("CAMISA"), (std::map<std::string, int>{{"G", 1}, {"P", 4}}));
    EXPECT_EQ(d.garments().at("CALCA").at("M"), 1);
    EXPECT_FALSE(d.copiesPerGarment().contains({"CAMISA", "FRENTE", "M"}));
    EXPECT_FALSE(d.properties().contains({"CAMISA", "FRENTE"}));
    EXPECT_TRUE(d.hasModel("CAMISA"));
    EXPECT_FALSE(d.hasModel("SAIA"));
}

TEST(DocumentPieces, RenamesReachEveryPlace)
{
    Document d;
    place(d, {square(50, 100, 100, "FRENTE", "A", "M"), square(50, 200, 100, "GOLA", "B", "M")});
    // Both models have a grade with size M but different numbers, so the result tells which one
    // survived the rename.
    d.setMolds({{"A", "FRENTE", "M", {}, {}}},
               {{"A", {{"M", 2}, {"G", 5}}}, {"B", {{"M", 7}, {"P", 1}}}},
               {{{"A", "FRENTE", "M"}, 2}, {{"B", "GOLA", "M"}, 3}},
               {{{"A", "FRENTE"}, {true, true}}}, false);

    d.renameModel("A", "B"); // B has a grade already: it stays, A's goes
    EXPECT_EQ(d.piece(0)->model, "B");
    EXPECT_EQ(d.molds()[0].model, "B");
    EXPECT_EQ(d.garments().size(), 1u);
    EXPECT_EQ(d.garments().at("B").at("M"), 7);
    EXPECT_EQ(d.copiesPerGarment().at({"B", "FRENTE", "M"}), 2);
    EXPECT_TRUE(d.properties().at({"B", "FRENTE"}).pair);

    d.renamePiece("B", "FRENTE", "FRENTE DIR");
    // The name joins piece and size without the model, which is why renaming the model did not
    // alter it.
    EXPECT_EQ(d.piece(0)->name, "FRENTE DIR · M");
    EXPECT_FALSE(d.piece(0)->triangles.empty()); // prepared again
    EXPECT_TRUE(d.properties().contains({"B", "FRENTE DIR"}));
    EXPECT_EQ(d.molds()[0].piece, "FRENTE DIR");

    d.renameSize("M", "G");
    EXPECT_EQ(d.piece(1)->name, "GOLA · G");
    // B has no G at this point, because A's grade with its G of 5 was dropped above. The 7 of M
    // therefore moves to G.
    EXPECT_EQ(d.garments().at("B"), (std::map<std::string, int>{{"G", 7}, {"P", 1}}));
    EXPECT_EQ(d.copiesPerGarment().at({"B", "GOLA", "G"}), 3);
    EXPECT_EQ(d.sizeOrder(), (std::vector<std::string>{"G"}));

    // Unchanged or empty names do nothing at all.
    d.select(0);
    // The log starts after the select, so signals from that call cannot reach it. An empty log and
    // the unchanged current piece show that these calls return before any reset.
    SignalLog log(d);
    d.renameSize("G", "G");
    d.renameSize("G", "");
    d.renameModel("B", "");
    d.renamePiece("B", "GOLA", "GOLA");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(d.currentPiece(), 0);
}

TEST(DocumentPieces, FabricsByNameOrProperty)
{
    const std::vector<std::pair<std::string, int>> byName{
        {"Forro frente", 2}, {"ENTRETELA GOLA", 3}, {"TNT", 3}, {"Frente", 1},
        {"forro", 2},        {"entretela", 3},      {"", 1}};
    for (const auto& [name, fabric] : byName)
        EXPECT_EQ(Document::defaultFabricForPiece(name), fabric) << name;

    Document d;
    place(d, {square(50, 100, 100, "FRENTE"), square(50, 200, 100, "FORRO FRENTE"),
              square(50, 300, 100, "FORRO COSTAS"), square(50, 400, 100, "BOLSO")});
    MoldProperties fourth;
    // No name leads to fabric 4, and BOLSO would give 1 by name, so a 4 can only come from the
    // property.
    fourth.fabric = 4;
    d.setMolds({}, {}, {}, {{{"M", "BOLSO"}, fourth}}, false);
    EXPECT_EQ(d.fabricOf("M", "BOLSO"), 4);
    // The names come out sorted: FORRO COSTAS precedes FORRO FRENTE although it was placed after
    // it.
    EXPECT_EQ(d.piecesByFabric(),
              (std::map<int, std::vector<std::string>>{
                  {1, {"FRENTE"}}, {2, {"FORRO COSTAS", "FORRO FRENTE"}}, {4, {"BOLSO"}}}));

    d.keepOnlyFabric(2);
    ASSERT_EQ(d.pieces().size(), 2u);
    EXPECT_EQ(d.piece(0)->piece, "FORRO FRENTE");
    EXPECT_NEAR(d.piece(0)->bounds.minX, 6, 1e-9); // laid again from the start
    // Both pieces fit in one column: the first spans 6 to 56 in y, and 56 + 6 = 62.
    EXPECT_NEAR(d.piece(1)->bounds.minY, 62, 1e-9);
}

} // namespace
