#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pattern/limits.h"
#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/ops/seam_link.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/ops/testing/seam_link_fixture.h"
#include "pattern/piece_geometry.h"

namespace pattern {
namespace {

using core::Vec2;
using namespace testing; // seam-link fixtures and point checks

double runInSize(const Draft& d, const SeamLink& link, const std::string& size)
{
    bool found = false;
    const double length = linkDestLength(d, link, size, &found);
    EXPECT_TRUE(found);
    return length;
}

const VertexGrading* gradingOf(const PatternPiece& piece, const std::string& vertex)
{
    return findVertexGrading(const_cast<PatternPiece&>(piece), vertex);
}

TEST(GradeStretch, EachSizeFollowsItsOriginThroughOffsetsBeyondTheCut)
{
    LinkDraft f(120, 10); // the origin is 130 in G
    f.link.gradua = true;
    std::string message;
    ASSERT_EQ(applyOne(f.d, f.link, 0.05, message), 1);
    EXPECT_EQ(message, "");
    expectPoints(positions(f.dest()), {{0, 0}, {0, 50}, {120, 50}, {120, 0}}, 0.01);
    ASSERT_EQ(f.dest().graduacao.size(), 2u);
    for (const char* corner : {"v3", "v4"}) {
        SCOPED_TRACE(corner);
        const VertexGrading* g = gradingOf(f.dest(), corner);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->deslocamentos.size(), 1u); // no key for the base size
        ASSERT_EQ(g->deslocamentos.count("G"), 1u);
        expectNear(g->deslocamentos.at("G"), {10, 0}, 0.01);
    }
    EXPECT_NEAR(runInSize(f.d, f.link, "G") - runInSize(f.d, f.link, "M"), 10, 0.01);

    const auto fingerprint = f.d.fingerprint();
    EXPECT_EQ(applyOne(f.d, f.link, 0.05, message), 0);
    EXPECT_EQ(f.d.fingerprint(), fingerprint);
}

TEST(GradeStretch, ASizeThatCannotReachItsLengthLeavesTheOthersGraded)
{
    LinkDraft f(100);
    f.d.findPiece("frente")->graduacao.push_back({"v2", {{"P", {-60, 0}}, {"G", {10, 0}}}});
    f.d.setSizes({"P", "M", "G"}, "M");
    std::string message;
    EXPECT_EQ(gradeStretch(f.d, f.link, 0.05, &message), 1);
    EXPECT_EQ(message, "o tamanho P não chega no comprimento pedido");
    EXPECT_NEAR(runInSize(f.d, f.link, "G"), 110, 0.01);
    EXPECT_NEAR(runInSize(f.d, f.link, "P"), 100, 1e-9);
}

TEST(Grading, DraftsThatCannotBeGradedAreLeftAlone)
{
    struct Case
    {
        const char* name;
        std::function<void(LinkDraft&)> edit;
        bool freezes = false; // the moving vertices get their grading entries all the same
    };
    const std::vector<Case> cases = {
        {"one size", [](LinkDraft& f) { f.d.setSizes({"M"}, "M"); }},
        {"no base size", [](LinkDraft& f) { f.d.baseSize.clear(); }},
        {"no destination", [](LinkDraft& f) { f.link.destinoMolde = "nada"; }},
        {"no run",
         [](LinkDraft& f) {
             f.link.destinoLados = {"a3", "a2"};
         }},
        // Not an error: a size without its origin has nothing to follow.
        {"origin missing", [](LinkDraft& f) { f.link.origem[0].molde = "nada"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const LinkMode mode : {LinkMode::Alongar, LinkMode::Curva}) {
            LinkDraft f(120, 10);
            f.link.destinoLados = {"a2", "a3"}; // a curve would split a one-edge run first
            c.edit(f);
            f.link.modo = mode;
            f.d.addLink(f.link);
            const auto fingerprint = f.d.fingerprint();
            std::string message;
            const int passes = mode == LinkMode::Alongar
                                   ? gradeStretch(f.d, f.link, 0.05, &message)
                                   : gradeCurve(f.d, f.link.id, 0.05, &message);
            EXPECT_EQ(passes, 0);
            EXPECT_EQ(message, "");
            if (c.freezes)
                expectPoints(positions(pieceInSize(f.dest(), "G")), positions(f.dest()));
            else
                EXPECT_EQ(f.d.fingerprint(), fingerprint);
        }
    }
}

// The top edge of Gola as a curve bulging 15 up, symmetric about x = 50; the origin is as long
// as it in M and 10 longer in G.
struct CurvedCollar : LinkDraft
{
    explicit CurvedCollar(bool clockwise)
    {
        PatternPiece& p = dest();
        if (!clockwise) { // a1 bottom, a2 right side up, a3 the top from right to left, a4 left
            p = polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
            p.id = "gola";
            p.nome = "Gola";
        }
        const std::size_t top = clockwise ? 1 : 2;
        PieceEdge& e = p.arestas[top];
        e.tipo = LineKind::Curva;
        e.c1 = clockwise ? Vec2{30, 70} : Vec2{70, 70};
        e.c2 = clockwise ? Vec2{70, 70} : Vec2{30, 70};
        const double length = edgeLength(p, static_cast<int>(top));
        *d.findPiece("frente") =
            originPiece("frente", "Frente", length, std::map<std::string, double>{{"G", 10}});
        link.modo = LinkMode::Curva;
        link.gradua = true;
        link.destinoLados = {p.arestas[top].id};
        d.addLink(link);
    }
};

TEST(GradeCurve, AOneEdgeRunGetsAVertexAtTheTopOfItsCurve)
{
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise piece" : "counter-clockwise piece");
        CurvedCollar f(clockwise);
        std::string message;
        EXPECT_EQ(applyOne(f.d, f.link, 0.05, message), 1);
        EXPECT_EQ(message, "");
        const SeamLink& stored = *f.d.findLink(f.link.id);
        int first = 0;
        int count = 0;
        ASSERT_TRUE(destinationRun(f.dest(), stored.destinoLados, &first, &count));
        ASSERT_EQ(count, 2);
        const PieceVertex& top = f.dest().vertices[static_cast<std::size_t>(first + 1) % 5];
        expectNear(top.pos, {50, 65}, 1e-6);
        const VertexGrading* g = gradingOf(f.dest(), top.id);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->deslocamentos.count("M"), 0u);
        const Vec2 offset = g->deslocamentos.at("G");
        EXPECT_NEAR(offset.x, 0, 1e-6); // straight up, across the chord
        EXPECT_GT(offset.y, 0);
        EXPECT_NEAR(runInSize(f.d, stored, "G"), linkTargetLength(f.d, stored, "G"), 0.05);
        EXPECT_NEAR(runInSize(f.d, stored, "M"), linkTargetLength(f.d, stored, "M"), 0.05);
        EXPECT_EQ(applyOne(f.d, stored, 0.05, message), 0);
    }
}

