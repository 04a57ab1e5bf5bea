/*
 * Turns the vertices and edges of a piece into polylines, lengths and a contour polygon, and
 * derives the piece in another size. Edge i joins vertex i to vertex i + 1, the last edge
 * returning to vertex 0, and edgePolyline is the one place that expands an edge; the lengths and
 * the outline build on it. For grading, pieceInSize collects the explicit offsets, and smooth
 * vertices in between get theirs by contour length. The input piece is never modified.
 */
#include "pattern/piece_geometry.h"

#include "core/geometry/geom.h"
#include "pattern/curve.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace pattern {

using core::Vec2;

bool insidePolygon(const std::vector<Vec2>& poly, Vec2 p)
{
    return core::geom::contains(poly, p);
}

double insideSign(const std::vector<Vec2>& poly, Vec2 p)
{
    return core::geom::contains(poly, p) ? 1.0 : -1.0;
}

std::vector<Vec2> edgePolyline(const PatternPiece& piece, int i, double tolerance)
{
    const std::size_t n = piece.vertices.size();
    // i must be a valid index into both vertices and arestas; it is not checked here.
    const std::size_t k = static_cast<std::size_t>(i);
    const Vec2 start = piece.vertices[k].pos;
    const Vec2 end = piece.vertices[(k + 1) % n].pos;
    const PieceEdge& e = piece.arestas[k];
    std::vector<Vec2> out{start};
    if (e.tipo == LineKind::Curva)
        flattenCubic(start, e.c1, e.c2, end, tolerance, out);
    else
        out.push_back(end);
    return out;
}

double edgeLength(const PatternPiece& piece, int i)
{
    const std::vector<Vec2> pl = edgePolyline(piece, i, 0.01);
    double len = 0.0;
    for (std::size_t k = 1; k < pl.size(); ++k)
        len += (pl[k] - pl[k - 1]).length();
    return len;
}

std::vector<Vec2> pieceOutline(const PatternPiece& piece, double tolerance)
{
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < piece.arestas.size(); ++i) {
        const std::vector<Vec2> pl = edgePolyline(piece, static_cast<int>(i), tolerance);
        // The last point of each polyline is left out because the next edge starts with it, and
        // the last edge ends on vertex 0. Four straight edges of two points each thus give four
        // points.
        out.insert(out.end(), pl.begin(), pl.end() - 1);
    }
    return out;
}

bool isSmoothVertex(const PatternPiece& piece, int i, double angleDeg)
{
    const int n = static_cast<int>(piece.vertices.size());
    if (n <= 2 || i < 0 || i >= n || static_cast<int>(piece.arestas.size()) < n)
        return false;
    const Vec2 P = piece.vertices[i].pos;
    const int prev = (i - 1 + n) % n;
    const PieceEdge& in = piece.arestas[prev];
    const PieceEdge& out = piece.arestas[i];
    Vec2 tin;
    // A curve arrives along the line from its second control. When that control sits on the vertex
    // it gives no direction, so the first control is used instead.
    if (in.tipo == LineKind::Curva) {
        tin = P - in.c2;
        if (tin.length() < 1e-9)
            tin = P - in.c1;
    } else {
        tin = P - piece.vertices[prev].pos;
    }
    Vec2 tout;
    if (out.tipo == LineKind::Curva) {
        tout = out.c1 - P;
        if (tout.length() < 1e-9)
            tout = out.c2 - P;
    } else {
        tout = piece.vertices[(i + 1) % n].pos - P;
    }
    // Without a direction on either side no turn can be measured, and the vertex counts as a
    // corner.
    if (tin.length() < 1e-9 || tout.length() < 1e-9)
        return false;
    // Cross and dot need no normalising inside atan2, and abs makes left and right turns equal, so
    // the result lies in 0 to 180. Directions (5, 0) and (0, 10) give cross 50 and dot 0, a turn
    // of 90.
    const double turn = std::abs(std::atan2(core::cross(tin, tout), core::dot(tin, tout))) * 180.0 /
                        std::numbers::pi;
    return angleDeg >= turn;
}

