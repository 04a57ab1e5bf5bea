#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pattern/faces.h"
#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/ops/seam_link.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/ops/testing/seam_link_fixture.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"

namespace pattern {
namespace {

using core::Vec2;
using namespace testing; // seam-link fixtures and point checks

int apply(Draft& d, const SeamLink& link, std::string* message = nullptr)
{
    std::string m;
    const int status = applyOne(d, link, 0.05, m);
    if (message)
        *message = m;
    return status;
}

// Applies the link and expects a refusal with `want` that leaves the draft as it was.
void expectRefusal(Draft& d, const SeamLink& link, const std::string& want)
{
    const auto fingerprint = d.fingerprint();
    std::string message;
    EXPECT_EQ(apply(d, link, &message), -1);
    EXPECT_EQ(message, want);
    EXPECT_EQ(d.fingerprint(), fingerprint);
}

double destLength(const Draft& d, const SeamLink& link)
{
    bool found = false;
    const double length = linkDestLength(d, link, "", &found);
    EXPECT_TRUE(found);
    return length;
}

// --- stretch ---

TEST(StretchLink, MovesWhatLiesBeyondTheCutAndThenHasNothingToDo)
{
    LinkDraft f(120);
    PieceMark past{4, {{70, 10}, {90, 20}}, ""};
    PieceMark before{4, {{10, 10}, {40, 20}}, ""};
    f.dest().marcasInternas = {past, before};
    f.dest().fio = {{50, 10}, {50, 40}, GrainMode::Reto};

    std::string message;
    EXPECT_EQ(apply(f.d, f.link, &message), 1);
    EXPECT_EQ(message, "");
    expectPoints(positions(f.dest()), {{0, 0}, {0, 50}, {120, 50}, {120, 0}}, 0.01);
    EXPECT_NEAR(edgeLength(f.dest(), 3), 120, 0.01); // the bottom follows
    expectPoints(f.dest().marcasInternas[0].pontos, {{70 + 20, 10}, {90 + 20, 20}}, 0.01);
    expectPoints(f.dest().marcasInternas[1].pontos, before.pontos);
    expectPoints({f.dest().fio.a, f.dest().fio.b}, {{50, 10}, {50, 40}});

    const auto fingerprint = f.d.fingerprint();
    EXPECT_EQ(apply(f.d, f.link, &message), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(f.d.fingerprint(), fingerprint);
}

TEST(StretchLink, TheFixedEndOfTheRunNeverMoves)
{
    for (const bool keepStart : {true, false}) {
        SCOPED_TRACE(keepStart ? "anda_fim" : "start moves");
        LinkDraft f(130);
        f.link.anda_fim = keepStart;
        EXPECT_EQ(apply(f.d, f.link), 1);
        if (keepStart)
            expectPoints(positions(f.dest()), {{0, 0}, {0, 50}, {130, 50}, {130, 0}}, 0.01);
        else
            expectPoints(positions(f.dest()), {{-30, 0}, {-30, 50}, {100, 50}, {100, 0}}, 0.01);
    }
}

TEST(StretchCut, CutIsClampedOntoTheChord)
{
    struct Case
    {
        double corte;
        double cutX;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PatternPiece piece = destinationRectangle();
    for (const Case c : {Case{0, 2}, Case{1, 98}, Case{0.25, 25}, Case{-3, 2}, Case{nan, 50}}) {
        SCOPED_TRACE(c.corte);
        SeamLink link;
        link.corte = c.corte;
        const StretchCut cut = stretchCut(piece, 1, 1, link);
        expectNear(cut.cut, {c.cutX, 50});
        expectNear(cut.direction, {1, 0});
        EXPECT_EQ(cut.beyond, (std::vector<bool>{false, false, true, true}));
        EXPECT_NEAR(cut.nearestDistance, 100 - c.cutX, 1e-9);
    }
}

TEST(StretchLink, RefusalsLeaveThePieceAsItWas)
{
    struct Case
    {
        const char* name;
        double folga;
        std::string message;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        // Half the rectangle lies beyond the cut and may only come within a tenth of it.
        {"too short", -110, "não dá para encurtar tanto (o lado ficaria do avesso)"},
        {"no length", -120, "a origem não tem comprimento"},
        {"overflowing target", 1e300, kTargetOutOfReach},
        {"infinite target", inf, kTargetOutOfReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkDraft f(120);
        f.link.folga = c.folga;
        expectRefusal(f.d, f.link, c.message);
    }
}

// --- curve ---

TEST(CurveLink, ReshapesARunAboutItsChordToTheTarget)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> sides;
        bool curvedTop;
        double target;
    };
    const std::vector<Case> cases = {
        {"two straight edges deepen", {"a2", "a3"}, false, 160},
        {"two straight edges flatten", {"a2", "a3"}, false, 120},
        {"one curve deepens", {"a2"}, true, 140},
        {"one curve flattens", {"a2"}, true, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkDraft f(c.target);
        f.link.modo = LinkMode::Curva;
        f.link.destinoLados = c.sides;
        if (c.curvedTop) {
            PieceEdge& top = f.dest().arestas[1];
            top.tipo = LineKind::Curva;
            top.c1 = {30, 70};
            top.c2 = {70, 70};
        }
        const std::vector<Vec2> before = positions(f.dest());
        EXPECT_EQ(apply(f.d, f.link), 1);
        EXPECT_NEAR(destLength(f.d, f.link), c.target, 0.2 * 0.05);
        const std::vector<Vec2> after = positions(f.dest());
        expectNear(after[0], before[0]); // off the run
        expectNear(after[1], before[1]); // the run's start
        const std::size_t end = c.sides.size() == 2 ? 3 : 2;
        expectNear(after[end], before[end]);
    }
}

TEST(CurveLink, RefusesWhatNoDepthCanReach)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> sides;
        double target;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"straight edge", {"a2"}, 120, "a curva não chega no comprimento pedido"},
        {"shorter than the chord",
         {"a2", "a3"},
         100,
         "o comprimento pedido é menor que a distância reta entre as pontas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkDraft f(c.target);
        f.link.modo = LinkMode::Curva;
        f.link.destinoLados = c.sides;
        expectRefusal(f.d, f.link, c.message);
    }
    LinkDraft f(100.03); // a straight edge already within the tolerance
    f.link.modo = LinkMode::Curva;
    EXPECT_EQ(apply(f.d, f.link), 0);
}

// --- destination that follows the drawing ---

// The rectangle (0,0)-(100,50) drawn as lines (the top one optionally a curve bulging up, or
// running on to x = 150), with a piece linked to it 200 mm to the right. The origin Frente
// lies elsewhere with its edge a1 of `originLength`.
struct DrawnRectangle
{
    Draft d;
    std::string id;
    int top = 0;
    Vec2 shift{200, 30};

