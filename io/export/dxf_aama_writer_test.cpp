/*
 * Checks the AAMA DXF writer by writing small markers and reading the result back as entities,
 * which the tests pick out by block, layer and group code. The golden test instead compares the
 * raw start and end of the file. All markers share a fabric width of 1500, so a marker y is
 * expected as 1500 - y with four decimals. The fixture also collects the texts for ezdxf, so a
 * test can pass its own expectations and still fail in TearDown.
 */
#include "io/export/dxf_aama_writer.h"

#include <gtest/gtest.h>

#include "io/export/cut_file_basics.h"
#include "io/export/testing/dxf_groups.h"
#include "io/export/testing/export_fixtures.h"

namespace {

using core::Vec2;
using export_testing::box;
using export_testing::Entity;
using export_testing::frenteM;
using export_testing::placed;

using Vertices = std::vector<std::pair<std::string, std::string>>;

// Every file a test writes is also loaded by ezdxf, all of them in one run at the end.
class DxfAama : public testing::Test
{
  protected:
    // Tests should write through this and not call writeAama directly, or ezdxf does not see their
    // file. The default name "risco" turns up in the expected title and style texts.
    std::string aama(const std::vector<MarkerPiece>& pieces, const PltContents& c,
                     const std::string& name = "risco")
    {
        std::string text = core::dxf::writeAama(pieces, 1500, c, name);
        // The expected block count comes from cutOrder and not from pieces.size(), because a piece
        // with only two outline points gets no block.
        ezdxf_.add(text, static_cast<int>(core::cutOrder(pieces).size()));
        return text;
    }
    // GoogleTest calls this after each test body, also when an ASSERT ended the body early, so the
    // files written up to then are still checked.
    void TearDown() override { EXPECT_EQ(ezdxf_.problems(), ""); }
    // The entities of the block of a 200 mm square at the origin with one internal line, its
    // internal lines written.
    std::vector<export_testing::Entity> squareWithLine(const std::vector<Vec2>& line,
                                                       core::LineKind kind);

