/*
 * Exercises relinkPieces and linkPieceToLines on small drawings built in memory. LinkedRectangle
 * supplies a piece that already follows four lines, and freePiece one that follows none; a test
 * then changes the lines or the piece, runs a pass, looks the piece up again by id and compares it
 * with numbers worked out by hand. Drawing and piece coordinates differ by the piece's
 * deslocamento, so an expected corner of a displaced piece has the shift added. The closing
 * property test swaps the fixed cases for seeded random moves and compares the piece with a loop
 * flattened straight from the drawing.
 */
#include "pattern/relink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/faces.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"
#include "pattern/testing/seeded_rng.h"

namespace pattern {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using testing::Rng;

// Draws a straight line and returns its id. Ends given at the same coordinates reuse one drawing
// point, which is what joins separate calls into a closed region and lets a later movePoint drag
// both lines at a corner.
int line(Draft& d, Vec2 a, Vec2 b)
{
    return d.addLine(d.findOrAddPoint(a, 1e-9), d.findOrAddPoint(b, 1e-9));
}

int pointAt(const Draft& d, Vec2 p)
{
    return d.nearestPoint(p, 1e-6);
}

// Index of the first edge made from the drawing line lineId, or -1. Many callers cast the result
// straight to an index, so they must know that the line still bounds the piece.
int edgeOn(const PatternPiece& p, int lineId)
{
    for (std::size_t i = 0; i < p.arestas.size(); ++i)
        if (p.arestas[i].origem == lineId)
            return static_cast<int>(i);
    return -1;
}

// Index of the vertex at pos, or -1. The position is in piece coordinates: for a displaced piece
// the caller adds the shift to the drawing corner it has in mind.
int vertexAt(const PatternPiece& p, Vec2 pos)
{
    for (std::size_t i = 0; i < p.vertices.size(); ++i)
        if ((p.vertices[i].pos - pos).length() < 1e-9)
            return static_cast<int>(i);
    return -1;
}

void expectNear(Vec2 got, Vec2 want, double tol = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// The rectangle (0,0)-(100,50) drawn as four lines, with a linked piece made from it and
// displaced by `shift`. The pattern maker's settings: the bottom edge has its own allowance 15,
// a squared corner, a notch at 50 and a text at 20; the top edge a double hem; the right edge
// is not sewn; the corner (100, 0) is graded.
struct LinkedRectangle
{
    Draft d;
    int bottom = 0, right = 0, top = 0, left = 0;
    std::string id;
    Vec2 shift;

    // The region is 100 by 50, area 5000, the figure the area window is measured against in the
    // tests below. `inner` stays in drawing coordinates and gets no shift, as pontoInterno is
    // compared with regions of the drawing.
    explicit LinkedRectangle(Vec2 shiftIn = {200, 30}, Vec2 inner = {30, 25}) : shift(shiftIn)
    {
        bottom = line(d, {0, 0}, {100, 0});
        right = line(d, {100, 0}, {100, 50});
        top = line(d, {100, 50}, {0, 50});
        left = line(d, {0, 50}, {0, 0});
        const std::vector<Face> faces = extractFaces(d, 0.01);
        PatternPiece p = pieceFromFace(faces.at(0), "", "Frente", 10.0);
        p.ligado = true;
        p.pontoInterno = inner;
        p.deslocamento = shift;
        // The face gives drawing coordinates, so everything with a position has to move by hand to
        // match deslocamento: vertices, curve control points and both grain ends. One left out
        // would make the first pass see a difference where nothing was edited.
        for (PieceVertex& v : p.vertices)
            v.pos += shift;
        for (PieceEdge& e : p.arestas) {
            e.c1 += shift;
            e.c2 += shift;
        }
        p.fio.a += shift;
        p.fio.b += shift;
        // References into arestas stay good down to addPiece because no edge is added or removed
        // in between; the notch and the text below take their edge id from this one.
        PieceEdge& b = p.arestas[static_cast<std::size_t>(edgeOn(p, bottom))];
        b.margem = 15;
        b.canto = CornerKind::Esquadro;
        PieceEdge& t = p.arestas[static_cast<std::size_t>(edgeOn(p, top))];
        t.barraDobras = 2;
        t.barraVirada = 12;
        p.arestas[static_cast<std::size_t>(edgeOn(p, right))].costura = false;
        PieceNotch notch;
        notch.aresta = b.id;
        notch.pos = 50;
        p.piques.push_back(notch);
        PieceText text;
        text.aresta = b.id;
        text.pos = 20;
        text.texto = "FRENTE";
        p.textos.push_back(text);
        VertexGrading g;
        // Grading hangs on a vertex id, not on a position, so the test can tell whether the id
        // travels with the corner when the corner moves.
        g.vertice = p.vertices[static_cast<std::size_t>(vertexAt(p, Vec2{100, 0} + shift))].id;
        g.deslocamentos["G"] = {5, 0};
        p.graduacao.push_back(g);
        p.quantidade = 2;
        p.par = true;
        p.tecido = 3;
        id = d.addPiece(p);
    }

    // Looks the piece up by id on each call, so a test that asks again after a pass gets the state
    // the pass left behind.
    PatternPiece& piece() { return *d.findPiece(id); }
};

// Equal contour, edge settings, notches and grain line.
void expectSamePiece(const PatternPiece& a, const PatternPiece& b)
{
    // The sizes are asserted first because the loops index both pieces with one counter; a failed
    // assertion leaves this helper only, not the calling test. Positions are compared exactly,
    // since a pass that changes nothing must not even shift a rounding digit.
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    ASSERT_EQ(a.arestas.size(), b.arestas.size());
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_EQ(a.vertices[i].pos, b.vertices[i].pos);
        EXPECT_EQ(a.vertices[i].id, b.vertices[i].id);
        EXPECT_EQ(a.arestas[i].id, b.arestas[i].id);
        EXPECT_EQ(a.arestas[i].origem, b.arestas[i].origem);
    }
    ASSERT_EQ(a.piques.size(), b.piques.size());
    for (std::size_t i = 0; i < a.piques.size(); ++i)
        EXPECT_EQ(a.piques[i].pos, b.piques[i].pos);
    EXPECT_EQ(a.fio.a, b.fio.a);
    EXPECT_EQ(a.fio.b, b.fio.b);
    EXPECT_EQ(a.detached, b.detached);
}

// Covers a draft with no pieces and one whose only piece is not ligado. In the second the corner
// really moves to x 120, and the piece must still have its vertex at x 100.
TEST(RelinkPieces, DraftWithoutLinkedPiecesIsLeftAlone)
{
    Draft empty;
    EXPECT_FALSE(relinkPieces(empty));

    LinkedRectangle r;
    r.piece().ligado = false;
    ASSERT_TRUE(r.d.movePoint(pointAt(r.d, {100, 0}), {120, 0}));
    EXPECT_FALSE(relinkPieces(r.d));
    EXPECT_GE(vertexAt(r.piece(), Vec2{100, 0} + r.shift), 0);
}

// Moving one corner from x 100 to 120 makes the region a trapezoid of area (120 + 100) / 2 * 50 =
// 5500, 1.1 times the old one. The same four lines bound it, so each edge should be recognised by
// its line and keep its id and settings.
TEST(RelinkPieces, MovedCornerCarriesSettingsNotchesGradingAndGrain)
{
    LinkedRectangle r;
    const PatternPiece before = r.piece();
    ASSERT_TRUE(r.d.movePoint(pointAt(r.d, {100, 0}), {120, 0}));
    ASSERT_TRUE(relinkPieces(r.d));

    const PatternPiece& p = r.piece();
    EXPECT_TRUE(p.ligado);
    EXPECT_FALSE(p.detached);
    EXPECT_EQ(p.deslocamento, r.shift);
    ASSERT_EQ(p.vertices.size(), 4u);
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{120, 0}, Vec2{100, 50}, Vec2{0, 50}})
        EXPECT_GE(vertexAt(p, corner + r.shift), 0) << corner.x << " " << corner.y;
    for (const int lineId : {r.bottom, r.right, r.top, r.left}) {
        SCOPED_TRACE(lineId);
        const PieceEdge& now = p.arestas.at(static_cast<std::size_t>(edgeOn(p, lineId)));
        const PieceEdge& was = before.arestas.at(static_cast<std::size_t>(edgeOn(before, lineId)));
        EXPECT_EQ(now.id, was.id);
        EXPECT_EQ(now.margem, was.margem);
        EXPECT_EQ(now.canto, was.canto);
        EXPECT_EQ(now.costura, was.costura);
        EXPECT_EQ(now.barraDobras, was.barraDobras);
        EXPECT_EQ(now.barraVirada, was.barraVirada);
    }
    const std::string bottomId =
        before.arestas[static_cast<std::size_t>(edgeOn(before, r.bottom))].id;
    ASSERT_EQ(p.piques.size(), 1u);
    EXPECT_EQ(p.piques[0].aresta, bottomId);
    // Positions along an edge keep their share of its length: the notch at 50 of 100 goes to 60 of
    // 120, and the text below from 20 to 24.
    EXPECT_NEAR(p.piques[0].pos, 60.0, 1e-9);
    ASSERT_EQ(p.textos.size(), 1u);
    EXPECT_NEAR(p.textos[0].pos, 24.0, 1e-9);
    EXPECT_EQ(p.textos[0].texto, "FRENTE");

    // The graded corner is still the one where the bottom and right lines meet.
    ASSERT_EQ(p.graduacao.size(), 1u);
    EXPECT_EQ(p.graduacao[0].vertice,
              p.vertices[static_cast<std::size_t>(vertexAt(p, Vec2{120, 0} + r.shift))].id);
    EXPECT_EQ(p.graduacao[0].deslocamentos.at("G"), (Vec2{5, 0}));

    // The box centre moved from (50, 25) to (60, 25): so did the grain line.
    expectNear(p.fio.a, before.fio.a + Vec2{10, 0});
    expectNear(p.fio.b, before.fio.b + Vec2{10, 0});
    EXPECT_EQ(p.quantidade, 2);
    EXPECT_TRUE(p.par);
    EXPECT_EQ(p.tecido, 3);
    EXPECT_EQ(p.pontoInterno, (Vec2{30, 25}));

    // A copy, because p refers to the piece in the draft and would be compared with itself after
    // the second pass. That pass must find nothing left to change.
    const PatternPiece rebuilt = p;
    EXPECT_FALSE(relinkPieces(r.d));
    expectSamePiece(r.piece(), rebuilt);
}

