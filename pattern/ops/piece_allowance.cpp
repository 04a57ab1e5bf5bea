/*
 * Reshapes a piece's contour by offsetting it, replacing it with the cut line, or mirroring and
 * cutting it at a fold. removeAllowance and unfold turn the piece into a ring of nodes, each
 * holding a vertex with its outgoing edge, change the ring and rebuild a piece with fromNodes.
 * allowanceToContour starts from bare outline points instead and has to look up a new place for
 * every notch and text. unfold records the fold in dobraAberta, dobraA and dobraB, and closeFold
 * depends on those three fields. Refusals come before the result is written to `out`.
 */
#include "pattern/ops/piece_allowance.h"

#include <cmath>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/internal/piece_support.h"
#include "pattern/ops/notch_strokes.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/seam_allowance.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {

using core::Vec2;
using detail::refuse;

namespace {

// The first of the candidate vectors longer than 1e-9, else `fallback`, as a unit vector.
Vec2 firstDirection(Vec2 a, Vec2 b, Vec2 fallback)
{
    // A control point lying on its own end gives no direction. The next point that stands apart
    // gives the direction the curve really takes there, and the chord is the last resort.
    if (a.length() > 1e-9)
        return core::unit(a);
    if (b.length() > 1e-9)
        return core::unit(b);
    return core::unit(fallback);
}

// Unit direction in which the node's edge arrives at `next`.
Vec2 endTangent(const ContourNode& node, Vec2 next)
{
    // A straight edge ignores its control points, which may hold leftover values. For a curve the
    // search runs backwards from the end: c2, then c1, then the start.
    if (node.edge.tipo != LineKind::Curva)
        return core::unit(next - node.pos);
    return firstDirection(next - node.edge.c2, next - node.edge.c1, next - node.pos);
}

// The left (inward, on a counter-clockwise ring) normal of a unit direction.
Vec2 leftNormal(Vec2 d)
{
    // For example, the bottom side of a counter-clockwise piece runs along (1,0), and its normal
    // (0,1) points up into the piece.
    return {-d.y, d.x};
}

// The nearest contour place of a point on a piece whose edges are all straight.
bool placeOnContour(const PatternPiece& piece, Vec2 point, std::string& edgeId, double& pos)
{
    // t is the fraction of the edge at the nearest point, so t times the chord is a distance only
    // while edges are straight. On a side 120 long, t = 0.5 gives 60. Without a nearest edge,
    // edgeId and pos stay untouched.
    double t = 0.0;
    const int e = nearestOnContour(piece, point, &t);
    if (e < 0)
        return false;
    const std::size_t i = static_cast<std::size_t>(e);
    const Vec2 chord = piece.vertices[(i + 1) % piece.vertices.size()].pos - piece.vertices[i].pos;
    edgeId = piece.arestas[i].id;
    pos = t * chord.length();
    return true;
}

// Where a place on `from` (edge id and distance) lies on the contour of `to`: the nearest edge
// of `to` and the distance along it. False when `from` has no such edge or `to` no edges.
// edgeId is a copy: callers pass the field that receives newEdge.
bool placeAgain(const PatternPiece& from, std::string edgeId, double pos, const PatternPiece& to,
                std::string& newEdge, double& newPos)
{
    // The edge count stands for "not found". It is tested before edgeFrameAt, which must not be
    // given an index past the end.
    std::size_t index = from.arestas.size();
    for (std::size_t i = 0; i < from.arestas.size(); ++i)
        if (from.arestas[i].id == edgeId)
            index = i;
    Vec2 point;
    Vec2 tangent;
    Vec2 normal;
    if (index == from.arestas.size() ||
        !edgeFrameAt(from, index, pos, point, tangent, normal, 0.05))
        return false;
    return placeOnContour(to, point, newEdge, newPos);
}

} // namespace

Vec2 startTangent(const ContourNode& node, Vec2 next)
{
    if (node.edge.tipo != LineKind::Curva)
        return core::unit(next - node.pos);
    return firstDirection(node.edge.c1 - node.pos, node.edge.c2 - node.pos, next - node.pos);
}

