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

Mold mold(const std::string& model, const std::string& piece, const std::string& size)
{
    return {model, piece, size, {{-30, -20}, {30, -20}, {30, 20}, {-30, 20}}, {}};
}

std::vector<std::string> names(const std::vector<MarkerPiece>& ps)
{
    std::vector<std::string> out;
    for (const MarkerPiece& p : ps)
        out.push_back(p.name);
    return out;
}

TEST(DocumentCounts, RaisingRevivesSuppressedCopiesThenClones)
{
    Document d;
    place(d, {square(50, 100, 100, "FRENTE", "CAMISA", "M"),
              square(50, 200, 100, "FRENTE", "CAMISA", "M"),
              square(50, 300, 100, "FRENTE", "CAMISA", "M")});
    d.select(2);
    d.rotateSelection180();
    d.suppressSelection();
    ASSERT_EQ(d.suppressed().size(), 1u);
    const double end = d.usedLength();
    EXPECT_EQ(d.syncPieceCounts({{"CAMISA", "FRENTE", "M", 4}}), 2);
    ASSERT_EQ(d.pieces().size(), 4u);
    EXPECT_TRUE(d.suppressed().empty());
    EXPECT_EQ(d.piece(0)->state.x, 100); // the laid copies keep their places
    EXPECT_EQ(d.piece(1)->state.x, 200);
    EXPECT_TRUE(d.piece(2)->state.rot180); // the revived copy keeps its state, but is laid anew
    EXPECT_FALSE(d.piece(3)->state.rot180);
    for (int i : {2, 3})
        EXPECT_GT(d.piece(i)->bounds.minX, end);
    EXPECT_EQ(names(d.pieces()),
              (std::vector<std::string>{"FRENTE · M (1/4)", "FRENTE · M (2/4)", "FRENTE · M (3/4)",
                                        "FRENTE · M (4/4)"}));
    EXPECT_EQ(d.undoStack()->count(), 0);
}

TEST(DocumentCounts, LoweringSuppressesTheLastCopiesFirst)
{
    Document d;
    std::vector<MarkerPiece> ps;
    for (int i = 0; i < 4; ++i) {
        ps.push_back(square(50, 100 + 100 * i, 100, "FRENTE", "CAMISA", "M"));
        ps.back().copy = i + 1;
    }
    place(d, ps);
    EXPECT_EQ(d.syncPieceCounts({{"CAMISA", "FRENTE", "M", 1}}), 3);
    ASSERT_EQ(d.suppressed().size(), 3u);
    EXPECT_EQ(d.suppressed()[0].state.x, 400);
    EXPECT_EQ(d.suppressed()[1].state.x, 300);
    EXPECT_EQ(d.suppressed()[2].state.x, 200);
    ASSERT_EQ(d.pieces().size(), 1u);
    EXPECT_EQ(d.piece(0)->name, "FRENTE · M");
    EXPECT_EQ(d.piece(0)->copy, 1);
    EXPECT_EQ(d.piece(0)->copies, 1);
}

