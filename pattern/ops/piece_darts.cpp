/*
 * Adds darts, pleats, notches and inner marks to a piece. addDart, moveDart and addPleat change
 * the contour: they find or insert nodes at the given points, slice or extend the node ring, and
 * write the rebuilt piece to `out` only after the last check. addInnerDart and addNotchSeries
 * leave the contour alone and append to the piece in place, also after their checks. Positions
 * along a side are lengths from its start, so notches have to be placed with the edge's final
 * direction in mind.
 */
#include "pattern/ops/piece_darts.h"

#include <cmath>

#include "core/geometry/geom.h"
#include "pattern/curve.h"
#include "pattern/ops/internal/piece_support.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {

using core::Vec2;
using detail::refuse;

namespace {

// Where a click lies along node's edge: on a curve the length of the part up to parameter t, on
// a straight edge the distance of the click itself from the edge's start.
double lengthTo(const ContourNode& node, Vec2 end, double t, Vec2 at)
{
    if (node.edge.tipo != LineKind::Curva)
        return (at - node.pos).length();
    // The copy stays a curve but gets the control points of the stretch from 0 to t, so
    // nodeEdgeLength measures just that stretch up to its end q1.
    ContourNode part = node;
    Vec2 q0;
    Vec2 q1;
    bezierSegment(node.pos, node.edge.c1, node.edge.c2, end, 0.0, t, q0, part.edge.c1, part.edge.c2,
                  q1);
    return nodeEdgeLength(part, q1);
}

} // namespace

bool addDart(const PatternPiece& in, Vec2 at, Vec2 apex, double opening, PatternPiece& out,
             std::string* err)
{
    // The negated form refuses NaN as well; the same holds for the other limits below.
    if (!(opening > 0.1))
        return refuse(err, "A abertura da pence tem que ser maior que zero.");
    double t = 0.0;
    double d = 0.0;
    const int e = nearestOnContour(in, at, &t, &d);
    if (e < 0 || !(d <= 0.5))
        return refuse(err, "Clique no contorno do molde, onde a pence abre.");

    NodeRing nodes = toNodes(in);
    const std::size_t a = static_cast<std::size_t>(e);
    const Vec2 p1 = nodes[(a + 1) % nodes.size()].pos;
    const double f = lengthTo(nodes[a], p1, t, at);
    const double g = nodeEdgeLength(nodes[a], p1);
    const double h = opening / 2.0;
    // Both feet must stay at least 0.05 inside the side. On a side of 100 with an opening of 20, a
    // click at 50 puts them at 40 and 60, while a click at 10 would put one on the corner and is
    // refused.
    if (!(f - h >= 0.05) || !(f + h <= g - 0.05))
        return refuse(err, "A pence não cabe nesse lado: afaste do canto ou diminua a abertura.");

    // Both parameters refer to the whole edge, so they have to be computed before either split.
    const double t1 = paramAtLength(nodes[a], p1, f - h);
    const double t2 = paramAtLength(nodes[a], p1, f + h);
    splitNode(nodes, a, t2);
    // After the first split, node a's edge covers only 0 to t2, so t1 is rescaled to it: 0.4 with
    // t2 = 0.6 becomes about 0.667. The new node m is the first foot and m + 1 the second.
    const std::size_t m = splitNode(nodes, a, t1 / t2);
    const Vec2 o1 = nodes[m].pos;
    const Vec2 o2 = nodes[m + 1].pos;

    // Built from the split ring, so both feet are vertices of the outline even where a flattened
    // curve would pass slightly beside them. `nodes` is passed as a copy because it is still
    // edited below.
    const std::vector<Vec2> outline = pieceOutline(fromNodes(in, nodes, true), 0.05);
    if (!segmentInside(outline, o1, apex) || !segmentInside(outline, o2, apex))
        return refuse(err, "O bico da pence tem que ficar dentro do molde.");

    // The side between the legs' feet is cut away; the legs take the side's allowance.
    const double margem = nodes[m + 1].edge.margem;
    // Node m's edge now runs from the first foot to the apex. A fresh edge replaces the old one
    // because its curve, corner and other settings described the stretch between the feet, and the
    // notches there go with it.
    nodes[m].edge = makeNode(o1).edge;
    nodes[m].edge.margem = margem;
    nodes[m].notches.clear();
    nodes[m].sources.clear(); // a leg, not a part of the side
    ContourNode tip = makeNode(apex);
    tip.edge.margem = margem;
    // Inserted between the feet, which gives the order first foot, apex, second foot.
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(m + 1), std::move(tip));

    out = fromNodes(in, std::move(nodes), true);
    if (in.ligado) {
        out.ligado = false;
        out.detached = false;
    }
    keepGrainInside(out);
    return true;
}

