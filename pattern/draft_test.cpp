/*
 * Exercises Draft through its public functions and vectors: ids, lookups, edits, sizes, restore
 * and the two hashes. Numbers are handed out from 1 in call order, and many tests write the
 * resulting ids as literals, so adding or moving an add call shifts the later ones. Tests that
 * fill or cut the vectors directly bypass the id maps, which then need rebuildIndex before a
 * lookup by id can be relied on. For refused calls, an equal fingerprint shows that the draft kept
 * its content; nextId is not hashed and is compared separately.
 */
#include "pattern/draft.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using core::Vec2;
using pattern::Draft;
using pattern::DraftLine;
using pattern::DraftPoint;
using pattern::PatternPiece;

// An empty id or name asks addPiece to fill it in. Three vertices with three straight edges make
// the smallest outline that restore accepts without a curve.
PatternPiece triangle(const std::string& id = "", const std::string& nome = "")
{
    PatternPiece p;
    p.id = id;
    p.nome = nome;
    p.vertices = {{"v1", {0, 0}}, {"v2", {10, 0}}, {"v3", {0, 10}}};
    p.arestas.resize(3);
    return p;
}

// The kind is left at its default; a test that wants a curve sets tipo and the controls
// afterwards.
DraftLine straight(int id, int a, int b)
{
    DraftLine l;
    l.id = id;
    l.a = a;
    l.b = b;
    return l;
}

TEST(DraftIds, OneCounterForEverything)
{
    Draft d;
    EXPECT_EQ(d.addPoint({0, 0}), 1);
    EXPECT_EQ(d.addPoint({10, 0}), 2);
    EXPECT_EQ(d.addLine(1, 2), 3);
    // Two points and a line used 1 to 3, so the piece takes number 4 and the link 5. The letter
    // differs by kind but the number comes from the same counter, which is why the curve below
    // gets 6.
    EXPECT_EQ(d.addPiece(triangle()), "m4");
    pattern::SeamLink link;
    EXPECT_EQ(d.addLink(link), "v5");
    EXPECT_EQ(d.addCurve(2, 1, {3, 3}, {7, 3}), 6);
    EXPECT_EQ(d.nextId, 7);
    ASSERT_NE(d.findLine(3), nullptr);
    EXPECT_EQ(d.findLine(3)->tipo, pattern::LineKind::Reta);
    EXPECT_EQ(d.findLine(6)->tipo, pattern::LineKind::Curva);
    EXPECT_EQ(d.findLine(6)->c2, (Vec2{7, 3}));
}

TEST(DraftIds, RefusedLineUsesNoId)
{
    Draft d;
    d.addPoint({0, 0});
    d.addPoint({1, 0});
    // Both ends on one point is refused, as is an end that names no point. The refusal comes
    // before a number is taken, so nextId stays at 3 after the two points.
    EXPECT_EQ(d.addLine(1, 1), -1);
    EXPECT_EQ(d.addLine(1, 99), -1);
    EXPECT_EQ(d.addCurve(42, 1, {}, {}), -1);
    EXPECT_EQ(d.nextId, 3);
    EXPECT_TRUE(d.lines.empty());
}

TEST(DraftIds, PieceAndLinkIdsStayUnique)
{
    Draft d;
    EXPECT_EQ(d.addPiece(triangle("frente")), "frente");
    // The first piece kept its own id and used no number, so the counter still stands at 1 here.
    EXPECT_EQ(d.addPiece(triangle("frente")), "m1"); // repeated id is replaced
    // A stored piece already holds the id the counter would give next: it is skipped.
    d.pieces.push_back(triangle("m2", "x"));
    EXPECT_EQ(d.addPiece(triangle()), "m3");
    pattern::SeamLink l;
    l.id = "v4";
    // A free id given by the caller is kept without moving the counter, which stays at 4. The
    // second add finds v4 taken, both as the given id and as the counter's next one, and so ends
    // at v5.
    EXPECT_EQ(d.addLink(l), "v4");
    EXPECT_EQ(d.addLink(l), "v5");
}