// Neither new line closes or divides a region, so the pass rebuilds an identical piece and has to
// report false.
TEST(RelinkPieces, EditOutsideTheRegionLeavesThePieceUntouched)
{
    LinkedRectangle r;
    const PatternPiece before = r.piece();
    line(r.d, {300, 0}, {400, 80});
    line(r.d, {0, 50}, {-40, 90}); // touches a corner of the region only
    EXPECT_FALSE(relinkPieces(r.d));
    expectSamePiece(r.piece(), before);
}

TEST(RelinkPieces, RebuiltContourStartsAtTheSameEdge)
{
    LinkedRectangle r;
    // Start the piece at its top edge.
    PatternPiece& p = r.piece();
    const int top = edgeOn(p, r.top);
    // Edge i runs from vertex i to the next one, so both lists must turn by the same count;
    // turning one alone would attach the settings to the wrong sides.
    std::rotate(p.arestas.begin(), p.arestas.begin() + top, p.arestas.end());
    std::rotate(p.vertices.begin(), p.vertices.begin() + top, p.vertices.end());
    ASSERT_TRUE(r.d.movePoint(pointAt(r.d, {100, 50}), {110, 60}));
    ASSERT_TRUE(relinkPieces(r.d));
    EXPECT_EQ(r.piece().arestas[0].origem, r.top);
    expectNear(r.piece().vertices[0].pos, Vec2{110, 60} + r.shift);
}

