/*
 * Checks how buildPieces turns a drawing built in memory into pieces and a Portuguese report, and
 * tests a few geometry and number helpers directly. A buildPieces test fills a dxf::File with
 * contours, open lines and texts, starts from the options of keepAsDrawn, and compares the pieces,
 * the counters and the exact report lines. Nothing passes from one test to the next, but several
 * tests change their drawing and import it again, so the steps inside a test depend on their
 * order. Expected coordinates rest on each piece being moved until the centre of its bounding box
 * is the origin.
 */
#include "io/import/piece_builder.h"

#include "io/import/testing/builder_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace core::importer {
namespace {

using namespace builder_testing;

// Since pieces are centred on the origin, maxX of this box is half the width of the piece and maxY
// half its height.
geom::Bounds boxOf(const ImportedPiece& p)
{
    return geom::bbox(p.outline);
}

// The rows fix the precedence of the sources: a manual choice beats the header, the header beats a
// text of the drawing, and mm is assumed when none of them gives a usable unit.
TEST(PieceBuilder, UnitDecision)
{
    struct Row
    {
        const char* what;
        int headerUnit;
        // Width of the only contour in drawing units; its height is half of this. A span of 30
        // read as inches gives a piece 762 mm wide.
        double span;
        ImportUnit manual;
        std::string text; // a text of the drawing
        double mmPerUnit;
        std::string unitName;
        // True only where mm is a guess: no source names a known unit, or the unit of the header
        // would make the piece implausibly large.
        bool assumed;
        // Expected as the first report line. That holds because these drawings carry no reader
        // notes, which would come before it.
        std::string line;
    };
    // In the implausible row 800 cm would be 8 m, so the same 800 is taken as mm. The manual row
    // reaches 5000 * 10 = 50000 mm and is still accepted, so the size check does not overrule the
    // user's choice.
    const Row rows[] = {
        {"no unit", -1, 600, Auto, "", 1, "mm", true,
         "O arquivo não informa unidade. Assumindo mm. Confira com uma medida conhecida."},
        {"inches", 1, 30, Auto, "", 25.4, "polegadas", false,
         "Unidade lida do cabeçalho do arquivo: polegadas."},
        {"implausible cm", 5, 800, Auto, "", 1, "mm", true,
         "O cabeçalho diz cm, mas a maior peça teria 8,0 m. Usando mm (maior peça com 800,0 mm). "
         "Confira: se o molde estiver em cm, escolha cm."},
        {"manual", 4, 5000, Centimetre, "", 10, "cm", false, "Unidade escolhida manualmente: cm."},
        {"unit text", -1, 30, Auto, "Units: ENGLISH", 25.4, "polegadas", false,
         "Unidade lida do texto \"Units: ENGLISH\" do arquivo: polegadas."},
        {"unit text, any case", -1, 300, Auto, "UNITS: metric", 1, "mm", false,
         "Unidade lida do texto \"UNITS: metric\" do arquivo: mm."},
        {"header before text", 5, 30, Auto, "Units: ENGLISH", 10, "cm", false,
         "Unidade lida do cabeçalho do arquivo: cm."},
        // The unit's own name, as other systems write it.
        {"unit text MM", -1, 300, Auto, "Units: MM", 1, "mm", false,
         "Unidade lida do texto \"Units: MM\" do arquivo: mm."},
        {"unit text cm", -1, 30, Auto, "Units: cm", 10, "cm", false,
         "Unidade lida do texto \"Units: cm\" do arquivo: cm."},
        {"unit text INCH", -1, 30, Auto, "UNITS: INCH", 25.4, "polegadas", false,
         "Unidade lida do texto \"UNITS: INCH\" do arquivo: polegadas."},
        {"unit text Inches", -1, 30, Auto, "Units: Inches", 25.4, "polegadas", false,
         "Unidade lida do texto \"Units: Inches\" do arquivo: polegadas."},
        {"a header without unit leaves it to the text", 0, 30, Auto, "Units: CM", 10, "cm", false,
         "Unidade lida do texto \"Units: CM\" do arquivo: cm."},
        {"unit text the builder does not know", -1, 600, Auto, "Units: FURLONG", 1, "mm", true,
         "O texto \"Units: FURLONG\" do arquivo não diz uma unidade conhecida. Assumindo mm. "
         "Confira com uma medida conhecida."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        dxf::File f;
        f.headerUnit = r.headerUnit;
        f.contours.push_back(closed(rect(0, 0, r.span, r.span / 2)));
        // The text sits far outside the contour, which starts at (0, 0), so a unit is found
        // without the text belonging to a piece.
        if (!r.text.empty())
            f.texts.push_back({{-1000, -1000}, r.text, "0", ""});
        ImportOptions o = keepAsDrawn();
        o.unit = r.manual;
        // With a threshold of zero the contour cannot be dropped as noise, whatever factor the row
        // leads to.
        o.noiseMm = 0;
        const ImportResult res = buildPieces(f, "x", o);
        EXPECT_EQ(res.mmPerUnit, r.mmPerUnit);
        EXPECT_EQ(res.unitName, r.unitName);
        EXPECT_EQ(res.unitAssumed, r.assumed);
        // ASSERT rather than EXPECT, because front() on an empty report is undefined; the size
        // check before pieces[0] is there for the same reason.
        ASSERT_FALSE(res.report.empty());
        EXPECT_EQ(res.report.front(), r.line);
        ASSERT_EQ(res.pieces.size(), 1u);
        EXPECT_NEAR(boxOf(res.pieces[0]).maxX * 2, r.span * r.mmPerUnit, 1e-6);
    }
}

// The whole report is compared, which fixes the order of the lines as well as their wording:
// reader notes, unit, piece count, then the Y axis. A drawing without contours still yields a full
// report.
TEST(PieceBuilder, EmptyDrawingSaysSo)
{
    ImportOptions o = keepAsDrawn();
    dxf::File f;
    f.notes = {"Nota do leitor."};
    const ImportResult res = buildPieces(f, "vazio", o);
    EXPECT_EQ(res.report, (std::vector<std::string>{
                              "Nota do leitor.",
                              "O arquivo não informa unidade. Assumindo mm. Confira com uma "
                              "medida conhecida.",
                              "0 peça(s) importada(s) de 0 contorno(s).",
                              "Eixo Y mantido como no arquivo (peças podem aparecer espelhadas).",
                          }));
}

// Sets the threshold from both sides: a width of 19.99 mm is dropped and exactly 20 mm stays. The
// third contour is 200 mm long but has no height, so its length does not save it.
TEST(PieceBuilder, NoiseThresholdAndFlatContours)
{
    dxf::File f;
    f.headerUnit = 4;
    f.contours = {closed(rect(0, 0, 19.99, 5)), closed(rect(100, 0, 20, 5)),
                  closed({{0, 50}, {100, 50}, {200, 50}})};
    const ImportResult res = buildPieces(f, "x", keepAsDrawn());
    ASSERT_EQ(res.pieces.size(), 1u);
    // Half of the 20 mm width, which shows that the survivor is the second contour and that its
    // offset of 100 is gone.
    EXPECT_NEAR(boxOf(res.pieces[0]).maxX, 10.0, 1e-9);
    // Dropped contours still count as closed ones: 3 closed, of which the 19.99 mm one and the
    // flat one are noise.
    EXPECT_EQ(res.noiseContours, 2);
    EXPECT_EQ(res.closedContours, 3);
    EXPECT_TRUE(hasLine(res, "2 contorno(s) ignorado(s) por terem menos de 20 mm (ruído ou texto "
                             "da vetorização)."));

    // Nothing left of piece size: the largest contour is measured.
    f.contours = {closed(rect(0, 0, 12.5, 3))};
    const ImportResult none = buildPieces(f, "x", keepAsDrawn());
    EXPECT_TRUE(hasLine(none, "Nenhum contorno tem tamanho de molde: o maior mede 12,5 mm. O "
                              "arquivo parece conter só texto ou manchas da imagem."));
}

TEST(PieceBuilder, ContoursInsideAPieceBecomeItsInternalLines)
{
    dxf::File f;
    f.headerUnit = 4;
    f.contours = {closed(rect(0, 0, 400, 600)), closed(rect(50, 50, 100, 100))};
    // Both lines have the same length; only their height differs. The one at y = 300 is within the
    // 600 mm piece, the one at y = 700 is above it.
    f.openLines = {open({{200, 300}, {250, 300}}), open({{200, 700}, {250, 700}})};
    const ImportResult res = buildPieces(f, "frente", keepAsDrawn());
    ASSERT_EQ(res.pieces.size(), 1u);
    const ImportedPiece& p = res.pieces[0];
    EXPECT_EQ(res.internalContours, 1);
    ASSERT_EQ(p.internalCount, 2); // the pocket and the inner line; the line outside is not used
    // Four corners and the first one again: internals are plain point lists, so a closed contour
    // must repeat its start to be drawn closed.
    EXPECT_EQ(p.internals[0].size(), 5u);
    EXPECT_EQ(p.internals[0].front(), p.internals[0].back());
    // In the piece's centred frame.
    EXPECT_EQ(p.internals[0].front(), (Vec2{-150, -250}));
    // The open line keeps its two points; no closing point is added to it.
    EXPECT_EQ(p.internals[1].size(), 2u);

    // Two sizes of a detected grade lie inside each other and both stay pieces.
    for (dxf::Contour& c : f.contours) {
        // Both contours share one group, which is what keeps the inner one from being taken as an
        // internal line of the outer one.
        c.gradeGroup = 0;
        // The address tells which contour this is, as the loop has no index. The outer contour
        // gets 1 and the inner one 0, so the index grows with the size.
        c.gradeIndex = &c == &f.contours[0] ? 1 : 0;
    }
    f.contours[1].points = rect(10, 10, 380, 580);
    const ImportResult graded = buildPieces(f, "frente", keepAsDrawn());
    EXPECT_EQ(graded.pieces.size(), 2u);
    EXPECT_EQ(graded.internalContours, 0);
}

// Three short strokes are tried against the left edge x = 0 and the inside of one piece, first in
// a drawing with no format tag and then as a plot. Two of the three count as internal lines at
// first; the plot tag takes away one more.
TEST(PieceBuilder, NotchesOnTheOutline)
{
    dxf::File f;
    f.headerUnit = 4;
    f.contours = {closed(rect(0, 0, 400, 600))};
    // Starts 0.3 mm from the edge, so "on the outline" has to allow a small distance.
    // ClosePointsAndContainment places the limit of nearOutline between 0.59 and 0.61.
    f.openLines = {open({{0.3, 100}, {10, 100}}),   // notch from the edge inward
                   open({{-5, 200}, {5, 200}}),     // crosses the edge, both ends away from it
                   open({{100, 100}, {100, 110}})}; // short and inside: an internal line
    const ImportResult res = buildPieces(f, "x", keepAsDrawn());
    ASSERT_EQ(res.pieces.size(), 1u);
    EXPECT_EQ(res.pieces[0].internalCount, 2);

    // In a plotter drawing, short strokes inside a piece are lettering.
    f.formatTag = "PLT (HP-GL)";
    EXPECT_EQ(buildPieces(f, "x", keepAsDrawn()).pieces[0].internalCount, 1);
}

// A grain line is turned to lie along the X axis by the smaller turn: 30 degrees takes -30, while
// 120 takes +60 to reach 180. Vertical lines take +90 whether drawn up or down, so the direction
// of drawing does not matter. Without a grain line, grainRule alone decides.
TEST(PieceBuilder, GrainTurnsThePiece)
{
    struct Row
    {
        const char* what;
        double grainDegrees; // -1: no grain line
        int rule;
        double turnDegrees;
    };
    const Row rows[] = {
        {"30 degrees", 30, 2, -30}, {"120 degrees", 120, 2, 60},
        {"vertical", 90, 2, 90},    {"vertical, drawn down", 270, 2, 90},
        {"rule 0", -1, 0, -90},     {"rule 1", -1, 1, 0},
        {"rule 2", -1, 2, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        dxf::File f;
        f.headerUnit = 4;
        // The first side runs along +X, so its direction after the import is the turn itself. A
        // triangle also has no symmetry that could hide a wrong turn.
        f.contours = {closed({{0, 0}, {300, 0}, {0, 100}})};
        if (r.grainDegrees >= 0) {
            const double a = r.grainDegrees * std::numbers::pi / 180;
            // Well inside the triangle (60/300 + 30/100 = 0.5, below 1), so the line of length 10
            // stays within the piece at each angle tried.
            const Vec2 c{60, 30};
            f.openLines = {open({c, c + Vec2{std::cos(a), std::sin(a)} * 10}, "FIO")};
        }
        ImportOptions o = keepAsDrawn();
        o.grainRule = r.rule;
        const ImportResult res = buildPieces(f, "x", o);
        ASSERT_EQ(res.pieces.size(), 1u);
        const Vec2 d = res.pieces[0].outline[1] - res.pieces[0].outline[0];
        // Measured on the outline and then compared with the stored turn, so the two cannot drift
        // apart.
        EXPECT_NEAR(std::atan2(d.y, d.x) * 180 / std::numbers::pi, r.turnDegrees, 1e-9);
        EXPECT_NEAR(res.pieces[0].turn * 180 / std::numbers::pi, r.turnDegrees, 1e-9);
        EXPECT_EQ(res.pieces[0].grainFromFile, r.grainDegrees >= 0);
        const geom::Bounds b = boxOf(res.pieces[0]);
        // Turning a triangle shifts the centre of its bounding box, so the box is centred only if
        // the centring takes the turn into account.
        EXPECT_NEAR(b.minX + b.maxX, 0, 1e-9);
        EXPECT_NEAR(b.minY + b.maxY, 0, 1e-9);
    }
}

// The grain line is inside the first square only, so the report has to split the pieces: one
// aligned, one left as drawn. The layer name is "grain" here and "FIO" in the test above; both are
// recognised.
TEST(PieceBuilder, GrainReportLine)
{
    dxf::File f;
    f.headerUnit = 4;
    f.contours = {closed(rect(0, 0, 100, 100)), closed(rect(200, 0, 100, 100))};
    f.openLines = {open({{50, 10}, {50, 90}}, "grain")};
    const ImportResult res = buildPieces(f, "x", keepAsDrawn());
    EXPECT_TRUE(hasLine(res, "Fio no comprimento do tecido: 1 peça(s) alinhada(s) pela linha de "
                             "fio do arquivo; 1 sem linha de fio: mantidas como no desenho."));
}

// The large rectangle has no block and surrounds the piece, so it is reported as the frame of the
// marker and does not become a second piece. Inside the block the layer decides the role: 1 is the
// outline and its texts, 7 the grain line, 8 the internal lines.
TEST(PieceBuilder, AamaBlocksFramesAndInternals)
{
    dxf::File f;
    f.aama = true;
    f.headerUnit = 4;
    f.contours = {closed(rect(0, 0, 1500, 900)), closed(rect(10, 10, 300, 300), "1", "FRENTE#1"),
                  closed(rect(20, 20, 30, 30), "8", "FRENTE#1")};
    f.openLines = {open({{50, 50}, {50, 250}}, "7", "FRENTE#1"),
                   open({{60, 60}, {90, 60}}, "8", "FRENTE#1")};
    f.texts = {{{100, 100}, "Piece Name: FRENTE", "1", "FRENTE#1"},
               {{100, 120}, "Size: M", "1", "FRENTE#1"},
               {{100, 140}, "Quantity: 2", "1", "FRENTE#1"}};
    ImportOptions o = keepAsDrawn();
    // Outline, lines and texts all have to survive the mirroring together; the texts are tied to
    // the piece by their block name here, not by position.
    o.flipY = true;
    const ImportResult res = buildPieces(f, "x", o);
    ASSERT_EQ(res.pieces.size(), 1u);
    const ImportedPiece& p = res.pieces[0];
    EXPECT_EQ(p.name, "FRENTE");
    EXPECT_EQ(p.size, "M");
    EXPECT_EQ(p.quantity, 2);
    EXPECT_TRUE(p.grainFromFile);
    // The contour and the line on layer 8. The grain line on layer 7 is not among them, and only
    // the contour adds to internalContours.
    EXPECT_EQ(p.internalCount, 2);
    EXPECT_EQ(res.internalContours, 1);
    EXPECT_TRUE(hasLine(res, "Moldura do risco (retângulo fora das peças) ignorada: 1."));
    EXPECT_EQ(res.report.back(),
              "Formato AAMA/ASTM detectado. Regras de gradação ainda não são lidas.");
}

// Covers the fallbacks for drawings without texts: names come from the file name with a running
// number, sizes from the layer or from the ending of the file name.
TEST(PieceBuilder, NamesAndSizesFallBack)
{
    dxf::File f;
    f.headerUnit = 4;
    f.contours = {closed(rect(0, 0, 100, 100)), closed(rect(200, 0, 300, 300)),
                  closed(rect(600, 0, 200, 200), "BOLSO_P")};
    const ImportResult res = buildPieces(f, "CAMISA_M", keepAsDrawn());
    ASSERT_EQ(res.pieces.size(), 3u);
    EXPECT_EQ(res.pieces[0].name, "CAMISA_M #1");
    EXPECT_EQ(res.pieces[1].name, "CAMISA_M #2");
    EXPECT_EQ(res.pieces[2].name, "CAMISA_M #3");
    EXPECT_EQ(res.pieces[0].size, "M");
    // The contour of BOLSO_P is third in the drawing but second here, because pieces come largest
    // first: 300, 200, then 100 mm.
    EXPECT_EQ(res.pieces[1].size, "P"); // the layer's size comes before the file's
    EXPECT_TRUE(hasLine(res, "Tamanhos encontrados: P (1), M (2)."));

    // Sizes of a detected grade: typed names, else numbers; names from the group.
    f.contours = {closed(rect(0, 0, 100, 100)), closed(rect(0, 0, 110, 110))};
    // Group numbers start at zero and the name shows the number plus one, so group 4 becomes "PEÇA
    // 5".
    f.contours[0].gradeGroup = f.contours[1].gradeGroup = 4;
    f.contours[0].gradeIndex = 0;
    f.contours[1].gradeIndex = 1;
    f.gradeCount = 2;
    ImportOptions o = keepAsDrawn();
    // The names are matched by gradeIndex. The empty one for index 0 falls back to the number 1,
    // and "G" goes to index 1, the larger contour, which comes first in the result.
    o.gradeSizeNames = {"", "G"};
    const ImportResult graded = buildPieces(f, "risco", o);
    ASSERT_EQ(graded.pieces.size(), 2u);
    EXPECT_EQ(graded.pieces[0].name, "PEÇA 5");
    EXPECT_EQ(graded.pieces[0].size, "G");
    EXPECT_EQ(graded.pieces[1].size, "1");
    EXPECT_TRUE(hasLine(graded, "Molde graduado: 2 tamanhos sobrepostos em cada peça, do menor ao "
                                "maior: 1, G. Informe os nomes dos tamanhos se não forem esses."));
}

// Copies need not be identical to merge: the heights here are 200, 200.2 and 200.4 mm, and the two
// GOLA pieces differ by 0.5 mm.
TEST(PieceBuilder, PlottedCopiesMerge)
{
    dxf::File f;
    f.formatTag = "PLT (HP-GL)";
    f.headerUnit = 4;
    for (int i = 0; i < 3; ++i) {
        const double x = i * 500.0;
        f.contours.push_back(closed(rect(x, 0, 300, 200 + i * 0.2)));
        // One text gives both name and size, as it is split before " TAM". The text lies inside
        // its own copy, which is how it finds its piece.
        f.texts.push_back({{x + 100, 100}, "FRENTE TAM M", "", ""});
    }
    // A size-less piece plotted twice merges too.
    f.contours.push_back(closed(rect(2000, 0, 100, 100)));
    f.texts.push_back({{2050, 50}, "GOLA", "", ""});
    f.contours.push_back(closed(rect(2200, 0, 100, 100.5)));
    f.texts.push_back({{2250, 50}, "GOLA", "", ""});
    const ImportResult res = buildPieces(f, "risco", keepAsDrawn());
    ASSERT_EQ(res.pieces.size(), 2u);
    // The only piece of its size plotted three times: three garments of one copy each.
    EXPECT_EQ(res.pieces[0].quantity, 1);
    // The garment count is the greatest common divisor of the copies of a size. With one piece in
    // size M that is 3 itself, leaving a quantity of 3 / 3 = 1.
    EXPECT_EQ(res.pieces[0].garments, 3);
    EXPECT_EQ(res.pieces[0].mirroredCopies, 0);
    EXPECT_EQ(res.pieces[1].name, "GOLA");
    EXPECT_EQ(res.pieces[1].quantity, 1);
    EXPECT_EQ(res.pieces[1].garments, 2);
    // Five contours end up as two pieces, so three are repeats: two of FRENTE and one of GOLA.
    EXPECT_TRUE(hasLine(res, "3 cópia(s) repetida(s) no risco agrupada(s): cada molde aparece uma "
                             "vez, com a quantidade."));
    EXPECT_TRUE(hasLine(res, "Roupas de cada tamanho contadas no risco (o maior número que divide "
                             "as cópias de todas as peças do tamanho): M: 3, sem tamanho: 2."));
}

// A file cut short says so right after the reader's remarks: the outlines it leaves unfinished
// (the reader left them out) and the end code it lacks.
TEST(PieceBuilder, AFileCutShortIsReportedAsDamaged)
{
    dxf::File f;
    f.formatTag = "ISO Faca (M14/M15)";
    f.headerUnit = 4;
    f.notes = {"3 peça(s) e 0 pique(s) lidos do arquivo de corte ISO Faca."};
    f.contours.push_back(closed(rect(0, 0, 300, 200)));
    const std::string unfinished =
        "Arquivo danificado: 1 contorno(s) que o arquivo começa e não termina, deixado(s) de fora "
        "(não se fecha um contorno com uma reta que o arquivo não traz): N4.";
    const std::string noEnd = "Arquivo danificado: termina sem o código de fim (M0); pode ter "
                              "sido cortado. Confira se faltam peças.";
    // The intact drawing goes first, to show that the line about the missing end appears only once
    // missingEnd is set.
    ImportResult res = buildPieces(f, "corte", keepAsDrawn());
    EXPECT_FALSE(hasLine(res, noEnd));
    f.missingEnd = "M0";
    f.unfinished = {"N4"};
    res = buildPieces(f, "corte", keepAsDrawn());
    ASSERT_GE(res.report.size(), 3u);
    EXPECT_EQ(res.report[1], unfinished);
    EXPECT_EQ(res.report[2], noEnd);
    // The damage is reported without giving up the outline that was complete.
    EXPECT_EQ(res.pieces.size(), 1u);
}

// A plot's closed lines (drawn dashed) that no piece takes are counted with the reason.
TEST(PieceBuilder, UnusedClosedLinesOfAPlotAreCounted)
{
    // The first point is repeated at the end, so the line is closed in shape although it is passed
    // as an open line, as a dashed contour would be.
    const auto ring = [](double x, double y, double w) {
        Poly p = rect(x, y, w, w);
        p.push_back(p.front());
        return open(p, "PEN1");
    };
    dxf::File f;
    f.formatTag = "PLT (HP-GL)";
    f.headerUnit = 4;
    f.contours.push_back(closed(rect(0, 0, 300, 400), "PEN1"));
    f.openLines.push_back(ring(10, 10, 280)); // the seam line: taken
    // A grid of 10 columns and 5 rows, 5 mm apart. It spans x 20 to 66 and y 20 to 41, so each
    // mark lies inside both the piece and the seam line.
    for (int i = 0; i < 50; ++i)              // small marks inside: lettering
        f.openLines.push_back(ring(20 + 5 * (i % 10), 20 + 5 * (i / 10), 1));
    f.openLines.push_back(ring(1000, 0, 50)); // in no piece
    f.openLines.push_back(ring(2000, 0, 50));
    const ImportResult res = buildPieces(f, "risco", keepAsDrawn());
    ASSERT_EQ(res.pieces.size(), 1u);
    EXPECT_EQ(res.pieces[0].internalCount, 1);
    EXPECT_TRUE(hasLine(res, "52 caminho(s) fechado(s) tracejado(s) não usado(s) como linha de "
                             "peça: 50 com menos de 16 mm (tomado(s) por letras do rótulo), 2 fora "
                             "de toda peça."))
        << res.report.back();
}

// Report numbers use a decimal comma and a fixed number of decimals: zeros are filled in (-1,250),
// and with none the comma goes too.
TEST(PieceBuilder, DecimalsWithAComma)
{
    EXPECT_EQ(formatDecimal(485.0, 1), "485,0");
    EXPECT_EQ(formatDecimal(8.05, 0), "8");
    EXPECT_EQ(formatDecimal(-1.25, 3), "-1,250");
}

TEST(PieceBuilder, ClosePointsAndContainment)
{
    // Two points go: (0.005, 0) is too near its predecessor, and (0, 0.01) is exactly the
    // tolerance away from the first point, across the closing side. The limit is therefore
    // inclusive.
    EXPECT_EQ(dropClosePoints({{0, 0}, {0.005, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.01}}, 0.01),
              (Poly{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    const Poly outer = rect(0, 0, 100, 100);
    const geom::Bounds ob = geom::bbox(outer);
    EXPECT_TRUE(liesInside(outer, ob, rect(10, 10, 10, 10)));
    EXPECT_TRUE(liesInside(outer, ob, rect(0, 5, 10, 10))); // touching is no crossing
    // Spans x from 90 to 110 and so crosses the side at 100.
    EXPECT_FALSE(liesInside(outer, ob, rect(90, 10, 20, 10)));
    // A U-shaped outer whose box holds the inner square, which lies in the notch.
    const Poly u = {{0, 0},   {100, 0}, {100, 100}, {70, 100},
                    {70, 30}, {30, 30}, {30, 100},  {0, 100}};
    // The square covers 40 to 60 both ways, and the notch is open from x = 30 to 70 above y = 30.
    // A test of the boxes alone would accept it.
    EXPECT_FALSE(liesInside(u, geom::bbox(u), rect(40, 40, 20, 20)));
    EXPECT_TRUE(nearOutline(outer, {50, 0.59}));
    EXPECT_FALSE(nearOutline(outer, {50, 0.61}));
    // An outline without points has no side to be near, and the call must cope with that.
    EXPECT_FALSE(nearOutline({}, {0, 0}));
}

} // namespace
} // namespace core::importer