bool removeAllowance(const PatternPiece& in, double allowance, PatternPiece& out, std::string* err)
{
    const double x = allowance;
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(x > 0.0))
        return refuse(err, "Diga a margem que já está no contorno (maior que zero).");
    NodeRing nodes = toNodes(in);
    const std::size_t n = nodes.size();
    if (n <= 2)
        return refuse(err, "Molde sem contorno.");
    // leftNormal points inwards only on a counter-clockwise ring. On a clockwise one the edges
    // would move outwards and the piece would grow.
    if (nodesArea(nodes) < 0.0)
        nodes = reverseNodes(nodes);
    const double oldArea = std::fabs(nodesArea(nodes));

    std::vector<Vec2> c(n);
    std::vector<Vec2> d(n);
    std::vector<Vec2> a(n);
    std::vector<Vec2> b(n);
    std::vector<double> oldLength(n);
    // Moves each edge by x along its normals at both ends: a is the moved start, b the moved end,
    // c and d the directions there. The old lengths are saved now because notches and texts are
    // scaled by them later.
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 next = nodes[(i + 1) % n].pos;
        c[i] = startTangent(nodes[i], next);
        d[i] = endTangent(nodes[i], next);
        a[i] = nodes[i].pos + leftNormal(c[i]) * x;
        b[i] = next + leftNormal(d[i]) * x;
        oldLength[i] = nodeEdgeLength(nodes[i], next);
    }
    std::vector<Vec2> w(n);
    // Each new corner is the point where the line through the previous edge's moved end meets the
    // line through this edge's moved start. At the corner (0,0) of a rectangle with x = 10, b =
    // (10,0) runs along (0,−1) and a = (0,10) along (1,0), which meet at (10,10).
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t prev = (k + n - 1) % n;
        const Vec2 middle = (b[prev] + a[k]) / 2.0;
        // The cross product of two unit directions is the sine of the turn between them. Near zero
        // the lines are parallel and dividing by it would blow up, so the middle of the two moved
        // ends is used.
        const double g = core::cross(d[prev], c[k]);
        if (std::fabs(g) < 1e-9) {
            w[k] = middle;
            continue;
        }
        // The crossing lies x / sin(half the corner angle) away from the old corner. The limit of
        // 6x below is therefore passed when the corner is sharper than about 19 degrees.
        const Vec2 crossing = b[prev] + d[prev] * (core::cross(a[k] - b[prev], c[k]) / g);
        // A very sharp corner would send the crossing far away.
        w[k] = (crossing - nodes[k].pos).length() > 6.0 * x ? middle : crossing;
    }

    NodeRing ring = nodes;
    // Each control point shifts with its own end, c1 with the start and c2 with the end, which
    // keeps the tangents at the corners. The shifts are measured against `nodes`, which must stay
    // unchanged here.
    for (std::size_t i = 0; i < n; ++i) {
        ring[i].pos = w[i];
        ring[i].edge.c1 += w[i] - nodes[i].pos;
        ring[i].edge.c2 += w[(i + 1) % n] - nodes[(i + 1) % n].pos;
        ring[i].edge.margem = -1.0;
    }
    // The area has to stay positive and become smaller. An allowance of 40 on a 120 by 70
    // rectangle leaves 40 by −10, an area of −400, and is refused.
    const double newArea = nodesArea(ring);
    if (!(newArea > 0.0) || !(std::fabs(newArea) < oldArea))
        return refuse(err, "Margem grande demais para este molde.");
    for (std::size_t i = 0; i < n; ++i) {
        const double len = nodeEdgeLength(ring[i], ring[(i + 1) % n].pos);
        // A notch at 60 on a side that shrinks from 120 to 100 moves to 50. An edge without length
        // has no ratio, so its places stay as they are.
        const double ratio = oldLength[i] > 1e-9 ? len / oldLength[i] : 1.0;
        for (PieceNotch& notch : ring[i].notches)
            notch.pos *= ratio;
        for (PieceText& text : ring[i].texts)
            text.pos *= ratio;
    }

    out = fromNodes(in, std::move(ring), false);
    out.margem = x;
    keepGrainInside(out);
    return true;
}

bool allowanceToContour(const PatternPiece& in, PatternPiece& out, std::string* err)
{
    const CutOutline co = seamAllowanceOutline(in, 0.2);
    if (co.outline.size() < 3)
        return refuse(err, "Molde sem contorno.");
    NodeRing ring;
    ring.reserve(co.outline.size());
    for (const Vec2& p : co.outline)
        ring.push_back(makeNode(p));
    dropCollinearNodes(ring);

    // The piece is built before the notches and texts are placed, because fromNodes gives the
    // edges the ids that those places refer to.
    PatternPiece result = fromNodes(in, std::move(ring), false);
    result.margem = 0.0;
    // The allowance and hems are now part of the contour. Any that stayed on an edge would be
    // added a second time when the cut line is next derived.
    for (PieceEdge& e : result.arestas) {
        e.margem = -1.0;
        e.costura = true;
        e.barraDobras = 0;
        e.barraPiques = false;
        e.canto = CornerKind::Prolongado;
    }
    // Grading offsets name vertices of the old contour, and the recorded fold ends belonged to it
    // too. Clearing dobraAberta makes closeFold refuse the result.
    result.graduacao.clear();
    result.dobraAberta = false;

    std::vector<PieceNotch> notches;
    // Works on copies, so kind and depth survive and only the place changes. A notch whose edge
    // cannot be found is dropped.
    for (PieceNotch notch : in.piques)
        if (placeAgain(in, notch.aresta, notch.pos, result, notch.aresta, notch.pos))
            notches.push_back(std::move(notch));
    std::vector<PieceText> texts;
    for (PieceText text : in.textos)
        if (placeAgain(in, text.aresta, text.pos, result, text.aresta, text.pos))
            texts.push_back(std::move(text));
    // The hem folds stay visible as notches on the new contour.
    for (const std::vector<Vec2>& mark : co.hemMarks) {
        PieceNotch notch;
        if (!mark.empty() && placeOnContour(result, mark.front(), notch.aresta, notch.pos))
            notches.push_back(std::move(notch));
    }
    result.piques = std::move(notches);
    result.textos = std::move(texts);
    keepGrainInside(result);
    out = std::move(result);
    return true;
}