  private:
    // GoogleTest builds a new fixture for each test, so the batch holds only the files of the
    // running test.
    export_testing::EzdxfBatch ezdxf_;
};

// Entities keep their file order, so tests can index them: the outline is first in a block. An
// empty block name selects what stands outside the blocks, which are the INSERTs, the style and
// unit texts, and the rectangle with its title.
std::vector<Entity> inBlock(const std::string& text, const std::string& block)
{
    std::vector<Entity> out;
    for (Entity& e : export_testing::dxfEntities(text))
        if (e.block == block)
            out.push_back(std::move(e));
    return out;
}

// Group 1 of a TEXT is its string. Other entity types are passed over, so the result can be
// compared with a plain list of lines in file order.
std::vector<std::string> texts(const std::vector<Entity>& entities)
{
    std::vector<std::string> out;
    for (const Entity& e : entities)
        if (e.type == "TEXT")
            out.push_back(e.value(1));
    return out;
}

// With the ISO defaults plus internals the block has no grain line and no texts, so whatever
// follows the outline at index 0 was made from the one line given here.
std::vector<Entity> DxfAama::squareWithLine(const std::vector<Vec2>& line, core::LineKind kind)
{
    MarkerPiece p = placed(box(0, 0, 200, 200));
    p.addInternal(line, kind);
    PltContents contents = isoDefaultContents();
    contents.internals = true;
    return inBlock(aama({p}, contents), "P1");
}

// The expected head stops after the first layer entry, yet it already fixes the release, the unit
// and the layer count of 6.
TEST_F(DxfAama, GoldenSquareHeadTablesAndTitleAreTheSameUnderAnyLocale)
{
    const std::string head = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$INSUNITS\n70\n4\n"
                             "9\n$MEASUREMENT\n70\n1\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n"
                             "2\nLAYER\n70\n6\n0\nLAYER\n2\n1\n70\n0\n62\n7\n6\nCONTINUOUS\n";
    const std::string text = aama({frenteM()}, isoDefaultContents());
    PltContents frameOnly = isoDefaultContents();
    frameOnly.frame = true;
    const std::string framed = aama({frenteM()}, frameOnly);
    EXPECT_TRUE(text.starts_with(head));
    EXPECT_TRUE(framed.ends_with("1\nrisco - LARGURA 1500 MM\n0\nENDSEC\n0\nEOF\n")) << framed;
    // The style and unit texts stand 40 and 52 above the fabric edge at y' = 1500, clear of the
    // pieces. The piece has no model, so the marker's name serves as the style.
    EXPECT_TRUE(text.ends_with("0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nP1\n10\n0.0000\n20\n"
                               "0.0000\n30\n0.0000\n0\nTEXT\n8\n1\n10\n0.0000\n20\n1540.0000\n"
                               "30\n0.0000\n40\n8.0000\n1\nStyle Name: risco\n0\nTEXT\n8\n1\n10\n"
                               "0.0000\n20\n1552.0000\n30\n0.0000\n40\n8.0000\n1\nUnits: METRIC\n"
                               "0\nENDSEC\n0\nEOF\n"))
        << text;
    // Written while the normal locale is still active, as the reference for the comparison below.
    const std::string full = aama({frenteM()}, dxfDefaultContents());
    export_testing::CommaLocale comma;
    // Without a locale that really uses a decimal comma the two comparisons below would pass and
    // prove nothing, so the test must stop here.
    ASSERT_TRUE(comma.active);
    // Calls the writer directly because the same bytes, if the test passes, were already handed to
    // ezdxf above. A number formatted through the locale would come out as "0,0000" and break the
    // equality.
    EXPECT_EQ(core::dxf::writeAama({frenteM()}, 1500, frameOnly, "risco"), framed);
    EXPECT_EQ(core::dxf::writeAama({frenteM()}, 1500, dxfDefaultContents(), "risco"), full);
}

// The box spans y from 20 to 220, so its corners are expected at 1480 and 1280. The vertices keep
// the marker's order, which means that turning y over also reverses the direction in which the
// outline runs.
TEST_F(DxfAama, ABlockHoldsOutlineInternalsGrainAndTextsWithTheYTurnedOver)
{
    MarkerPiece p = placed(box(10, 20, 310, 220), "FRENTE", "M", "CAMISA", true);
    // Set directly, without a kind, so the line must be handled as one of unknown kind and land on
    // layer 8.
    p.internals = {{{100, 100}, {100, 150}}};
    const std::string text = aama({p}, dxfDefaultContents());
    const std::vector<Entity> block = inBlock(text, "P1");
    // One outline, one internal line, one grain line and four texts, in this order; the indexes
    // below rely on it.
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[0].type, "POLYLINE");
    EXPECT_EQ(block[0].value(8), "1");
    // Group 70 is 1 for a closed POLYLINE, so the four corners are written once and the first is
    // not repeated at the end.
    EXPECT_EQ(block[0].value(70), "1");
    EXPECT_EQ(block[0].vertices, (Vertices{{"10.0000", "1480.0000"},
                                           {"310.0000", "1480.0000"},
                                           {"310.0000", "1280.0000"},
                                           {"10.0000", "1280.0000"}}));
    EXPECT_EQ(block[1].value(8), "8");
    EXPECT_EQ(block[1].value(70), "0");
    EXPECT_EQ(block[1].vertices, (Vertices{{"100.0000", "1400.0000"}, {"100.0000", "1350.0000"}}));
    EXPECT_EQ(block[2].type, "LINE");
    EXPECT_EQ(block[2].value(8), "7");
    // The arrow and the label anchor are kept in the piece's own coordinates. They go through
    // mapPoint first and only then is y turned over.
    const Vec2 a = p.mapPoint(p.grainArrow[0]);
    EXPECT_EQ(block[2].value(10), core::formatFixed(a.x, 4));
    EXPECT_EQ(block[2].value(20), core::formatFixed(1500 - a.y, 4));
    EXPECT_EQ(texts(block), (std::vector<std::string>{"Piece Name: FRENTE", "Size: M",
                                                      "Style Name: CAMISA", "Quantity: 1"}));
    // Four 8 mm texts 12 mm apart, centred on the anchor.
    const Vec2 anchor = p.mapPoint(p.labelAnchor);
    // The offsets from the anchor are +24, +12, 0 and -12 in y', so the piece name is the topmost
    // line and the quantity the lowest.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(block[3 + i].value(40), "8.0000");
        EXPECT_EQ(block[3 + i].value(10), core::formatFixed(anchor.x, 4));
        EXPECT_EQ(block[3 + i].value(20),
                  core::formatFixed(1500 - anchor.y + 24 - 12 * static_cast<double>(i), 4));
    }
}