// The same rule for pieces already in place (a file's): the first of a repeated id keeps it,
// and a fresh id skips every id a piece has, also one further down the list. Names stay empty.
TEST(DraftIds, FixPieceIdsInPlace)
{
    Draft d;
    for (const char* id : {"a", "", "a", "m2", ""})
        d.pieces.push_back(triangle(id, ""));
    d.nextId = 1;
    d.fixPieceIds();
    std::vector<std::string> ids;
    for (const pattern::PatternPiece& p : d.pieces) {
        ids.push_back(p.id);
        EXPECT_EQ(p.nome, "");
    }
    // Traced from nextId 1: the first empty id becomes m1. The repeated "a" would get m2, but the
    // fourth piece holds that, so it gets m3. The last empty one gets m4, which leaves the counter
    // at 5.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "m1", "m3", "m2", "m4"}));
    EXPECT_EQ(d.nextId, 5);
}

TEST(DraftIds, PieceNames)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> existing;
        std::string expected;
    };
    // The number tried first is the count of pieces plus one, then it rises until the name is
    // free. With "Molde 4" and "Molde 3" present the first try is 3, then 4, and 5 is the first
    // free one.
    const Case cases[] = {
        {"first", {}, "Molde 1"},
        {"after two", {"A", "B"}, "Molde 3"},
        {"taken", {"Molde 3", "B"}, "Molde 4"},
        {"taken twice", {"Molde 4", "Molde 3"}, "Molde 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        for (const std::string& n : c.existing)
            d.addPiece(triangle("", n));
        const std::string id = d.addPiece(triangle());
        EXPECT_EQ(d.findPiece(id)->nome, c.expected);
    }
    Draft d;
    // A name given by the caller is kept as it is, with no number added.
    EXPECT_EQ(d.findPiece(d.addPiece(triangle("", "Costas")))->nome, "Costas");
}

TEST(DraftIds, ExhaustedCounterRefusesInsteadOfWrapping)
{
    Draft d;
    d.addPoint({0, 0});
    d.nextId = INT_MAX;
    EXPECT_EQ(d.addPoint({1, 1}), -1);
    // The only point is at the origin, far outside the radius of 0.1, so this call has to add a
    // point and passes on the refusal.
    EXPECT_EQ(d.findOrAddPoint({5, 5}, 0.1), -1);
    EXPECT_EQ(d.nextId, INT_MAX);
    // Pieces and links are never refused; they still get ids nobody holds.
    d.pieces.push_back(triangle("m1"));
    // Without a number from the counter, the id is still one that is free: m1 is stored above, so
    // the piece gets m2, while no link exists yet and v1 is free.
    EXPECT_EQ(d.addPiece(triangle()), "m2");
    EXPECT_EQ(d.addLink({}), "v1");
    EXPECT_EQ(d.nextId, INT_MAX);
}

TEST(DraftFind, NearestPoint)
{
    Draft d;
    // With no points there is no nearest one, whatever the radius.
    EXPECT_EQ(d.nearestPoint({0, 0}, 100), -1);
    const int a = d.addPoint({-1, 0});
    const int b = d.addPoint({1, 0});
    const int c = d.addPoint({5, 5});
    EXPECT_EQ(d.nearestPoint({0, 0}, 1.0), b); // same distance: the later one, radius included
    EXPECT_EQ(d.nearestPoint({0, 0}, 0.99), -1);
    EXPECT_EQ(d.nearestPoint({-0.9, 0}, 10), a);
    // A radius of 0 still finds a point at exactly that position, since the limit itself counts as
    // inside.
    EXPECT_EQ(d.nearestPoint({5, 5}, 0), c);
    EXPECT_EQ(d.nearestPoint({5, 5.001}, 0), -1);
    // The point c is 0.001 away, within 0.01, so it is reused. The next call is a full unit away
    // and adds a point, with id 4 after the three above.
    EXPECT_EQ(d.findOrAddPoint({5, 5.001}, 0.01), c);
    EXPECT_EQ(d.findOrAddPoint({5, 6}, 0.01), 4);
}

