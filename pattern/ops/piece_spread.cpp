/*
 * Opens or closes a piece along a straight cut, shifts a piece in place, and computes the motion
 * that lays one contour on another. spread splits the contour at both ends of the cut, turns one
 * of the two halves about the hinge and links them with a new edge from openingNode. It builds the
 * result for both directions of turn and keeps the one whose area changes as the sign of the angle
 * asks. translate and walkTransform stand apart from it, and walkTransform moves nothing itself
 * but returns the motion.
 */
#include "pattern/ops/piece_spread.h"

#include <cmath>
#include <map>
#include <string>

#include "core/geometry/geom.h"
#include "pattern/ops/internal/piece_support.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {

using core::Vec2;
using detail::refuse;

namespace {

// The edge across the opening, from the end of the cut to its turned copy. It fills the side the
// cut ended on (`split` is the part of that side that leads to the cut), so it takes that side's
// allowance, sewing and hem and counts as that side for the seam links.
ContourNode openingNode(const ContourNode& split, Vec2 at, std::map<std::string, Vec2> grading)
{
    // CornerKind is not copied from the split side; the new node keeps the one makeNode gives it.
    ContourNode node = makeNode(at);
    node.edge.margem = split.edge.margem;
    node.edge.costura = split.edge.costura;
    node.edge.barraDobras = split.edge.barraDobras;
    node.edge.barraVirada = split.edge.barraVirada;
    node.edge.barraPiques = split.edge.barraPiques;
    node.grading = std::move(grading);
    node.sources = split.sources;
    return node;
}

} // namespace

bool spread(const PatternPiece& piece, Vec2 hinge, Vec2 end, double angle, PatternPiece& out,
            std::string* error)
{
    // A non-finite angle has no opening to give either.
    if (!(std::fabs(angle) >= 1e-9) || !std::isfinite(angle))
        return refuse(error, "Abertura zero.");
    const std::vector<Vec2> outline = pieceOutline(piece, 0.05);
    if (!segmentInside(outline, hinge, end))
        return refuse(error,
                      "O corte tem que ir de um ponto do contorno a outro, por dentro do molde.");

    NodeRing nodes = toNodes(piece);
    const int hingeNode = ensureNodeAt(nodes, hinge, 0.5);
    const Vec2 H = hingeNode >= 0 ? nodes[static_cast<std::size_t>(hingeNode)].pos : hinge;
    // In a 100 by 50 rectangle starting at (0, 0), a hinge at (50, 50) becomes node 3; an end at
    // (50, 0) then goes in as node 1 and pushes the hinge to 4.
    const int endNode = ensureNodeAt(nodes, end, 0.5);
    const Vec2 E = endNode >= 0 ? nodes[static_cast<std::size_t>(endNode)].pos : end;
    // The second split can shift indices: look both up again by position.
    const int i = nodeIndexAt(nodes, H);
    const int j = nodeIndexAt(nodes, E);
    if (hingeNode < 0 || endNode < 0 || i < 0 || j < 0 || i == j)
        return refuse(error, "Os dois pontos têm que estar no contorno do molde.");

    // Each slice holds its first node and stops before its last, so the hinge is only in `fixed`
    // and the end only in `turning`. The hinge does not move in the turn, so one copy of it closes
    // the ring.
    const NodeRing fixed =
        sliceNodes(nodes, static_cast<std::size_t>(i), static_cast<std::size_t>(j));
    const NodeRing turning =
        sliceNodes(nodes, static_cast<std::size_t>(j), static_cast<std::size_t>(i));
    const double area0 = std::fabs(core::geom::signedArea(outline));

    NodeRing best;
    double bestScore = -1e300;
    // Which direction opens the wedge depends on the winding of the input, so both are tried. For
    // that rectangle cut at x = 50 and an angle of 0.1 the areas are 5124.79 and 4875.21: a
    // positive angle scores 124.79 and -124.79, a negative one the reverse.
    for (const double k : {1.0, -1.0}) {
        NodeRing turned = turning;
        transformNodes(turned, detail::RotationAbout(H, k * std::fabs(angle)));
        NodeRing candidate = fixed;
        candidate.back().edge.canto = CornerKind::Prolongado;
        candidate.push_back(
            openingNode(candidate.back(), E, nodes[static_cast<std::size_t>(j)].grading));
        candidate.insert(candidate.end(), turned.begin(), turned.end());
        const double a = std::fabs(nodesArea(candidate));
        const double score = angle > 0.0 ? a - area0 : area0 - a;
        if (score > bestScore) {
            bestScore = score;
            best = std::move(candidate);
        }
    }

    dropCollinearNodes(best);
    // `out` is first written here, after the last refusal, which is what leaves it untouched when
    // spread returns false.
    out = fromNodes(piece, std::move(best), false);
    out.dobraAberta = false;
    keepGrainInside(out);
    return true;
}

void translate(PatternPiece& piece, Vec2 offset)
{
    if (!detail::isFinite(offset))
        return;
    auto move = [offset](Vec2 p) { return p + offset; };
    for (PieceVertex& v : piece.vertices)
        v.pos = move(v.pos);
    for (PieceEdge& e : piece.arestas) {
        e.c1 = move(e.c1);
        e.c2 = move(e.c2);
    }
    detail::moveCarriedPoints(piece, move);
    piece.deslocamento = move(piece.deslocamento);
}

RigidMove walkTransform(const ContourPath& a, double startA, const ContourPath& b, double startB,
                        double distance, int direction)
{
    const double sA = startA + distance;
    const Vec2 pa = a.pointAt(sA);
    const Vec2 ta = a.tangentAt(sA);
    const double sB = startB + direction * distance;
    const Vec2 pb = b.pointAt(sB);
    // A backward walk moves towards smaller positions, so b's tangent is reversed and read just
    // below sB. At a corner that picks the edge on that side.
    const Vec2 tb = direction < 0 ? -b.tangentAt(sB - 1e-6) : b.tangentAt(sB);
    RigidMove move;
    // The difference is not reduced to a half turn, so it can lie anywhere from -2 pi to 2 pi.
    move.angle = std::atan2(ta.y, ta.x) - std::atan2(tb.y, tb.x);
    const double c = std::cos(move.angle);
    const double s = std::sin(move.angle);
    // The shift is what remains after turning pb about the origin: with no turn, pa = (30, 0) and
    // pb = (40, 0) give dx = -10.
    move.dx = pa.x - (c * pb.x - s * pb.y);
    move.dy = pa.y - (s * pb.x + c * pb.y);
    return move;
}

} // namespace pattern::pieceops
