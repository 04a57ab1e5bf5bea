#include "pattern/relink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/edge_lineage.h"
#include "pattern/faces.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"

namespace pattern {

using core::Vec2;

namespace {

// The number in an edge id "a<n>…": its leading decimal integer, optionally signed, whatever
// follows it ("a12+" made by a split reads 12). None for other ids and for numbers beyond int,
// which a pattern file may carry; such ids are skipped when the next free number is chosen.
std::optional<int> edgeNumber(const std::string& id)
{
    if (id.size() < 2 || id[0] != 'a')
        return std::nullopt;
    const char* first = id.data() + 1;
    const char* last = id.data() + id.size();
    if (*first == '+')
        ++first; // from_chars takes a minus sign only
    int n = 0;
    const auto [end, error] = std::from_chars(first, last, n);
    if (error != std::errc() || end == first)
        return std::nullopt;
    return n;
}

// The first face with the highest score: 2 per side on one of the piece's lines, 1.5 more when
// it holds the piece's inner point. Faces without such a side are never chosen; -1 when none.
int chooseFace(const std::vector<Face>& faces, const PatternPiece& piece)
{
    std::unordered_set<int> lines;
    for (const PieceEdge& e : piece.arestas)
        if (e.origem >= 0)
            lines.insert(e.origem);
    int best = -1;
    double bestScore = 0.0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        int shared = 0;
        for (const FaceEdge& side : faces[f].edges)
            if (lines.count(side.lineId))
                ++shared;
        if (shared == 0)
            continue;
        double score = 2.0 * shared;
        if (insideSign(faces[f].outline, piece.pontoInterno) > 0.0)
            score += 1.5;
        if (best < 0 || score > bestScore) {
            best = static_cast<int>(f);
            bestScore = score;
        }
    }
    return best;
}

bool near(Vec2 a, Vec2 b)
{
    return (a - b).length() <= 1e-9;
}

double distanceToPolyline(Vec2 p, const std::vector<Vec2>& line)
{
    double best = line.empty() ? 1e300 : (p - line.front()).length();
    for (std::size_t k = 1; k < line.size(); ++k)
        best = std::min(best, core::geom::segmentDistance(p, line[k - 1], line[k]));
    return best;
}

// Where the edges of n (drawing frame) come from: an edge paired with one of w's by its drawing
// line is that edge; a new edge is every edge of w it lies along (a line divided in two gives two
// edges that both lie along the old one).
std::vector<std::vector<EdgeSource>> edgeSourcesFrom(const PatternPiece& w, const PatternPiece& n,
                                                     const std::vector<std::size_t>& partners)
{
    constexpr double kOnEdge = 0.05;
    std::vector<std::vector<Vec2>> old;
    for (std::size_t k = 0; k < w.arestas.size() && k < w.vertices.size(); ++k) {
        old.push_back(edgePolyline(w, static_cast<int>(k), kOnEdge));
        for (Vec2& p : old.back())
            p -= w.deslocamento;
    }
    std::vector<std::vector<EdgeSource>> sources(n.arestas.size());
    for (std::size_t i = 0; i < n.arestas.size(); ++i) {
        if (partners[i] < w.arestas.size()) {
            sources[i] = edgeSourcesOf(w, partners[i]);
            continue;
        }
        const std::vector<Vec2> line = edgePolyline(n, static_cast<int>(i), kOnEdge);
        if (line.empty())
            continue;
        const Vec2 middle = line[line.size() / 2];
        for (std::size_t k = 0; k < old.size(); ++k)
            if (distanceToPolyline(line.front(), old[k]) <= kOnEdge &&
                distanceToPolyline(line.back(), old[k]) <= kOnEdge &&
                distanceToPolyline(middle, old[k]) <= kOnEdge)
                addEdgeSources(sources[i], edgeSourcesOf(w, k));
    }
    return sources;
}

Vec2 boxCentre(const std::vector<Vec2>& points)
{
    const core::geom::Bounds b = core::geom::bbox(points);
    return {(b.minX + b.maxX) / 2.0, (b.minY + b.maxY) / 2.0};
}

// The drawing lines meeting at each vertex: the origin of the edge that ends there and of the
// edge that starts there. Vertex 0 is ended by the last edge.
std::pair<int, int> vertexKey(const PatternPiece& piece, std::size_t v)
{
    const std::vector<PieceEdge>& edges = piece.arestas;
    if (edges.empty())
        return {-1, -1};
    const std::size_t before = v == 0 ? edges.size() - 1 : v - 1;
    const int in = before < edges.size() ? edges[before].origem : -1;
    const int out = v < edges.size() ? edges[v].origem : -1;
    return {in, out};
}

// Grading entries carried from w to n by the two drawing lines that meet at each vertex, so a
// graded corner keeps its offsets when the vertex ids change.
std::vector<VertexGrading> carryGrading(const PatternPiece& w, const PatternPiece& n)
{
    std::map<std::pair<int, int>, const VertexGrading*> byKey;
    for (const VertexGrading& g : w.graduacao) {
        for (std::size_t v = 0; v < w.vertices.size(); ++v) {
            if (w.vertices[v].id == g.vertice) {
                byKey[vertexKey(w, v)] = &g; // a later entry for the same key wins
                break;
            }
        }
    }
    std::vector<VertexGrading> out;
    for (std::size_t v = 0; v < n.vertices.size(); ++v) {
        const auto it = byKey.find(vertexKey(n, v));
        if (it != byKey.end())
            out.push_back({n.vertices[v].id, it->second->deslocamentos});
    }
    return out;
}

// The piece w rebuilt from the face: edges, notches, texts and grading re-attached by the drawing
// lines they lie on, everything else the pattern maker set kept, in w's frame.
PatternPiece rebuild(const PatternPiece& w, const Face& face)
{
    // The grain line is set below from w's, so the fit of a new one is skipped.
    PatternPiece n = pieceContourFromFace(face, w.id, w.nome, w.margem);

    // Keep the piece's first edge first, so the contour starts where it did.
    if (!w.arestas.empty() && w.arestas[0].origem >= 0) {
        for (std::size_t k = 1; k < n.arestas.size(); ++k) {
            if (n.arestas[k].origem == w.arestas[0].origem) {
                std::rotate(n.arestas.begin(), n.arestas.begin() + static_cast<long>(k),
                            n.arestas.end());
                std::rotate(n.vertices.begin(), n.vertices.begin() + static_cast<long>(k),
                            n.vertices.end());
                break;
            }
        }
    }

    long long next = 1; // wider than the ids it reads, so n + 1 and the count on cannot wrap
    for (const PieceEdge& e : w.arestas)
        if (const std::optional<int> number = edgeNumber(e.id); number && *number + 1LL > next)
            next = *number + 1LL;
    std::vector<bool> paired(w.arestas.size(), false);
    std::vector<std::size_t> partners(n.arestas.size(), w.arestas.size());
    std::vector<std::pair<std::string, double>> ratios; // partner id, new length / old length
    for (std::size_t i = 0; i < n.arestas.size(); ++i) {
        PieceEdge& e = n.arestas[i];
        std::size_t& partner = partners[i];
        if (e.origem >= 0)
            for (std::size_t k = 0; k < w.arestas.size() && partner == w.arestas.size(); ++k)
                if (!paired[k] && w.arestas[k].origem == e.origem)
                    partner = k;
        if (partner == w.arestas.size()) {
            e.id = "a" + std::to_string(next++);
            continue;
        }
        paired[partner] = true;
        const PieceEdge& old = w.arestas[partner];
        e.id = old.id;
        e.margem = old.margem;
        e.canto = old.canto;
        e.costura = old.costura;
        e.barraDobras = old.barraDobras;
        e.barraVirada = old.barraVirada;
        const double oldLength = edgeLength(w, static_cast<int>(partner));
        const double ratio =
            oldLength > 1e-9 ? edgeLength(n, static_cast<int>(i)) / oldLength : 1.0;
        ratios.emplace_back(old.id, ratio);
    }
    const auto ratioOf = [&ratios](const std::string& edgeId) -> std::optional<double> {
        for (const auto& [id, ratio] : ratios)
            if (id == edgeId)
                return ratio;
        return std::nullopt;
    };
    n.piques.clear();
    for (PieceNotch notch : w.piques) {
        if (const std::optional<double> ratio = ratioOf(notch.aresta)) {
            notch.pos *= *ratio;
            n.piques.push_back(std::move(notch));
        }
    }
    n.textos.clear();
    for (PieceText text : w.textos) {
        if (const std::optional<double> ratio = ratioOf(text.aresta)) {
            text.pos *= *ratio;
            n.textos.push_back(std::move(text));
        }
    }

    // The grain line moves with the centre of the piece's box (into w's frame at once).
    std::vector<Vec2> oldOutline = pieceOutline(w, 0.05);
    for (Vec2& p : oldOutline)
        p -= w.deslocamento;
    const Vec2 shift = boxCentre(pieceOutline(n, 0.05)) - boxCentre(oldOutline);
    n.fio.a = w.fio.a + shift;
    n.fio.b = w.fio.b + shift;
    n.fio.modo = w.fio.modo;

    n.tecido = w.tecido;
    n.quantidade = w.quantidade;
    n.par = w.par;
    n.linhasInternas = w.linhasInternas;
    n.marcasInternas = w.marcasInternas;
    n.baseSize = w.baseSize;
    n.sizes = w.sizes;
    n.graduacao = carryGrading(w, n);
    n.ligado = true;
    n.detached = false;
    n.deslocamento = w.deslocamento;
    const std::vector<Vec2> drawn = pieceOutline(n, 0.05);
    n.pontoInterno =
        insideSign(drawn, w.pontoInterno) > 0.0 ? w.pontoInterno : interiorPoint(drawn);

    n.edgeSources = edgeSourcesFrom(w, n, partners);

    for (PieceVertex& v : n.vertices)
        v.pos += n.deslocamento;
    for (PieceEdge& e : n.arestas) {
        e.c1 += n.deslocamento;
        e.c2 += n.deslocamento;
    }
    const std::vector<Vec2> outline = pieceOutline(n, 0.05);
    if (!grainInside(outline, n.fio))
        fitGrainLine(outline, n.fio);
    return n;
}

// The rebuilt piece has the old one's contour and notch places: nothing to write back.
bool sameShape(const PatternPiece& n, const PatternPiece& w)
{
    if (n.vertices.size() != w.vertices.size() || n.arestas.size() != w.arestas.size() ||
        n.piques.size() != w.piques.size())
        return false;
    for (std::size_t i = 0; i < n.vertices.size(); ++i)
        if (!near(n.vertices[i].pos, w.vertices[i].pos))
            return false;
    for (std::size_t i = 0; i < n.arestas.size(); ++i) {
        const PieceEdge& a = n.arestas[i];
        const PieceEdge& b = w.arestas[i];
        if (a.tipo != b.tipo || !near(a.c1, b.c1) || !near(a.c2, b.c2))
            return false;
    }
    for (std::size_t i = 0; i < n.piques.size(); ++i)
        if (!(std::fabs(n.piques[i].pos - w.piques[i].pos) < 1e-9))
            return false;
    return true;
}

} // namespace