TEST(DraftFind, LookupsAndMissingIds)
{
    Draft d;
    const int p = d.addPoint({2, 3});
    const int q = d.addPoint({4, 5});
    const int r = d.addPoint({6, 7});
    const int l1 = d.addLine(p, q);
    const int l2 = d.addLine(r, q);
    d.addLine(p, r);
    EXPECT_EQ(d.pointPos(q), (Vec2{4, 5}));
    // An unknown id gives the origin, the same answer as for a point that lies there; findPoint
    // tells the two apart by returning null.
    EXPECT_EQ(d.pointPos(999), (Vec2{0, 0}));
    EXPECT_EQ(d.findPoint(l1), nullptr); // a line id is not a point
    EXPECT_EQ(d.findLine(p), nullptr);
    // A line counts at either end: l1 ends at q as p-q, and l2 also ends there as r-q. The result
    // follows the order of the lines.
    EXPECT_EQ(d.linesAt(q), (std::vector<int>{l1, l2}));
    EXPECT_TRUE(d.linesAt(999).empty());
    EXPECT_EQ(d.findPiece("m1"), nullptr);
    // A vector edited without rebuilding the maps gives no record rather than another one.
    Draft stale = d;
    // This moves l2 from position 1 to 0 and puts the p-r line in position 1. A lookup that
    // trusted the old position without comparing ids would return that other line.
    stale.lines.erase(stale.lines.begin());
    EXPECT_EQ(stale.findLine(l2), nullptr);
    stale.rebuildIndex();
    EXPECT_EQ(stale.findLine(l2)->id, l2);
    EXPECT_EQ(d.findLink("v1"), nullptr);

    pattern::Dimension dim;
    dim.pa = q;
    dim.pb = 999; // names no point: the stored end is used
    dim.a = {100, 100};
    dim.b = {8, 9};
    // End 0 goes by pa and end 1 by pb. As pa names a live point, its position wins over the
    // stored (100, 100).
    EXPECT_EQ(d.dimensionEnd(dim, 0), (Vec2{4, 5}));
    EXPECT_EQ(d.dimensionEnd(dim, 1), (Vec2{8, 9}));
    dim.pa = -1;
    EXPECT_EQ(d.dimensionEnd(dim, 0), (Vec2{100, 100}));
}

TEST(DraftEdit, MovePointCarriesItsControls)
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({10, 0});
    const int c = d.addPoint({20, 0});
    // Starts at a, so moving a by (1, 1) takes c1 from (2, 3) to (3, 4) and leaves c2, which
    // belongs to b's end.
    const int curve = d.addCurve(a, b, {2, 3}, {8, 3});
    // Ends at a, so the same move takes c2 from (1, -1) to (2, 0) and leaves c1.
    const int back = d.addCurve(c, a, {18, -3}, {1, -1});
    const int line = d.addLine(b, c);
    EXPECT_TRUE(d.movePoint(a, {1, 1}));
    EXPECT_EQ(d.findLine(curve)->c1, (Vec2{3, 4})); // start of curve: first control moves
    EXPECT_EQ(d.findLine(curve)->c2, (Vec2{8, 3}));
    EXPECT_EQ(d.findLine(back)->c1, (Vec2{18, -3})); // end of curve: second control moves
    EXPECT_EQ(d.findLine(back)->c2, (Vec2{2, 0}));
    // This point is an end of the straight line too. Shifting the controls regardless of kind
    // would give that line non-zero ones.
    EXPECT_TRUE(d.movePoint(c, {30, 0}));
    EXPECT_EQ(d.findLine(line)->c1, (Vec2{0, 0})); // straight line keeps zero controls
    EXPECT_EQ(d.findLine(line)->c2, (Vec2{0, 0}));
    EXPECT_FALSE(d.movePoint(line, {0, 0}));
}

