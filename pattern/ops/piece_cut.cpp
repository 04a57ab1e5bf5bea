/*
 * Operations on whole pieces that unpack the contour into a ring of nodes, each node holding a
 * position and the edge that leaves it, and rebuild the piece through fromNodes. Cutting and
 * joining slice the oriented ring and splice it with new nodes, while mirroring and rotating move
 * every node and the carried points by one function. splitSizes skips the ring and edits copies
 * taken from pieceInSize. Each check comes before the first write to an output piece, so the order
 * of checks and assignments matters.
 */
#include "pattern/ops/piece_cut.h"

#include <cmath>

#include "core/geometry/geom.h"
#include "pattern/ops/internal/piece_support.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {

using core::Vec2;
using detail::refuse;

namespace {

// A part of a cut: the slice from node a up to node b, closed by a cut edge from b back to a.
NodeRing cutPart(const NodeRing& nodes, std::size_t a, std::size_t b)
{
    // sliceNodes leaves out its end node, so b is added again as a fresh node whose default edge
    // runs cyclically back to a. Only b's grading is copied, because b's own outgoing edge belongs
    // to the other part.
    NodeRing ring = sliceNodes(nodes, a, b);
    ContourNode closing = makeNode(nodes[b].pos);
    closing.grading = nodes[b].grading;
    ring.push_back(std::move(closing));
    return ring;
}

// The ring of a piece, oriented counter-clockwise, with `edge` following the reversal.
NodeRing orientedNodes(const PatternPiece& piece, std::size_t& edge)
{
    NodeRing ring = toNodes(piece);
    if (nodesArea(ring) < 0.0) {
        ring = reverseNodes(ring);
        // Reversal keeps node 0 in place, so edge e, which ran from node e to e + 1, now starts at
        // the old node e + 1. With 4 nodes, edge 0 becomes edge 3 and edge 3 becomes edge 0. The
        // caller must have range-checked `edge` first.
        edge = ring.size() - edge - 1;
    }
    return ring;
}

// Rebuilds the piece from its ring moved by f, with the points it carries moved too.
template <class F> void moveRigidly(PatternPiece& piece, const F& f, bool reverse)
{
    NodeRing nodes = toNodes(piece);
    transformNodes(nodes, f);
    if (reverse)
        nodes = reverseNodes(nodes);
    PatternPiece out = fromNodes(piece, std::move(nodes), false);
    detail::moveCarriedPoints(out, f);
    piece = std::move(out);
}

} // namespace

bool cut(const PatternPiece& in, Vec2 first, Vec2 second, PatternPiece& firstPart,
         PatternPiece& secondPart, std::string* err)
{
    // Written as a negated comparison so that a NaN coordinate is refused too.
    if (!((second - first).length() >= 0.5))
        return refuse(err, "Os dois pontos estão juntos.");
    if (!segmentInside(pieceOutline(in, 0.05), first, second))
        return refuse(
            err,
            "A linha de corte tem que ir de um ponto do contorno a outro, por dentro do molde.");

    NodeRing nodes = toNodes(in);
    int i1 = ensureNodeAt(nodes, first, 0.5);
    if (i1 < 0)
        return refuse(err, "O primeiro ponto não está no contorno do molde.");
    // The snapped position is remembered because an index does not survive an insertion. On a 200
    // x 100 rectangle starting at (0,0), `first` at (100,100) gets index 3, and inserting (100,0)
    // before it pushes it to 4.
    const Vec2 A = nodes[static_cast<std::size_t>(i1)].pos;
    const int i2 = ensureNodeAt(nodes, second, 0.5);
    if (i2 < 0)
        return refuse(err, "O segundo ponto não está no contorno do molde.");
    i1 = nodeIndexAt(nodes, A); // the second insertion may have moved it
    if (i1 == i2)
        return refuse(err, "Os dois pontos caem no mesmo vértice.");

    const std::size_t a = static_cast<std::size_t>(i1);
    const std::size_t b = static_cast<std::size_t>(i2);
    NodeRing r1 = cutPart(nodes, a, b);
    NodeRing r2 = cutPart(nodes, b, a);
    // Neighbouring nodes give a slice of one node plus the closing one, which encloses no area.
    if (r1.size() < 3 || r2.size() < 3)
        return refuse(err, "Corte em cima do contorno: nada para dividir.");

    auto finish = [&](NodeRing& ring) {
        // The second last node's edge ends where the cut edge begins, so its corner style belonged
        // to a corner that is gone. This must precede dropCollinearNodes, which can change the
        // indices.
        ring[ring.size() - 2].edge.canto = CornerKind::Prolongado;
        dropCollinearNodes(ring);
        PatternPiece part = fromNodes(in, std::move(ring), false);
        part.dobraAberta = false;
        keepGrainInside(part);
        return part;
    };
    // `in` is read again for the second part, so firstPart must be a different object from `in`.
    firstPart = finish(r1);
    secondPart = finish(r2);
    return true;
}