namespace {

// Offsets of the vertices that are neither graded for the size nor corners, interpolated by
// contour length between the nearest anchors behind and ahead.
void interpolateOffsets(const PatternPiece& piece, const std::vector<bool>& isExplicit,
                        std::vector<Vec2>& off)
{
    const std::size_t n = piece.vertices.size();
    std::vector<bool> anchor(n);
    // A corner without grading is an anchor too, with offset zero: it stays put and holds back the
    // smooth vertices next to it.
    for (std::size_t j = 0; j < n; ++j)
        anchor[j] = isExplicit[j] || !isSmoothVertex(piece, static_cast<int>(j), 12.0);
    std::vector<double> len(n);
    for (std::size_t j = 0; j < n; ++j)
        len[j] = edgeLength(piece, static_cast<int>(j));

    const std::vector<Vec2> base = off; // only anchors' offsets are read
    for (std::size_t j = 0; j < n; ++j) {
        if (anchor[j])
            continue;
        double back = 0.0;
        std::size_t o = j;
        bool foundBack = false;
        // len[o] belongs to the edge from o to o + 1, so going back the index moves first and the
        // length is added after; going forward it is the other way round. Up to n steps are
        // allowed, so a lone anchor is reached from both directions and its offset is passed on
        // unchanged.
        for (std::size_t step = 0; step < n && !foundBack; ++step) {
            o = (o + n - 1) % n;
            back += len[o];
            foundBack = anchor[o];
        }
        double forward = 0.0;
        std::size_t u = j;
        bool foundForward = false;
        for (std::size_t step = 0; step < n && !foundForward; ++step) {
            forward += len[u];
            u = (u + 1) % n;
            foundForward = anchor[u];
        }
        if (!foundBack || !foundForward)
            continue;
        // w weights the anchor ahead. With 2 mm behind and 8 mm ahead it is 0.2, so the nearer
        // anchor behind counts 0.8. Coincident vertices with no length between anchors share
        // equally.
        const double w = back + forward > 1e-9 ? back / (back + forward) : 0.5;
        off[j] = w * base[u] + (1.0 - w) * base[o];
    }
}

} // namespace

PatternPiece pieceInSize(const PatternPiece& piece, const std::string& size)
{
    PatternPiece copy = piece;
    if (piece.baseSize == size)
        return copy;
    const std::size_t n = piece.vertices.size();
    std::vector<Vec2> off(n);
    std::vector<bool> isExplicit(n, false);
    bool anyExplicit = false;
    for (const VertexGrading& g : piece.graduacao) {
        const auto it = g.deslocamentos.find(size);
        if (it == g.deslocamentos.end())
            continue;
        // If several entries name the same vertex, the later one replaces the earlier; an entry
        // naming no vertex of the piece has no effect.
        for (std::size_t i = 0; i < n; ++i) {
            if (piece.vertices[i].id == g.vertice) {
                off[i] = it->second;
                isExplicit[i] = true;
                anyExplicit = true;
            }
        }
    }
    if (n > 2 && anyExplicit)
        interpolateOffsets(piece, isExplicit, off);
    for (std::size_t i = 0; i < n; ++i) {
        copy.vertices[i].pos = piece.vertices[i].pos + off[i];
        // Each control moves with the vertex at its end of the edge, c1 with the start and c2 with
        // the end, which keeps the end tangents of a curve. There may be fewer edges than
        // vertices, hence the check.
        if (i < copy.arestas.size()) {
            copy.arestas[i].c1 = piece.arestas[i].c1 + off[i];
            copy.arestas[i].c2 = piece.arestas[i].c2 + off[(i + 1) % n];
        }
    }
    copy.baseSize = size;
    return copy;
}

} // namespace pattern
