/*
 * Builds pattern pieces from faces of a draft and collects the lines drawn inside a piece. A
 * face's sides are merged into straight runs and become numbered vertices and edges that remember
 * their draft line. The inner-line functions later use that link to leave out the contour's own
 * lines, and test the rest of the drawing against the piece outline. That test is made in draft
 * coordinates, with the piece's displacement taken off first and added back to the results.
 */
#include "pattern/piece_from_faces.h"

#include "core/geometry/geom.h"
#include "pattern/piece_geometry.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace pattern {

using core::Vec2;

namespace {

// On unit vectors the cross product is the sine of the angle, so the tolerance does not depend on
// side length. The dot product rejects a side that doubles back.
bool sameDirection(const FaceEdge& s, const FaceEdge& t)
{
    const Vec2 u = core::unit(s.b - s.a);
    const Vec2 w = core::unit(t.b - t.a);
    return std::abs(core::cross(u, w)) < 1e-9 && core::dot(u, w) > 0.0;
}

} // namespace

PatternPiece pieceContourFromFace(const Face& face, std::string id, std::string nome, double margem)
{
    std::vector<FaceEdge> sides;
    sides.reserve(face.edges.size());
    for (const FaceEdge& s : face.edges) {
        // The new side is compared with the whole run so far, so tiny bends do not add up
        // unnoticed. Sides (0,0)-(40,0) and (40,0)-(100,0) become one edge; curves are kept apart.
        if (s.tipo == LineKind::Reta && !sides.empty() && sides.back().tipo == LineKind::Reta &&
            sameDirection(sides.back(), s)) {
            sides.back().b = s.b; // the run keeps the line id of its first side
            continue;
        }
        sides.push_back(s);
    }
    // The walk may start in the middle of a straight run: join its two ends.
    if (sides.size() > 2 && sides.front().tipo == LineKind::Reta &&
        sides.back().tipo == LineKind::Reta && sameDirection(sides.back(), sides.front())) {
        // The first side takes over the start of the last and keeps its own line id.
        sides.front().a = sides.back().a;
        sides.pop_back();
    }

    PatternPiece piece;
    piece.id = std::move(id);
    piece.nome = std::move(nome);
    piece.margem = margem;
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const FaceEdge& s = sides[k];
        PieceVertex v;
        v.id = "v" + std::to_string(k + 1);
        // Just the start is stored: edge k ends at vertex k + 1, and the last edge closes on the
        // first vertex. This relies on the face listing its sides in walking order.
        v.pos = s.a;
        piece.vertices.push_back(v);
        PieceEdge e;
        e.id = "a" + std::to_string(k + 1);
        e.tipo = s.tipo;
        e.c1 = s.c1;
        e.c2 = s.c2;
        e.origem = s.lineId;
        piece.arestas.push_back(e);
    }
    // A provisional vertical grain line of unit length; pieceFromFace fits it to the outline.
    piece.fio.a = {0.0, 0.0};
    piece.fio.b = {0.0, 1.0};
    piece.fio.modo = GrainMode::Reto;
    return piece;
}

PatternPiece pieceFromFace(const Face& face, std::string id, std::string nome, double margem)
{
    PatternPiece piece = pieceContourFromFace(face, std::move(id), std::move(nome), margem);
    fitGrainLine(pieceOutline(piece, 0.05), piece.fio);
    return piece;
}

std::vector<std::vector<Vec2>> drawingInnerLines(const Draft& draft, const PatternPiece& piece)
{
    std::vector<std::vector<Vec2>> out;
    if (!piece.linhasInternas)
        return out;
    std::vector<Vec2> outline = pieceOutline(piece, 0.05);
    for (Vec2& p : outline)
        p -= piece.deslocamento;
    if (outline.size() < 3)
        return out;

    // Lines merged away in pieceContourFromFace are not listed here, but while they lie on the
    // contour they fail the deep test below.
    std::set<int> own;
    for (const PieceEdge& e : piece.arestas) {
        if (e.origem >= 0)
            own.insert(e.origem);
    }
    // Points used by any line, the contour's included. The remaining loose points are drawn as
    // crosses.
    std::set<int> ends;
    for (const DraftLine& l : draft.lines) {
        ends.insert(l.a);
        ends.insert(l.b);
    }

    // A sample passes when inside or within 0.05 of the contour; deep when well inside.
    auto sample = [&](Vec2 q, bool& deep) {
        const bool inside = insideSign(outline, q) > 0.0;
        const double dist = boundaryDistance(outline, q);
        if (inside && dist > 0.05)
            deep = true;
        return inside || dist <= 0.05;
    };

    std::vector<Vec2> pts;
    for (const DraftLine& l : draft.lines) {
        if (own.count(l.id))
            continue;
        draft.lineToPolyline(l, pts, 0.05);
        if (pts.size() < 2)
            continue;
        bool deep = false;
        bool ok = sample(pts[0], deep);
        // Midpoints are tested too, because a segment can have both ends on the contour and still
        // cross outside a concave part.
        for (std::size_t i = 1; ok && i < pts.size(); ++i)
            ok = sample((pts[i - 1] + pts[i]) / 2.0, deep) && sample(pts[i], deep);
        // A line running along the contour passes each sample without being deep, and is left out.
        if (!ok || !deep)
            continue;
        std::vector<Vec2> moved = pts;
        for (Vec2& p : moved)
            p += piece.deslocamento;
        out.push_back(std::move(moved));
    }

    const Vec2 d = piece.deslocamento;
    for (const DraftPoint& p : draft.points) {
        if (ends.count(p.id))
            continue;
        if (insideSign(outline, p.pos) > 0.0 && boundaryDistance(outline, p.pos) > 0.5) {
            // A loose point becomes a cross of two strokes, each 6 long: (10, 20) without
            // displacement gives (7,20)-(13,20) and (10,17)-(10,23).
            out.push_back({Vec2{p.pos.x - 3.0, p.pos.y} + d, Vec2{p.pos.x + 3.0, p.pos.y} + d});
            out.push_back({Vec2{p.pos.x, p.pos.y - 3.0} + d, Vec2{p.pos.x, p.pos.y + 3.0} + d});
        }
    }
    return out;
}

// A piece that names another in ladoOpostoDe shows that piece's inner lines mirrored, not its own.
// If the source is not found, just the marks remain.
std::vector<std::vector<Vec2>> pieceInnerLines(const Draft& draft, const PatternPiece& piece)
{
    std::vector<std::vector<Vec2>> out;
    if (!piece.ladoOpostoDe.empty()) {
        const PatternPiece* source = draft.findPiece(piece.ladoOpostoDe);
        if (source && piece.linhasInternas) {
            out = drawingInnerLines(draft, *source);
            const double axis = piece.eixoLadoOposto;
            const Vec2 d = piece.deslocamento;
            for (auto& line : out) {
                // Mirrors x about the axis, then adds this piece's displacement: axis 50, x = 30
                // and d.x = 5 give 100 - 30 + 5 = 75.
                for (Vec2& q : line)
                    q = {2.0 * axis - q.x + d.x, q.y + d.y};
            }
        }
    } else {
        out = drawingInnerLines(draft, piece);
    }
    // Marks are added even when linhasInternas is off, and their points are copied as stored,
    // without mirroring or displacement.
    for (const PieceMark& m : piece.marcasInternas) {
        if (m.tipo == 4 && m.pontos.size() >= 2)
            out.push_back(m.pontos);
    }
    return out;
}

} // namespace pattern
