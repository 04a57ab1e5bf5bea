// Seam links through the operations that renumber a piece's edges: each operation is run the way
// the drafting canvas stores its result, then followEdgeLineage, and the link must still be on
// the waist it was made on.
#include "pattern/edge_lineage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/ops/line_construction.h"
#include "pattern/ops/piece_allowance.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/ops/seam_link.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/piece_geometry.h"
#include "pattern/relink.h"

namespace pattern {
namespace {

using core::Vec2;
using testing::polygonPiece;

const std::vector<std::string> kSizes{"P", "M", "G", "GG"};

// A half skirt front 200 × 600 mm cut on the fold at the centre front (x = 0), with a waist dart
// 20 mm wide at x = 100: the waist is its edges a3 (side to dart) and a6 (dart to centre front),
// 90 mm each. The side is graded -10/0/+10/+20 mm in P/M/G/GG. A 200 × 40 waistband "cos" has
// its lower edge a1 linked to the waist (origin listed centre front first, as a user clicks).
Draft skirtDraft()
{
    // Corners run bottom left, bottom right, top right, top left, and edge i starts at corner i:
    // index 0 is the hem, 1 the side, 2 the waist, 3 the centre front.
    Draft d;
    PatternPiece half = polygonPiece({{0, 0}, {200, 0}, {200, 600}, {0, 600}});
    half.arestas[3].costura = false; // the fold
    // M has no entry because it is the base size. Only v2 and v3, the two ends of the side, move,
    // and only in x, so the heights are the same in every size.
    const std::map<std::string, Vec2> side{{"P", {-10, 0}}, {"G", {10, 0}}, {"GG", {20, 0}}};
    const std::map<std::string, Vec2> still{{"P", {0, 0}}, {"G", {0, 0}}, {"GG", {0, 0}}};
    half.graduacao = {{"v1", still}, {"v2", side}, {"v3", side}, {"v4", still}};
    PatternPiece front;
    std::string error;
    // The dart takes 20 of the waist's 200 mm and leaves 90 + 90. It also adds three edges, which
    // puts the fold at index 6, the index the unfold calls below pass.
    EXPECT_TRUE(pieceops::addDart(half, {100, 600}, {100, 500}, 20, front, &error)) << error;
    front.id = "frente";
    front.nome = "FRENTE SAIA";
    front.edgeSources.clear(); // the fixture starts from the darted piece
    d.addPiece(front);
    // The band stays 200 mm long against a waist of 180. Following the lineage alone does not
    // resize it, so the rows below expect a destination of 200 whatever the origin measures.
    PatternPiece band = polygonPiece({{0, 700}, {200, 700}, {200, 740}, {0, 740}});
    band.id = "cos";
    band.nome = "Cós";
    d.addPiece(band);
    d.setSizes(kSizes, "M");
    SeamLink link;
    link.nome = "Cós ← FRENTE SAIA";
    link.origem = {{"frente", "a6", false}, {"frente", "a3", false}};
    link.destinoMolde = "cos";
    link.destinoLados = {"a1"};
    d.addLink(link);
    return d;
}

// The id must be in the draft, since the result of findPiece is dereferenced directly.
PatternPiece& piece(Draft& d, const std::string& id)
{
    return *d.findPiece(id);
}

// The canvas's two ways of storing a result: in place of the piece, or the inputs removed and
// the results added under new ids.
void replace(Draft& d, const std::string& id, PatternPiece result)
{
    // The result takes over the old id, so the link's piece name still fits and only its edge ids
    // may need following.
    result.id = id;
    piece(d, id) = std::move(result);
}

// The inputs are gone before the results arrive, so when followEdgeLineage runs the link still
// names a piece that the draft no longer holds. Only the edge sources carried by the new pieces
// can lead it on.
void replaceByNew(Draft& d, const std::vector<std::string>& ids, std::vector<PatternPiece> made)
{
    for (const std::string& id : ids)
        d.removePiece(id);
    for (PatternPiece& p : made) {
        p.id.clear();
        d.addPiece(std::move(p));
    }
}

using Op = std::function<void(Draft&)>;

// A one-piece operation stored in place of the piece.
Op inPlace(const std::string& id,
           std::function<bool(const PatternPiece&, PatternPiece&, std::string*)> op)
{
    // id and op are captured by value because the returned Op runs long after the arguments of
    // this call are gone. A failed ASSERT leaves only this lambda: the row's checks still run, on
    // the draft as it was.
    return [id, op](Draft& d) {
        PatternPiece out;
        std::string error;
        ASSERT_TRUE(op(piece(d, id), out, &error)) << error;
        replace(d, id, std::move(out));
    };
}

// Finds a vertex by place, so that a row need not rely on how addDart numbers its points; -1 when
// none is there.
int vertexAt(const PatternPiece& p, Vec2 at)
{
    for (std::size_t i = 0; i < p.vertices.size(); ++i)
        if ((p.vertices[i].pos - at).length() < 1e-6)
            return static_cast<int>(i);
    return -1;
}

// Matches the line in either direction, as the order of its two ends is not what the caller asks
// about.
int lineUnder(const Draft& d, Vec2 a, Vec2 b)
{
    for (const DraftLine& l : d.lines)
        if (((d.pointPos(l.a) - a).length() < 1e-6 && (d.pointPos(l.b) - b).length() < 1e-6) ||
            ((d.pointPos(l.a) - b).length() < 1e-6 && (d.pointPos(l.b) - a).length() < 1e-6))
            return l.id;
    return -1;
}

// Whether every point of the sides' edges lies on the line y = at.
bool sidesOnLine(const Draft& d, const std::string& pieceId, const std::vector<std::string>& ids,
                 double at)
{
    // A missing piece or edge fails the check. An empty list of ids passes, as there is nothing to
    // measure.
    const PatternPiece* p = d.findPiece(pieceId);
    for (const std::string& id : ids) {
        const int e = p ? edgeIndexById(*p, id) : -1;
        if (e < 0)
            return false;
        // Tests the points along the edge and not just its ends, so an edge that bulges between
        // two ends on the line fails too.
        for (const Vec2& q : edgePolyline(*p, e, 0.05))
            if (std::abs(q.y - at) > 0.01)
                return false;
    }
    return true;
}

TEST(EdgeLineage, LinksStayOnTheirSeamThroughEveryOperation)
{
    struct Row
    {
        const char* name;
        Op op;
        double origin;                // length of the origin sides, base size
        std::optional<double> waistY; // the waist lies on this line afterwards
        double destination = 200;
        std::optional<double> bandY = 700;
    };
    // The first three numbers follow from the 180 mm waist: unfolding doubles it to 360, closing
    // the fold again brings back 180, and a second dart of 20 mm inside a6 leaves 35 + 35 there,
    // with a3's 90 making 160.
    const std::vector<Row> rows{
        {"abrir na dobra",
         inPlace("frente", [](const PatternPiece& p, PatternPiece& out,
                              std::string* e) { return pieceops::unfold(p, 6, out, e); }),
         360, 600},
        {"abrir e fechar na dobra",
         [](Draft& d) {
             inPlace("frente", [](const PatternPiece& p, PatternPiece& out, std::string* e) {
                 return pieceops::unfold(p, 6, out, e);
             })(d);
             // The lineage is followed after each stored result, as one step. The next replace
             // overwrites the whole piece, and with it the record of the unfold, while the link
             // would still name the edges from before it.
             followEdgeLineage(d);
             inPlace("frente", pieceops::closeFold)(d);
         },
         180, 600},
        {"segunda pence",
         inPlace("frente",
                 [](const PatternPiece& p, PatternPiece& out, std::string* e) {
                     return pieceops::addDart(p, {45, 600}, {45, 520}, 20, out, e);
                 }),
         160, 600},
        {"transferir a pence para o lado",
         inPlace("frente",
                 [](const PatternPiece& p, PatternPiece& out, std::string* e) {
                     // Moving the dart to the side turns part of the piece about the apex. The
                     // waist keeps its 180 mm but no longer lies on one level line, so this row
                     // gives no waistY.
                     const int apex = vertexAt(p, {100, 500});
                     return apex >= 0 && pieceops::moveDart(p, static_cast<std::size_t>(apex),
                                                            {200, 300}, out, e);
                 }),
         180, std::nullopt},
        {"prega faca",
         inPlace("frente",
                 [](const PatternPiece& p, PatternPiece& out, std::string* e) {
                     return pieceops::addPleat(p, {150, 600}, {150, 0}, 10, false, out, e);
                 }),
         180, 600},
        {"dividir",
         [](Draft& d) {
             PatternPiece a;
             PatternPiece b;
             std::string error;
             // The cut at x = 50 divides a6 into 40 and 50 mm, on two pieces with new ids. The
             // origin must then name sides of both: 90 + 40 + 50 = 180.
             ASSERT_TRUE(pieceops::cut(piece(d, "frente"), {50, 0}, {50, 600}, a, b, &error))
                 << error;
             replaceByNew(d, {"frente"}, {a, b});
         },
         180, 600},
        {"unir com um painel do lado",
         [](Draft& d) {
             const PatternPiece panel = polygonPiece({{300, 0}, {400, 0}, {400, 600}, {300, 600}});
             PatternPiece joined;
             std::string error;
             // Side 1 of the front is joined to side 3 of the panel, its left edge. The panel's
             // 100 mm top adds to the waist's 180.
             ASSERT_TRUE(pieceops::join(piece(d, "frente"), 1, panel, 3, joined, nullptr, &error))
                 << error;
             replaceByNew(d, {"frente"}, {joined});
         },
         // The panel's top runs straight on from the waist and becomes one edge with its side
         // part: the seam is the waist of the joined piece.
         280, 600},
        {"abrir em leque",
         inPlace("frente",
                 [](const PatternPiece& p, PatternPiece& out, std::string* e) {
                     // The spread turns one part of the piece against the other, so the length is
                     // checked but not the level, as with the moved dart.
                     return pieceops::spread(p, {150, 600}, {150, 0}, 0.1, out, e);
                 }),
         180, std::nullopt},
        {"espelhar",
         [](Draft& d) {
             pieceops::mirror(piece(d, "frente"), {100, 0}, {100, 1});
         },
         180, 600},
        {"girar meia volta",
         [](Draft& d) {
             // Half a turn about y = 300 takes the waist from y = 600 to y = 0.
             pieceops::rotate(piece(d, "frente"), {100, 300}, std::numbers::pi);
         },
         180, 0},
        {"ponto no meio da cintura",
         [](Draft& d) { pieceops::splitEdgeAt(piece(d, "frente"), 2, 0.5); }, 180, 600},
        {"cópia espelhada ao lado (o vínculo fica no original)",
         [](Draft& d) {
             // The copy carries the same edge ids as the original. Were it linked as well, the
             // origin would measure 360 instead of 180.
             PatternPiece copy = piece(d, "frente");
             pieceops::mirror(copy, {300, 0}, {300, 1});
             copy.id.clear();
             d.addPiece(std::move(copy));
         },
         180, 600},
        {"religar depois de dividir a linha da cintura e mexer na barra",
         [](Draft& d) {
             std::string error;
             ASSERT_TRUE(linkPieceToLines(d, "frente", &error)) << error;
             const int waist = lineUnder(d, {90, 600}, {0, 600});
             ASSERT_GE(waist, 0);
             ASSERT_GE(insertPoint(d, waist, {45, 600}), 0);
             // Only the hem corner at the centre front moves, so the waist must still measure 180
             // after the relink.
             ASSERT_TRUE(d.movePoint(d.nearestPoint({0, 0}, 0.01), {0, -10}));
             relinkPieces(d);
             ASSERT_EQ(edgeIndexById(piece(d, "frente"), "a6"), -1); // the waist line was new
         },
         180, 600},
        {"espelhar o cós",
         [](Draft& d) {
             pieceops::mirror(piece(d, "cos"), {100, 0}, {100, 1});
         },
         180, 600},
        {"ponto no lado do cós", [](Draft& d) { pieceops::splitEdgeAt(piece(d, "cos"), 0, 0.25); },
         180, 600},
    };
    // Each row starts from a fresh draft, so no operation sees the edges another one left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Draft d = skirtDraft();
        row.op(d);
        followEdgeLineage(d);
        // Following the lineage must also use it up: sources left on a piece would be applied a
        // second time at the next call, to ids that have already been renamed.
        for (const PatternPiece& p : d.pieces)
            EXPECT_TRUE(p.edgeSources.empty()) << p.id;
        const SeamLink& link = d.links.front();
        std::string message;
        EXPECT_TRUE(validateLink(d, link, &message)) << message;
        bool found = false;
        // The empty size name measures the base size.
        EXPECT_NEAR(linkSourceLength(d, link.origem, "", &found), row.origin, 0.05);
        EXPECT_TRUE(found);
        EXPECT_NEAR(linkDestLength(d, link, ""), row.destination, 0.05);
        if (row.waistY) {
            for (const LinkSide& side : link.origem)
                EXPECT_TRUE(sidesOnLine(d, side.molde, {side.lado}, *row.waistY)) << side.lado;
        }
        if (row.bandY) {
            EXPECT_TRUE(sidesOnLine(d, link.destinoMolde, link.destinoLados, *row.bandY));
        }
    }
}

TEST(EdgeLineage, TheOpenedFoldIsLinkedInEverySize)
{
    Draft d = skirtDraft();
    std::map<std::string, double> half;
    // Measured before the unfold, as the reference for the doubled lengths. The two comparisons
    // after it make sure that the grading reaches the waist; with equal sizes the loop at the end
    // would prove little.
    for (const std::string& size : kSizes)
        half[size] = linkSourceLength(d, d.links.front().origem, size);
    EXPECT_NEAR(half["M"], 180, 0.05);
    EXPECT_LT(half["P"], half["M"]);
    EXPECT_GT(half["GG"], half["G"]);

    PatternPiece opened;
    ASSERT_TRUE(pieceops::unfold(piece(d, "frente"), 6, opened, nullptr));
    replace(d, "frente", opened);
    followEdgeLineage(d);
    // Unlike the test above, this one applies the link, so the band must now change length: in M
    // from 200 to 360 mm.
    const LinkApplyReport report = applyLinks(d, 0.05);
    // The streamed front() is evaluated only when the expectation fails, and then there is a
    // message to show.
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    const SeamLink& link = d.links.front();
    for (const std::string& size : kSizes) {
        SCOPED_TRACE(size);
        EXPECT_NEAR(linkSourceLength(d, link.origem, size), 2 * half[size], 0.05);
        EXPECT_NEAR(linkDestLength(d, link, size), 2 * half[size], 0.5);
    }
}

TEST(EdgeLineage, ALinkThatLostItsEdgesSaysSo)
{
    struct Row
    {
        const char* name;
        Op op;
        const char* message;
    };
    // In the first two rows the piece keeps its id but the linked edge has no successor. In the
    // third the piece itself is replaced by two: a link names a single destination piece, so
    // unlike an origin it cannot be spread over both halves.
    const std::vector<Row> rows{
        {"margem em contorno", inPlace("frente", pieceops::allowanceToContour),
         "um lado de origem de “FRENTE SAIA” não existe mais"},
        {"o cós em contorno", inPlace("cos", pieceops::allowanceToContour),
         "um lado de destino de “Cós” não existe mais"},
        {"o cós dividido ao meio",
         [](Draft& d) {
             PatternPiece a;
             PatternPiece b;
             ASSERT_TRUE(pieceops::cut(piece(d, "cos"), {100, 700}, {100, 740}, a, b, nullptr));
             replaceByNew(d, {"cos"}, {a, b});
         },
         "o molde de destino não existe mais"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Draft d = skirtDraft();
        row.op(d);
        followEdgeLineage(d);
        // The link is still in the draft after losing its edges; it is reported as broken, not
        // removed.
        const LinkStatus status = linkStatus(d, d.links.front());
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, row.message);
    }
}

TEST(EdgeLineage, ASideThatVanishesLeavesTheOthers)
{
    // Closing the fold drops the mirrored half: its copy of the side part goes, the half stays.
    Draft d = skirtDraft();
    // Only the side part is linked, so the origin starts as one side of 90 mm.
    d.links.front().origem = {{"frente", "a3", false}};
    PatternPiece opened;
    ASSERT_TRUE(pieceops::unfold(piece(d, "frente"), 6, opened, nullptr));
    replace(d, "frente", opened);
    followEdgeLineage(d);
    // The unfold gives a3 a mirrored twin, and the link takes in both. The twin runs the other way
    // along the seam, hence the opposite inverte flags.
    ASSERT_EQ(d.links.front().origem.size(), 2u);
    EXPECT_NE(d.links.front().origem[0].inverte, d.links.front().origem[1].inverte);
    PatternPiece closed;
    ASSERT_TRUE(pieceops::closeFold(piece(d, "frente"), closed, nullptr));
    replace(d, "frente", closed);
    followEdgeLineage(d);
    // One origin side has lost its edge, and only that entry goes: the link keeps the other with
    // its 90 mm.
    ASSERT_EQ(d.links.front().origem.size(), 1u);
    EXPECT_NEAR(linkSourceLength(d, d.links.front().origem, ""), 90, 0.05);
}

} // namespace
} // namespace pattern