bool join(const PatternPiece& a, std::size_t edgeA, const PatternPiece& b, std::size_t edgeB,
          PatternPiece& out, double* lengthDifference, std::string* err)
{
    if (edgeA >= std::min(a.vertices.size(), a.arestas.size()) ||
        edgeB >= std::min(b.vertices.size(), b.arestas.size()))
        return refuse(err, "Escolha um lado em cada molde.");

    NodeRing ra = orientedNodes(a, edgeA);
    NodeRing rb = orientedNodes(b, edgeB);
    const Vec2 A0 = ra[edgeA].pos;
    const Vec2 A1 = ra[(edgeA + 1) % ra.size()].pos;
    const Vec2 B0 = rb[edgeB].pos;
    const Vec2 B1 = rb[(edgeB + 1) % rb.size()].pos;
    const double la = nodeEdgeLength(ra[edgeA], A1);
    const double lb = nodeEdgeLength(rb[edgeB], B1);
    if (lengthDifference)
        *lengthDifference = std::fabs(la - lb);
    // The chord is tested, not the edge length, because the turning angle is taken from the chord.
    if (!((A1 - A0).length() >= 1e-6) || !((B0 - B1).length() >= 1e-6))
        return refuse(err, "Lado sem comprimento.");

    // B1 goes onto A0 and b's side runs from there along a's side (b's in reverse).
    const double theta =
        std::atan2(A1.y - A0.y, A1.x - A0.x) - std::atan2(B0.y - B1.y, B0.x - B1.x);
    // Turning about B1 leaves B1 where it is, so the plain shift A0 - B1 then lands it exactly on
    // A0.
    const detail::RotationAbout turn(B1, theta);
    const Vec2 shift = A0 - B1;
    transformNodes(rb, [&](Vec2 p) { return turn(p) + shift; });

    const std::vector<Vec2> polyA = nodesPolygon(ra);
    const std::vector<Vec2> polyB = nodesPolygon(rb);
    if (core::geom::overlaps(polyA, core::geom::bbox(polyA), Vec2{}, polyB,
                             core::geom::bbox(polyB)))
        return refuse(err,
                      "Os moldes ficariam um em cima do outro: escolha os lados que se encostam.");

    // A0 is left out of this slice since the tail starts with B1, which now lies on it.
    NodeRing ring = sliceNodes(ra, edgeA + 1, edgeA);
    ring.back().edge.canto = CornerKind::Prolongado;
    NodeRing tail = sliceNodes(rb, edgeB + 1, edgeB);
    tail.back().edge.canto = CornerKind::Prolongado;
    ring.insert(ring.end(), tail.begin(), tail.end());
    // Read again from rb, because B0 was taken before b was moved.
    const Vec2 movedB0 = rb[edgeB].pos;
    if ((movedB0 - A1).length() > 0.01) {
        ContourNode step = makeNode(movedB0);
        step.grading = rb[edgeB].grading;
        ring.push_back(std::move(step));
    }
    dropCollinearNodes(ring);
    out = fromNodes(a, std::move(ring), false);
    out.dobraAberta = false;
    keepGrainInside(out);
    return true;
}

std::string secondPartName(const std::string& name)
{
    return name + " (2)";
}

std::string joinedName(const std::string& a, const std::string& b)
{
    // The opposite case needs no test: when b is a's second part, a is already the name from
    // before the cut.
    return a == secondPartName(b) ? b : a;
}

std::string joinReport(double lengthDifference, const std::string& formattedDifference)
{
    if (!(lengthDifference > 0.05))
        return "Moldes unidos.";
    return "Moldes unidos. Atenção: os dois lados tinham " + formattedDifference +
           " de diferença (ficou um degrau reto).";
}

void mirror(PatternPiece& piece, Vec2 p, Vec2 q)
{
    // NaN already fails the length test; the finite checks catch infinite coordinates, whose
    // distance passes it.
    if (!((q - p).length() >= 1e-9) || !detail::isFinite(p) || !detail::isFinite(q))
        return;
    // A reflection turns the contour round; reversing keeps vertex 0 at the image of vertex 0.
    moveRigidly(piece, detail::ReflectionIn(p, q), true);
}

void rotate(PatternPiece& piece, Vec2 centre, double angle)
{
    if (!std::isfinite(angle) || !detail::isFinite(centre))
        return;
    moveRigidly(piece, detail::RotationAbout(centre, angle), false);
}

std::vector<PatternPiece> splitSizes(const PatternPiece& in, const std::vector<std::string>& sizes,
                                     const std::string& baseSize)
{
    std::vector<PatternPiece> out;
    for (const std::string& name : sizes) {
        if (name == baseSize)
            continue;
        // The size is derived from the grading, so the grading may be cleared only afterwards.
        // Left in place, the offsets would apply a second time to a piece already in that size.
        PatternPiece q = pieceInSize(in, name);
        q.graduacao.clear();
        q.id.clear();
        q.nome = in.nome + " " + name;
        q.ligado = false;
        q.detached = false;
        q.ladoOpostoDe.clear();
        out.push_back(std::move(q));
    }
    return out;
}

} // namespace pattern::pieceops