TEST(DraftEdit, ControlsAndAuxiliary)
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({10, 0});
    const int curve = d.addCurve(a, b, {}, {});
    const int line = d.addLine(b, a);
    EXPECT_TRUE(d.setControl(curve, 2, {7, 7}));
    EXPECT_EQ(d.findLine(curve)->c2, (Vec2{7, 7}));
    // Controls are numbered 1 and 2; another number is refused.
    EXPECT_FALSE(d.setControl(curve, 3, {1, 1}));
    // A straight line has no controls to set, so both setters refuse it and an id that names no
    // line.
    EXPECT_FALSE(d.setControl(line, 1, {1, 1}));
    EXPECT_FALSE(d.setControls(line, {1, 1}, {2, 2}));
    EXPECT_FALSE(d.setControls(77, {1, 1}, {2, 2}));
    EXPECT_TRUE(d.setControls(curve, {1, 1}, {2, 2}));
    EXPECT_EQ(d.findLine(curve)->c1, (Vec2{1, 1}));
    EXPECT_TRUE(d.setAuxiliary(line, true));
    EXPECT_TRUE(d.findLine(line)->auxiliar);
    // Points and lines share one run of numbers, so a valid point id must still be refused where a
    // line is expected.
    EXPECT_FALSE(d.setAuxiliary(a, true));
}

// Points 1, 2, 3 with lines 4 (1-2) and 5 (2-3).
Draft chain()
{
    Draft d;
    d.addPoint({0, 0});
    d.addPoint({10, 0});
    d.addPoint({20, 0});
    d.addLine(1, 2);
    d.addLine(2, 3);
    return d;
}

std::vector<int> pointIds(const Draft& d)
{
    std::vector<int> ids;
    for (const DraftPoint& p : d.points)
        ids.push_back(p.id);
    return ids;
}

// Compares addresses, not only ids: a lookup has to lead to the element in this draft's own
// vector. Positions left stale by a removal, or pointers into another draft after a copy, would
// fail here.
void expectIndexConsistent(const Draft& d)
{
    for (const DraftPoint& p : d.points)
        EXPECT_EQ(d.findPoint(p.id), &p);
    for (const DraftLine& l : d.lines)
        EXPECT_EQ(d.findLine(l.id), &l);
}

TEST(DraftEdit, RemoveLineTakesOrphanedEnds)
{
    Draft only;
    only.addPoint({0, 0});
    only.addPoint({1, 0});
    only.addLine(1, 2);
    // The line was the only one at both points, so both go with it.
    EXPECT_TRUE(only.removeLine(3));
    EXPECT_TRUE(only.points.empty());
    EXPECT_EQ(only.findPoint(1), nullptr);

    Draft d = chain();
    EXPECT_TRUE(d.removeLine(4));
    EXPECT_EQ(pointIds(d), (std::vector<int>{2, 3}));
    ASSERT_EQ(d.lines.size(), 1u);
    expectIndexConsistent(d);
    EXPECT_FALSE(d.removeLine(4));
    EXPECT_FALSE(d.removeLine(2));
}

TEST(DraftEdit, RemovePointTakesItsLines)
{
    Draft d = chain();
    EXPECT_TRUE(d.removePoint(2));
    EXPECT_EQ(pointIds(d), (std::vector<int>{1, 3}));
    EXPECT_TRUE(d.lines.empty());
    expectIndexConsistent(d);
    EXPECT_FALSE(d.removePoint(2));
    EXPECT_FALSE(d.removePoint(4));
}

TEST(DraftEdit, ReconnectLine)
{
    {
        SCOPED_TRACE("to its own other end");
        Draft d = chain();
        const std::uint64_t before = d.fingerprint();
        EXPECT_FALSE(d.reconnectLine(4, 0, 2));
        EXPECT_EQ(d.fingerprint(), before);
    }
    {
        SCOPED_TRACE("missing line or point");
        Draft d = chain();
        EXPECT_FALSE(d.reconnectLine(9, 0, 3));
        EXPECT_FALSE(d.reconnectLine(4, 0, 9));
        EXPECT_FALSE(d.reconnectLine(4, 0, 5)); // a line id is not a point
    }
    {
        SCOPED_TRACE("orphaned old point goes");
        Draft d = chain();
        // This point has no line when it is added and gets id 6, after three points and two lines.
        // It is kept because only the point that the line leaves is checked for removal.
        const int q = d.addPoint({0, 10});
        EXPECT_TRUE(d.reconnectLine(4, 0, q));
        EXPECT_EQ(d.findLine(4)->a, q);
        EXPECT_EQ(pointIds(d), (std::vector<int>{2, 3, q}));
        expectIndexConsistent(d);
    }
    {
        SCOPED_TRACE("old point still used stays");
        Draft d = chain();
        EXPECT_TRUE(d.reconnectLine(5, 0, 1)); // line 5 now 1-3; point 2 still on line 4
        EXPECT_EQ(d.findLine(5)->a, 1);
        EXPECT_EQ(pointIds(d), (std::vector<int>{1, 2, 3}));
    }
    {
        SCOPED_TRACE("to the point it already has");
        Draft d = chain();
        // End 1 is already on point 2, which counts as success and must not drop the point as
        // orphaned.
        EXPECT_TRUE(d.reconnectLine(4, 1, 2));
        EXPECT_EQ(d.points.size(), 3u);
    }
}