    DrawnRectangle(double originLength, bool curvedTop = false, bool topRunsOn = false)
    {
        const auto at = [this](Vec2 p) { return d.findOrAddPoint(p, 1e-9); };
        d.addLine(at({0, 0}), at({100, 0}));
        d.addLine(at({100, 0}), at({100, 50}));
        const Vec2 topStart = topRunsOn ? Vec2{150, 50} : Vec2{100, 50};
        top = curvedTop ? d.addCurve(at(topStart), at({0, 50}), {70, 70}, {30, 70})
                        : d.addLine(at(topStart), at({0, 50}));
        d.addLine(at({0, 50}), at({0, 0}));
        PatternPiece p = pieceFromFace(extractFaces(d, 0.01).at(0), "gola", "Gola", 10.0);
        p.ligado = true;
        p.pontoInterno = {50, 25};
        pieceops::translate(p, shift); // deslocamento with it
        id = d.addPiece(p);
        d.addPiece(originPiece("frente", "Frente", originLength));
    }

    PatternPiece& piece() { return *d.findPiece(id); }

    // A link from Frente's a1 to the run of the piece's edges from the one on the top line.
    SeamLink link(LinkMode mode, int edges = 1)
    {
        const PatternPiece& p = piece();
        std::size_t first = 0;
        while (p.arestas[first].origem != top)
            ++first;
        std::vector<std::string> sides;
        for (int k = 0; k < edges; ++k)
            sides.push_back(p.arestas[(first + static_cast<std::size_t>(k)) % p.arestas.size()].id);
        SeamLink l = stretchLink({{"frente", "a1", false}}, id, sides);
        l.modo = mode;
        return l;
    }
};

TEST(DrawingLink, StretchMovesTheDrawingPointsBeyondTheCutAndRebuildsThePiece)
{
    DrawnRectangle f(120);
    const SeamLink link = f.link(LinkMode::Alongar);
    // The top edge runs from (100, 50) to (0, 50), so the left side moves left.
    EXPECT_EQ(apply(f.d, link), 1);
    EXPECT_NEAR(destLength(f.d, link), 120, 0.05);
    EXPECT_GE(f.d.nearestPoint({-20, 50}, 0.02), 0);
    EXPECT_GE(f.d.nearestPoint({-20, 0}, 0.02), 0);
    EXPECT_GE(f.d.nearestPoint({100, 50}, 1e-9), 0);
    EXPECT_TRUE(f.piece().ligado);
    EXPECT_FALSE(f.piece().detached);
    EXPECT_EQ(apply(f.d, link), 0);
}

TEST(DrawingLink, CurveReshapesTheDrawingLinesBehindTheRun)
{
    for (const bool curved : {false, true}) {
        SCOPED_TRACE(curved ? "curved top line" : "top and left lines");
        DrawnRectangle f(curved ? 130 : 160, curved);
        const SeamLink link = f.link(LinkMode::Curva, curved ? 1 : 2);
        EXPECT_EQ(apply(f.d, link), 1);
        EXPECT_NEAR(destLength(f.d, link), curved ? 130 : 160, 0.05);
        // The run's ends stay where they were drawn.
        EXPECT_GE(f.d.nearestPoint({100, 50}, 1e-9), 0);
        EXPECT_GE(f.d.nearestPoint(curved ? Vec2{0, 50} : Vec2{0, 0}, 1e-9), 0);
        EXPECT_FALSE(f.piece().detached);
    }
}

TEST(DrawingLink, RefusalsAndAFailedRebuild)
{
    {
        SCOPED_TRACE("line runs on past the run");
        DrawnRectangle f(160, false, true);
        expectRefusal(
            f.d, f.link(LinkMode::Curva, 2),
            "a linha do desenho continua além do lado vinculado (divida a linha no ponto)");
    }
    {
        SCOPED_TRACE("nothing drawn under the piece");
        LinkDraft f(120);
        f.dest().ligado = true;
        expectRefusal(f.d, f.link, "nenhum ponto do desenho para mover");
    }
    {
        // Three times the area: relinking lets the piece go instead of following, so the run
        // keeps its length, and the moved drawing stays as the header says.
        SCOPED_TRACE("piece lost by the rebuild");
        DrawnRectangle f(300);
        const SeamLink link = f.link(LinkMode::Alongar);
        std::string message;
        EXPECT_EQ(apply(f.d, link, &message), -1);
        EXPECT_EQ(message, "o molde não ficou com o comprimento pedido (confira se as linhas do "
                           "desenho são só deste molde)");
        EXPECT_TRUE(f.piece().detached);
        EXPECT_GE(f.d.nearestPoint({-200, 50}, 0.05), 0);
    }
}

// --- notches ---

// Frente (120) with notches at 30 and 0.5 on a1 and one on another edge, Costas (80) with a T
// notch at 40; the destination run is Gola's top edge, stretched to 200.
struct NotchedCollar : LinkDraft
{
    NotchedCollar() : LinkDraft(120)
    {
        d.addPiece(originPiece("costas", "Costas", 80));
        PieceNotch v = notchAt("a1", 30);
        v.tipo = NotchKind::V;
        d.findPiece("frente")->piques = {v, notchAt("a1", 0.5), notchAt("a3", 10)};
        PieceNotch t = notchAt("a1", 40);
        t.tipo = NotchKind::T;
        t.profundidade = 7;
        d.findPiece("costas")->piques = {t};
        link.origem.push_back({"costas", "a1", false});
        dest().piques = {notchAt("a4", 10)}; // the user's own
    }