bool unfold(const PatternPiece& in, std::size_t edge, PatternPiece& out, std::string* err)
{
    const std::size_t n = in.vertices.size();
    if (edge >= n || n <= 2 || edge >= in.arestas.size())
        return refuse(err, "Escolha um lado do molde.");
    if (in.arestas[edge].tipo != LineKind::Reta)
        return refuse(err, "A dobra tem que ser um lado reto.");
    const NodeRing nodes = toNodes(in);
    const Vec2 A = nodes[edge].pos;
    const Vec2 B = nodes[(edge + 1) % nodes.size()].pos;
    if (!((B - A).length() >= 1e-6))
        return refuse(err, "Lado sem comprimento.");

    const Vec2 u = core::unit(B - A);
    // The signed distance of each outline point from the fold line. Points within 1e-6 count as
    // lying on it, and the first one farther off fixes the side all others must share. The
    // flattened outline is used so that a curve bulging over the line is noticed as well.
    double side = 0.0;
    for (const Vec2& q : pieceOutline(in, 0.05)) {
        const double s = core::cross(u, q - A);
        if (!(std::fabs(s) >= 1e-6))
            continue;
        if (side == 0.0)
            side = s;
        else if ((s > 0.0) != (side > 0.0))
            return refuse(err, "O molde passa dos dois lados dessa linha: não dá para abrir nela.");
    }

    // The half runs from B round to A without the fold side.
    NodeRing ring = sliceNodes(nodes, edge + 1, edge);
    NodeRing mirrored = nodes;
    transformNodes(mirrored, detail::ReflectionIn(A, B));
    // The reflection reverses the winding, so the order is turned back. The fold side then runs
    // from B to A in the mirrored ring, which is the direction searched for below.
    mirrored = reverseNodes(mirrored);
    const std::size_t m = mirrored.size();
    std::size_t fold = m;
    for (std::size_t i = 0; i < m; ++i)
        if ((mirrored[i].pos - B).length() < 0.01 &&
            (mirrored[(i + 1) % m].pos - A).length() < 0.01)
            fold = i;
    if (fold == m)
        return refuse(err, "Não achei a dobra espelhada.");
    NodeRing other = sliceNodes(mirrored, fold + 1, fold);

    ring.back().edge.canto = CornerKind::Prolongado;
    other.back().edge.canto = CornerKind::Prolongado;
    ring.insert(ring.end(), other.begin(), other.end());
    // Where a side meets the fold at a right angle, it continues straight into its image and the
    // vertex on the fold disappears. That is why the axis is stored as two points and not as
    // vertex ids.
    dropCollinearNodes(ring);
    out = fromNodes(in, std::move(ring), false);
    out.dobraAberta = true;
    out.dobraA = A;
    out.dobraB = B;
    keepGrainInside(out);
    return true;
}

std::vector<std::size_t> foldEdges(const PatternPiece& piece)
{
    std::vector<std::size_t> folds;
    // A curved side that is not sewn is left out, since unfold accepts only straight ones.
    for (std::size_t i = 0; i < piece.arestas.size() && i < piece.vertices.size(); ++i)
        if (!piece.arestas[i].costura && piece.arestas[i].tipo == LineKind::Reta)
            folds.push_back(i);
    return folds;
}

bool openOnFold(const PatternPiece& in, PatternPiece& out)
{
    // Messages are discarded because one refused side only means trying the next. This relies on a
    // refusal leaving `out` unwritten.
    for (const std::size_t edge : foldEdges(in))
        if (unfold(in, edge, out, nullptr))
            return true;
    return false;
}

bool closeFold(const PatternPiece& in, PatternPiece& out, std::string* err)
{
    if (!in.dobraAberta)
        return refuse(err, "Este molde não foi aberto na dobra.");
    PatternPiece half;
    PatternPiece rest;
    // B goes first, so that `half` is the part from B round to A and its new closing edge runs
    // from A to B, as the loop below expects.
    if (!cut(in, in.dobraB, in.dobraA, half, rest, err))
        return false;
    const std::size_t n = half.vertices.size();
    for (std::size_t i = 0; i < n && i < half.arestas.size(); ++i) {
        const bool startsAtA = (half.vertices[i].pos - in.dobraA).length() <= 0.5;
        const bool endsAtB = (half.vertices[(i + 1) % n].pos - in.dobraB).length() <= 0.5;
        if (startsAtA && endsAtB) {
            // The fold is not sewn and gets no allowance.
            half.arestas[i].costura = false;
            half.arestas[i].margem = -1.0;
        }
    }
    // Only the flag is cleared: dobraA and dobraB keep their values, but a second closeFold is
    // refused.
    half.dobraAberta = false;
    out = std::move(half);
    return true;
}

} // namespace pattern::pieceops