bool moveDart(const PatternPiece& in, std::size_t apexVertex, Vec2 target, PatternPiece& out,
              std::string* err)
{
    const std::size_t n = in.vertices.size();
    // With three vertices, P, C and N would be the entire contour, leaving no side to take the new
    // dart.
    if (apexVertex >= n || n <= 3)
        return refuse(err, "Escolha o bico da pence (um vértice do molde).");
    const Vec2 C = in.vertices[apexVertex].pos;
    const Vec2 P = in.vertices[(apexVertex + n - 1) % n].pos;
    const Vec2 N = in.vertices[(apexVertex + 1) % n].pos;
    // The signed angle that turns leg CP onto leg CN, so rotating by it about C closes the present
    // dart. With P - C = (1,0) and N - C = (0,1) it is +90 degrees.
    const double theta = std::atan2(core::cross(P - C, N - C), core::dot(P - C, N - C));
    if (!(std::fabs(theta) >= 1e-4))
        return refuse(err, "Esse vértice não é bico de pence.");
    if (!segmentInside(pieceOutline(in, 0.05), C, target))
        return refuse(err, "A pence nova tem que ir do contorno até o bico, por dentro do molde.");

    NodeRing nodes = toNodes(in);
    const int k = ensureNodeAt(nodes, target, 0.5);
    if (k < 0)
        return refuse(err, "O ponto da pence nova tem que estar no contorno.");
    // All three are looked up after the insertion, since a new node can shift their indices.
    const int iC = nodeIndexAt(nodes, C);
    const int iP = nodeIndexAt(nodes, P);
    const int iN = nodeIndexAt(nodes, N);
    const int size = static_cast<int>(nodes.size());
    // A point on one of the legs splits it, and P, C, N are no longer neighbours: the turning
    // part would then wrap round the whole piece.
    const bool legsWhole =
        iP >= 0 && iC >= 0 && iN >= 0 && (iP + 1) % size == iC && (iC + 1) % size == iN;
    if (!legsWhole || k == iC || k == iP || k == iN)
        return refuse(err, "O ponto da pence nova não pode ser na pence de agora.");

    const std::size_t sk = static_cast<std::size_t>(k);
    const Vec2 T = nodes[sk].pos;
    // The contour without the dart splits at T: the stretch from N to T stays, the one from T to P
    // turns. Both slices omit their end node, and C is in neither.
    NodeRing ring = sliceNodes(nodes, static_cast<std::size_t>(iN), sk);
    NodeRing turned = sliceNodes(nodes, sk, static_cast<std::size_t>(iP));
    const detail::RotationAbout turn(C, theta);
    transformNodes(turned, turn);

    ring.back().edge.canto = CornerKind::Prolongado;
    // The new dart is T, C, then the turned T, with which `turned` begins. C is the centre of the
    // rotation, so it serves both legs unmoved.
    ContourNode mouth = makeNode(T);
    mouth.grading = nodes[sk].grading;
    ring.push_back(std::move(mouth));
    ContourNode tip = makeNode(C);
    tip.grading = nodes[static_cast<std::size_t>(iC)].grading;
    ring.push_back(std::move(tip));
    turned.back().edge.canto = CornerKind::Prolongado;
    ring.insert(ring.end(), turned.begin(), turned.end());
    // With equal legs P lands on N and the ring closes there by itself. With legs of 100 and 98 it
    // ends 2 away, and a node is added so that a straight edge bridges the gap.
    const Vec2 closed = turn(P);
    if ((closed - N).length() > 0.01)
        ring.push_back(makeNode(closed));

    // Closing the old dart can leave N in the middle of a straight side, where it is no longer
    // needed.
    dropCollinearNodes(ring);
    out = fromNodes(in, std::move(ring), false);
    out.dobraAberta = false;
    keepGrainInside(out);
    return true;
}