    std::vector<PieceNotch> linkNotches()
    {
        std::vector<PieceNotch> out;
        for (const PieceNotch& n : dest().piques)
            if (n.vinculo == link.id)
                out.push_back(n);
        return out;
    }
};

TEST(LinkNotches, SeamsAndNotchesOfTheOriginLandOnTheRun)
{
    NotchedCollar f;
    EXPECT_EQ(apply(f.d, f.link), 1);
    const std::vector<PieceNotch> placed = f.linkNotches();
    ASSERT_EQ(placed.size(), 3u); // 0.5 lies within 1 mm of the run's start
    const double want[] = {30, 120, 160};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].aresta, "a2");
        EXPECT_NEAR(placed[i].pos, want[i], 0.02);
    }
    // Each notch looks like the one it comes from; the join has the default notch.
    EXPECT_EQ(placed[0].tipo, NotchKind::V);
    EXPECT_EQ(placed[1].tipo, NotchKind::I);
    EXPECT_EQ(placed[2].tipo, NotchKind::T);
    EXPECT_EQ(placed[2].profundidade, 7);
    EXPECT_EQ(f.dest().piques.front().vinculo, ""); // the user's notch stays first
    EXPECT_EQ(apply(f.d, f.link), 0);

    f.link.piques_emendas = false;
    EXPECT_EQ(apply(f.d, f.link), 1);
    EXPECT_EQ(f.linkNotches().size(), 2u);

    f.link.piques = false; // also removes what the link placed before
    EXPECT_EQ(apply(f.d, f.link), 1);
    EXPECT_TRUE(f.linkNotches().empty());
    EXPECT_EQ(f.dest().piques.size(), 1u);
}

// What one notch placed by the link looks like: where it lies along the run (the top edge
// a2 of the collar, 200 long) and its kind.
struct PlacedNotch
{
    double pos;
    NotchKind kind;
    bool doubled;
    double depth;
};