// Goes through the whole cycle of losing a region and finding it again. Removing the right line
// opens the outline and no region is left; the first pass returns true because the mark is new,
// the second false because nothing changes any more.
TEST(RelinkPieces, LostRegionDetachesAndARedrawnOneIsFoundAgain)
{
    LinkedRectangle r;
    const PatternPiece before = r.piece();
    ASSERT_TRUE(r.d.removeLine(r.right));
    ASSERT_TRUE(relinkPieces(r.d));
    EXPECT_TRUE(r.piece().detached);
    EXPECT_TRUE(r.piece().ligado);
    EXPECT_EQ(r.piece().vertices[0].pos, before.vertices[0].pos); // keeps its shape
    EXPECT_FALSE(relinkPieces(r.d));                              // already detached

    // A new right side closes the region again: the piece follows it, the new edge gets the
    // next number after a4 and loses nothing but what lay on the removed edge.
    const int right = line(r.d, {100, 0}, {100, 50});
    ASSERT_TRUE(relinkPieces(r.d));
    const PatternPiece& p = r.piece();
    EXPECT_FALSE(p.detached);
    const int e = edgeOn(p, right);
    ASSERT_GE(e, 0);
    EXPECT_EQ(p.arestas[static_cast<std::size_t>(e)].id, "a5");
    EXPECT_TRUE(p.arestas[static_cast<std::size_t>(e)].costura); // not the removed edge's
    EXPECT_EQ(p.piques.size(), 1u);                              // on the bottom, kept
}