// The last case shows the exact replacements: each parenthesis becomes a space, which leaves two
// spaces before the P and one after it, while the line feed in the size vanishes without a space.
// A folded letter is always a capital, so a small c-cedilla becomes "C" in the middle of a word.
TEST_F(DxfAama, TextsFollowTheLabelFields)
{
    struct Case
    {
        const char* what;
        MarkerPiece piece;
        PltContents c;
        std::vector<std::string> texts;
    };
    // Switching off the type removes only the piece name; the quantity stays.
    PltContents noType = dxfDefaultContents();
    noType.type = false;
    PltContents noLabels = dxfDefaultContents();
    // A label height of 0 drops all the piece texts, the quantity included.
    noLabels.labelMm = 0;
    // Names reach the cutting table as ASCII: accents folded, parentheses and control bytes
    // that could break the file's lines taken out.
    const Case cases[] = {
        {"no size or model",
         placed(box(0, 0, 100, 100), "GOLA"),
         dxfDefaultContents(),
         {"Piece Name: GOLA", "Quantity: 1"}},
        {"only the quantity", placed(box(0, 0, 100, 100), "GOLA"), noType, {"Quantity: 1"}},
        {"no labels", frenteM(), noLabels, {}},
        {"names made ASCII",
         placed(box(0, 0, 100, 100), "Calça (P)", "M\n0", "Cam\xc3\xadsa"),
         dxfDefaultContents(),
         {"Piece Name: CalCa  P ", "Size: M0", "Style Name: CamIsa", "Quantity: 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(texts(inBlock(aama({c.piece}, c.c), "P1")), c.texts);
    }
}

// The first case returns to its starting point but has only two distinct points, so it encloses
// nothing and stays open with all 3 vertices. The kind alone decides between layers 8 and 11,
// whether the line is closed or not.
TEST_F(DxfAama, InternalLinesAreDrawnOnLayer8AndOnlyKnownHolesOnLayer11)
{
    // Layer 11 is what a cutting table cuts out: a drawn loop there would cut a hole.
    using K = core::LineKind;
    struct Case
    {
        const char* what;
        std::vector<Vec2> line;
        K kind;
        std::string layer;
        std::string closed;
        size_t vertices; // 0: not written
    };
    // Five points with the last equal to the first: the writer must drop the repeated one and set
    // the closed flag, which leaves 4 vertices.
    const std::vector<Vec2> pocket{{50, 50}, {90, 50}, {90, 90}, {50, 90}, {50, 50}};
    const Case cases[] = {
        {"three points, open", {{10, 10}, {20, 10}, {10, 10}}, K::Unknown, "8", "0", 3},
        {"a loop of unknown kind", pocket, K::Unknown, "8", "1", 4},
        {"a drawn loop", pocket, K::Drawn, "8", "1", 4},
        {"a fold line", {{100, 0}, {100, 200}}, K::Fold, "8", "0", 2},
        {"a cut-out", pocket, K::CutOut, "11", "1", 4},
        {"an open cut", {{120, 120}, {150, 150}}, K::CutOut, "11", "0", 2},
        {"one point", {{120, 10}}, K::Unknown, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Entity> block = squareWithLine(c.line, c.kind);
        // The outline is there in every case, so a line that is not written leaves a block of 1.
        ASSERT_EQ(block.size(), c.vertices ? 2u : 1u);
        if (!c.vertices)
            continue;
        EXPECT_EQ(block[1].value(8), c.layer);
        EXPECT_EQ(block[1].value(70), c.closed);
        EXPECT_EQ(block[1].vertices.size(), c.vertices);
    }
}

// The mark at 0.4 mm inside is expected at 1500.0000 and not at 1499.6000, so the point is moved
// onto the outline. At 10 mm the mark is too far away and stays a line. Shape counts only for a
// line of unknown kind: the same short stroke marked as drawn is never turned into a notch.
TEST_F(DxfAama, NotchesArePointsOnLayer4WhereTheirMarksMeetTheOutline)
{
    // AAMA/ASTM readers take a notch as a POINT on layer 4 at the outline; a mark written there
    // as a line is lost to them. A mark that meets no outline (a notch marked again on the seam
    // line) stays a line of the piece.
    using K = core::LineKind;
    struct Case
    {
        const char* what;
        std::vector<Vec2> line;
        K kind;
        std::string point; // "x y'" of the notch point; empty: none
        std::string layer; // of the line written instead; empty: none
    };
    const Case cases[] = {
        {"a mark square to the outline", {{60, 0}, {60, 5}}, K::Notch, "60.0000 1500.0000", ""},
        {"inner end first", {{60, 5}, {60, 0}}, K::Notch, "60.0000 1500.0000", ""},
        {"a mark across the outline", {{60, -2}, {60, 3}}, K::Notch, "60.0000 1500.0000", ""},
        {"a slanted mark", {{200, 80}, {196, 83}}, K::Notch, "200.0000 1420.0000", ""},
        {"a mark 0.4 mm inside", {{60, 0.4}, {60, 5}}, K::Notch, "60.0000 1500.0000", ""},
        {"a line of unknown kind shaped as a notch",
         {{0, 80}, {5, 80}},
         K::Unknown,
         "0.0000 1420.0000",
         ""},
        {"a mark 10 mm inside", {{60, 10}, {60, 15}}, K::Notch, "", "8"},
        {"a drawn line shaped as a notch", {{60, 0}, {60, 5}}, K::Drawn, "", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> points;
        std::vector<std::string> layers;
        for (const Entity& e : squareWithLine(c.line, c.kind)) {
            // The layer is made part of the string, so a point at the right place on a wrong layer
            // fails too.
            if (e.type == "POINT")
                points.push_back(e.value(8) + ": " + e.value(10) + " " + e.value(20));
            else if (e.type == "POLYLINE" && e.value(8) != "1")
                layers.push_back(e.value(8));
        }
        EXPECT_EQ(points, c.point.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{"4: " + c.point});
        EXPECT_EQ(layers,
                  c.layer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.layer});
    }
    // Layer 4 is in the file's layer table, between 1 and 7.
    std::vector<std::string> table;
    const export_testing::Groups g =
        export_testing::dxfGroups(aama({frenteM()}, dxfDefaultContents()));
    // Stops at the first ENDTAB. The table's own header also carries the word LAYER, but under
    // group 2, so asking for group 0 counts only the entries; the name is the group right after.
    for (size_t i = 0; i + 1 < g.size() && g[i] != std::pair<int, std::string>{0, "ENDTAB"}; ++i)
        if (g[i] == std::pair<int, std::string>{0, "LAYER"} && g[i + 1].first == 2)
            table.push_back(g[i + 1].second);
    EXPECT_EQ(table, (std::vector<std::string>{"1", "4", "7", "8", "11", "RISCO"}));
}

// The first line starts 108 mm left of the piece and must begin at x = 0, while its inner end at
// 100 stays. The second lies wholly to the right of the edge at x = 200.
TEST_F(DxfAama, InternalLinesEndAtTheirPiecesOutline)
{
    MarkerPiece p = placed(box(0, 0, 200, 200));
    p.internals = {{{-108, 100}, {100, 100}}, {{300, 10}, {400, 10}}};
    PltContents contents = isoDefaultContents();
    contents.internals = true;
    const std::vector<Entity> block = inBlock(aama({p}, contents), "P1");
    ASSERT_EQ(block.size(), 2u); // the line wholly outside is gone
    EXPECT_EQ(block[1].vertices, (Vertices{{"0.0000", "1400.0000"}, {"100.0000", "1400.0000"}}));
}

// A model shared by all pieces wins over the marker's name. With two models the name is used
// instead, here "risco 7" to tell it from the default. If there is neither model nor name, the
// style text is left out and not written blank.
TEST_F(DxfAama, UnitAndStyleAreStatedInTextsAsGarmentSystemsDo)
{
    const auto fileTexts = [](const std::string& text) { return texts(inBlock(text, "")); };
    EXPECT_EQ(fileTexts(aama({placed(box(0, 0, 100, 100), "A", "M", "POLO"),
                              placed(box(200, 0, 300, 100), "B", "G", "POLO")},
                             isoDefaultContents())),
              (std::vector<std::string>{"Style Name: POLO", "Units: METRIC"}));
    // Pieces of several models, or of none, are the marker's style.
    EXPECT_EQ(fileTexts(aama({placed(box(0, 0, 100, 100), "A", "M", "POLO"),
                              placed(box(200, 0, 300, 100), "B", "G", "Cal\u00e7a")},
                             isoDefaultContents(), "risco 7")),
              (std::vector<std::string>{"Style Name: risco 7", "Units: METRIC"}));
    EXPECT_EQ(fileTexts(aama({frenteM()}, isoDefaultContents(), "")),
              (std::vector<std::string>{"Units: METRIC"}));
}

// B is passed first, but A lies nearer the start of the marker and becomes P1. The piece of two
// points is skipped without using up a number, so there is no P3.
TEST_F(DxfAama, BlocksNumberTheCutPiecesAndTheRectangleFramesTheMarker)
{
    const std::vector<MarkerPiece> pieces{
        placed(box(400, 0, 500, 100), "B"), placed({{0, 0}, {50, 50}}, "TWO POINTS"),
        placed(box(100, 1400, 200, 1500.00001), "A"), // y' of -0.00001 is written 0.0000
    };
    PltContents c = isoDefaultContents();
    c.frame = true;
    c.labelMm = 8;
    const std::string text = aama(pieces, c);
    EXPECT_EQ(texts(inBlock(text, "P1")),
              (std::vector<std::string>{"Piece Name: A", "Quantity: 1"}));
    EXPECT_EQ(texts(inBlock(text, "P2")),
              (std::vector<std::string>{"Piece Name: B", "Quantity: 1"}));
    EXPECT_TRUE(inBlock(text, "P3").empty());
    // Vertex 2 is the corner at y = 1500.00001. Plain rounding of -0.00001 to four decimals would
    // print "-0.0000", so the sign must be removed.
    EXPECT_EQ(inBlock(text, "P1")[0].vertices[2],
              (std::pair<std::string, std::string>{"200.0000", "0.0000"}));
    const std::vector<Entity> top = inBlock(text, "");
    // Two INSERTs, two file texts, the rectangle and its title.
    ASSERT_EQ(top.size(), 6u);
    EXPECT_EQ(top[0].value(2), "P1");
    EXPECT_EQ(top[1].value(2), "P2");
    EXPECT_EQ(top[2].value(1), "Style Name: risco");
    EXPECT_EQ(top[3].value(1), "Units: METRIC");
    EXPECT_EQ(top[4].value(8), "RISCO");
    // The rectangle runs from 0 to the largest x of the pieces, 500 here, and over the full fabric
    // width.
    EXPECT_EQ(top[4].vertices, (Vertices{{"0.0000", "0.0000"},
                                         {"500.0000", "0.0000"},
                                         {"500.0000", "1500.0000"},
                                         {"0.0000", "1500.0000"}}));
    EXPECT_EQ(top[5].value(20), "1510.0000");

    // With no pieces there are no INSERTs either, so a TEXT directly follows the ENTITIES header;
    // the rectangle is still written.
    const std::string empty = aama({}, dxfDefaultContents());
    EXPECT_NE(empty.find("2\nBLOCKS\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n"),
              std::string::npos);
    EXPECT_NE(empty.find("1\nUnits: METRIC\n0\nPOLYLINE\n8\nRISCO"), std::string::npos);
}

} // namespace