bool relinkPieces(Draft& draft)
{
    std::vector<std::string> linked;
    for (const PatternPiece& p : draft.pieces)
        if (p.ligado)
            linked.push_back(p.id);
    if (linked.empty())
        return false;

    const std::vector<Face> faces = extractFaces(draft, 0.01);
    bool changed = false;
    for (const std::string& id : linked) {
        PatternPiece* w = draft.findPiece(id);
        if (!w)
            continue;
        const int f = chooseFace(faces, *w);
        bool lost = f < 0;
        if (!lost && !w->detached) {
            const double area = std::fabs(core::geom::signedArea(pieceOutline(*w, 0.05)));
            const double faceArea = faces[static_cast<std::size_t>(f)].area;
            lost = area > 1e-9 && (faceArea > 1.8 * area || faceArea < 0.55 * area);
        }
        if (lost) {
            if (!w->detached)
                changed = true;
            w->detached = true;
            continue;
        }
        PatternPiece n = rebuild(*w, faces[static_cast<std::size_t>(f)]);
        if (!w->detached && sameShape(n, *w))
            continue;
        *w = std::move(n);
        changed = true;
    }
    // The links on the rebuilt pieces follow their edges (a new edge from a divided line).
    followEdgeLineage(draft);
    return changed;
}

bool linkPieceToLines(Draft& draft, const std::string& pieceId, std::string* message)
{
    const auto fail = [message](const char* text) {
        if (message)
            *message = text;
        return false;
    };
    const PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return false;
    if (piece->ligado && !piece->detached)
        return fail("Este molde já está ligado às linhas do desenho.");
    const std::size_t n = piece->vertices.size();
    if (n < 3 || piece->arestas.size() < n)
        return false;

    const std::vector<Vec2> outline = pieceOutline(*piece, 0.05);
    const core::geom::Bounds box = core::geom::bbox(outline);
    std::vector<Vec2> polyline;
    for (const DraftLine& l : draft.lines) {
        if (!core::geom::boxesMeet(draft.lineBounds(l), box))
            continue;
        draft.lineToPolyline(l, polyline, 0.5);
        for (const Vec2& p : polyline)
            if (insideSign(outline, p) > 0.0)
                return fail("Há linhas do desenho por baixo deste molde: arraste o molde para um "
                            "lugar livre e tente de novo.");
    }

    std::vector<int> ids;
    for (const PieceVertex& v : piece->vertices)
        ids.push_back(draft.findOrAddPoint(v.pos, 1e-4));
    // findOrAddPoint does not touch the pieces, so the pointer is still good; the edges are
    // written through it below.
    PatternPiece& target = *draft.findPiece(pieceId);
    for (std::size_t i = 0; i < n; ++i) {
        PieceEdge& e = target.arestas[i];
        const int a = ids[i];
        const int b = ids[(i + 1) % n];
        e.origem =
            e.tipo == LineKind::Curva ? draft.addCurve(a, b, e.c1, e.c2) : draft.addLine(a, b);
    }
    target.ligado = true;
    target.detached = false;
    target.deslocamento = {0.0, 0.0};
    target.pontoInterno = interiorPoint(outline);

    relinkPieces(draft);
    const PatternPiece* after = draft.findPiece(pieceId);
    if (!after || after->detached)
        return fail("Não consegui ligar o molde às linhas novas.");
    return true;
}

} // namespace pattern