// The right side is removed and redrawn before a pass runs, so the piece is never detached in
// between. The outline is the same as before, but the line is a new one, and what sat on the old
// edge must not move over to it.
TEST(RelinkPieces, NotchesOnARemovedEdgeAreDropped)
{
    LinkedRectangle r;
    PatternPiece& p = r.piece();
    PieceNotch onRight;
    onRight.aresta = p.arestas[static_cast<std::size_t>(edgeOn(p, r.right))].id;
    onRight.pos = 10;
    p.piques.push_back(onRight);
    ASSERT_TRUE(r.d.removeLine(r.right));
    line(r.d, {100, 0}, {100, 50});
    ASSERT_TRUE(relinkPieces(r.d));
    ASSERT_EQ(r.piece().piques.size(), 1u);
    EXPECT_EQ(r.piece().piques[0].pos, 50.0);
}

// A region that merges with a neighbour or is cut in two is taken when its area is within
// 0.55 to 1.8 times the piece's; the half with the piece's inner point wins a tie of sides.
TEST(RelinkPieces, ChangedRegionIsTakenOnlyWithinTheAreaWindow)
{
    struct Case
    {
        const char* name;
        Vec2 inner;
        double neighbourWidth; // a region right of the rectangle, its shared side then removed
        double cutX;           // a vertical line across the rectangle (0: none)
        bool detached;
        double area; // of the piece afterwards
    };
    // Worked from the area of 5000: the half-size merge gives 150 * 50 = 7500, ratio 1.5, and is
    // taken; the equal one gives 10000, ratio 2, and is refused. A cut at 60 or 40 leaves a 3000
    // half, ratio 0.6, taken; a cut at 50 leaves 2500, ratio 0.5, refused. A refused piece keeps
    // its 5000.
    const Case cases[] = {
        {"merged with a half-size neighbour", {30, 25}, 50, 0, false, 7500},
        {"merged with an equal neighbour", {30, 25}, 100, 0, true, 5000},
        {"cut, the inner point's 60 % half", {30, 25}, 0, 60, false, 3000},
        {"cut, the other 60 % half", {80, 25}, 0, 40, false, 3000},
        {"cut in halves", {30, 25}, 0, 50, true, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedRectangle r({0, 0}, c.inner);
        if (c.neighbourWidth > 0) {
            line(r.d, {100, 0}, {100 + c.neighbourWidth, 0});
            line(r.d, {100 + c.neighbourWidth, 0}, {100 + c.neighbourWidth, 50});
            line(r.d, {100 + c.neighbourWidth, 50}, {100, 50});
            // With the shared side still there the rectangle is a region of its own, so the
            // neighbour alone must change nothing; only removing that side merges the two.
            ASSERT_FALSE(relinkPieces(r.d));
            ASSERT_TRUE(r.d.removeLine(r.right));
        }
        if (c.cutX > 0)
            line(r.d, {c.cutX, 0}, {c.cutX, 50});
        // True in each case, for a rebuilt piece and for a newly detached one alike; the next two
        // checks tell them apart.
        EXPECT_TRUE(relinkPieces(r.d));
        EXPECT_EQ(r.piece().detached, c.detached);
        EXPECT_NEAR(std::fabs(core::geom::signedArea(pieceOutline(r.piece(), 0.05))), c.area, 1e-6);
    }
}

// The id of a new edge is "a" plus one more than the highest number read from the piece's present
// ids. The right edge is renamed to an id without a number, so the three ids of the case alone
// decide the result.
TEST(RelinkPieces, NewEdgeNumberFollowsTheHighestReadableOne)
{
    struct Case
    {
        std::vector<std::string> ids; // of the bottom, top and left edges
        std::string next;
    };
    // In the last case the highest number is the largest 32-bit int, and the expected id is one
    // above it, so the sum has to be made in a wider type.
    const Case cases[] = {
        {{"a1", "a2", "a3"}, "a4"},
        {{"a12+", "a3", "a7"}, "a13"},          // digits then anything
        {{"a-3", "ax", "a"}, "a1"},             // no number above 0, none, too short
        {{"a99999999999", "b40", "a+8"}, "a9"}, // beyond int, not an edge number, signed
        {{"a2147483647", "a1", "a2"}, "a2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        LinkedRectangle r;
        PatternPiece& p = r.piece();
        p.arestas[static_cast<std::size_t>(edgeOn(p, r.bottom))].id = c.ids[0];
        p.arestas[static_cast<std::size_t>(edgeOn(p, r.top))].id = c.ids[1];
        p.arestas[static_cast<std::size_t>(edgeOn(p, r.left))].id = c.ids[2];
        p.arestas[static_cast<std::size_t>(edgeOn(p, r.right))].id = "lost";
        // Notches and texts name their edge by id, and the ids were just rewritten under them;
        // clearing both lists keeps dangling names out of the test.
        p.piques.clear();
        p.textos.clear();
        ASSERT_TRUE(r.d.removeLine(r.right));
        ASSERT_TRUE(relinkPieces(r.d)); // detached
        const int right = line(r.d, {100, 0}, {100, 50});
        ASSERT_TRUE(relinkPieces(r.d));
        EXPECT_EQ(r.piece().arestas.at(static_cast<std::size_t>(edgeOn(r.piece(), right))).id,
                  c.next);
    }
}

// A free piece with one curved edge, at x 300 … 400.
PatternPiece freePiece()
{
    PatternPiece p;
    p.nome = "Bolso";
    const Points corners{{300, 0}, {400, 0}, {400, 80}, {300, 80}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        p.vertices.push_back({"v" + std::to_string(i + 1), corners[i]});
        PieceEdge e;
        e.id = "a" + std::to_string(i + 1);
        p.arestas.push_back(e);
    }
    // The top edge runs from (400, 80) back to (300, 80), so the control point near x 400 comes
    // first. The middle of the curve reaches y 80 + 0.75 * 20 = 95.
    p.arestas[2].tipo = LineKind::Curva; // the top bulges upwards
    p.arestas[2].c1 = {380, 100};
    p.arestas[2].c2 = {320, 100};
    PieceNotch n;
    n.aresta = "a1";
    n.pos = 30;
    p.piques.push_back(n);
    p.fio = {{350, 20}, {350, 60}, GrainMode::Reto};
    return p;
}

// Success has to leave the message as it was. The piece ends up with no displacement, because the
// lines are drawn where it lies and drawing and piece coordinates then coincide.
TEST(LinkPieceToLines, FreePieceBecomesLinesItFollows)
{
    Draft d;
    line(d, {0, 0}, {100, 0}); // elsewhere in the drawing
    const std::string id = d.addPiece(freePiece());
    const std::size_t lines = d.lines.size();
    const std::size_t points = d.points.size();
    std::string message = "untouched";
    ASSERT_TRUE(linkPieceToLines(d, id, &message));
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(d.lines.size(), lines + 4);
    EXPECT_EQ(d.points.size(), points + 4); // shared by consecutive edges
    const PatternPiece& p = *d.findPiece(id);
    EXPECT_TRUE(p.ligado);
    EXPECT_FALSE(p.detached);
    EXPECT_EQ(p.deslocamento, Vec2{});
    ASSERT_EQ(p.arestas.size(), 4u);
    int curves = 0;
    for (const PieceEdge& e : p.arestas) {
        const DraftLine* l = d.findLine(e.origem);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->tipo, e.tipo);
        curves += l->tipo == LineKind::Curva ? 1 : 0;
    }
    EXPECT_EQ(curves, 1);
    ASSERT_EQ(p.piques.size(), 1u);
    // The new lines are as long as the edges they came from, so the notch must stay at 30.
    EXPECT_NEAR(p.piques[0].pos, 30.0, 1e-9);
    // freePiece sets no inner point, so linking must have chosen one. It can be tested against the
    // outline directly because deslocamento is zero here.
    EXPECT_GT(insideSign(pieceOutline(p, 0.05), p.pontoInterno), 0.0);

    // From now on it follows its lines.
    ASSERT_TRUE(d.movePoint(d.nearestPoint({400, 0}, 1e-6), {420, 0}));
    ASSERT_TRUE(relinkPieces(d));
    EXPECT_GE(vertexAt(*d.findPiece(id), {420, 0}), 0);
}

// Each case prepares the draft through setUp, then the call must return false. drawingKept tells
// refusals made before any line is added from the one that fails afterwards and leaves its lines
// behind.
TEST(LinkPieceToLines, Refusals)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table may capture nothing; the id goes
        // in by reference so that a case can swap it for an unknown one.
        void (*setUp)(Draft&, std::string& id);
        const char* message; // nullptr: refused without a message
        bool drawingKept;
    };
    const Case cases[] = {
        {"unknown piece", [](Draft&, std::string& id) { id = "m999"; }, nullptr, true},
        {"already linked", [](Draft& d, std::string& id) { d.findPiece(id)->ligado = true; },
         "Este molde já está ligado às linhas do desenho.", true},
        {"a line under the piece",
         [](Draft& d, std::string&) {
             // Starts at (350, 40), inside the piece, and ends well to its right.
             line(d, {350, 40}, {500, 40});
         },
         "Há linhas do desenho por baixo deste molde: arraste o molde para um lugar livre e "
         "tente de novo.",
         true},
        {"two vertices",
         [](Draft& d, std::string& id) {
             PatternPiece& p = *d.findPiece(id);
             p.vertices.resize(2);
             p.arestas.resize(2);
         },
         nullptr, true},
        {"fewer edges than vertices",
         [](Draft& d, std::string& id) { d.findPiece(id)->arestas.resize(3); }, nullptr, true},
        // The line's ends lie outside, so it passes the check, but it halves the region.
        {"a line across the piece",
         [](Draft& d, std::string&) {
             // The ends at y -10 and y 130 clear the piece, whose curved top stops at 95. The
             // piece is symmetric about x 350, so each side has half the area, below the 0.55 that
             // relinking asks for.
             line(d, {350, -10}, {350, 130});
         },
         "Não consegui ligar o molde às linhas novas.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        std::string id = d.addPiece(freePiece());
        c.setUp(d, id);
        // Taken after setUp, so only what linkPieceToLines itself does to the draft counts as a
        // change.
        const std::uint64_t before = d.fingerprint();
        std::string message = "untouched";
        EXPECT_FALSE(linkPieceToLines(d, id, &message));
        EXPECT_EQ(message, c.message ? c.message : "untouched");
        EXPECT_EQ(d.fingerprint() == before, c.drawingKept);
        // This second call meets the draft as the first one left it, with the added lines in the
        // last case, and must still refuse.
        EXPECT_FALSE(linkPieceToLines(d, id, nullptr)); // no message channel: no crash
    }
}