bool addInnerDart(PatternPiece& piece, Vec2 centre, double width, double length,
                  double angleDegrees, std::string* err)
{
    if (!(width > 0.0) || !(length > 0.0))
        return refuse(err, "Largura e comprimento da pence maiores que zero.");
    const double alpha = angleDegrees * detail::kPieceOpsPi / 180.0;
    // u runs along the dart's length and w across it. At angle 0 with centre (0,0), length 100 and
    // width 20, the tips are (50,0), (-50,0), (0,10) and (0,-10).
    const Vec2 u{std::cos(alpha), std::sin(alpha)};
    const Vec2 w{-std::sin(alpha), std::cos(alpha)};
    const Vec2 t0 = centre + u * (length / 2.0);
    const Vec2 t1 = centre - u * (length / 2.0);
    const Vec2 t2 = centre + w * (width / 2.0);
    const Vec2 t3 = centre - w * (width / 2.0);
    const std::vector<Vec2> outline = pieceOutline(piece, 0.05);
    // All tips are tested before the first mark is added, so a refusal leaves the piece unchanged.
    for (const Vec2& tip : {t0, t1, t2, t3})
        if (!core::geom::contains(outline, tip))
            return refuse(err, "A pence tem que caber dentro do molde.");

    auto addMark = [&](std::vector<Vec2> points) {
        PieceMark mark;
        mark.tipo = 4;
        mark.pontos = std::move(points);
        piece.marcasInternas.push_back(std::move(mark));
    };
    // t0 is repeated to close the diamond; the second mark is its long axis.
    addMark({t0, t2, t1, t3, t0});
    addMark({t0, t1});
    // The hole centres lie inwards from the tips, 10 along the length and 3 across. For the 100 x
    // 20 dart they are (40,0), (-40,0), (0,7) and (0,-7).
    for (const Vec2& hole : {t0 - u * 10.0, t1 + u * 10.0, t2 - w * 3.0, t3 + w * 3.0})
        addMark(circlePolygon(hole, 1.5));
    return true;
}