PieceNotch originNotch(double pos, NotchKind kind, bool doubled, double depth = 5)
{
    PieceNotch n = notchAt("a1", pos);
    n.tipo = kind;
    n.duplo = doubled;
    n.distancia = doubled ? 4 : 5;
    n.profundidade = depth;
    return n;
}

// Frente (120) then Costas (80) along the collar's top: each notch the link places takes the
// kind and attributes of the origin notch it comes from, the join of the two sides the default
// single notch, and two marks at one place give one notch (the origin's over the join's).
TEST(LinkNotches, EachPlacedNotchHasTheKindOfTheOriginNotchItComesFrom)
{
    using K = NotchKind;
    const PlacedNotch join{120, K::I, false, 5};
    const struct Row
    {
        const char* what;
        std::vector<PieceNotch> front, back;
        std::vector<PlacedNotch> want;
    } rows[] = {
        {"single notches only", {originNotch(30, K::I, false)}, {}, {{30, K::I, false, 5}, join}},
        {"double notches only", {}, {originNotch(40, K::I, true, 6)}, {join, {160, K::I, true, 6}}},
        {"single on the front, double on the back",
         {originNotch(30, K::I, false)},
         {originNotch(40, K::I, true)},
         {{30, K::I, false, 5}, join, {160, K::I, true, 5}}},
        {"a T notch among single ones",
         {originNotch(30, K::I, false), originNotch(90, K::T, false, 7)},
         {originNotch(40, K::I, false)},
         {{30, K::I, false, 5}, {90, K::T, false, 7}, join, {160, K::I, false, 5}}},
        {"a double notch at the join, at the end of the front",
         {originNotch(30, K::I, false), originNotch(120, K::I, true)},
         {},
         {{30, K::I, false, 5}, {120, K::I, true, 5}}},
        {"a double notch at the join, at the start of the back, half a millimetre off",
         {},
         {originNotch(0.5, K::V, true)},
         {{120.5, K::V, true, 5}}},
        {"notches at the join on both sides", // the first along the origin stays
         {originNotch(120, K::T, false)},
         {originNotch(0, K::I, true)},
         {{120, K::T, false, 5}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NotchedCollar f;
        f.d.findPiece("frente")->piques = row.front;
        f.d.findPiece("costas")->piques = row.back;
        EXPECT_EQ(apply(f.d, f.link), 1);
        const std::vector<PieceNotch> placed = f.linkNotches();
        ASSERT_EQ(placed.size(), row.want.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(placed[i].aresta, "a2");
            EXPECT_NEAR(placed[i].pos, row.want[i].pos, 0.02);
            EXPECT_EQ(placed[i].tipo, row.want[i].kind);
            EXPECT_EQ(placed[i].duplo, row.want[i].doubled);
            EXPECT_EQ(placed[i].profundidade, row.want[i].depth);
            EXPECT_EQ(placed[i].distancia, row.want[i].doubled ? 4 : 5);
            EXPECT_EQ(placed[i].vinculo, f.link.id);
        }
        EXPECT_EQ(apply(f.d, f.link), 0) << "in step: nothing to do";
    }
}

TEST(LinkNotches, ANewKindOnTheOriginReachesTheNotchItPlaced)
{
    NotchedCollar f;
    f.d.findPiece("costas")->piques = {originNotch(40, NotchKind::I, false)};
    EXPECT_EQ(apply(f.d, f.link), 1);
    ASSERT_FALSE(f.linkNotches().empty());
    EXPECT_FALSE(f.linkNotches().back().duplo);

    f.d.findPiece("costas")->piques[0].duplo = true; // the same place, now double
    EXPECT_EQ(apply(f.d, f.link), 1);
    ASSERT_FALSE(f.linkNotches().empty());
    EXPECT_TRUE(f.linkNotches().back().duplo);
    EXPECT_FALSE(f.linkNotches().front().duplo) << "the front's notch stays single";
}

TEST(LinkNotches, MarksAreSplitOverTheEdgesOfTheRun)
{
    // Run a1 + a2 (the left side 50, then the top 100) as long as the origin: nothing moves.
    LinkDraft f(150);
    f.link.destinoLados = {"a1", "a2"};
    f.d.findPiece("frente")->piques = {notchAt("a1", 30), notchAt("a1", 50), notchAt("a1", 120)};
    EXPECT_EQ(apply(f.d, f.link), 1);
    ASSERT_EQ(f.dest().piques.size(), 3u);
    const std::pair<const char*, double> want[] = {{"a1", 30}, {"a1", 50}, {"a2", 70}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.dest().piques[i].aresta, want[i].first);
        EXPECT_NEAR(f.dest().piques[i].pos, want[i].second, 1e-9);
        EXPECT_EQ(f.dest().piques[i].tipo, NotchKind::I);
    }
}

} // namespace
} // namespace pattern