TEST(GradeCurve, NotchesLandOnTheEdgesAroundTheNewVertex)
{
    // The top runs from (100, 50) to (0, 50), about 105 long; after the split its first half
    // ends at the top of the curve, so origin notches at 30 and 80 fall one on each half.
    CurvedCollar f(false);
    f.d.findPiece("frente")->piques = {notchAt("a1", 30), notchAt("a1", 80)};
    std::string message;
    EXPECT_EQ(applyOne(f.d, f.link, 0.05, message), 1);
    EXPECT_EQ(message, "");
    const SeamLink& stored = *f.d.findLink(f.link.id);
    ASSERT_EQ(stored.destinoLados.size(), 2u);
    std::vector<PieceNotch> placed;
    for (const PieceNotch& n : f.dest().piques)
        if (n.vinculo == f.link.id)
            placed.push_back(n);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].aresta, stored.destinoLados[0]);
    EXPECT_NEAR(placed[0].pos, 30, 0.05);
    EXPECT_EQ(placed[1].aresta, stored.destinoLados[1]);
    const int first = edgeIndexById(f.dest(), stored.destinoLados[0]);
    EXPECT_NEAR(placed[1].pos, 80 - edgeLength(f.dest(), first), 0.05);

    const auto fingerprint = f.d.fingerprint();
    EXPECT_EQ(applyOne(f.d, stored, 0.05, message), 0);
    EXPECT_EQ(f.d.fingerprint(), fingerprint);
}

TEST(GradeCurve, AOneEdgeRunOnAPieceThatFollowsTheDrawingNeedsADrawnPoint)
{
    CurvedCollar f(false);
    f.dest().ligado = true;
    const auto fingerprint = f.d.fingerprint();
    std::string message;
    EXPECT_EQ(gradeCurve(f.d, f.link.id, 0.05, &message), 0);
    EXPECT_EQ(message,
              "para graduar a curva, ponha um ponto no alto dela no desenho (Ponto na linha)");
    EXPECT_EQ(f.d.fingerprint(), fingerprint);
}

TEST(GradeCurve, InnerVerticesOnTheChordMoveOffItAndASizeBelowTheChordFails)
{
    // Gola's top edge in two straight halves meeting at (50, 50).
    LinkDraft f(100);
    PatternPiece& p = f.dest();
    p = polygonPiece({{0, 0}, {0, 50}, {50, 50}, {100, 50}, {100, 0}});
    p.id = "gola";
    f.d.findPiece("frente")->graduacao.push_back({"v2", {{"P", {-10, 0}}, {"G", {20, 0}}}});
    f.d.setSizes({"P", "M", "G"}, "M");
    f.link.modo = LinkMode::Curva;
    f.link.destinoLados = {"a2", "a3"};
    f.d.addLink(f.link);
    std::string message;
    EXPECT_EQ(gradeCurve(f.d, f.link.id, 0.05, &message), 1);
    EXPECT_EQ(message, "a curva do tamanho P não chega no comprimento pedido");
    EXPECT_NEAR(runInSize(f.d, f.link, "G"), 120, 0.05);
    // The middle vertex rises to where both halves are 60 long: sqrt(60² - 50²).
    expectNear(pieceInSize(f.dest(), "G").vertices[2].pos, {50, 50 + 33.166}, 0.01);
    EXPECT_NEAR(runInSize(f.d, f.link, "P"), 100, 1e-9);
}