TEST(DraftEdit, RemoveLinkTakesItsNotches)
{
    Draft d;
    PatternPiece p = triangle();
    // Carries no vinculo, so it belongs to no link and has to survive the removal of either.
    pattern::PieceNotch user;
    user.pos = 1;
    pattern::PieceNotch placed;
    placed.vinculo = "v1";
    pattern::PieceNotch other;
    other.vinculo = "v2";
    other.pos = 2;
    // The link's notches stand first and third, with others between and after them, so removal has
    // to go on past the first match and keep the order of the rest.
    p.piques = {placed, user, placed, other};
    pattern::SeamLink l;
    l.id = "v1";
    d.addLink(l);
    d.addPiece(p);
    // Two pieces carry the same notches, to show that removal reaches beyond the first piece.
    d.addPiece(p);

    EXPECT_FALSE(d.removeLink("v2")); // no such link: its notches stay too
    EXPECT_EQ(d.pieces[0].piques.size(), 4u);
    EXPECT_TRUE(d.removeLink("v1"));
    EXPECT_TRUE(d.links.empty());
    for (const PatternPiece& piece : d.pieces) {
        ASSERT_EQ(piece.piques.size(), 2u);
        EXPECT_EQ(piece.piques[0].pos, 1);
        EXPECT_EQ(piece.piques[1].vinculo, "v2");
    }
}

TEST(DraftEdit, RemovePieceAndDimension)
{
    Draft d;
    // Assigned directly, since addPiece would give the second "a" a new id. One call then has to
    // remove both pieces that hold it.
    d.pieces = {triangle("a"), triangle("b"), triangle("a")};
    EXPECT_TRUE(d.removePiece("a"));
    ASSERT_EQ(d.pieces.size(), 1u);
    EXPECT_FALSE(d.removePiece("a"));
    d.dimensions.resize(2);
    d.dimensions[1].afastamento = 3;
    // Dimensions are removed by position, not by id; with two of them, position 2 is already past
    // the end.
    EXPECT_FALSE(d.removeDimension(2));
    EXPECT_TRUE(d.removeDimension(0));
    ASSERT_EQ(d.dimensions.size(), 1u);
    EXPECT_EQ(d.dimensions[0].afastamento, 3);
}

TEST(DraftSizes, BaseSizeFallsBackToTheMiddle)
{
    struct Case
    {
        std::vector<std::string> sizes;
        std::string base;
        std::string expected;
        int index;
    };
    // A base that is in the list is kept. Otherwise the size at half the count, rounded down, is
    // taken: 4 sizes give index 2 (G), 3 give 1 (M) and 1 gives 0 (U). An empty list gives an
    // empty base and index -1.
    const Case cases[] = {
        {{"P", "M", "G", "GG"}, "X", "G", 2},
        {{"P", "M", "G", "GG"}, "P", "P", 0},
        {{"P", "M", "G"}, "", "M", 1},
        {{"U"}, "M", "U", 0},
        {{}, "M", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base + " in " + std::to_string(c.sizes.size()) + " sizes");
        Draft d;
        d.addPiece(triangle());
        d.addPiece(triangle());
        d.setSizes(c.sizes, c.base);
        EXPECT_EQ(d.sizes, c.sizes);
        EXPECT_EQ(d.baseSize, c.expected);
        EXPECT_EQ(d.baseSizeIndex(), c.index);
        // Pieces carry their own sizes and base size, so setSizes has to write the result into
        // each one and not only into the draft.
        for (const PatternPiece& p : d.pieces) {
            EXPECT_EQ(p.baseSize, c.expected);
            EXPECT_EQ(p.sizes, c.sizes);
        }
    }
}

