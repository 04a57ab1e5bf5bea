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

Vec2 interiorPoint(const std::vector<Vec2>& poly)
{
    Vec2 avg;
    for (const Vec2& p : poly)
        avg += p;
    if (!poly.empty())
        avg = avg / static_cast<double>(poly.size());
    if (insideSign(poly, avg) > 0.0)
        return avg;

    const core::geom::Bounds box = core::geom::bbox(poly);
    const double fractions[] = {0.5, 0.35, 0.65, 0.2, 0.8};
    std::vector<double> xs;
    for (double f : fractions) {
        const double y = box.minY + f * (box.maxY - box.minY);
        xs.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Vec2 prev = poly[(i + poly.size() - 1) % poly.size()];
            const Vec2 cur = poly[i];
            if ((prev.y > y) != (cur.y > y))
                xs.push_back(prev.x + (y - prev.y) * (cur.x - prev.x) / (cur.y - prev.y));
        }
        std::sort(xs.begin(), xs.end());
        double bestWidth = 0.0;
        double bestMid = 0.0;
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const double w = xs[i + 1] - xs[i];
            if (w > bestWidth) {
                bestWidth = w;
                bestMid = (xs[i] + xs[i + 1]) / 2.0;
            }
        }
        if (bestWidth > 0.0)
            return {bestMid, y};
    }
    return avg;
}

double boundaryDistance(const std::vector<Vec2>& poly, Vec2 p)
{
    double best = 1e300; // also the answer for an empty polygon
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 prev = poly[(i + poly.size() - 1) % poly.size()];
        best = std::min(best, core::geom::segmentDistance(p, prev, poly[i]));
    }
    return best;
}

Vec2 innermostPoint(const std::vector<Vec2>& poly, double* clearance)
{
    Vec2 best = interiorPoint(poly);
    double bestClearance = 0.0;
    if (poly.size() >= 3) {
        bestClearance = boundaryDistance(poly, best);
        const core::geom::Bounds box = core::geom::bbox(poly);
        if (box.maxX - box.minX > 0.0 && box.maxY - box.minY > 0.0) {
            Vec2 c{(box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0};
            double hw = (box.maxX - box.minX) / 2.0;
            double hh = (box.maxY - box.minY) / 2.0;
            for (int round = 0; round < 5; ++round) {
                for (int i = 0; i <= 24; ++i) {
                    for (int j = 0; j <= 24; ++j) {
                        const Vec2 q{c.x - hw + i * 2.0 * hw / 24.0,
                                     c.y - hh + j * 2.0 * hh / 24.0};
                        if (insideSign(poly, q) <= 0.0)
                            continue;
                        const double d = boundaryDistance(poly, q);
                        if (d > bestClearance) {
                            bestClearance = d;
                            best = q;
                        }
                    }
                }
                c = best;
                hw *= 0.2;
                hh *= 0.2;
            }
        }
    }
    if (clearance)
        *clearance = bestClearance;
    return best;
}

std::vector<double> crossingsAlong(const std::vector<Vec2>& poly, Vec2 origin, Vec2 dir)
{
    std::vector<double> out;
    const Vec2 normal{-dir.y, dir.x};
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 prev = poly[(i + poly.size() - 1) % poly.size()];
        const Vec2 cur = poly[i];
        const double sa = core::dot(prev - origin, normal);
        const double sb = core::dot(cur - origin, normal);
        if ((sa > 0.0) != (sb > 0.0) && sa != sb) {
            const double f = sa / (sa - sb);
            const Vec2 x = prev + (cur - prev) * f;
            out.push_back(core::dot(x - origin, dir));
        }
    }
    return out;
}

void fitGrainLine(const std::vector<Vec2>& outline, GrainLine& grain)
{
    if (outline.size() < 3)
        return;
    const Vec2 d = grain.b - grain.a;
    const double len = d.length();
    const Vec2 u = len > 1e-9 ? d / len : Vec2{0.0, 1.0};
    const Vec2 c = innermostPoint(outline);
    bool haveF = false;
    bool haveG = false;
    double f = 0.0;
    double g = 0.0;
    for (double s : crossingsAlong(outline, c, u)) {
        if (s >= 0.0) {
            if (!haveF || s < f)
                f = s;
            haveF = true;
        } else {
            if (!haveG || s > g)
                g = s;
            haveG = true;
        }
    }
    if (!haveF || !haveG)
        return;
    double lo = core::dot(outline.front(), u);
    double hi = lo;
    for (const Vec2& p : outline) {
        lo = std::min(lo, core::dot(p, u));
        hi = std::max(hi, core::dot(p, u));
    }
    const double extent = hi - lo;
    const Vec2 m = c + u * ((f + g) / 2.0);
    const double h = std::min(0.75 * (f - g), 0.6 * extent) / 2.0;
    grain.a = m - u * h;
    grain.b = m + u * h;
}

bool grainInside(const std::vector<Vec2>& outline, const GrainLine& grain)
{
    if (outline.size() < 3)
        return true;
    const Vec2 d = grain.b - grain.a;
    const double len = d.length();
    if (len < 1e-9)
        return false;
    if (insideSign(outline, grain.a) <= 0.0 || insideSign(outline, grain.b) <= 0.0)
        return false;
    for (double s : crossingsAlong(outline, grain.a, d / len)) {
        if (s > -1e-9 && s < len + 1e-9)
            return false;
    }
    return true;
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

    std::set<int> own;
    for (const PieceEdge& e : piece.arestas) {
        if (e.origem >= 0)
            own.insert(e.origem);
    }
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
        for (std::size_t i = 1; ok && i < pts.size(); ++i)
            ok = sample((pts[i - 1] + pts[i]) / 2.0, deep) && sample(pts[i], deep);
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
            out.push_back({Vec2{p.pos.x - 3.0, p.pos.y} + d, Vec2{p.pos.x + 3.0, p.pos.y} + d});
            out.push_back({Vec2{p.pos.x, p.pos.y - 3.0} + d, Vec2{p.pos.x, p.pos.y + 3.0} + d});
        }
    }
    return out;
}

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
                for (Vec2& q : line)
                    q = {2.0 * axis - q.x + d.x, q.y + d.y};
            }
        }
    } else {
        out = drawingInnerLines(draft, piece);
    }
    for (const PieceMark& m : piece.marcasInternas) {
        if (m.tipo == 4 && m.pontos.size() >= 2)
            out.push_back(m.pontos);
    }
    return out;
}

} // namespace pattern
