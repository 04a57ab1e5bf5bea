/*
 * Builds a small source piece, mirrors it, and checks the copy first on its own and then inside a
 * draft. The fingerprint test makes one edit at a time on a fresh copy, while the synchronisation
 * tests change either side of a Pair and then look at what was regenerated, kept or released. The
 * last test adds a drawing, so that a moved point passes through relinkPieces to the linked piece
 * and from there to its opposite side. Except in the curve test, the mirror axis is at x = 120, so
 * a point at x lands at 240 − x.
 */
#include "pattern/ops/opposite_side.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pattern/faces.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"
#include "pattern/relink.h"

namespace pattern {
namespace {

using core::Vec2;
using testing::expectNear;
using testing::notchAt;
using testing::polygonPiece;
using testing::positions;

// The rectangle (0,0)-(100,50) with a notch 30 from the start of its bottom edge, a graded
// corner at (100, 0) and a text.
PatternPiece sourcePiece()
{
    // Ids count from 1 in corner order: a1 is the bottom side, a3 the top side running from
    // (100,50) to (0,50), and v2 the corner (100,0). The text at 10 on a3 therefore sits at
    // (90,50).
    PatternPiece p = polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    p.nome = "Frente";
    p.piques.push_back(notchAt("a1", 30));
    p.textos.push_back({"a3", 10, "FRENTE", 8, 6});
    p.graduacao.push_back({"v2", {{"G", {4, -2}}}});
    p.fio = {{50, 10}, {50, 40}, GrainMode::Reto};
    p.quantidade = 2;
    p.par = true;
    return p;
}

// The first vertex within 1e-9 of the position, or null. The pointer leads into p, so it must not
// outlive the piece or a change to its vertex list.
const PieceVertex* vertexNear(const PatternPiece& p, Vec2 pos)
{
    for (const PieceVertex& v : p.vertices)
        if ((v.pos - pos).length() < 1e-9)
            return &v;
    return nullptr;
}

// Looks the edge up by id rather than by index, because rebuilding a piece may put the same edge
// elsewhere in the list. Null when no edge has the id.
const PieceEdge* edgeById(const PatternPiece& p, const std::string& id)
{
    for (const PieceEdge& e : p.arestas)
        if (e.id == id)
            return &e;
    return nullptr;
}

// The place a notch marks on its piece's contour.
Vec2 notchPlace(const PatternPiece& p, const PieceNotch& n)
{
    // A notch stores an edge id and a distance along that edge. positionOf turns these into one
    // position on the whole contour, which pointAt turns into coordinates, so tests can compare
    // places without knowing how the mirrored edges are numbered.
    const pieceops::ContourPath path = pieceops::contourPath(p);
    return path.pointAt(path.positionOf(p, n));
}

TEST(MakeOppositePiece, MirrorsAcrossALineTwentyMillimetresRightOfTheSource)
{
    PatternPiece source = sourcePiece();
    source.id = "m7";
    source.ligado = true;
    const PatternPiece o = makeOppositePiece(source);
    // The source's right-most point is at x = 100, and 100 + 20 = 120. Its near side then lands at
    // 240 − 100 = 140 and its far side at 240 − 0 = 240.
    EXPECT_EQ(o.eixoLadoOposto, 120.0);
    EXPECT_EQ(o.id, "");
    EXPECT_EQ(o.ladoOpostoDe, "m7");
    EXPECT_EQ(o.nome, "Frente");
    EXPECT_EQ(o.quantidade, 2);
    EXPECT_FALSE(o.ligado);
    EXPECT_FALSE(o.par);
    EXPECT_EQ(o.deslocamento, Vec2{});
    // Compared exactly, so the stored fingerprint has to be taken from the finished piece, after
    // the last change to its values.
    EXPECT_EQ(o.oppositeFingerprint, oppositeFingerprint(o));
    for (const Vec2 corner : {Vec2{140, 0}, Vec2{240, 0}, Vec2{240, 50}, Vec2{140, 50}})
        EXPECT_NE(vertexNear(o, corner), nullptr) << corner.x << " " << corner.y;
    // Mirroring turns a counter-clockwise contour clockwise. A positive area shows that the order
    // of the vertices was reversed again.
    EXPECT_GT(core::geom::signedArea(pieceOutline(o, 0.05)), 0.0);

    // Notch, text, grading and grain line are mirrored with it.
    ASSERT_EQ(o.piques.size(), 1u);
    // The notch at (30,0) goes to 240 − 30 = 210.
    expectNear(notchPlace(o, o.piques[0]), {210, 0});
    ASSERT_EQ(o.textos.size(), 1u);
    ASSERT_EQ(o.graduacao.size(), 1u);
    const PieceVertex* graded = vertexNear(o, {140, 0});
    ASSERT_NE(graded, nullptr);
    EXPECT_EQ(o.graduacao[0].vertice, graded->id);
    // Only the x of a grading offset changes sign: {4, −2} becomes {−4, −2}, so the graded corner
    // still grows away from the piece.
    expectNear(o.graduacao[0].deslocamentos.at("G"), {-4, -2});
    expectNear(o.fio.a, {190, 10});
    expectNear(o.fio.b, {190, 40});
}

TEST(MakeOppositePiece, AxisClearsACurveThatBulgesPastTheVertices)
{
    PatternPiece source = sourcePiece();
    source.arestas[1].tipo = LineKind::Curva; // the right side bulges out to about x = 115
    source.arestas[1].c1 = {120, 10};
    source.arestas[1].c2 = {120, 40};
    const PatternPiece o = makeOppositePiece(source);
    // Halfway along the curve x = (100 + 3·120 + 3·120 + 100) / 8 = 115, which puts the axis at
    // 135. Measuring from the vertices alone would give 120.
    EXPECT_NEAR(o.eixoLadoOposto, 135.0, 0.05);
}

TEST(OppositeFingerprint, ChangesWithEveryEditButNotWithAMove)
{
    const PatternPiece base = makeOppositePiece(sourcePiece());
    PatternPiece moved = base;
    // translate moves the contour and deslocamento together, so positions relative to the
    // displacement stay the same apart from rounding, hence the 1e-9 below.
    pieceops::translate(moved, {33, -12});
    EXPECT_EQ(oppositeFingerprint(moved).size(), base.oppositeFingerprint.size());
    for (std::size_t i = 0; i < base.oppositeFingerprint.size(); ++i)
        EXPECT_NEAR(oppositeFingerprint(moved)[i], base.oppositeFingerprint[i], 1e-9);

    // Each entry changes one value that the fingerprint must cover, including the control point of
    // a side that is straight. The last entry changes deslocamento without moving the contour:
    // every relative position shifts by 1, so it counts as an edit, unlike translate.
    const std::vector<std::pair<const char*, std::function<void(PatternPiece&)>>> edits{
        {"vertex", [](PatternPiece& p) { p.vertices[1].pos.x += 1; }},
        {"edge kind", [](PatternPiece& p) { p.arestas[0].tipo = LineKind::Curva; }},
        {"control", [](PatternPiece& p) { p.arestas[0].c2.y += 1; }},
        {"edge allowance", [](PatternPiece& p) { p.arestas[0].margem = 7; }},
        {"corner", [](PatternPiece& p) { p.arestas[2].canto = CornerKind::Chanfrado; }},
        {"hem", [](PatternPiece& p) { p.arestas[2].barraDobras = 1; }},
        {"hem turn", [](PatternPiece& p) { p.arestas[2].barraVirada = 11; }},
        {"notch place", [](PatternPiece& p) { p.piques[0].pos += 0.5; }},
        {"notch depth", [](PatternPiece& p) { p.piques[0].profundidade = 6; }},
        {"notch kind", [](PatternPiece& p) { p.piques[0].tipo = NotchKind::V; }},
        {"new notch", [](PatternPiece& p) { p.piques.push_back(notchAt("a2", 5)); }},
        {"text", [](PatternPiece& p) { p.textos[0].pos = 12; }},
        {"grading", [](PatternPiece& p) { p.graduacao[0].deslocamentos["G"].x = 3; }},
        {"allowance", [](PatternPiece& p) { p.margem = 12; }},
        {"grain", [](PatternPiece& p) { p.fio.b.x += 1; }},
        {"displacement alone", [](PatternPiece& p) { p.deslocamento.x += 1; }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // A fresh copy for each case keeps the edits from adding up. The copy still carries the
        // stored fingerprint of the base, so the check computes a new one.
        PatternPiece p = base;
        edit(p);
        EXPECT_NE(oppositeFingerprint(p), base.oppositeFingerprint);
    }
}

// A draft with a source and its opposite side.
struct Pair
{
    // Ids are kept instead of pointers, and s() and o() look the piece up at every call, so they
    // stay right after the list of pieces changes. Both dereference the result unchecked: s() must
    // not be called once the source has been removed.
    Draft d;
    std::string source, opposite;

    Pair()
    {
        // The source goes in first, because makeOppositePiece copies the id that the draft gave
        // it. This order also puts the opposite side at index 1. Renaming the opposite side after
        // it was generated is not an edit, as the name is not part of the fingerprint.
        source = d.addPiece(sourcePiece());
        PatternPiece o = makeOppositePiece(*d.findPiece(source));
        o.nome = "Frente oposta";
        opposite = d.addPiece(o);
    }
    PatternPiece& s() { return *d.findPiece(source); }
    PatternPiece& o() { return *d.findPiece(opposite); }
};

TEST(SyncOppositePieces, OppositeFollowsItsSourceAndStaysWhereItWasPut)
{
    Pair pair;
    pieceops::translate(pair.o(), {0, -80}); // the user moves the opposite piece
    pair.o().quantidade = 5;
    pair.o().tecido = 2;
    pair.s().vertices[1].pos = {110, 0}; // and edits the source
    pair.s().piques[0].pos = 40;
    const std::size_t count = pair.d.pieces.size();

    EXPECT_TRUE(syncOppositePieces(pair.d).empty());
    // Fatal on purpose, as the next line indexes the list.
    ASSERT_EQ(pair.d.pieces.size(), count);
    EXPECT_EQ(pair.d.pieces[1].id, pair.opposite); // in its place
    const PatternPiece& o = pair.o();
    EXPECT_EQ(o.nome, "Frente oposta");
    EXPECT_EQ(o.quantidade, 5);
    EXPECT_EQ(o.tecido, 2);
    EXPECT_EQ(o.ladoOpostoDe, pair.source);
    // The axis is kept although the source now reaches x = 110. Computing it again would give 130
    // and make the opposite piece jump sideways.
    EXPECT_EQ(o.eixoLadoOposto, 120.0);
    EXPECT_EQ(o.deslocamento, (Vec2{0, -80}));
    EXPECT_NE(vertexNear(o, {130, -80}), nullptr); // 2·120 − 110, moved by its displacement
    EXPECT_NE(vertexNear(o, {240, -80}), nullptr);
    // The source's notch now lies at (40,0), so its image is at 240 − 40 = 200, lowered by the
    // displacement of −80.
    expectNear(notchPlace(o, o.piques[0]), {200, -80});
    // The fingerprint has to be renewed with each regeneration, otherwise the next synchronisation
    // would take the new shape for a direct edit and release the piece.
    EXPECT_EQ(o.oppositeFingerprint, oppositeFingerprint(o));

    // Again and again: nothing is released, added or changed.
    const std::vector<Vec2> before = positions(o);
    EXPECT_TRUE(syncOppositePieces(pair.d).empty());
    EXPECT_TRUE(syncOppositePieces(pair.d).empty());
    EXPECT_EQ(pair.d.pieces.size(), count);
    testing::expectPoints(positions(pair.o()), before);
}

TEST(SyncOppositePieces, ReleasesAndReportsWhatCanNoLongerFollow)
{
    struct Case
    {
        const char* name;
        std::function<void(Pair&)> change;
        bool released;
    };
    // In the case where the source is itself an opposite side, it receives a third piece as its
    // own source but has no fingerprint. It is therefore regenerated, not released, and only
    // "Frente oposta" is reported. The grain case moves an end by just 0.01, so comparing
    // fingerprints must not tolerate that much.
    const Case cases[] = {
        {"nothing changed", [](Pair&) {}, false},
        {"the source changed", [](Pair& p) { p.s().margem = 4; }, false},
        {"a notch of the opposite moved 0.5 mm", [](Pair& p) { p.o().piques[0].pos += 0.5; }, true},
        {"the opposite's grain turned", [](Pair& p) { p.o().fio.b.x += 0.01; }, true},
        {"the source deleted", [](Pair& p) { ASSERT_TRUE(p.d.removePiece(p.source)); }, true},
        {"names itself", [](Pair& p) { p.o().ladoOpostoDe = p.opposite; }, true},
        {"the source is an opposite side itself",
         [](Pair& p) { p.s().ladoOpostoDe = p.d.addPiece(sourcePiece()); }, true},
        {"read from a file: no fingerprint, edited",
         [](Pair& p) {
             // Without a fingerprint the edit cannot be noticed, so the moved notch is overwritten
             // from the source and lands at 210 again.
             p.o().oppositeFingerprint.clear();
             p.o().piques[0].pos += 0.5;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        c.change(pair);
        // Read before synchronising, to show below that a release leaves the axis as it was.
        const double axis = pair.o().eixoLadoOposto;
        const std::vector<std::string> names = syncOppositePieces(pair.d);
        const PatternPiece& o = pair.o();
        if (c.released) {
            EXPECT_EQ(names, std::vector<std::string>{"Frente oposta"});
            EXPECT_TRUE(o.ladoOpostoDe.empty());
            EXPECT_TRUE(o.oppositeFingerprint.empty());
            EXPECT_EQ(o.eixoLadoOposto, axis);
            EXPECT_TRUE(syncOppositePieces(pair.d).empty()); // an ordinary piece now
        } else {
            EXPECT_TRUE(names.empty());
            EXPECT_EQ(o.ladoOpostoDe, pair.source);
            EXPECT_EQ(o.oppositeFingerprint, oppositeFingerprint(o));
            expectNear(notchPlace(o, o.piques[0]), {210, 0}); // regenerated from the source
        }
    }
}

// What the canvas runs after an edit: relink, (the links), relink, then the opposite sides.
void keepInStep(Draft& d)
{
    // Opposite sides come last because they copy their source as it stands: run earlier, they
    // would mirror the shape from before the relinking.
    relinkPieces(d);
    relinkPieces(d);
    syncOppositePieces(d);
}

TEST(PiecesInStep, LinkedPieceAndItsOppositeFollowTheDrawing)
{
    Draft d;
    const int p1 = d.addPoint({0, 0}), p2 = d.addPoint({100, 0});
    const int p3 = d.addPoint({100, 50}), p4 = d.addPoint({0, 50});
    const int bottom = d.addLine(p1, p2);
    d.addLine(p2, p3);
    d.addLine(p3, p4);
    d.addLine(p4, p1);
    PatternPiece linked = pieceFromFace(extractFaces(d, 0.01).at(0), "", "Frente", 10);
    linked.ligado = true;
    // The inner point lies inside the rectangle both before and after p2 moves.
    linked.pontoInterno = {50, 25};
    std::string bottomEdge;
    // The face decides which edge comes first, so the bottom edge is found through the drawing
    // line it came from, not through an assumed id.
    for (const PieceEdge& e : linked.arestas)
        if (e.origem == bottom)
            bottomEdge = e.id;
    linked.piques.push_back(notchAt(bottomEdge, 50));
    const std::string source = d.addPiece(linked);
    const std::string opposite = d.addPiece(makeOppositePiece(*d.findPiece(source)));
    keepInStep(d);

    ASSERT_TRUE(d.movePoint(p2, {120, 0}));
    keepInStep(d);
    const PatternPiece& s = *d.findPiece(source);
    ASSERT_EQ(s.piques.size(), 1u);
    EXPECT_EQ(s.piques[0].aresta, bottomEdge);
    // The bottom side grows from 100 to 120 and the notch keeps its proportion: 50 · 120 / 100 =
    // 60. Mirrored, that is x = 180.
    EXPECT_NEAR(s.piques[0].pos, 60, 1e-9);
    EXPECT_NE(edgeById(s, bottomEdge), nullptr);
    const PatternPiece& o = *d.findPiece(opposite);
    EXPECT_EQ(o.ladoOpostoDe, source);
    EXPECT_NE(vertexNear(o, {120, 0}), nullptr); // the old axis: 2·120 − 120
    expectNear(notchPlace(o, o.piques[0]), {180, 0});
    EXPECT_EQ(d.pieces.size(), 2u);

    // A dart is a direct edit of the linked piece: it stops following the drawing, and its
    // opposite side follows the darted piece.
    PatternPiece darted;
    std::string err;
    ASSERT_TRUE(pieceops::addDart(*d.findPiece(source), {60, 50}, {60, 30}, 10, darted, &err))
        << err;
    *d.findPiece(source) = darted;
    EXPECT_FALSE(darted.ligado);
    ASSERT_TRUE(d.movePoint(p3, {100, 70}));
    keepInStep(d);
    // Exact equality: moving p3 must not reach the darted piece at all, since it is no longer
    // linked.
    EXPECT_EQ(positions(*d.findPiece(source)), positions(darted));
    // An equal vertex count shows that the opposite side took over the dart's extra vertices. Its
    // link survives because the edit was made on the source, not on the opposite piece.
    EXPECT_EQ(d.findPiece(opposite)->vertices.size(), darted.vertices.size());
    EXPECT_EQ(d.findPiece(opposite)->ladoOpostoDe, source);
}

} // namespace
} // namespace pattern