TEST(DocumentCounts, PairedCopiesAreMirroredEvenly)
{
    struct Case
    {
        const char* what;
        std::vector<bool> existing; // mirrored flags of copies already laid
        int want;
        std::vector<bool> mirrored; // of every copy afterwards, in list order
    };
    const std::vector<Case> cases{
        {"all new: alternating", {}, 4, {false, true, false, true}},
        {"one normal laid", {false}, 3, {false, true, false}},
        {"one mirrored laid: the new one is normal", {true}, 2, {true, false}},
        {"two normal laid", {false, false}, 4, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        std::vector<MarkerPiece> ps;
        for (size_t i = 0; i < c.existing.size(); ++i) {
            ps.push_back(square(50, 100 + 100 * i, 100, "MANGA", "CAMISA", "M"));
            ps.back().state.mirrored = c.existing[i];
        }
        place(d, ps);
        d.setMolds({mold("CAMISA", "MANGA", "M")}, {}, {}, {{{"CAMISA", "MANGA"}, {true, true}}},
                   false);
        d.syncPieceCounts({{"CAMISA", "MANGA", "M", c.want}});
        std::vector<bool> got;
        for (const MarkerPiece& p : d.pieces())
            got.push_back(p.state.mirrored);
        EXPECT_EQ(got, c.mirrored);
    }
}

TEST(DocumentCounts, NewCopiesComeFromTheMoldOrStayShort)
{
    Document d;
    Mold gola = mold("CAMISA", "GOLA", "P");
    gola.addInternal({{0, -20}, {0, 20}}, core::LineKind::Fold);
    d.setMolds({gola}, {}, {}, {}, false);
    EXPECT_EQ(d.syncPieceCounts({{"CAMISA", "GOLA", "P", 2}, {"CAMISA", "BOLSO", "P", 3}}), 2);
    ASSERT_EQ(d.pieces().size(), 2u);
    EXPECT_EQ(d.piece(0)->contour, d.molds()[0].contour);
    EXPECT_EQ(d.piece(0)->internalKinds, std::vector<core::LineKind>{core::LineKind::Fold});
    EXPECT_EQ(d.piece(1)->name, "GOLA · P (2/2)");
    // Laid in a column 6 mm from the start and from the selvage.
    EXPECT_NEAR(d.piece(0)->bounds.minX, 6, 1e-9);
    EXPECT_NEAR(d.piece(0)->bounds.minY, 6, 1e-9);
    EXPECT_NEAR(d.piece(1)->bounds.minY, 52, 1e-9);
    EXPECT_EQ(d.syncPieceCounts({{"CAMISA", "BOLSO", "P", 3}}), 0);
}

TEST(DocumentCounts, ApplyGradeFollowsGarmentsCopiesAndUse)
{
    Document d;
    d.setMolds({mold("CAMISA", "FRENTE", "M"), mold("CAMISA", "FRENTE", "G"),
                mold("CAMISA", "BOLSO", "M")},
               {}, {}, {}, false);
    const GarmentGrade grade{{"CAMISA", {{"M", 2}, {"G", 1}}}};
    CopiesPerGarment copies{{{"CAMISA", "FRENTE", "M"}, 2},
                            {{"CAMISA", "FRENTE", "G"}, 2},
                            {{"CAMISA", "BOLSO", "M"}, 1}};
    EXPECT_EQ(d.applyGrade(grade, copies, {}), 4 + 2 + 2);
    EXPECT_EQ(d.garmentCount(), 3);

    // Nothing to change: the views are still told, and the history stays.
    d.select(0);
    d.moveSelection({5, 0});
    SignalLog log(d);
    EXPECT_EQ(d.applyGrade(d.garments(), d.copiesPerGarment(), d.properties()), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"piecesReset", "metricsChanged"}));
    EXPECT_EQ(d.undoStack()->count(), 1);

    // A piece that is not cut goes out whole; counts below 1 mean none.
    copies[{"CAMISA", "FRENTE", "G"}] = 0;
    EXPECT_EQ(d.applyGrade(grade, copies, {{{"CAMISA", "BOLSO"}, {false}}}), 2 + 2);
    std::vector<PieceCount> counts = d.pieceCounts();
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].piece, "BOLSO");
    EXPECT_EQ(counts[0].onMarker, 0);
    EXPECT_EQ(counts[0].suppressedCount, 2);
    EXPECT_EQ(counts[1].size, "G");
    EXPECT_EQ(counts[1].suppressedCount, 2);
    EXPECT_EQ(counts[2].onMarker, 4);
    EXPECT_EQ(d.undoStack()->count(), 0);
}

// Copies the grade leaves out are not deleted ones; copies a user took out of what the grade
// asks for, and copies of pieces the grade does not count, are.
TEST(DocumentCounts, DeletedCopiesAreThoseTheGradeStillAsksFor)
{
    Document d;
    d.setMolds({mold("CAMISA", "FRENTE", "M"), mold("CAMISA", "BOLSO", "M"),
                mold("CAMISA", "MANGA", "M")},
               {}, {}, {}, false);
    const GarmentGrade grade{{"CAMISA", {{"M", 1}}}};
    CopiesPerGarment copies{{{"CAMISA", "FRENTE", "M"}, 2},
                            {{"CAMISA", "BOLSO", "M"}, 1},
                            {{"CAMISA", "MANGA", "M"}, 2}};
    ASSERT_EQ(d.applyGrade(grade, copies, {}), 5);
    // A quantity of 0, and a count lowered from 2 to 1: out by the grade.
    copies[{"CAMISA", "BOLSO", "M"}] = 0;
    copies[{"CAMISA", "MANGA", "M"}] = 1;
    ASSERT_EQ(d.applyGrade(grade, copies, {}), 2);
    ASSERT_EQ(d.suppressed().size(), 2u);
    EXPECT_EQ(d.deletedCount(), 0);
    EXPECT_EQ(d.restoreDeleted(), 0);
    EXPECT_EQ(d.suppressed().size(), 2u);

    // One front deleted by hand, and a piece the grade does not count.
    d.addPieces({square(50, 900, 100, "ETIQUETA", "CAMISA", "M")}, true);
    for (const char* piece : {"FRENTE", "ETIQUETA"}) {
        for (const MarkerPiece& p : d.pieces()) {
            if (p.piece == piece) {
                d.select(p.index);
                break;
            }
        }
        d.suppressSelection();
    }
    ASSERT_EQ(d.suppressed().size(), 4u);
    EXPECT_EQ(d.deletedCount(), 2);
    EXPECT_EQ(d.restoreDeleted(), 2);
    ASSERT_EQ(d.suppressed().size(), 2u);
    for (const MarkerPiece& p : d.suppressed())
        EXPECT_TRUE(p.piece == "BOLSO" || p.piece == "MANGA") << p.piece;
    std::map<std::string, int> placed;
    for (const MarkerPiece& p : d.pieces())
        ++placed[p.piece];
    EXPECT_EQ(placed, (std::map<std::string, int>{{"ETIQUETA", 1}, {"FRENTE", 2}, {"MANGA", 1}}));
    // The copies that came back lie in the parking row beyond the far selvage.
    EXPECT_GT(d.pieces().back().bounds.minY, d.fabricWidth());
}