// A detached piece still has ligado set, yet it counts as free here and may be linked again. It
// lies at x 300 to 400, clear of the three lines that remain at 0 to 100.
TEST(LinkPieceToLines, DetachedPieceIsLinkedAnew)
{
    LinkedRectangle r({300, 0});
    ASSERT_TRUE(r.d.removeLine(r.right));
    ASSERT_TRUE(relinkPieces(r.d));
    ASSERT_TRUE(r.piece().detached);
    std::string message;
    ASSERT_TRUE(linkPieceToLines(r.d, r.id, &message)) << message;
    const PatternPiece& p = r.piece();
    EXPECT_FALSE(p.detached);
    EXPECT_EQ(p.deslocamento, Vec2{});
    EXPECT_GE(vertexAt(p, {400, 50}), 0); // where the piece lay, not where its lines were
}

bool finite(Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Tests each pair of sides of the closed polygon once, so the cost grows with the square of the
// number of points. The last side wraps round to point 0.
bool simple(const Points& poly)
{
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            const Vec2 a1 = poly[i], a2 = poly[(i + 1) % n], b1 = poly[j], b2 = poly[(j + 1) % n];
            // Neighbouring sides always share a corner, which must not count as an intersection,
            // so they get the crossing test; other sides have no common point in a simple outline
            // and get the wider one.
            if (neighbours ? core::geom::segmentsCross(a1, a2, b1, b2)
                           : core::geom::segmentIntersection(a1, a2, b1, b2).has_value())
                return false;
        }
    }
    return true;
}