// A length reached only by grading the destination beyond what the pattern file holds is not
// reached: the size fails with its message and keeps offsets the file holds.
TEST(GradeStretch, ASizeNeverGoesBeyondTheFilesBounds)
{
    LinkDraft f(100);
    // Two origin sides, each 9 000 km longer in G: G's target is beyond any position.
    PatternPiece back = originPiece("costas", "Costas", 100, {{"G", 9e6}});
    f.d.addPiece(back);
    f.d.findPiece("frente")->graduacao.push_back({"v2", {{"G", {9e6, 0}}}});
    f.link.origem.push_back({"costas", "a1", false});
    std::string message;
    (void)gradeStretch(f.d, f.link, 0.05, &message);
    EXPECT_EQ(message, "o tamanho G não chega no comprimento pedido");
    for (const PatternPiece& piece : f.d.pieces)
        for (const VertexGrading& g : piece.graduacao)
            for (const auto& [size, offset] : g.deslocamentos) {
                const PieceVertex* v = nullptr;
                for (const PieceVertex& w : piece.vertices)
                    if (w.id == g.vertice)
                        v = &w;
                ASSERT_NE(v, nullptr);
                EXPECT_TRUE(gradingFits(v->pos, offset)) << piece.id << " " << size;
            }
}

// A link is ok only when it holds in every size it grades, and then names the first size that
// does not.
TEST(LinkStatus, OkOnlyWhenEverySizeItGradesHolds)
{
    struct Case
    {
        const char* name;
        std::function<void(LinkDraft&)> setUp; // before the link is applied
        std::function<void(LinkDraft&)> after; // after it was applied
        const char* size;                      // empty: ok
        const char* message;
        double sizeTarget;
    };
    const auto origin = [](std::map<std::string, Vec2> offsets) {
        return [offsets](LinkDraft& f) {
            f.d.findPiece("frente")->graduacao.push_back({"v2", offsets});
        };
    };
    const auto nothing = [](LinkDraft&) {};
    const Case cases[] = {
        {"every size holds", origin({{"P", {-20, 0}}, {"G", {10, 0}}}), nothing, "", "", 0},
        {"a size that cannot reach", origin({{"P", {-60, 0}}, {"G", {10, 0}}}), nothing, "P",
         "o tamanho P não chega no comprimento pedido", 40},
        {"a size moved by hand since", origin({{"P", {-20, 0}}, {"G", {10, 0}}}),
         [](LinkDraft& f) {
             // As a cell without a bound let in: the G top-right corner 1000 km out.
             for (VertexGrading& g : f.dest().graduacao)
                 g.deslocamentos["G"].x += 1e9;
         },
         "G", "o tamanho G não chega no comprimento pedido", 110},
        {"a curve link",
         [&](LinkDraft& f) {
             PatternPiece& p = f.dest();
             p = polygonPiece({{0, 0}, {0, 50}, {50, 50}, {100, 50}, {100, 0}});
             p.id = "gola";
             f.link.modo = LinkMode::Curva;
             f.link.destinoLados = {"a2", "a3"};
             origin({{"P", {-10, 0}}, {"G", {20, 0}}})(f);
         },
         nothing, "P", "a curva do tamanho P não chega no comprimento pedido", 90},
        {"a link that does not grade",
         [&](LinkDraft& f) {
             origin({{"P", {-60, 0}}})(f);
             f.link.gradua = false;
         },
         nothing, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkDraft f(100);
        f.d.setSizes({"P", "M", "G"}, "M");
        f.link.gradua = true;
        c.setUp(f);
        f.d.addLink(f.link);
        (void)applyLinks(f.d, 0.05);
        c.after(f);
        const LinkStatus status = linkStatus(f.d, f.d.links.front());
        EXPECT_EQ(status.ok, std::string(c.size).empty());
        EXPECT_EQ(status.size, c.size);
        EXPECT_EQ(status.message, c.message);
        EXPECT_NEAR(status.target, 100, 0.05); // the base size holds in every case
        EXPECT_NEAR(status.current, 100, 0.05);
        if (!status.size.empty()) {
            EXPECT_NEAR(status.sizeTarget, c.sizeTarget, 1e-6);
            EXPECT_GT(std::abs(status.sizeCurrent - status.sizeTarget), kLinkHoldsWithin);
        }
    }
}

} // namespace
} // namespace pattern