TEST(DocumentMetrics, LengthEfficiencySpreadAndConsumption)
{
    Document empty;
    empty.setMargins({50, 50, 10, 10, 10});
    EXPECT_EQ(empty.usedLength(), 0);
    EXPECT_EQ(empty.efficiency(), 0);
    EXPECT_EQ(empty.spreadLength(), 0);
    EXPECT_EQ(empty.consumptionPerGarment(), 0);

    Document d;
    // 1000 x 750 on the fabric, and a piece parked beyond the far selvage.
    place(d, {rectangle(1000, 750, 500, 375), rectangle(3000, 100, 1500, 1500 + 80 + 50)});
    d.setMargins({50, 50, 0, 0, 10});
    EXPECT_EQ(d.usedLength(), 1000);
    EXPECT_DOUBLE_EQ(d.efficiency(), 0.5); // the parked piece is not fabric used
    EXPECT_DOUBLE_EQ(d.spreadLength(), 1210);
    d.applyGrade({{"M", {{"", 2}}}}, {}, {});
    EXPECT_DOUBLE_EQ(d.consumptionPerGarment(), 605);
}

// A tee-like marker on 1600 mm: garments of one A and one B, 390 mm squares in four rows.
// Narrowing the fabric leaves rows partly or wholly off it; the figures count only the pieces
// that lie on the fabric, so the efficiency never passes 100 % and the garments are those whose
// pieces all lie there.
TEST(DocumentMetrics, FiguresCountThePiecesLyingOnTheFabric)
{
    const std::vector<std::vector<std::string>> rows = {
        {"A", "B"}, {"A", "B", "A"}, {"B", "A", "B", "A"}, {"B", "A", "B"}};
    std::vector<MarkerPiece> pieces;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            pieces.push_back(square(390, 200 + 400.0 * c, 200 + 400.0 * r, rows[r][c], "T", "M"));
    const double area = 390.0 * 390.0;
    struct Case
    {
        double width;
        int off;
        double length;
        double efficiency;
        int garments;
    };
    const Case cases[] = {
        {1600, 0, 1595, 12 * area / (1595 * 1600), 6}, // all on the fabric
        {600, 10, 795, 2 * area / (795 * 600), 1},     // the first row only
        {100, 12, 0, 0, 0},                            // nothing lies on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Document d;
        d.setFabricWidth(1600);
        place(d, pieces);
        d.applyGrade({{"T", {{"M", 6}}}}, {{{"T", "A", "M"}, 1}, {{"T", "B", "M"}, 1}}, {});
        ASSERT_EQ(d.pieces().size(), 12u);
        d.setFabricWidth(c.width);
        int off = 0;
        for (const MarkerPiece& p : d.pieces())
            off += d.liesOnFabric(p) ? 0 : 1;
        EXPECT_EQ(off, c.off);
        EXPECT_DOUBLE_EQ(d.usedLength(), c.length);
        EXPECT_DOUBLE_EQ(d.efficiency(), c.efficiency);
        EXPECT_LE(d.efficiency(), 1);
        EXPECT_EQ(d.garmentCount(), 6); // the stored grade
        EXPECT_EQ(d.madeGarmentCount(), c.garments);
        EXPECT_DOUBLE_EQ(d.consumptionPerGarment(), c.garments ? c.length / c.garments : 0);
    }
}