bool addPleat(const PatternPiece& in, Vec2 first, Vec2 second, double depth, bool box,
              PatternPiece& out, std::string* err)
{
    if (!(depth > 0.0) || !std::isfinite(depth))
        return refuse(err, "Profundidade da prega maior que zero.");
    if (!((second - first).length() >= 5.0))
        return refuse(err, "Marque dois pontos do contorno, um de cada lado do molde.");
    if (!core::geom::contains(pieceOutline(in, 0.05), (first + second) / 2.0))
        return refuse(err, "A linha da prega tem que passar por dentro do molde.");

    // ensureVertexAt edits the piece it is given, so it works on a copy and `in` stays as it was.
    PatternPiece copy = in;
    if (ensureVertexAt(copy, first, 1.0) < 0)
        return refuse(err, "O primeiro ponto não está no contorno.");
    if (ensureVertexAt(copy, second, 1.0) < 0)
        return refuse(err, "O segundo ponto não está no contorno.");
    const NodeRing nodes = toNodes(copy);
    const int ci = nodeIndexAt(nodes, first);
    const int bi = nodeIndexAt(nodes, second);
    if (ci < 0 || bi < 0 || ci == bi)
        return refuse(err, "Pontos repetidos.");

    const std::size_t c = static_cast<std::size_t>(ci);
    const std::size_t b = static_cast<std::size_t>(bi);
    const Vec2 A = nodes[c].pos;
    const Vec2 B = nodes[b].pos;
    // The cloth a pleat takes up: with a depth of 20, a plain pleat opens the piece by 40 and a
    // box pleat by 80.
    const double opening = (box ? 4.0 : 2.0) * depth;
    const Vec2 d = core::unit(B - A);
    NodeRing ring = sliceNodes(nodes, c, b);
    NodeRing moved = sliceNodes(nodes, b, c);

    // The moving side is the one that holds the rest of M's nodes.
    Vec2 centroid = B;
    // moved[0] is B, which lies on the pleat line and says nothing about the side, so the average
    // starts at index 1. If B is the only node, the normal keeps its first direction.
    if (moved.size() > 1) {
        centroid = Vec2{};
        for (std::size_t k = 1; k < moved.size(); ++k)
            centroid += moved[k].pos;
        centroid = centroid / static_cast<double>(moved.size() - 1);
    }
    Vec2 normal{-d.y, d.x};
    // Points the shift towards the moving part so that the gap opens instead of the halves
    // overlapping. With A = (100,0), B = (100,100) and the moving nodes at x = 0, the normal is
    // (-1,0).
    if (core::dot(centroid - A, normal) < 0.0)
        normal = -normal;
    const Vec2 shift = normal * opening;

    // Builds a node whose straight edge spans the gap, `opening` long, with sewing settings taken
    // from the neighbouring edge. Notches mark both ends, and for a box pleat the middle too.
    auto gapNode = [&](Vec2 at, const PieceEdge& like, const ContourNode& gradedAs) {
        ContourNode q = makeNode(at);
        q.edge.margem = like.margem;
        q.edge.costura = like.costura;
        q.edge.barraDobras = like.barraDobras;
        q.edge.barraVirada = like.barraVirada;
        q.grading = gradedAs.grading;
        const std::vector<double> at3{0.0, opening / 2.0, opening};
        const std::vector<double> at2{0.0, opening};
        for (double pos : box ? at3 : at2) {
            PieceNotch notch;
            notch.pos = pos;
            q.notches.push_back(notch);
        }
        return q;
    };
    const ContourNode q1 = gapNode(B, nodes[b].edge, nodes[b]);
    // The second gap runs from the shifted A back to A, so it copies the edge that arrives at A.
    // The ring size is added before subtracting 1 to keep the unsigned index from wrapping when c
    // is 0.
    const ContourNode q2 =
        gapNode(A + shift, nodes[(c + nodes.size() - 1) % nodes.size()].edge, nodes[c]);
    transformNodes(moved, [shift](Vec2 p) { return p + shift; });

    ring.push_back(q1);
    ring.insert(ring.end(), moved.begin(), moved.end());
    ring.push_back(q2);
    out = fromNodes(in, std::move(ring), false);

    const std::vector<double> folds3{0.0, 0.25, 0.5, 0.75, 1.0};
    const std::vector<double> folds2{0.0, 0.5, 1.0};
    // The fractions place the lines one depth apart: at a depth of 20, at 0, 20 and 40 for a plain
    // pleat and at 0, 20, 40, 60 and 80 for a box pleat.
    for (double x : box ? folds3 : folds2) {
        PieceMark mark;
        mark.tipo = 4;
        mark.pontos = {A + shift * x, B + shift * x};
        out.marcasInternas.push_back(std::move(mark));
    }
    keepGrainInside(out);
    return true;
}

int addNotchSeries(PatternPiece& piece, std::size_t edge, int count, double spacing,
                   const PieceNotch& model)
{
    if (edge >= piece.arestas.size() || edge >= piece.vertices.size())
        return 0;
    const double length = edgeLength(piece, static_cast<int>(edge));
    std::vector<double> positions;
    // A usable spacing takes precedence over the count. On a side of 100, a spacing of 30 gives
    // 30, 60 and 90, while a count of 3 gives 25, 50 and 75. A count of zero or less adds nothing.
    if (spacing > 0.5) {
        for (double x = spacing; x < length - 1.0; x += spacing)
            positions.push_back(x);
    } else {
        // The wide counter and the 1.0 keep both i and count + 1 from overflowing at the largest
        // int.
        for (long long i = 1; i <= count; ++i)
            positions.push_back(static_cast<double>(i) * length / (count + 1.0));
    }
    for (double pos : positions) {
        // Only the edge id and the position are replaced; everything else comes from the model.
        PieceNotch notch = model;
        notch.aresta = piece.arestas[edge].id;
        notch.pos = pos;
        piece.piques.push_back(std::move(notch));
    }
    return static_cast<int>(positions.size());
}

std::vector<Vec2> circlePolygon(Vec2 centre, double radius)
{
    std::vector<Vec2> out;
    out.reserve(17);
    // Seventeen points at steps of 22.5 degrees; the last falls on the first again, which closes
    // the outline.
    for (int i = 0; i <= 16; ++i) {
        const double beta = i * 2.0 * detail::kPieceOpsPi * 0.0625;
        out.push_back(centre + Vec2{std::cos(beta), std::sin(beta)} * radius);
    }
    return out;
}

} // namespace pattern::pieceops