// The drawn loop through the corner points, curves flattened.
Points drawnLoop(const Draft& d, const std::vector<int>& loop)
{
    // The last point of each line is dropped because it is the first of the next one. This needs
    // the loop lines to run head to tail, as the property test adds them.
    Points out, part;
    for (const int id : loop) {
        d.lineToPolyline(*d.findLine(id), part, 0.05);
        out.insert(out.end(), part.begin(), part.end() - 1);
    }
    return out;
}

// Random moves of the drawing points behind a linked piece: whenever the drawn region stays
// simple the piece has a finite, simple contour (rebuilt, or kept when it was lost).
TEST(RelinkProperty, RandomMovesKeepLinkedPiecesSound)
{
    constexpr double kPi = 3.14159265358979;
    int simpleSteps = 0, rebuilt = 0, following = 0;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Rng rng(seed);
        Draft d;
        // Three to eight corners.
        const std::size_t n = 3 + rng.below(6);
        std::vector<int> corners, loop;
        for (std::size_t i = 0; i < n; ++i) {
            // Corner i gets an angle within the middle 60 % of its own sector, so the angles rise
            // steadily and the straight outline does not cross itself, whatever the radii are.
            const double a = 2 * kPi * (i + rng.uniform(0.2, 0.8)) / static_cast<double>(n);
            const double radius = rng.uniform(40, 120);
            corners.push_back(d.addPoint({radius * std::cos(a), radius * std::sin(a)}));
        }
        for (std::size_t i = 0; i < n; ++i) {
            const int a = corners[i], b = corners[(i + 1) % n];
            if (rng.uniform(0, 1) < 0.4) {
                const Vec2 pa = d.pointPos(a), pb = d.pointPos(b);
                // The side turned a quarter to the right, which is outwards for this
                // counterclockwise loop, scaled to between 0.2 of its length inwards and 0.3
                // outwards. For a side from (0, 0) to (90, 0) and a factor of 0.1 the control
                // points are (30, -9) and (60, -9).
                const Vec2 out = Vec2{pb.y - pa.y, pa.x - pb.x} * rng.uniform(-0.2, 0.3);
                loop.push_back(
                    d.addCurve(a, b, pa + (pb - pa) / 3 + out, pa + (pb - pa) * (2.0 / 3) + out));
            } else {
                loop.push_back(d.addLine(a, b));
            }
        }
        const std::vector<Face> faces = extractFaces(d, 0.01);
        ASSERT_EQ(faces.size(), 1u);
        PatternPiece piece = pieceFromFace(faces[0], "", "Molde", 10);
        piece.ligado = true;
        piece.pontoInterno = interiorPoint(faces[0].outline);
        PieceNotch notch;
        notch.aresta = piece.arestas[0].id;
        notch.pos = 0.5 * edgeLength(piece, 0);
        piece.piques.push_back(notch);
        const std::string id = d.addPiece(piece);

        for (int step = 0; step < 20; ++step) {
            const int moved = corners[rng.below(n)];
            const Vec2 at = d.pointPos(moved);
            ASSERT_TRUE(d.movePoint(moved, at + Vec2{rng.uniform(-25, 25), rng.uniform(-25, 25)}));
            const Points drawn = drawnLoop(d, loop);
            const bool regionSimple = simple(drawn);
            // Counts passes that changed something, so a pass that only marks the piece detached
            // is included.
            rebuilt += relinkPieces(d) ? 1 : 0;
            const PatternPiece& p = *d.findPiece(id);
            // Finite values are required after each move, even when the drawn loop crosses itself;
            // only the shape checks further down are skipped then.
            for (const PieceVertex& v : p.vertices)
                ASSERT_TRUE(finite(v.pos));
            for (const PieceEdge& e : p.arestas)
                ASSERT_TRUE(finite(e.c1) && finite(e.c2));
            for (const PieceNotch& k : p.piques)
                ASSERT_TRUE(std::isfinite(k.pos));
            ASSERT_TRUE(finite(p.fio.a) && finite(p.fio.b));
            if (!regionSimple)
                continue;
            ++simpleSteps;
            EXPECT_TRUE(simple(pieceOutline(p, 0.05))) << "step " << step;
            EXPECT_GE(p.vertices.size(), 3u);
            if (!p.detached) {
                const double area = std::fabs(core::geom::signedArea(drawn));
                // The piece's area is compared with its sign while the drawn one is made absolute,
                // so this also requires a positively oriented contour, whichever way the drawn
                // loop turns. Both are flattened at 0.05 to make them comparable.
                EXPECT_NEAR(core::geom::signedArea(pieceOutline(p, 0.05)), area, 1e-6 * area);
                ++following;
            }
        }
    }
    // There are 16 * 20 = 320 steps in all, so each counter has to cover well over half of them.
    EXPECT_GT(simpleSteps, 200); // the run is not vacuous
    EXPECT_GT(rebuilt, 200);
    EXPECT_GT(following, 200);
}

} // namespace
} // namespace pattern
