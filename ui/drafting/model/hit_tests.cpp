/*
 * Finds what lies under a point by scanning the draft's pieces and keeping the best candidate so
 * far. pieceAt and notchTargetAt work on the polylines that GeometryOf supplies, while
 * pickPiecePoint and pickPieceSide measure the pieces' own vertices and sides and leave the final
 * position to sidePick. Whether a later candidate replaces an equal one hangs on < or <= in each
 * loop, so those comparisons are part of the rules.
 */
#include "ui/drafting/model/hit_tests.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/curve.h"
#include "pattern/ops/notch_strokes.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"

namespace drafting {

double distanceToPolyline(const std::vector<core::Vec2>& polyline, core::Vec2 p, double& along,
                          core::Vec2& foot)
{
    if (polyline.size() < 2)
        return 1e300;
    double best = 1e300, walked = 0;
    for (size_t i = 1; i < polyline.size(); ++i) {
        const core::Vec2 a = polyline[i - 1];
        const core::Vec2 d = polyline[i] - a;
        const double len2 = core::dot(d, d);
        // Clamping keeps the foot on the segment. Two equal points in a row have len2 0 and take t
        // = 0, which avoids a division by zero.
        const double t = len2 > 0 ? std::clamp(core::dot(p - a, d) / len2, 0.0, 1.0) : 0.0;
        const core::Vec2 q = a + d * t;
        const double dist = (p - q).length();
        const double len = std::sqrt(len2);
        if (dist < best) {
            best = dist;
            foot = q;
            // `walked` is the length of the segments before this one. For (0,0), (10,0), (10,10)
            // and p = (12,4), the second segment gives t = 0.4 and along = 10 + 4 = 14.
            along = walked + t * len;
        }
        walked += len;
    }
    return best;
}

QString pieceAt(const pattern::Draft& draft, const GeometryOf& geometry, core::Vec2 p)
{
    QString found;
    double bestArea = 0;
    for (const pattern::PatternPiece& piece : draft.pieces) {
        const PieceGeometry& g = geometry(piece);
        // The box test comes first because it spares most distant pieces the two polygon tests.
        if (!g.boxContains(p))
            continue;
        if (!pattern::insidePolygon(g.cut, p) && !pattern::insidePolygon(g.seam, p))
            continue;
        // The sign of the area depends on the winding direction, so only its size is compared. A
        // piece without a cut line is measured by its seam line.
        const double area = std::abs(core::geom::signedArea(g.cut.empty() ? g.seam : g.cut));
        if (found.isEmpty() || area < bestArea) {
            found = QString::fromStdString(piece.id);
            bestArea = area;
        }
    }
    return found;
}

namespace {

// The pick of a side at parameter t: its middle when p lies within 0.6 × radius of it, else the
// point at t.
PiecePick sidePick(const pattern::PatternPiece& pc, int side, double t, core::Vec2 p, double radius)
{
    // `side` must be a valid index into arestas, which both callers check. Side i runs from vertex
    // i to the next one; the modulo joins the last vertex to the first.
    const pattern::PieceEdge& e = pc.arestas[static_cast<size_t>(side)];
    const core::Vec2 a = pc.vertices[static_cast<size_t>(side)].pos;
    const core::Vec2 b = pc.vertices[(static_cast<size_t>(side) + 1) % pc.vertices.size()].pos;
    auto at = [&](double u) {
        return e.tipo == pattern::LineKind::Curva ? pattern::bezierPoint(a, e.c1, e.c2, b, u)
                                                  : a + (b - a) * u;
    };
    // On a curve this is the point at parameter 0.5, which need not be half way by length.
    const core::Vec2 middle = at(0.5);
    return {QString::fromStdString(pc.id), (p - middle).length() <= 0.6 * radius ? middle : at(t),
            side, -1};
}

} // namespace

PiecePick pickPiecePoint(const pattern::Draft& draft, core::Vec2 p, double radius,
                         const QString& piece)
{
    PiecePick pick;
    const std::string only = piece.toStdString();
    auto visited = [&](const pattern::PatternPiece& pc) { return only.empty() || pc.id == only; };
    double r = radius;
    for (const pattern::PatternPiece& pc : draft.pieces) {
        if (!visited(pc))
            continue;
        for (size_t i = 0; i < pc.vertices.size(); ++i) {
            const double d = (pc.vertices[i].pos - p).length();
            // r shrinks to each hit, so a later vertex must be at least as near; <= lets it win a
            // tie and also accepts a vertex exactly at the radius.
            if (d <= r) {
                r = d;
                pick = {QString::fromStdString(pc.id), pc.vertices[i].pos, static_cast<int>(i),
                        static_cast<int>(i)};
            }
        }
    }
    // Vertices are settled before sides are looked at. A side is never farther away than its own
    // end, so in a single pass by distance the corners would hardly ever be picked.
    if (!pick.piece.isEmpty())
        return pick;
    r = radius;
    for (const pattern::PatternPiece& pc : draft.pieces) {
        if (!visited(pc) || pc.vertices.size() < 2)
            continue;
        double t = 0, d = 1e300;
        const int side = pattern::pieceops::nearestOnContour(pc, p, &t, &d);
        if (side < 0 || d > r || static_cast<size_t>(side) >= pc.arestas.size())
            continue;
        r = d;
        pick = sidePick(pc, side, t, p, radius);
    }
    return pick;
}

PiecePick pickPieceSide(const pattern::Draft& draft, core::Vec2 p, double radius,
                        const QString& picked)
{
    struct Near
    {
        const pattern::PatternPiece* piece;
        int side;
        double t, distance;
    };
    // The nearest side of each piece is collected first, because `best`, which the tie rule below
    // needs, is known only after all pieces were measured.
    std::vector<Near> near;
    double best = 1e300;
    for (const pattern::PatternPiece& pc : draft.pieces) {
        if (pc.vertices.size() < 2)
            continue;
        double t = 0, d = 1e300;
        const int side = pattern::pieceops::nearestOnContour(pc, p, &t, &d);
        if (side < 0 || d > radius || static_cast<size_t>(side) >= pc.arestas.size())
            continue;
        near.push_back({&pc, side, t, d});
        best = std::min(best, d);
    }
    // At radius 8 sides up to 1 mm farther than the best count as equally near; at radius 0.2 the
    // floor of 0.05 applies instead of 0.025.
    const double tie = std::max(0.05, radius / 8);
    const std::string other = picked.toStdString();
    auto rank = [&](const Near& n) {
        const bool notPicked = other.empty() || n.piece->id != other;
        const bool under = pattern::insidePolygon(pattern::pieceOutline(*n.piece, 0.05), p);
        // Ranks run from 0 to 3. Not being the picked piece weighs 2, more than holding p, which
        // weighs 1. With no picked piece all get the 2, and holding p decides.
        return 2 * notPicked + under;
    };
    const Near* chosen = nullptr;
    int chosenRank = -1;
    for (const Near& n : near) {
        if (n.distance > best + tie)
            continue;
        const int r = rank(n);
        // Starting from -1, the first candidate is always accepted; >= then gives equal ranks to
        // the later piece.
        if (r >= chosenRank) {
            chosen = &n;
            chosenRank = r;
        }
    }
    return chosen ? sidePick(*chosen->piece, chosen->side, chosen->t, p, radius) : PiecePick{};
}

NotchTarget notchTargetAt(const pattern::Draft& draft, const GeometryOf& geometry, core::Vec2 p,
                          double radius)
{
    NotchTarget target;
    double best = radius;
    for (const pattern::PatternPiece& piece : draft.pieces) {
        const PieceGeometry& g = geometry(piece);
        // The radius is passed along because p may lie just outside a piece and still be within
        // reach of its seam line.
        if (!g.boxContains(p, radius))
            continue;
        for (size_t side = 0; side < g.edges.size(); ++side) {
            const std::vector<core::Vec2>& poly = g.edges[side];
            double s = 0;
            core::Vec2 foot;
            // An edge of fewer than two points gives 1e300, so the next test drops it before s and
            // foot are used.
            const double d = distanceToPolyline(poly, p, s, foot);
            if (d > best)
                continue;
            best = d;
            double length = 0;
            for (size_t i = 1; i < poly.size(); ++i)
                length += (poly[i] - poly[i - 1]).length();
            double along = s;
            // The middle is tried first. On a 10 mm side with radius 8, s = 1 lies 4 from the
            // middle and snaps to 5, although the start is nearer.
            if (std::abs(s - length / 2) <= radius)
                along = length / 2;
            else if (s <= radius)
                along = 0;
            else if (length - s <= radius)
                along = length;
            core::Vec2 point = foot, tangent, normal;
            // After a snap the foot of p is no longer the place meant, so the point is computed
            // again at `along`; the foot serves only when that fails.
            if (!pattern::edgeFrameAt(piece, side, along, point, tangent, normal, 0.05))
                point = foot;
            int notch = -1;
            const std::string& edgeId = side < piece.arestas.size() ? piece.arestas[side].id : "";
            // Notches are compared with the snapped place, not with p. The loop runs to its end,
            // so the last one within reach is reported.
            for (size_t k = 0; k < piece.piques.size(); ++k)
                if (piece.piques[k].aresta == edgeId &&
                    std::abs(piece.piques[k].pos - along) <= radius)
                    notch = static_cast<int>(k);
            target = {QString::fromStdString(piece.id), static_cast<int>(side), along, point,
                      notch};
        }
    }
    return target;
}

} // namespace drafting