// Pieces stacked on each other on the fabric cannot cover more than the fabric they use.
TEST(DocumentMetrics, EfficiencyNeverPassesTheWholeFabric)
{
    Document d;
    d.setFabricWidth(100);
    place(d, {square(100, 50, 50), square(100, 50, 50), square(100, 50, 50)});
    EXPECT_EQ(d.usedLength(), 100);
    EXPECT_EQ(d.efficiency(), 1);
}

// The garments a marker's copies make, against the grade it stores: a file whose grade asks for
// 999 tees while its pieces are for 4 is counted by the 4, and said to disagree; the stored
// grade stays as it is.
TEST(DocumentMetrics, GarmentsAreThoseThePiecesMake)
{
    struct Case
    {
        const char* name;
        int grade;       // garments the stored grade asks for
        int backs;       // copies of COSTAS (1 per garment)
        int sleeves;     // copies of MANGA (2 per garment)
        bool deleteBack; // one back deleted from the marker
        int made;        // garments on the fabric
        bool mismatch;
    };
    const Case cases[] = {
        {"grade and pieces agree", 3, 3, 6, false, 3, false},
        {"the grade asks for 999", 999, 4, 8, false, 4, true},
        {"the pieces make more than the grade", 2, 4, 8, false, 4, true},
        {"a sleeve short makes one garment less", 3, 3, 5, false, 2, true},
        {"a deleted back is held, not cut", 3, 3, 6, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MarkerPiece> pieces;
        for (int k = 0; k < c.backs; ++k)
            pieces.push_back(rectangle(80, 100, 50 + 100.0 * k, 60, "COSTAS", "T", "M"));
        for (int k = 0; k < c.sleeves; ++k)
            pieces.push_back(rectangle(80, 100, 50 + 100.0 * k, 200, "MANGA", "T", "M"));
        // The collar is not cut: it makes no garment less.
        pieces.push_back(rectangle(80, 100, 50, 340, "GOLA", "T", "M"));
        Document d;
        place(d, pieces);
        d.setMolds({}, {{"T", {{"M", c.grade}}}},
                   {{{"T", "COSTAS", "M"}, 1}, {{"T", "MANGA", "M"}, 2}, {{"T", "GOLA", "M"}, 1}},
                   {{{"T", "GOLA"}, MoldProperties{.use = false}}}, false);
        if (c.deleteBack) {
            d.select(0);
            d.suppressSelection();
        }
        EXPECT_EQ(d.garmentCount(), c.grade);
        EXPECT_EQ(d.madeGarmentCount(), c.made);
        EXPECT_DOUBLE_EQ(d.consumptionPerGarment(), d.spreadLength() / c.made);
        const std::vector<Document::GradeMismatch> mismatches = d.gradeMismatches();
        ASSERT_EQ(mismatches.size(), c.mismatch ? 1u : 0u);
        if (c.mismatch) {
            EXPECT_EQ(mismatches[0].model, "T");
            EXPECT_EQ(mismatches[0].size, "M");
            EXPECT_EQ(mismatches[0].grade, c.grade);
            EXPECT_EQ(mismatches[0].made, c.made);
        }
        EXPECT_EQ(d.garments().at("T").at("M"), c.grade);
    }
}

TEST(DocumentMetrics, SizeStatsInGarmentOrder)
{
    Document d;
    place(d, {square(50, 100, 100, "A", "M", "G"), square(50, 200, 100, "A", "M", ""),
              square(50, 300, 100, "A", "M", "P"), square(50, 310, 100, "A", "M", "G"),
              square(50, 500, 100, "A", "M", "GG")});
    d.select(4);
    d.suppressSelection(); // GG only in suppressed: a size, but no row
    const std::vector<SizeStat> stats = d.sizeStats();
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0].size, "P");
    EXPECT_EQ(stats[0].withoutConflict, 0); // overlaps the second G
    EXPECT_EQ(stats[1].size, "G");
    EXPECT_EQ(stats[1].count, 2);
    EXPECT_EQ(stats[1].withoutConflict, 1);
    EXPECT_EQ(stats[2].size, "");
    EXPECT_EQ(d.sizeOrder(), (std::vector<std::string>{"P", "G", "GG"}));
    EXPECT_EQ(d.sizeIndex("GG"), 2);
    EXPECT_EQ(d.sizeIndex(""), -1);
    EXPECT_EQ(d.sizeIndex("XG"), -1);
}

} // namespace
