// Seeded runs of random seam links over generated pieces: whatever the lengths (zero, equal,
// out of reach, not numbers), applying links never writes a coordinate or grading offset that
// is not finite, and every failed application says why.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pattern/faces.h"
#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"
#include "pattern/testing/seeded_rng.h"

namespace pattern {
namespace {

using core::Vec2;
using testing::Rng;

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Draws one entry uniformly by index. The list must hold at least one value, since an empty one
// has no index to return; the callers here pass non-empty literals.
template <class T> T pick(Rng& rng, const std::vector<T>& values)
{
    return values[rng.below(values.size())];
}

// A star-shaped piece of 3 to 8 vertices round `centre`, either winding, some edges curved,
// some notches, and random grading in the draft's sizes.
PatternPiece randomPiece(Rng& rng, const std::string& id, Vec2 centre,
                         const std::vector<std::string>& sizes)
{
    PatternPiece p;
    p.id = id;
    p.nome = "Molde " + id;
    const std::size_t n = 3 + rng.below(6);
    const double scale = pick<double>(rng, {1e-3, 5, 60, 200});
    const bool clockwise = rng.chance(0.5);
    for (std::size_t i = 0; i < n; ++i) {
        // Each vertex keeps to its own sector, because the random part adds less than one step:
        // with n = 4, vertex 1 falls between 90 and 144 degrees. The angles therefore advance in
        // index order, and the sign alone decides the winding.
        const double turn = (clockwise ? -1.0 : 1.0) * 6.28318530717959 *
                            (static_cast<double>(i) + rng.uniform(0, 0.6)) / n;
        const double r = scale * rng.uniform(0.5, 1.5);
        p.vertices.push_back(
            {"v" + std::to_string(i + 1), centre + Vec2{r * std::cos(turn), r * std::sin(turn)}});
    }
    for (std::size_t i = 0; i < n; ++i) {
        PieceEdge e;
        e.id = "a" + std::to_string(i + 1);
        const Vec2 a = p.vertices[i].pos;
        const Vec2 b = p.vertices[(i + 1) % n].pos;
        if (rng.chance(0.4)) {
            e.tipo = LineKind::Curva;
            // The bulge is the chord turned a quarter turn and scaled, so both controls leave the
            // chord by the same amount. For a chord from (0, 0) to (30, 0) and a draw of 0.2 it is
            // (0, 6), and the controls are (10, 6) and (20, 6).
            const Vec2 bulge = Vec2{-(b - a).y, (b - a).x} * rng.uniform(-0.4, 0.4);
            e.c1 = a + (b - a) / 3.0 + bulge;
            e.c2 = a + (b - a) * (2.0 / 3.0) + bulge;
        }
        p.arestas.push_back(e);
        if (rng.chance(0.3)) {
            PieceNotch notch;
            notch.aresta = e.id;
            // The position is drawn against the chord, which is never longer than the curve over
            // it, so the notch stays within the edge whether it is straight or curved.
            notch.pos = rng.uniform(0, 1) * (b - a).length();
            p.piques.push_back(notch);
        }
    }
    for (const PieceVertex& v : p.vertices) {
        if (!rng.chance(0.4))
            continue;
        // The entry is stored even when no size is drawn for it, so a vertex with an empty offset
        // map is among the inputs. "M" gets no offset because it is the base size, and
        // expectFiniteDraft asserts that the base never has one.
        VertexGrading g{v.id, {}};
        for (const std::string& size : sizes)
            if (size != "M" && rng.chance(0.7))
                g.deslocamentos[size] = {rng.uniform(-8, 8), rng.uniform(-8, 8)};
        p.graduacao.push_back(g);
    }
    if (rng.chance(0.2)) {
        PieceMark mark;
        mark.pontos = {centre, centre + Vec2{scale / 2, 0}};
        p.marcasInternas.push_back(mark);
    }
    return p;
}

// A quadrilateral drawn as lines (its top a curve now and then) with a piece linked to it.
PatternPiece drawnPiece(Rng& rng, Draft& d, const std::string& id, Vec2 at)
{
    const double w = rng.uniform(40, 150);
    const double h = rng.uniform(30, 90);
    const auto point = [&](Vec2 p) { return d.findOrAddPoint(at + p, 1e-9); };
    const int a = point({0, 0});
    const int b = point({w, rng.uniform(-10, 10)});
    const int c = point({w + rng.uniform(-10, 10), h});
    const int e = point({rng.uniform(-10, 10), h + rng.uniform(-10, 10)});
    d.addLine(a, b);
    d.addLine(b, c);
    if (rng.chance(0.5))
        d.addCurve(c, e, at + Vec2{w * 0.7, h + 25}, at + Vec2{w * 0.3, h + 25});
    else
        d.addLine(c, e);
    d.addLine(e, a);
    std::vector<Face> faces = extractFaces(d, 0.01);
    // The middle is inside the outline for all draws: corners are off by at most 10, while the
    // smallest shape is 40 by 30, which puts the probe at (20, 15). Should faceAt give a negative
    // index, the cast makes it huge and faces.at throws instead of reading outside the vector.
    const int face = faceAt(faces, at + Vec2{w / 2, h / 2});
    PatternPiece p =
        pieceFromFace(faces.at(static_cast<std::size_t>(face)), id, "Desenho " + id, 10);
    // Makes followsDrawing true for the piece as long as it is not detached, so links onto it meet
    // the drawing as well as the piece.
    p.ligado = true;
    p.pontoInterno = at + Vec2{w / 2, h / 2};
    return p;
}

// Needs a draft that already has its pieces, because sides and destination are picked from
// d.pieces by index. Most draws give a usable link; the rarer branches give the refused and
// extreme ones.
SeamLink randomLink(Rng& rng, const Draft& d, int index)
{
    SeamLink link;
    link.id = "L" + std::to_string(index);
    link.nome = rng.chance(0.8) ? "Vínculo " + std::to_string(index) : "";
    const PatternPiece& to = d.pieces[rng.below(d.pieces.size())];
    link.destinoMolde = to.id;
    const std::size_t sides = 1 + rng.below(3);
    for (std::size_t s = 0; s < sides; ++s) {
        const PatternPiece* from = &d.pieces[rng.below(d.pieces.size())];
        while (from == &to && rng.chance(0.95)) // now and then an origin on the destination
            from = &d.pieces[rng.below(d.pieces.size())];
        link.origem.push_back(
            {from->id, from->arestas[rng.below(from->arestas.size())].id, rng.chance(0.3)});
    }
    const std::size_t edges = to.arestas.size();
    const std::size_t first = rng.below(edges);
    // Nine times in ten the run leaves at least one edge out, as destinationRun demands. Otherwise
    // it may take the whole contour or one side more: with 4 edges the ranges are 1 to 3 and 1 to
    // 5.
    const std::size_t count = 1 + rng.below(rng.chance(0.9) ? edges - 1 : edges + 1);
    // The modulo lets a run pass the last edge and go on at the first, which is a valid run.
    for (std::size_t k = 0; k < count; ++k)
        link.destinoLados.push_back(to.arestas[(first + k) % edges].id);
    link.fator = rng.chance(0.8) ? pick<double>(rng, {1, 0.5, 2, 0.95})
                                 : pick<double>(rng, {1e-9, 99, 0, -1, kNan, kInf});
    link.folga = rng.chance(0.8) ? pick<double>(rng, {0, 5, -5, 40})
                                 : pick<double>(rng, {-1e6, 1e6, 1e300, -1e300, kNan, kInf});
    if (rng.chance(0.4)) { // a target near the run's current length: the usual adjustment
        link.fator = 1;
        link.folga = 0;
        // With a factor of 1 the target is the origin length plus folga, so subtracting the origin
        // length leaves a target of now times the draw. For now = 100, an origin of 200 and a draw
        // of 1.2, folga is -80 and the target 120.
        const double now = linkDestLength(d, link, "");
        link.folga = now * rng.uniform(0.8, 1.4) - linkSourceLength(d, link.origem, "");
    }
    link.modo = pick<LinkMode>(rng, {LinkMode::Alongar, LinkMode::Curva, static_cast<LinkMode>(2)});
    link.anda_fim = rng.chance(0.5);
    // The ends 0 and 1 and the value that is not a number reach the clamp and the fallback to the
    // middle in stretchCut.
    link.corte = pick<double>(rng, {0.5, 0, 1, rng.uniform(0, 1), kNan});
    link.gradua = rng.chance(0.7);
    link.ativo = rng.chance(0.9);
    link.piques = rng.chance(0.6);
    link.piques_emendas = rng.chance(0.5);
    return link;
}

bool finite(Vec2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A failed ASSERT returns from this helper only, so the first bad value ends the scan of this
// draft while the calling test goes on. Controls are checked on straight lines and edges too,
// since a transform may write them whatever the kind.
void expectFiniteDraft(const Draft& d)
{
    for (const DraftPoint& p : d.points)
        ASSERT_TRUE(finite(p.pos)) << "point " << p.id;
    for (const DraftLine& l : d.lines)
        ASSERT_TRUE(finite(l.c1) && finite(l.c2)) << "line " << l.id;
    for (const PatternPiece& piece : d.pieces) {
        SCOPED_TRACE(piece.id);
        for (const PieceVertex& v : piece.vertices)
            ASSERT_TRUE(finite(v.pos)) << v.id;
        for (const PieceEdge& e : piece.arestas)
            ASSERT_TRUE(finite(e.c1) && finite(e.c2)) << e.id;
        for (const PieceNotch& n : piece.piques)
            ASSERT_TRUE(std::isfinite(n.pos));
        for (const PieceMark& m : piece.marcasInternas)
            for (const Vec2 p : m.pontos)
                ASSERT_TRUE(finite(p));
        for (const VertexGrading& g : piece.graduacao) {
            for (const auto& [size, offset] : g.deslocamentos) {
                ASSERT_TRUE(finite(offset)) << g.vertice << " in " << size;
                ASSERT_NE(size, d.baseSize) << g.vertice;
            }
        }
    }
}

TEST(SeamLinkProperty, RandomLinksNeverWriteANonFiniteValueAndFailuresSayWhy)
{
    const std::vector<std::string> allSizes{"PP", "P", "M", "G", "GG"};
    int failures = 0;
    int adjusted = 0;
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator starts afresh from the loop's seed, so the seed shown in a failure trace
        // replays that run without the ones before it.
        Rng rng(seed);
        Draft d;
        std::vector<std::string> sizes;
        // "M" is kept in every run because setSizes names it as the base below; the other sizes
        // come and go.
        for (const std::string& s : allSizes)
            if (s == "M" || rng.chance(0.5))
                sizes.push_back(s);
        const std::size_t pieces = 2 + rng.below(4);
        for (std::size_t i = 0; i < pieces; ++i) {
            const std::string id = "m" + std::to_string(i + 1);
            // Drawn quadrilaterals reach from 10 left of their origin to 160 right of it, so a
            // spacing of 400 keeps their lines and faces apart in the shared drawing.
            const Vec2 at{400.0 * static_cast<double>(i), 0};
            d.addPiece(rng.chance(0.25) ? drawnPiece(rng, d, id, at)
                                        : randomPiece(rng, id, at, sizes));
        }
        d.setSizes(sizes, "M");
        const std::size_t links = 1 + rng.below(4);
        for (std::size_t i = 0; i < links; ++i)
            d.addLink(randomLink(rng, d, static_cast<int>(i)));

        // Each link on its own, on a copy of the draft.
        for (const SeamLink& link : d.links) {
            // A fresh copy per link keeps one link's changes from becoming the next one's input,
            // and leaves d as generated for the applyLinks rounds.
            Draft copy = d;
            std::string message;
            const int status = applyOne(copy, link, 0.05, message);
            if (status == -1) {
                ++failures;
                EXPECT_FALSE(message.empty()) << link.id;
            }
            adjusted += status == 1;
            expectFiniteDraft(copy);
        }
        // Then all of them, twice, as after two edits.
        for (int round = 0; round < 2; ++round) {
            // The second round starts from pieces the first has already changed, so errors that
            // build up by repetition would show here.
            const LinkApplyReport report = applyLinks(d, 0.05);
            for (const std::string& line : report.messages)
                EXPECT_NE(line.find(": "), std::string::npos) << line;
            expectFiniteDraft(d);
            // Grading is added to the vertices when a size is built, so finite base positions and
            // finite offsets are checked once more as their sum.
            for (const PatternPiece& piece : d.pieces)
                for (const std::string& size : d.sizes)
                    for (const PieceVertex& v : pieceInSize(piece, size).vertices)
                        ASSERT_TRUE(finite(v.pos)) << piece.id << " in " << size;
            for (const SeamLink& link : d.links) {
                const LinkStatus status = linkStatus(d, link);
                // A message says why: the validation's, or the size that does not hold.
                EXPECT_EQ(status.message.empty(),
                          validateLink(d, link, nullptr) && status.size.empty());
                if (!status.size.empty()) {
                    // The spaces on both sides make the size match as a whole word: a bare "P"
                    // would also be found inside "PP".
                    EXPECT_NE(status.message.find(" " + status.size + " "), std::string::npos)
                        << status.message;
                }
            }
        }
    }
    // The runs meet both outcomes often.
    EXPECT_GT(failures, 100);
    // Without these two floors the test could pass on links that all do nothing. Both counters
    // rise per link applied on its own, not per seed.
    EXPECT_GT(adjusted, 100);
}

} // namespace
} // namespace pattern
