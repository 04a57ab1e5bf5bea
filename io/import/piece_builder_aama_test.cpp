// The piece builder on the conventions of AAMA/ASTM piece blocks: half pieces with a mirror
// line, texts that only the sample size carries, the ASTM copies of boundary and lines, the
// kinds of internal lines by layer, and what the report says is not read.
#include "io/import/piece_builder.h"

#include "io/import/testing/builder_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace core::importer {
namespace {

using namespace builder_testing;
using K = LineKind;

// An AAMA drawing in millimetres.
struct Aama
{
    // The fields of the reader's result are filled by hand, so the cases below test the builder
    // alone, with no DXF text to parse. Tests also reach into this member directly for what has no
    // helper, such as the count of drill holes.
    dxf::File f;

    // Both settings hold for the whole drawing. The aama flag marks it as a file of piece blocks,
    // and unit code 4 is millimetres in DXF, so the numbers in the cases can be compared with the
    // built pieces without scaling.
    Aama()
    {
        f.aama = true;
        f.headerUnit = 4;
    }
    // A piece block with its layer-1 boundary and its name and size texts.
    Aama& piece(const std::string& block, Poly outline, const std::string& name,
                const std::string& size, std::vector<std::string> texts = {})
    {
        // The block name is what ties a piece to its texts, lines and notches: the later helper
        // calls must repeat exactly the same string, or their entries belong to another block.
        f.contours.push_back(contour(std::move(outline), true, "1", block));
        texts.push_back("Piece Name: " + name);
        texts.push_back("Size: " + size);
        // All texts sit at the block's origin. The cases rely on the block name and the wording of
        // a text, not on its position.
        for (const std::string& t : texts)
            f.texts.push_back({{0, 0}, t, "1", block});
        // Returning the drawing itself lets a case be written as one chain. On a temporary Aama
        // the reference is good only until the end of the full expression, which is why the cases
        // move the chain's result into the table within the same statement.
        return *this;
    }
    // Open lines and closed loops go to separate lists of the file, so the order of calls is kept
    // only within each kind. This shows in the expected order of the internal lines further down.
    Aama& line(const std::string& block, Poly pts, const std::string& layer)
    {
        f.openLines.push_back(contour(std::move(pts), false, layer, block));
        return *this;
    }
    Aama& loop(const std::string& block, Poly pts, const std::string& layer)
    {
        f.contours.push_back(contour(std::move(pts), true, layer, block));
        return *this;
    }
    // The empty block name puts the text outside every piece block, where it speaks for the whole
    // drawing, as "Sample Size: M" does.
    Aama& text(const std::string& t)
    {
        f.texts.push_back({{0, 0}, t, "1", ""});
        return *this;
    }
    // The point keeps its block even where it lies on another piece's outline, so a test can tell
    // matching by block from matching by place alone.
    Aama& notch(const std::string& block, Vec2 at)
    {
        f.notchPoints.push_back({at, block});
        return *this;
    }
};

// The piece's notch marks, rounded to 0.001 mm.
std::vector<Poly> notchMarks(const ImportedPiece& p)
{
    // The marks come out in the order of the piece's internal lines. Rounding lets whole vectors
    // be compared with ==, although a mark at a corner has irrational coordinates; a rounded -0
    // still equals 0.
    std::vector<Poly> out;
    for (std::size_t i = 0; i < p.internals.size(); ++i) {
        if (lineKindAt(p.internalKinds, i) != K::Notch)
            continue;
        out.emplace_back();
        for (const Vec2& q : p.internals[i])
            out.back().push_back({std::round(q.x * 1000) / 1000, std::round(q.y * 1000) / 1000});
    }
    return out;
}

double areaOf(const ImportedPiece& p)
{
    // The sign of the area depends on which way round the points run, and the cases care only
    // about size, so it is dropped.
    return std::abs(geom::signedArea(p.outline));
}

// The quantities of one piece name, ordered by size as plain text: G comes before M and M before
// P, whatever their order in the drawing. A size that was not built leaves no gap, so the length
// of the result is checked along with the values.
std::vector<int> quantities(const ImportResult& r, const std::string& name)
{
    std::vector<std::pair<std::string, int>> bySize;
    for (const ImportedPiece& p : r.pieces)
        if (p.name == name)
            bySize.emplace_back(p.size, p.quantity);
    std::sort(bySize.begin(), bySize.end());
    std::vector<int> out;
    for (const auto& [size, q] : bySize)
        out.push_back(q);
    return out;
}

TEST(PieceBuilderAama, BlockConventions)
{
    struct Case
    {
        const char* what;
        Aama drawing;
        // The check returns void because a failing ASSERT leaves its function with a bare return.
        // Inside a lambda that ends only this case's check, and the remaining cases still run.
        std::function<void(const ImportResult&)> check;
    };
    // A half front 100 wide and 200 high whose centre line is its right edge.
    const Poly half = rect(0, 0, 100, 200);
    std::vector<Case> cases;

    // The half spans x 0 to 100 and opens about x = 100 to a width of 200. Centring then takes
    // (100, 100) from every point, so the line from (20, 50) to (60, 50) lands at -80 to -40, and
    // its mirror image at 80 to 40 with its points in the same order.
    cases.push_back({"a mirror line on the boundary opens the piece, its lines on both halves",
                     std::move(Aama()
                                   .piece("FR_M#1", half, "FRENTE", "M")
                                   .line("FR_M#1", {{20, 50}, {60, 50}}, "8")
                                   .line("FR_M#1", {{100, 0}, {100, 200}}, "6")),
                     [&](const ImportResult& r) {
                         ASSERT_EQ(r.pieces.size(), 1u);
                         const ImportedPiece& p = r.pieces[0];
                         EXPECT_NEAR(areaOf(p), 2 * 100 * 200, 1e-6);
                         EXPECT_NEAR(geom::bbox(p.outline).maxX, 100, 1e-9); // 200 wide, centred
                         ASSERT_EQ(p.internals.size(), 3u);
                         EXPECT_EQ(p.internals[0], (Poly{{-80, -50}, {-40, -50}}));
                         EXPECT_EQ(p.internals[1], (Poly{{80, -50}, {40, -50}}));
                         EXPECT_EQ(p.internals[2], (Poly{{0, -100}, {0, 100}})); // the fold line
                         EXPECT_EQ(p.internalKinds, (std::vector<K>{K::Drawn, K::Drawn, K::Fold}));
                         EXPECT_EQ(p.internalCount, 3);
                         EXPECT_TRUE(
                             hasLine(r, "1 peça(s) aberta(s) na linha de espelho (o arquivo traz a "
                                        "metade; cortadas inteiras): FRENTE."));
                     }});
    // The line at x = 50 splits the piece without running along an edge, so the area stays 20,000
    // mm² instead of being doubled. The unused line is reported and does not turn into an internal
    // line.
    cases.push_back(
        {"a mirror line inside the piece leaves it as it is",
         std::move(
             Aama().piece("FR_M#1", half, "FRENTE", "M").line("FR_M#1", {{50, 0}, {50, 200}}, "6")),
         [&](const ImportResult& r) {
             ASSERT_EQ(r.pieces.size(), 1u);
             EXPECT_NEAR(areaOf(r.pieces[0]), 100 * 200, 1e-6);
             EXPECT_TRUE(r.pieces[0].internals.empty());
             EXPECT_TRUE(hasLine(r, "1 linha(s) de espelho fora do contorno da peça como o "
                                    "arquivo a traz (não correm sobre a borda da parte "
                                    "desenhada), não usada(s): FRENTE (M)."));
         }});
    // A quarter skirt 200 x 400 with its two fold lines meeting at its corner, the first drawn
    // twice, once each way.
    cases.push_back({"a quarter with two fold lines on its boundary opens whole about both",
                     std::move(Aama()
                                   .piece("SA_M#1", rect(0, 0, 200, 400), "SAIA", "M")
                                   .line("SA_M#1", {{0, 0}, {0, 400}}, "6")
                                   .line("SA_M#1", {{0, 400}, {0, 0}}, "6")
                                   .line("SA_M#1", {{0, 0}, {200, 0}}, "6")),
                     [&](const ImportResult& r) {
                         // Opening about x = 0 makes the width 400, and about y = 0 the height
                         // 800: four times the quarter's area.
                         ASSERT_EQ(r.pieces.size(), 1u);
                         const geom::Bounds b = geom::bbox(r.pieces[0].outline);
                         EXPECT_NEAR(b.maxX - b.minX, 400, 1e-6);
                         EXPECT_NEAR(b.maxY - b.minY, 800, 1e-6);
                         EXPECT_NEAR(areaOf(r.pieces[0]), 4 * 200 * 400, 1e-6);
                         EXPECT_TRUE(hasLine(r, "1 peça(s) aberta(s) nas duas linhas de espelho "
                                                "em esquadro (o arquivo traz um quarto; cortadas "
                                                "inteiras): SAIA."));
                         // The first fold line drawn again backwards must count as the same line.
                         // Were it taken as a further one, it would turn up in the report as a
                         // mirror line not used.
                         for (const std::string& line : r.report)
                             EXPECT_EQ(line.find("linha(s) de espelho"), std::string::npos) << line;
                     }});
    // Mirror lines at x = 0, 100, -100, 300, ...: each on an edge the opening before would make.
    {
        Aama doubling;
        // Two sizes of the same piece let the report be checked for grouping: one name, with the
        // count of each size in brackets.
        doubling.piece("FR_M#1", half, "FRENTE", "M").piece("FR_G#1", half, "FRENTE", "G");
        // The step is added before it is doubled and turned round, which gives x = 0, 100, -100,
        // 300, -500 and 1100. Following each line in turn would double the width six times, from
        // 100 to 6400 mm.
        for (const char* block : {"FR_M#1", "FR_G#1"})
            for (double x = 0, step = 100, n = 0; n < 6; x += step, step *= -2, ++n)
                doubling.line(block, {{x, 0}, {x, 200}}, "6");
        cases.push_back(
            {"lines off the half's own boundary are left and named by piece and size",
             std::move(doubling), [&](const ImportResult& r) {
                 ASSERT_EQ(r.pieces.size(), 2u);
                 // Only x = 0 and x = 100 lie on the drawn half. One of them opens the piece; the
                 // other is parallel to it and is left, giving two such lines over both sizes. The
                 // other four lines of each size make the eight off the boundary.
                 for (const ImportedPiece& p : r.pieces)
                     EXPECT_NEAR(areaOf(p), 2 * 100 * 200, 1e-6);
                 EXPECT_TRUE(hasLine(r, "8 linha(s) de espelho fora do contorno da peça como o "
                                        "arquivo a traz (não correm sobre a borda da parte "
                                        "desenhada), não usada(s): FRENTE (M ×4, G ×4)."));
                 EXPECT_TRUE(hasLine(r, "2 linha(s) de espelho sobre o contorno, mas nem em "
                                        "esquadro nem ao longo da linha em que a peça já foi "
                                        "aberta (a peça inteira não seria simétrica nas duas), "
                                        "não usada(s): FRENTE (M, G)."));
             }});
    }
    // MANGA has its quantity only in size M, so P and G take the 2 from there. GOLA gives one in
    // each size, and the 3 of G must not be overwritten by the 1 of the sample size. Hence the
    // report counts two pieces, not three.
    cases.push_back(
        {"the sample size's quantity holds for the sizes without one",
         std::move(Aama()
                       .piece("MG_P#1", rect(0, 0, 90, 90), "MANGA", "P")
                       .piece("MG_M#1", rect(0, 0, 100, 100), "MANGA", "M", {"Quantity: 2"})
                       .piece("MG_G#1", rect(0, 0, 110, 110), "MANGA", "G")
                       .piece("GL_M#1", rect(0, 0, 50, 30), "GOLA", "M", {"Quantity: 1"})
                       .piece("GL_G#1", rect(0, 0, 55, 30), "GOLA", "G", {"Quantity: 3"})
                       .text("Sample Size: M")),
         [&](const ImportResult& r) {
             EXPECT_EQ(quantities(r, "MANGA"), (std::vector<int>{2, 2, 2}));
             EXPECT_EQ(quantities(r, "GOLA"), (std::vector<int>{3, 1})); // each its own
             EXPECT_TRUE(hasLine(r, "Quantidade do tamanho-base M aplicada a 2 peça(s) de "
                                    "outros tamanhos, que não a trazem."));
         }});
    // The two numbers of "Quantity: 2,2" add up to 4, and the second is kept apart as the mirrored
    // copies. A size without the text takes both figures from the sample size, as MANGA P does.
    cases.push_back(
        {"the ASTM copies and mirrored copies add up, and hold for the sizes without them",
         std::move(Aama()
                       .piece("MG_P#1", rect(0, 0, 90, 90), "MANGA", "P")
                       .piece("MG_M#1", rect(0, 0, 100, 100), "MANGA", "M", {"Quantity: 1,1"})
                       .piece("PN_M#1", rect(0, 0, 40, 95), "PUNHO", "M", {"Quantity: 2,2"})
                       .piece("FR_M#1", rect(0, 0, 200, 300), "FRENTE", "M", {"Quantity: 1,0"})
                       .piece("VI_M#1", rect(0, 0, 30, 300), "VIVO", "M", {"Quantity: 0,0"})
                       .text("Sample Size: M")),
         [&](const ImportResult& r) {
             EXPECT_EQ(quantities(r, "MANGA"), (std::vector<int>{2, 2}));
             EXPECT_EQ(quantities(r, "PUNHO"), (std::vector<int>{4}));
             EXPECT_EQ(quantities(r, "FRENTE"), (std::vector<int>{1}));
             EXPECT_EQ(quantities(r, "VIVO"), (std::vector<int>{0}));
             std::map<std::string, int> mirrored;
             for (const ImportedPiece& p : r.pieces)
                 mirrored[p.name + " " + p.size] = p.mirroredCopies;
             // A written 0 after the comma means that no copy is mirrored, which differs from the
             // -1 of a piece whose file does not say. The report names only the two pieces with
             // mirrored copies.
             EXPECT_EQ(mirrored, (std::map<std::string, int>{{"FRENTE M", 0},
                                                             {"MANGA M", 1},
                                                             {"MANGA P", 1},
                                                             {"PUNHO M", 2},
                                                             {"VIVO M", 0}}));
             EXPECT_TRUE(hasLine(r, "Quantidade ASTM \"cópias,espelhadas\" lida como a soma "
                                    "por roupa; em par (as espelhadas cortadas do avesso): "
                                    "MANGA 1+1, PUNHO 2+2."));
         }});
    cases.push_back(
        {"a single number says nothing of sides",
         std::move(Aama().piece("MG_M#1", rect(0, 0, 100, 100), "MANGA", "M", {"Quantity: 2"})),
         [&](const ImportResult& r) {
             ASSERT_EQ(r.pieces.size(), 1u);
             // Minus one stands for unknown: "Quantity: 2" could be a pair or two equal copies, so
             // the builder does not choose, and the report has no line about pairs.
             EXPECT_EQ(r.pieces[0].mirroredCopies, -1);
             for (const std::string& line : r.report)
                 EXPECT_EQ(line.find("cópias,espelhadas"), std::string::npos) << line;
         }});
    cases.push_back(
        {"without a sample size text, the one quantity the sizes agree on",
         std::move(Aama()
                       .piece("MG_P#1", rect(0, 0, 90, 90), "MANGA", "P")
                       .piece("MG_M#1", rect(0, 0, 100, 100), "MANGA", "M", {"Quantity: 2"})
                       .piece("PN_P#1", rect(0, 0, 40, 90), "PUNHO", "P", {"Quantity: 2"})
                       .piece("PN_M#1", rect(0, 0, 40, 95), "PUNHO", "M", {"Quantity: 4"})
                       .piece("PN_G#1", rect(0, 0, 40, 99), "PUNHO", "G")),
         [&](const ImportResult& r) {
             // Without a sample size, a quantity is passed on only if the sizes that state one
             // agree. MANGA has just the 2 of size M, so P takes it. PUNHO has 2 in P and 4 in M,
             // so G falls back to 1.
             EXPECT_EQ(quantities(r, "MANGA"), (std::vector<int>{2, 2}));
             EXPECT_EQ(quantities(r, "PUNHO"), (std::vector<int>{1, 4, 2})); // G, M, P
         }});
    cases.push_back(
        {"quantity 0 keeps the mold, not cut, in every size",
         std::move(Aama()
                       .piece("SL_M#1", rect(0, 0, 100, 100), "MANGA INTEIRA", "M", {"Quantity: 0"})
                       .piece("SL_G#1", rect(0, 0, 110, 110), "MANGA INTEIRA", "G")
                       .text("Sample Size: M")),
         [&](const ImportResult& r) {
             // Zero is a stated quantity and is passed on to size G like any other. If it were
             // read as missing, both sizes would end up with the default of 1.
             EXPECT_EQ(quantities(r, "MANGA INTEIRA"), (std::vector<int>{0, 0}));
             EXPECT_TRUE(hasLine(r, "Quantidade 0 no arquivo: MANGA INTEIRA fica(m) como "
                                    "molde(s) com 0 peça por roupa (não são cortados)."));
         }});
    // The copy is deliberately inexact: its last corner is at (10, 195) instead of (0, 200), about
    // 11 mm away. It still has to be recognised as the boundary again, so an exact comparison of
    // points would not do.
    cases.push_back({"the layer-84 copy of the boundary is no internal line",
                     std::move(Aama()
                                   .piece("B#1", rect(0, 0, 100, 200), "COSTAS", "M")
                                   .loop("B#1", {{0, 0}, {100, 0}, {100, 200}, {10, 195}}, "84")),
                     [&](const ImportResult& r) {
                         ASSERT_EQ(r.pieces.size(), 1u);
                         EXPECT_TRUE(r.pieces[0].internals.empty());
                         EXPECT_EQ(r.internalContours, 0);
                         EXPECT_TRUE(
                             hasLine(r, "1 contorno(s) repetido(s) na camada 84 (ASTM) não usados "
                                        "como linha interna."));
                     }});
    // A round loop on layer 8 and its ASTM copy through every third of its points.
    Poly round, sparse;
    // The copy keeps 8 of the 24 points, all on the same circle of radius 40. Its longer sides cut
    // inside the full loop by up to about 2.7 mm, so the repeat has to be found although the
    // shapes and the point counts differ.
    for (int i = 0; i < 24; ++i) {
        const double t = 2 * 3.141592653589793 * i / 24;
        round.push_back({150 + 40 * std::cos(t), 150 + 40 * std::sin(t)});
        if (i % 3 == 0)
            sparse.push_back(round.back());
    }
    cases.push_back({"layer-85 lines that draw layer-8 lines again are taken once",
                     std::move(Aama()
                                   .piece("B#1", rect(0, 0, 300, 300), "COSTAS", "M")
                                   .loop("B#1", rect(20, 20, 40, 60), "8")
                                   .loop("B#1", {{20, 20}, {60, 20}, {60, 80}, {20, 80}}, "85")
                                   .loop("B#1", round, "8")
                                   .loop("B#1", sparse, "85")
                                   .loop("B#1", rect(200, 200, 30, 30), "85")),
                     [&](const ImportResult& r) {
                         // Five loops go in and three remain: the rectangle and the round loop of
                         // layer 8, and the 30 mm square of layer 85. Two of the layer-85 loops
                         // merely repeat the others.
                         ASSERT_EQ(r.pieces.size(), 1u);
                         // Each layer-8 loop once, and the layer-85 loop that repeats nothing.
                         EXPECT_EQ(r.pieces[0].internals.size(), 3u);
                         EXPECT_TRUE(
                             hasLine(r, "2 linha(s) da camada 85 (ASTM) repetem linhas da camada 8 "
                                        "e entram uma vez."));
                     }});
    cases.push_back({"the kinds of internal lines follow their layers",
                     std::move(Aama()
                                   .piece("B#1", rect(0, 0, 300, 300), "COSTAS", "M")
                                   .loop("B#1", rect(20, 20, 40, 60), "8")
                                   .loop("B#1", rect(100, 20, 40, 60), "11")
                                   .line("B#1", {{0, 150}, {5, 150}}, "4")
                                   .line("B#1", {{0, 250}, {10, 250}}, "8")
                                   .loop("B#1", rect(200, 200, 30, 30), "14")),
                     [&](const ImportResult& r) {
                         ASSERT_EQ(r.pieces.size(), 1u);
                         // Loops come before open lines here, each group in the order it was
                         // added: the loops of layers 8, 11 and 14, then the lines of layers 4 and
                         // 8. Layer 14 has no known meaning for the builder, and its loop is kept
                         // as Unknown, not dropped.
                         EXPECT_EQ(
                             r.pieces[0].internalKinds,
                             (std::vector<K>{K::Drawn, K::CutOut, K::Unknown, K::Notch, K::Drawn}));
                     }});
    {
        Aama holes;
        holes.piece("B#1", rect(0, 0, 300, 300), "COSTAS", "M");
        holes.f.drillHoles = 2;
        // The check runs after this inner block has ended, so it must not use the drawing declared
        // here, even though its capture would allow that.
        cases.push_back(
            {"drill holes are said not to be read", std::move(holes), [&](const ImportResult& r) {
                 EXPECT_TRUE(hasLine(r, "2 furo(s) (camada 13) não lido(s): "
                                        "marque-os no molde se o corte precisar "
                                        "deles."));
             }});
    }
    for (Case& c : cases) {
        // The trace adds the case's description to each failure message, since all cases share
        // this one call and one test name.
        SCOPED_TRACE(c.what);
        c.check(buildPieces(c.drawing.f, "estilo", keepAsDrawn()));
    }
}

// AAMA files give a notch as a point on layer 4 where it meets the outline, and say nothing of
// its depth or angle: each becomes a mark of the default notch, 5 mm into the piece, square to
// the outline, whoever wrote the file.
TEST(PieceBuilderAama, NotchPointsOnTheOutlineBecomeNotchesSquareToItAndInwards)
{
    // A piece 200 x 100 from the origin, centred on its box when built: (x - 100, y - 50).
    Aama a;
    // Being 0.4 mm off still counts as on the outline and 1 mm does not, so the two points hold
    // the builder's tolerance between these values. The mark of the point at (200.4, 50) starts on
    // the outline itself, at (100, 0) once centred.
    a.piece("FR_M#1", rect(0, 0, 200, 100), "FRENTE", "M")
        .notch("FR_M#1", {100, 0})    // on a side
        .notch("FR_M#1", {100, 0})    // the same point again
        .notch("FR_M#1", {200.4, 50}) // 0.4 mm outside
        .notch("FR_M#1", {0, 0})      // at a corner
        .notch("FR_M#1", {100, 101})  // 1 mm outside: no notch
        .piece("BK_M#1", rect(300, 0, 200, 100), "COSTAS", "M")
        .notch("BK_M#1", {100, 100}); // on the front's outline, of the back's block
    const ImportResult r = buildPieces(a.f, "estilo", keepAsDrawn());
    ASSERT_EQ(r.pieces.size(), 2u);
    // At the corner two sides meet at a right angle, and the mark runs along the line halfway
    // between them. Its 5 mm split into 5/√2, about 3.536 mm, in x and in y, so it ends at
    // (-96.464, -46.464).
    const double d = 5 / std::sqrt(2.0);
    const double c = std::round((-100 + d) * 1000) / 1000;
    const double e = std::round((-50 + d) * 1000) / 1000;
    // The marks are not in the order of the points: the corner was added fourth and is first here.
    // The comparison fixes this order as well as the places.
    EXPECT_EQ(
        notchMarks(r.pieces[0]),
        (std::vector<Poly>{{{-100, -50}, {c, e}}, {{0, -50}, {0, -45}}, {{100, 0}, {95, 0}}}));
    EXPECT_TRUE(notchMarks(r.pieces[1]).empty());
    // Six points are accounted for: the four read include the repeated one, so they give three
    // marks, and the other two are the point 1 mm off and the one in the block of the back.
    EXPECT_TRUE(hasLine(r, "4 ponto(s) de pique (camada 4) lido(s) como 3 pique(s) (1 no lugar "
                           "de outro), marcados do contorno para dentro, em esquadro, com 5 mm."));
    EXPECT_TRUE(hasLine(r, "2 ponto(s) de pique (camada 4) longe do contorno de toda peça, não "
                           "lido(s)."));
    EXPECT_TRUE(hasLine(r, "Formato AAMA/ASTM detectado. Regras de gradação ainda não são lidas."));

    // A drawing without blocks: its points outside blocks are the notches of its pieces.
    dxf::File plain;
    plain.headerUnit = 4;
    plain.contours = {contour(rect(0, 0, 100, 100), true, "1")};
    plain.notchPoints = {{{50, 100}, ""}};
    const ImportResult drawn = buildPieces(plain, "estilo", keepAsDrawn());
    ASSERT_EQ(drawn.pieces.size(), 1u);
    // The point on the top side becomes (0, 50) after centring, and inwards is downwards here, to
    // y = 45. An empty block name on both contour and point is enough to bring them together.
    EXPECT_EQ(notchMarks(drawn.pieces[0]), (std::vector<Poly>{{{0, 50}, {0, 45}}}));

    // A half piece: a notch on its mirror line runs along it and stays one on the whole piece;
    // one beside it is mirrored with it. The half is 100 x 200, its mirror line the right side.
    Aama half;
    half.piece("FR_M#1", rect(0, 0, 100, 200), "FRENTE", "M")
        .line("FR_M#1", {{100, 0}, {100, 200}}, "6")
        .notch("FR_M#1", {100, 200})
        .notch("FR_M#1", {50, 0});
    const ImportResult opened = buildPieces(half.f, "estilo", keepAsDrawn());
    ASSERT_EQ(opened.pieces.size(), 1u);
    // Two points give three marks. The one at (50, 0) appears at x = -50 and, mirrored, at x = 50.
    // The one on the mirror line would coincide with its own image, so it must be there only once.
    EXPECT_EQ(notchMarks(opened.pieces[0]),
              (std::vector<Poly>{
                  {{-50, -100}, {-50, -95}}, {{0, 100}, {0, 95}}, {{50, -100}, {50, -95}}}));
}

// A marker written as DXF-AAMA holds one block for each copy it places, at its place: the
// copies of a piece merge into one mould, and the garments of a size are the largest number
// dividing the copies (and the mirrored copies) of all its pieces. The blocks of a pattern,
// which give their copies in a quantity, stay moulds of their own.
TEST(PieceBuilderAama, AMarkerOfOneBlockPerCopyGivesGarmentsAndSides)
{
    // The front has no symmetry, so a mirrored copy of it can be told from a plain one whichever
    // way it lies. The back is a rectangle, whose mirror image is the same shape.
    const Poly front = {{0, 0}, {300, 0}, {320, 150}, {120, 400}, {0, 380}};
    // The outline comes in by value, so the caller's points stay as they were. With sx = -1 it is
    // mirrored about x = 0 before being moved by dx.
    const auto placed = [](Poly outline, double sx, double dx) {
        for (Vec2& p : outline)
            p = {sx * p.x + dx, p.y};
        return outline;
    };
    Aama marker;
    int n = 0;
    // Size M: the front four times, every second copy mirrored, the back twice; size G: the
    // front as a pair, the back once. Each block with its grain line and "Quantity: 1".
    for (const auto& [name, size, copies] :
         {std::tuple{"FRENTE", "M", 4}, std::tuple{"COSTAS", "M", 2}, std::tuple{"FRENTE", "G", 2},
          std::tuple{"COSTAS", "G", 1}}) {
        // The names and sizes in the tuples are const char pointers. They are turned into strings
        // first because == on the pointers would compare addresses. Size G is scaled by 1.05, so
        // its pieces differ in shape as well as in their size text.
        const double k = std::string(size) == "G" ? 1.05 : 1.0;
        for (int i = 0; i < copies; ++i, ++n) {
            const std::string block = "P" + std::to_string(n + 1) + "#1";
            Poly outline = std::string(name) == "FRENTE" ? front : rect(0, 0, 280, 390);
            for (Vec2& p : outline)
                p = p * k;
            // A mirrored outline extends to the left of x, so x is moved 400 mm to the right. The
            // widest piece is 336 mm, so each copy stays within its own 1000 mm of the marker and
            // none overlaps another.
            const double sx = i % 2 == 1 ? -1 : 1;
            const double x = 1000.0 * n + (sx < 0 ? 400 : 0);
            marker.piece(block, placed(outline, sx, x), name, size, {"Quantity: 1"})
                .line(block, {{x + sx * 100, 200}, {x + sx * 200, 200}}, "7");
        }
    }
    const ImportResult r = buildPieces(marker.f, "risco", keepAsDrawn());
    // Nine blocks merge into four moulds. In size M the front has 4 copies, 2 of them mirrored,
    // and the back has 2: the largest common divisor is 2 garments, each with 2 fronts, one
    // mirrored, and 1 back. In size G the single back limits the count to 1 garment.
    ASSERT_EQ(r.pieces.size(), 4u);
    for (const ImportedPiece& p : r.pieces) {
        SCOPED_TRACE(p.name + " " + p.size);
        const bool m = p.size == "M";
        EXPECT_EQ(p.garments, m ? 2 : 1);
        EXPECT_EQ(p.quantity, p.name == "FRENTE" ? 2 : 1);
        // One of the two backs of size M was placed mirrored, yet it counts as a plain copy,
        // because a rectangle looks the same either way.
        EXPECT_EQ(p.mirroredCopies, p.name == "FRENTE" ? 1 : 0);
    }
    EXPECT_TRUE(hasLine(r, "5 cópia(s) repetida(s) no risco agrupada(s): cada molde aparece uma "
                           "vez, com a quantidade."));
    EXPECT_TRUE(hasLine(r, "Roupas de cada tamanho contadas no risco (o maior número que divide "
                           "as cópias de todas as peças do tamanho): M: 2, G: 1."));
    // The grain of four moulds, not of nine copies.
    EXPECT_TRUE(hasLine(r, "Fio no comprimento do tecido: 4 peça(s) alinhada(s) pela linha de "
                           "fio do arquivo."));

    Aama pattern;
    // Two equal outlines with the same name and size would merge by the rule for markers. The
    // quantity of 2 marks them as blocks of a pattern, so both stay and neither copy count is
    // added to the other.
    pattern.piece("A#1", front, "FRENTE", "M", {"Quantity: 2"})
        .piece("B#1", placed(front, 1, 1000), "FRENTE", "M", {"Quantity: 2"});
    const ImportResult kept = buildPieces(pattern.f, "molde", keepAsDrawn());
    ASSERT_EQ(kept.pieces.size(), 2u);
    for (const ImportedPiece& p : kept.pieces) {
        EXPECT_EQ(p.quantity, 2);
        EXPECT_EQ(p.garments, 1);
    }
}

TEST(PieceBuilderAama, GradedNestWithoutBlocksIsSaidNotToBeReadAsSizes)
{
    // Three sizes of one piece stacked on one layer, and a pocket inside the largest.
    dxf::File f;
    f.headerUnit = 4;
    // Each outline lies 10 mm inside the one before: 400 x 600, 380 x 580 and 360 x 560. They are
    // near enough in size to look like graded sizes, while the 100 mm pocket is not, so the report
    // counts two contours and not three.
    for (const double d : {0.0, 10.0, 20.0})
        f.contours.push_back(contour(rect(d, d, 400 - 2 * d, 600 - 2 * d), true, "0", ""));
    f.contours.push_back(contour(rect(100, 100, 100, 100), true, "0", ""));
    const ImportResult r = buildPieces(f, "calca", keepAsDrawn());
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_TRUE(hasLine(r, "2 contorno(s) dentro de outro parecido, sem blocos: tamanhos de um "
                           "molde graduado empilhados numa camada não são lidos como tamanhos "
                           "(ficam como linhas internas da peça maior). Exporte um bloco ou um "
                           "arquivo por tamanho."));
    // A pocket alone is no stacked size.
    f.contours.erase(f.contours.begin() + 1, f.contours.begin() + 3);
    // Looping over the report of a temporary result is valid because report is a data member:
    // binding it keeps the whole result alive for the loop. An accessor function returning a
    // reference would not do so under the rules before C++23.
    for (const std::string& line : buildPieces(f, "calca", keepAsDrawn()).report)
        EXPECT_EQ(line.find("empilhados"), std::string::npos) << line;
}

} // namespace
} // namespace core::importer
