/*
 * Checks the pieces built from closed regions and the drawing lines shown inside them. The contour
 * tests get their faces either from lines drawn in a Draft and passed through extractFaces, or
 * from FaceEdge rings written by hand where the starting side matters. The inner-line tests use a
 * ready rectangle and work out where each drawing line lands once the piece is displaced or
 * mirrored. Line ids tie the two halves together: a piece edge's origem names the drawing line it
 * came from.
 */
#include "pattern/piece_from_faces.h"

#include "pattern/piece_geometry.h"

#include <gtest/gtest.h>

namespace pattern {
namespace {

using core::Vec2;

// Ends within 1e-9 of an existing point reuse that point, so sides drawn one after another share
// their corners and can close a region. The returned line id is what the tests compare with an
// edge's origem.
int line(Draft& d, Vec2 a, Vec2 b)
{
    return d.addLine(d.findOrAddPoint(a, 1e-9), d.findOrAddPoint(b, 1e-9));
}

// A piece with the square contour (0,0)-(100,50), all edges straight.
PatternPiece rectanglePiece()
{
    // Edge k runs from corner k to corner k + 1 and the last one back to corner 0, so vertices and
    // arestas must stay equally long. The edges carry no origem of their own here; a test that
    // needs one sets it.
    PatternPiece p;
    const Vec2 corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    for (int k = 0; k < 4; ++k) {
        p.vertices.push_back({"v" + std::to_string(k + 1), corners[k]});
        PieceEdge e;
        e.id = "a" + std::to_string(k + 1);
        p.arestas.push_back(e);
    }
    return p;
}

TEST(PieceFromFace, RectangleGivesNumberedContourAndCentredGrain)
{
    Draft d;
    const int bottom = line(d, {0, 0}, {100, 0});
    const int right = line(d, {100, 0}, {100, 50});
    const int top = line(d, {100, 50}, {0, 50});
    const int left = line(d, {0, 50}, {0, 0});
    const auto faces = extractFaces(d, 0.01);
    ASSERT_EQ(faces.size(), 1u);
    const PatternPiece p = pieceFromFace(faces[0], "m9", "Frente", 12.0);
    EXPECT_EQ(p.id, "m9");
    EXPECT_EQ(p.nome, "Frente");
    EXPECT_EQ(p.margem, 12.0);
    ASSERT_EQ(p.vertices.size(), 4u);
    ASSERT_EQ(p.arestas.size(), 4u);
    // The side at which the walk round the face begins is not fixed, so the test checks which line
    // follows which instead of expecting the bottom side first.
    const std::map<int, int> next{{bottom, right}, {right, top}, {top, left}, {left, bottom}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.vertices[k].id, "v" + std::to_string(k + 1));
        EXPECT_EQ(p.vertices[k].pos, faces[0].edges[k].a);
        const PieceEdge& e = p.arestas[k];
        EXPECT_EQ(e.id, "a" + std::to_string(k + 1));
        EXPECT_EQ(e.tipo, LineKind::Reta);
        EXPECT_EQ(e.origem, faces[0].edges[k].lineId);
        // The 12 mm stay on the piece; an edge that takes the piece's own allowance holds -1.
        EXPECT_EQ(e.margem, -1.0);
        EXPECT_EQ(e.canto, CornerKind::Prolongado);
        EXPECT_TRUE(e.costura);
        // Counter-clockwise walk: each edge's line is followed by the next one round.
        EXPECT_EQ(p.arestas[(k + 1) % 4].origem, next.at(e.origem));
    }
    // The grain line runs from y = 10 to y = 40 at x = 50, so its midpoint (50, 25) is the centre
    // of the rectangle.
    EXPECT_NEAR(p.fio.a.x, 50.0, 1e-9);
    EXPECT_NEAR(p.fio.a.y, 10.0, 1e-9);
    EXPECT_NEAR(p.fio.b.x, 50.0, 1e-9);
    EXPECT_NEAR(p.fio.b.y, 40.0, 1e-9);
    EXPECT_EQ(p.fio.modo, GrainMode::Reto);
    EXPECT_FALSE(p.ligado);
}

TEST(PieceFromFace, LineAcrossGivesTwoPieces)
{
    Draft d;
    line(d, {0, 0}, {100, 0});
    line(d, {100, 0}, {100, 50});
    line(d, {100, 50}, {0, 50});
    line(d, {0, 50}, {0, 0});
    // The line overshoots the rectangle at both ends, so it must be cut where it crosses the top
    // and bottom at x = 40. The loose ends above 50 and below 0 enclose nothing and may add
    // neither a face nor a vertex.
    line(d, {40, 70}, {40, -20});
    const auto faces = extractFaces(d, 0.01);
    ASSERT_EQ(faces.size(), 2u);
    double area = 0.0;
    for (const Face& f : faces) {
        const PatternPiece p = pieceFromFace(f, "", "", 10.0);
        EXPECT_EQ(p.vertices.size(), 4u);
        // The two parts are 40 x 50 = 2000 and 60 x 50 = 3000. The areas are signed, so the sum
        // reaches 5000 only if both outlines run counter-clockwise; with one reversed it would be
        // 1000 in size.
        area += core::geom::signedArea(pieceOutline(p, 0.05));
        EXPECT_TRUE(grainInside(pieceOutline(p, 0.05), p.fio));
    }
    EXPECT_NEAR(area, 5000.0, 1e-6);
}

TEST(PieceFromFace, CollinearSidesMerge)
{
    // The bottom drawn as two lines; the walk may start anywhere in the run.
    for (int start = 0; start < 5; ++start) {
        SCOPED_TRACE(start);
        std::vector<FaceEdge> ring{{LineKind::Reta, {0, 0}, {}, {}, {60, 0}, 1},
                                   {LineKind::Reta, {60, 0}, {}, {}, {100, 0}, 2},
                                   {LineKind::Reta, {100, 0}, {}, {}, {100, 50}, 3},
                                   {LineKind::Reta, {100, 50}, {}, {}, {0, 50}, 4},
                                   {LineKind::Reta, {0, 50}, {}, {}, {0, 0}, 5}};
        // Rotating the ring moves the split point around. With start = 1 the order is 2, 3, 4, 5,
        // 1, so the two bottom sides are the first and last of the list and can merge only across
        // its end.
        Face f;
        for (int k = 0; k < 5; ++k)
            f.edges.push_back(ring[(start + k) % 5]);
        const PatternPiece p = pieceFromFace(f, "", "", 10.0);
        ASSERT_EQ(p.vertices.size(), 4u);
        bool bottomFound = false;
        // The index of (0, 0) changes with the starting side, so the corner is looked up by
        // position. Its successor must then be (100, 0), which shows that (60, 0) is gone.
        for (std::size_t k = 0; k < 4; ++k) {
            if (p.vertices[k].pos == Vec2{0, 0}) {
                bottomFound = true;
                EXPECT_EQ(p.vertices[(k + 1) % 4].pos, (Vec2{100, 0}));
                // The run keeps the line of its first side in walking order, unless the walk
                // started in its middle and the ring was closed over it.
                EXPECT_EQ(p.arestas[k].origem, start == 1 ? 2 : 1);
            }
        }
        EXPECT_TRUE(bottomFound);
    }
}

TEST(PieceFromFace, CurvedSideStaysOneCurve)
{
    Face f;
    // Two sides are enough to close a face when one is curved. The curve has to arrive with its
    // kind, both controls and its line id as they were, not as a chain of short straight edges.
    f.edges = {{LineKind::Reta, {0, 0}, {}, {}, {100, 0}, 1},
               {LineKind::Curva, {100, 0}, {100, 60}, {0, 60}, {0, 0}, 2}};
    const PatternPiece p = pieceFromFace(f, "m1", "Arco", 10.0);
    ASSERT_EQ(p.arestas.size(), 2u);
    EXPECT_EQ(p.arestas[1].tipo, LineKind::Curva);
    EXPECT_EQ(p.arestas[1].c1, (Vec2{100, 60}));
    EXPECT_EQ(p.arestas[1].c2, (Vec2{0, 60}));
    EXPECT_EQ(p.arestas[1].origem, 2);
}

TEST(InnerLines, LinesAndLoosePointsInsideThePiece)
{
    Draft d;
    const int l1 = line(d, {0, 0}, {100, 0});
    const int l2 = line(d, {100, 0}, {100, 50});
    const int l3 = line(d, {100, 50}, {0, 50});
    const int l4 = line(d, {0, 50}, {0, 0});
    line(d, {20, 10}, {20, 40});     // well inside: taken
    line(d, {60, 50}, {60, 30});     // touches the contour, goes inside: taken
    line(d, {10, 50.03}, {90, 50.03}); // along the contour within 0.05: not taken
    line(d, {90, 10}, {130, 10});    // leaves the piece: not taken
    d.addPoint({50, 0.4});           // loose point too near the contour
    d.addPoint({50, 25});            // loose point well inside

    PatternPiece p = rectanglePiece();
    // The contour edges are tied to the four drawn sides, as they would be on a piece made from
    // this drawing.
    const int origins[] = {l1, l2, l3, l4};
    for (int k = 0; k < 4; ++k)
        p.arestas[k].origem = origins[k];
    // A piece's vertices are stored with its displacement already added, so setting deslocamento
    // alone would leave the contour in the wrong place.
    p.deslocamento = {200, -10};
    for (PieceVertex& v : p.vertices)
        v.pos += p.deslocamento;

    const auto lines = drawingInnerLines(d, p);
    // Two lines are taken, and the one loose point well inside adds two more entries, the strokes
    // of its cross.
    ASSERT_EQ(lines.size(), 4u);
    // Results are in the piece's frame: (20, 10) + (200, -10) = (220, 0).
    EXPECT_EQ(lines[0], (std::vector<Vec2>{{220, 0}, {220, 30}}));
    EXPECT_EQ(lines[1], (std::vector<Vec2>{{260, 40}, {260, 20}}));
    // The loose point (50, 25) lands on (250, 15), and each stroke of the cross reaches 3 mm to
    // either side of it.
    EXPECT_EQ(lines[2], (std::vector<Vec2>{{247, 15}, {253, 15}}));
    EXPECT_EQ(lines[3], (std::vector<Vec2>{{250, 12}, {250, 18}}));

    p.linhasInternas = false;
    EXPECT_TRUE(drawingInnerLines(d, p).empty());
}

TEST(InnerLines, OppositeSideMirrorsTheSourceAndAddsFreeMarks)
{
    Draft d;
    line(d, {20, 30}, {20, 35});
    PatternPiece source = rectanglePiece();
    source.id = "m1";
    // In the source's frame the drawing line starts at (20, 30) + (10, 5) = (30, 35).
    source.deslocamento = {10, 5};
    for (PieceVertex& v : source.vertices)
        v.pos += source.deslocamento;
    d.addPiece(source);

    // The opposite piece has no contour of its own here, so the drawing line it shows can come
    // only from the source, found in the draft by id.
    PatternPiece opposite;
    opposite.ladoOpostoDe = "m1";
    opposite.eixoLadoOposto = 120;
    // Just the first mark comes through: the second has a single point and the third has tipo 2
    // instead of 4.
    opposite.marcasInternas = {{4, {{1, 1}, {2, 2}}, ""}, {4, {{3, 3}}, ""}, {2, {{4, 4}, {5, 5}}, ""}};
    auto lines = pieceInnerLines(d, opposite);
    ASSERT_EQ(lines.size(), 2u);
    // Mirrored about x = 120, the start at x = 30 goes to 2 * 120 - 30 = 210, while y stays 35.
    EXPECT_EQ(lines[0][0], (Vec2{210, 35}));
    EXPECT_EQ(lines[1], (std::vector<Vec2>{{1, 1}, {2, 2}}));

    // The opposite piece's own displacement is added after mirroring: 35 - 50 = -15.
    opposite.deslocamento = {0, -50};
    lines = pieceInnerLines(d, opposite);
    EXPECT_EQ(lines[0][0], (Vec2{210, -15}));

    opposite.ladoOpostoDe = "m404"; // source gone: only the marks
    EXPECT_EQ(pieceInnerLines(d, opposite).size(), 1u);
}

} // namespace
} // namespace pattern