TEST(DraftRestore, RefusesBadDrawingsAndKeepsTheDraft)
{
    const std::vector<DraftPoint> pts = {{1, {0, 0}}, {2, {10, 0}}, {3, {0, 10}}};
    PatternPiece twoStraight = triangle();
    twoStraight.vertices.pop_back();
    twoStraight.arestas.pop_back();
    PatternPiece fewerEdges = triangle();
    fewerEdges.arestas.pop_back();
    DraftLine badCurve = straight(5, 1, 2);
    badCurve.tipo = pattern::LineKind::Curva;
    // One bad number in one control is enough to refuse the curve.
    badCurve.c2.y = std::nan("");
    struct Case
    {
        const char* name;
        std::vector<DraftPoint> points;
        std::vector<DraftLine> lines;
        std::vector<PatternPiece> pieces;
        const char* message;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Points and lines share one set of numbers, so a line numbered 2 is refused when a point 2
    // exists. Too large a number has its own message, apart from a repeated or invalid one.
    const Case cases[] = {
        {"point id 0", {{0, {0, 0}}}, {}, {}, "ponto com número repetido ou inválido"},
        {"repeated point id",
         {{1, {0, 0}}, {1, {1, 1}}},
         {},
         {},
         "ponto com número repetido ou inválido"},
        {"infinite coordinate", {{1, {inf, 0}}}, {}, {}, "ponto com coordenada inválida"},
        {"point id past the counter's room",
         {{2147483647, {0, 0}}},
         {},
         {},
         "ponto com número grande demais"},
        {"line id of a point",
         pts,
         {straight(2, 1, 3)},
         {},
         "linha com número repetido ou inválido"},
        {"repeated line id",
         pts,
         {straight(5, 1, 2), straight(5, 2, 3)},
         {},
         "linha com número repetido ou inválido"},
        {"negative line id",
         pts,
         {straight(-4, 1, 2)},
         {},
         "linha com número repetido ou inválido"},
        {"line id past the counter's room",
         pts,
         {straight(1000000001, 1, 2)},
         {},
         "linha com número grande demais"},
        {"line to itself", pts, {straight(5, 1, 1)}, {}, "linha liga pontos que não existem"},
        {"line to nowhere", pts, {straight(5, 1, 9)}, {}, "linha liga pontos que não existem"},
        {"curve with NaN control", pts, {badCurve}, {}, "curva com controle inválido"},
        {"two vertices, no curve", pts, {}, {twoStraight}, "molde com contorno incompleto"},
        {"fewer edges than vertices", pts, {}, {fewerEdges}, "molde com contorno incompleto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a draft with points, lines and a piece, so that a restore which wrote some
        // of them before finding the error would change the fingerprint.
        Draft d = chain();
        d.addPiece(triangle());
        const std::uint64_t before = d.fingerprint();
        const int nextBefore = d.nextId;
        std::string msg;
        EXPECT_FALSE(d.restore(c.points, c.lines, c.pieces, &msg));
        EXPECT_EQ(msg, c.message);
        EXPECT_EQ(d.fingerprint(), before);
        EXPECT_EQ(d.nextId, nextBefore);
        expectIndexConsistent(d);
        EXPECT_FALSE(d.restore(c.points, c.lines, c.pieces)); // no message wanted
    }
}

TEST(DraftRestore, CounterContinuesAboveEveryId)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> pieceIds;
        int nextId;
    };
    const Case cases[] = {
        {"m7 and m12x", {"m7", "m12x"}, 13},
        {"no m ids", {"frente", "x99"}, 6},
        {"m alone and m without digits", {"m", "mabc"}, 6},
        {"leading space and sign", {"m 20", "m+21", "m-30"}, 22},
        {"outside int range", {"m99999999999"}, 6},
        {"past the counter's room", {"m2147483647", "m1000000001"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PatternPiece> pieces;
        for (const std::string& id : c.pieceIds)
            pieces.push_back(triangle(id));
        pattern::PatternPiece curved;
        curved.vertices = {{"v1", {0, 0}}, {"v2", {10, 0}}};
        curved.arestas.resize(2);
        curved.arestas[0].tipo = pattern::LineKind::Curva; // two vertices are enough with a curve
        pieces.push_back(curved);
        Draft d;
        std::string msg = "untouched";
        ASSERT_TRUE(
            d.restore({{1, {0, 0}}, {2, {5, 0}}, {3, {0, 5}}}, {straight(5, 1, 2)}, pieces, &msg));
        EXPECT_EQ(msg, "untouched");
        EXPECT_EQ(d.nextId, c.nextId);
        EXPECT_EQ(d.pieces.size(), pieces.size());
        expectIndexConsistent(d);
        EXPECT_EQ(d.addPoint({1, 1}), c.nextId);
    }
    Draft empty;
    ASSERT_TRUE(empty.restore({}, {}, {}));
    EXPECT_EQ(empty.nextId, 1);
    Draft top;
    // The largest id that restore accepts still leaves room above it, so the next point gets a
    // number instead of a refusal.
    ASSERT_TRUE(top.restore({{Draft::kMaxRestoredId, {0, 0}}}, {}, {}));
    EXPECT_EQ(top.addPoint({1, 1}), Draft::kMaxRestoredId + 1);
}

// A draft touching every part of the fingerprint; the expected values were computed
// independently from the hash's definition.
Draft hashedDraft()
{
    Draft d;
    // The vectors are filled directly so that the ids are fixed by these literals, whatever
    // addPoint or addPiece would do. The maps know nothing of them until rebuildIndex at the end.
    d.points = {{1, {1.5, -2.0}}, {2, {10.0, 0.25}}};
    DraftLine l = straight(3, 1, 2);
    l.tipo = pattern::LineKind::Curva;
    l.auxiliar = true;
    l.c1 = {3, 4};
    // These have a sixth decimal, finer than 1/100000 but not than 1/1000000, the two figures that
    // the fingerprint and the geometry hash hand to ContentHasher.
    l.c2 = {-1e-6, 7.123456};
    d.lines = {l};
    pattern::Dimension dim;
    dim.pa = 1;
    dim.b = {7, 8};
    dim.afastamento = 12.5;
    d.dimensions = {dim};
    // The first letter takes two bytes in UTF-8, so a string outside ASCII is part of the expected
    // value.
    d.model["ref"] = "Ç1";
    PatternPiece p;
    p.id = "m4";
    p.nome = "Frente";
    p.fio = {{0, 0}, {0, 50}, pattern::GrainMode::Vies45};
    p.vertices = {{"v1", {0, 0}}, {"v2", {40, 0}}, {"v3", {0, 30}}};
    p.arestas.resize(3);
    p.arestas[1].tipo = pattern::LineKind::Curva;
    p.arestas[1].c1 = {10, -5};
    p.arestas[1].c2 = {30, -5};
    p.arestas[1].canto = pattern::CornerKind::Esquadro;
    p.arestas[2].margem = 4.5;
    p.arestas[2].costura = false;
    p.arestas[2].barraDobras = 2;
    p.arestas[2].barraVirada = 12;
    p.arestas[2].barraPiques = true;
    pattern::PieceNotch n;
    n.aresta = "a1";
    n.pos = 5;
    p.piques = {n};
    pattern::PieceText t;
    t.aresta = "a2";
    t.pos = 3;
    t.texto = "Ok";
    p.textos = {t};
    p.quantidade = 2;
    p.par = true;
    p.marcasInternas = {{4, {{1, 2}, {3, 4}}, "ignored"}};
    p.graduacao = {{"v2", {{"GG", {4, -1}}, {"G", {2, 0}}}}};
    d.pieces = {p};
    pattern::SeamLink link;
    link.id = "v5";
    link.nome = "Lado";
    link.destinoMolde = "m4";
    link.origem = {{"m4", "a1", true}};
    link.destinoLados = {"a3"};
    link.fator = 1.02;
    link.folga = 3;
    d.links = {link};
    d.sizes = {"P", "M"};
    d.baseSize = "M";
    d.rebuildIndex();
    return d;
}

TEST(DraftHash, KnownValues)
{
    const Draft d = hashedDraft();
    // These constants pin the order of the fields, the separators and the scales. A change to any
    // of them can pass the other hash tests, which compare only hashes made by the same code, and
    // is caught here.
    EXPECT_EQ(d.fingerprint(), 0x72d267001333dcd9ULL);
    EXPECT_EQ(d.geometryHash(), 0x63a70bf4eca15be1ULL);
    EXPECT_EQ(Draft().fingerprint(), 0x14650fb0739d0383ULL);
}

TEST(DraftHash, WhatEachHashSees)
{
    struct Case
    {
        const char* name;
        void (*edit)(Draft&);
        bool fingerprintChanges;
        bool geometryChanges;
    };
    // Piece and size edits cannot reach the geometry hash, which reads points and lines alone. The
    // last four cases change fields that neither hash takes in. Moving a point by 1e-5 is one step
    // at a scale of 100000 and ten at 1000000, so both hashes notice.
    const Case cases[] = {
        {"piece name", [](Draft& d) { d.pieces[0].nome = "Costas"; }, true, false},
        {"notch position", [](Draft& d) { d.pieces[0].piques[0].pos += 0.001; }, true, false},
        {"size name", [](Draft& d) { d.sizes[0] = "PP"; }, true, false},
        {"point moved", [](Draft& d) { d.points[0].pos.x += 1e-5; }, true, true},
        {"line made auxiliary", [](Draft& d) { d.lines[0].auxiliar = false; }, true, true},
        {"notch link", [](Draft& d) { d.pieces[0].piques[0].vinculo = "v9"; }, false, false},
        {"inner point",
         [](Draft& d) {
             d.pieces[0].pontoInterno = {5, 5};
         },
         false, false},
        {"fabric", [](Draft& d) { d.pieces[0].tecido = 3; }, false, false},
        {"vertex id", [](Draft& d) { d.pieces[0].vertices[0].id = "q"; }, false, false},
        {"mark text", [](Draft& d) { d.pieces[0].marcasInternas[0].texto = "x"; }, false, false},
    };
    const Draft base = hashedDraft();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh draft for each case, so that one edit cannot hide or cause the difference seen
        // in the next.
        Draft d = hashedDraft();
        c.edit(d);
        EXPECT_EQ(d.fingerprint() != base.fingerprint(), c.fingerprintChanges);
        EXPECT_EQ(d.geometryHash() != base.geometryHash(), c.geometryChanges);
    }
}

TEST(DraftHash, SameCallsSameHashAndHugeValuesAreSafe)
{
    Draft a = chain();
    Draft b = chain();
    a.addPiece(triangle());
    b.addPiece(triangle());
    EXPECT_EQ(a.fingerprint(), b.fingerprint());
    EXPECT_EQ(a.geometryHash(), b.geometryHash());
    // Values beyond what a 64-bit integer holds after scaling still hash deterministically.
    a.points[0].pos = {1e300, -1e300};
    b.points[0].pos = {1e300, -1e300};
    EXPECT_EQ(a.fingerprint(), b.fingerprint());
    EXPECT_NE(a.fingerprint(), chain().fingerprint());
}

TEST(Draft, CopyIsIndependent)
{
    Draft a = chain();
    Draft b = a;
    // A move finds its point through the id map. If the copy's map led back into the first draft,
    // that draft's point 1 would move and the check on its position would fail.
    b.movePoint(1, {50, 50});
    b.addPoint({1, 1});
    EXPECT_EQ(a.pointPos(1), (Vec2{0, 0}));
    EXPECT_EQ(a.points.size(), 3u);
    expectIndexConsistent(a);
    expectIndexConsistent(b);
}

} // namespace
