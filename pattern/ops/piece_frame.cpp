/*
 * Takes a piece's contour apart into nodes that carry the edge leaving them with its notches,
 * texts, grading and sources, so that cutting, reversing or merging moves the attachments along
 * with the geometry. A typical edit runs toNodes, then ensureNodeAt, which finds the nearest edge
 * and calls splitNode, then fromNodes, which orients and renumbers the result. Ids and indices
 * taken before a rebuild may therefore name something else after it. Positions by arc length go
 * through ContourPath, a snapshot filled by contourPath that has to be built again once the piece
 * changes.
 */
#include "pattern/ops/piece_frame.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/geometry/geom.h"
#include "pattern/curve.h"
#include "pattern/edge_lineage.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {

using core::Vec2;

namespace {

bool curved(const PieceEdge& e)
{
    return e.tipo == LineKind::Curva;
}

// The shorter of the two counts, so that an index below it is valid in both vectors even when they
// differ in length.
std::size_t edgeCount(const PatternPiece& piece)
{
    return std::min(piece.vertices.size(), piece.arestas.size());
}

double polylineLength(const std::vector<Vec2>& pl)
{
    double len = 0.0;
    for (std::size_t k = 1; k < pl.size(); ++k)
        len += (pl[k] - pl[k - 1]).length();
    return len;
}

// Nearest point of one edge (from p0 along `edge` to p1) to p: parameter and distance.
void nearestOnEdge(Vec2 p0, const PieceEdge& edge, Vec2 p1, Vec2 p, double& t, double& dist)
{
    if (edge.tipo != LineKind::Reta) {
        auto distAt = [&](double u) {
            return (bezierPoint(p0, edge.c1, edge.c2, p1, u) - p).length();
        };
        // The distance to a cubic can have several minima, so coarse samples first choose the
        // right stretch; a ternary search over the whole curve could settle in the wrong one.
        double t0 = 0.0;
        double best = distAt(0.0);
        for (int k = 1; k <= 128; ++k) {
            const double d = distAt(k / 128.0);
            if (d < best) {
                best = d;
                t0 = k / 128.0;
            }
        }
        // One sample step to each side of the best, kept within the curve: a best at 64/128 gives
        // 63/128 to 65/128.
        double lo = std::max(t0 - 1.0 / 128.0, 0.0);
        double hi = std::min(t0 + 1.0 / 128.0, 1.0);
        // Each round keeps two thirds of the bracket, so 60 rounds shrink 1/64 to about 4e-13. The
        // middle of it comes near 0 or 1 without reaching them, which is why callers compare t
        // with a tolerance.
        for (int round = 0; round < 60; ++round) {
            const double h = (hi - lo) / 3.0;
            if (distAt(lo + h) < distAt(hi - h))
                hi = hi - h;
            else
                lo = lo + h;
        }
        t = (lo + hi) / 2.0;
        dist = distAt(t);
        return;
    }
    const Vec2 d = p1 - p0;
    const double len2 = core::dot(d, d);
    // Clamping keeps the foot on the edge: for (0, 0) to (10, 0) and p = (12, 0), 1.2 becomes 1
    // and the distance is 2. An edge without length answers with its start.
    t = len2 > 0.0 ? std::clamp(core::dot(p - p0, d) / len2, 0.0, 1.0) : 0.0;
    dist = (p0 + d * t - p).length();
}

// Nearest edge of a ring of `count` edges, where edge i runs from start(i) along edgeOf(i) to
// start((i + 1) mod count).
template <class Start, class EdgeOf>
int nearestOnRing(std::size_t count, const Start& start, const EdgeOf& edgeOf, Vec2 p, double* t,
                  double* distance)
{
    int best = -1;
    double bestT = 0.0;
    double bestD = 1e300;
    for (std::size_t i = 0; i < count; ++i) {
        double ti = 0.0;
        double di = 0.0;
        nearestOnEdge(start(i), edgeOf(i), start((i + 1) % count), p, ti, di);
        // Strictly less, so the earlier edge wins a tie. At a vertex shared by straight edges that
        // is usually the edge ending there, with t = 1; at vertex 0 it is edge 0, with t = 0.
        if (di < bestD) {
            best = static_cast<int>(i);
            bestT = ti;
            bestD = di;
        }
    }
    if (t)
        *t = bestT;
    if (distance)
        *distance = bestD;
    return best;
}

// Notches and texts are both placed on an edge by its id (`aresta`) and a distance (`pos`).
// Copies those of `from` that lie within `split` of the edge's start to `first` and the others,
// measured from the split, to `second`.
template <class Placed>
void distribute(const std::vector<Placed>& from, double split, std::vector<Placed>& first,
                std::vector<Placed>& second)
{
    // splitNode passes halves that began as copies of the whole node, so their lists still hold
    // every placement and must be emptied first. `from` must not be one of the two outputs.
    first.clear();
    second.clear();
    for (const Placed& p : from) {
        // A placement exactly at the split stays on the first part. With a split at 40, one at 40
        // keeps its place and one at 55 goes to the second part at 15.
        if (split >= p.pos) {
            first.push_back(p);
        } else {
            second.push_back(p);
            second.back().pos -= split;
        }
    }
}

// Copies of the placements with their distance measured from the other end of an edge of
// length `length`.
template <class Placed>
std::vector<Placed> measuredFromEnd(const std::vector<Placed>& from, double length)
{
    std::vector<Placed> out = from;
    for (Placed& p : out)
        p.pos = length - p.pos;
    return out;
}

// Appends `from` to `to` with the edge id `edge` and `pos` shifted by `shift`.
template <class Placed>
void attach(std::vector<Placed>& from, std::vector<Placed>& to, const std::string* edge,
            double shift)
{
    // The elements are moved out, so `from` is spent afterwards. A null `edge` leaves the old ids,
    // which is enough while the ring is still being edited.
    for (Placed& p : from) {
        if (edge)
            p.aresta = *edge;
        p.pos += shift;
        to.push_back(std::move(p));
    }
}

// An outline of zero area counts as counter-clockwise, so the result is never 0 and can be used as
// a factor.
double orientationSign(const PatternPiece& piece)
{
    return core::geom::signedArea(pieceOutline(piece, 0.05)) >= 0.0 ? 1.0 : -1.0;
}

} // namespace

NodeRing toNodes(const PatternPiece& piece)
{
    NodeRing nodes;
    const std::size_t n = edgeCount(piece);
    nodes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ContourNode node;
        node.pos = piece.vertices[i].pos;
        node.edge = piece.arestas[i];
        // Matching is by id over the whole list: a notch whose id two edges shared would be copied
        // to both nodes.
        for (const PieceNotch& notch : piece.piques)
            if (notch.aresta == node.edge.id)
                node.notches.push_back(notch);
        for (const PieceText& text : piece.textos)
            if (text.aresta == node.edge.id)
                node.texts.push_back(text);
        for (const VertexGrading& g : piece.graduacao)
            if (g.vertice == piece.vertices[i].id)
                node.grading = g.deslocamentos;
        node.sources = edgeSourcesOf(piece, i);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

PatternPiece fromNodes(const PatternPiece& templ, NodeRing nodes, bool keepLinks)
{
    // Reversal comes before numbering, so v1 is still node 0 but the vertices after it run the
    // other way. Callers that need a node again look for it by position.
    if (nodesArea(nodes) < 0.0)
        nodes = reverseNodes(nodes);
    PatternPiece out = templ;
    out.vertices.clear();
    out.arestas.clear();
    out.piques.clear();
    out.textos.clear();
    out.graduacao.clear();
    out.edgeSources.clear();
    if (!keepLinks) {
        out.ligado = false;
        out.detached = false;
        out.deslocamento = Vec2{};
    }
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        ContourNode& node = nodes[k];
        const std::string m = std::to_string(k + 1);
        out.vertices.push_back(PieceVertex{"v" + m, node.pos});
        PieceEdge edge = node.edge;
        edge.id = "a" + m;
        if (!keepLinks)
            edge.origem = -1;
        // Both attach calls read edge.id, so the edge may only be moved into the piece after them.
        attach(node.notches, out.piques, &edge.id, 0.0);
        attach(node.texts, out.textos, &edge.id, 0.0);
        if (!node.grading.empty())
            out.graduacao.push_back(VertexGrading{"v" + m, std::move(node.grading)});
        out.arestas.push_back(std::move(edge));
        // Pushed even when empty, to keep edgeSources index for index with arestas.
        out.edgeSources.push_back(std::move(node.sources));
    }
    return out;
}

std::size_t splitNode(NodeRing& nodes, std::size_t i, double t)
{
    const std::size_t n = nodes.size();
    const ContourNode& node = nodes[i];
    const ContourNode& next = nodes[(i + 1) % n];
    const Vec2 p0 = node.pos;
    const Vec2 p1 = next.pos;

    // Both halves start as full copies and so inherit allowance, hem, corner kind and sources.
    // Only the geometry, the grading and the placements are then worked out for each.
    ContourNode first = node;
    ContourNode second = node;
    second.grading.clear();

    Vec2 at;
    if (curved(node.edge)) {
        Vec2 q0;
        Vec2 q1;
        // The two calls cut the curve into 0 to t and t to 1. `at`, the end of the first part,
        // becomes the new node's position, while q0 and q1 only receive ends that are already
        // known.
        bezierSegment(p0, node.edge.c1, node.edge.c2, p1, 0.0, t, q0, first.edge.c1, first.edge.c2,
                      at);
        bezierSegment(p0, node.edge.c1, node.edge.c2, p1, t, 1.0, q0, second.edge.c1,
                      second.edge.c2, q1);
    } else {
        at = p0 + (p1 - p0) * t;
    }
    second.pos = at;
    second.edge.id = node.edge.id + "+";

    std::set<std::string> sizes;
    for (const auto& [name, offset] : node.grading)
        sizes.insert(name);
    for (const auto& [name, offset] : next.grading)
        sizes.insert(name);
    // Sizes come from both ends, and an end without a given size counts as not moved: (4, 0) here,
    // nothing at the next node and t = 0.25 give (3, 0). Offsets that come to nothing are left
    // out, so an ungraded vertex stays without a record.
    for (const std::string& name : sizes) {
        const auto a = node.grading.find(name);
        const auto b = next.grading.find(name);
        const Vec2 oa = a != node.grading.end() ? a->second : Vec2{};
        const Vec2 ob = b != next.grading.end() ? b->second : Vec2{};
        const Vec2 o = oa + (ob - oa) * t;
        if (o.length() > 1e-9)
            second.grading[name] = o;
    }

    // Measured in millimetres along the first half, because notches and texts are placed by length
    // and t is not proportional to length on a curve. Needs the new controls of `first`.
    const double split = nodeEdgeLength(first, at);
    distribute(node.notches, split, first.notches, second.notches);
    distribute(node.texts, split, first.texts, second.texts);

    // `node` and `next` refer into the ring, so they must not be read from here on: the assignment
    // overwrites one and the insertion can move them all. Splitting the last edge appends the new
    // node, whose edge then ends at node 0.
    nodes[i] = std::move(first);
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(second));
    return i + 1;
}

void transformNodes(NodeRing& nodes, const std::function<Vec2(Vec2)>& f)
{
    for (ContourNode& node : nodes) {
        // The new position is kept aside because the offsets still need the old one. A shift
        // leaves an offset as it is; a quarter turn makes (2, 0) into (0, 2).
        const Vec2 moved = f(node.pos);
        for (auto& [name, offset] : node.grading)
            offset = f(node.pos + offset) - moved;
        node.pos = moved;
        node.edge.c1 = f(node.edge.c1);
        node.edge.c2 = f(node.edge.c2);
    }
}

NodeRing reverseNodes(const NodeRing& nodes)
{
    const std::size_t n = nodes.size();
    NodeRing out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        // With four nodes, new node 1 is old vertex 3 and leaves along old edge 2, run backwards
        // to old vertex 2. For k = 0 the modulo gives vertex 0, which keeps its place.
        const ContourNode& vertex = nodes[(n - k) % n];
        const std::size_t e = n - k - 1;
        const ContourNode& old = nodes[e];
        ContourNode node;
        node.pos = vertex.pos;
        node.grading = vertex.grading;
        node.edge = old.edge;
        std::swap(node.edge.c1, node.edge.c2);
        // The corner kind belongs to the vertex where an edge ends. Old edge e now ends at vertex
        // e, whose kind was held by the edge before it.
        node.edge.canto = nodes[(e + n - 1) % n].edge.canto;
        const double len = nodeEdgeLength(old, nodes[(e + 1) % n].pos);
        node.notches = measuredFromEnd(old.notches, len);
        node.texts = measuredFromEnd(old.texts, len);
        node.sources = old.sources;
        // Toggled rather than set, so that reversing twice restores the flags.
        for (EdgeSource& source : node.sources)
            source.reversed = !source.reversed;
        out.push_back(std::move(node));
    }
    return out;
}

std::vector<Vec2> nodesPolygon(const NodeRing& nodes)
{
    const std::size_t n = nodes.size();
    std::vector<Vec2> poly;
    poly.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ContourNode& node = nodes[i];
        poly.push_back(node.pos);
        if (curved(node.edge)) {
            // The flattened curve ends on the next node, which adds its own position in the next
            // step; without the pop that point would stand twice.
            flattenCubic(node.pos, node.edge.c1, node.edge.c2, nodes[(i + 1) % n].pos, 0.05, poly);
            poly.pop_back();
        }
    }
    return poly;
}

double nodesArea(const NodeRing& nodes)
{
    return core::geom::signedArea(nodesPolygon(nodes));
}

double nodeEdgeLength(const ContourNode& node, Vec2 end)
{
    if (!curved(node.edge))
        return (end - node.pos).length();
    std::vector<Vec2> pl{node.pos};
    flattenCubic(node.pos, node.edge.c1, node.edge.c2, end, 0.01, pl);
    return polylineLength(pl);
}

double paramAtLength(const ContourNode& node, Vec2 end, double s)
{
    if (!curved(node.edge)) {
        const double d = (end - node.pos).length();
        // Without length there is nothing to divide by, so the start is the answer.
        return d > 0.0 ? std::clamp(s / d, 0.0, 1.0) : 0.0;
    }
    double length = 0.0;
    Vec2 prev = node.pos;
    for (int k = 1; k <= 400; ++k) {
        const Vec2 q = bezierPoint(node.pos, node.edge.c1, node.edge.c2, end, k / 400.0);
        const double chord = (q - prev).length();
        if (s <= length + chord) {
            // The place is interpolated within the chord that holds s. With chords of 2 mm and s =
            // 5, the third covers 4 to 6, frac is 0.5 and the result 2.5 / 400. An s past the end
            // falls through to 1.
            const double frac = chord > 0.0 ? (s - length) / chord : 0.0;
            return (k - 1 + frac) / 400.0;
        }
        length += chord;
        prev = q;
    }
    return 1.0;
}

NodeRing sliceNodes(const NodeRing& nodes, std::size_t a, std::size_t b)
{
    const std::size_t n = nodes.size();
    NodeRing out;
    if (n == 0)
        return out;
    std::size_t k = a % n;
    // The test comes after the copy so that a equal to b yields the whole ring instead of nothing.
    // With five nodes, 3 to 1 copies 3, 4, 0. The last copy keeps its edge, which will end at
    // whatever node the caller puts after it.
    do {
        out.push_back(nodes[k]);
        k = (k + 1) % n;
    } while (k != b % n);
    return out;
}

int nodeIndexAt(const NodeRing& nodes, Vec2 p)
{
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if ((nodes[i].pos - p).length() < 0.01)
            return static_cast<int>(i);
    return -1;
}

ContourNode makeNode(Vec2 p)
{
    ContourNode node;
    node.pos = p;
    // Every value that the rebuild and the merge rely on is set here instead of being left to
    // PieceEdge's defaults. A margem of -1 means the piece's allowance, an origem of -1 no link to
    // the drawing.
    node.edge = PieceEdge{};
    node.edge.id.clear();
    node.edge.tipo = LineKind::Reta;
    node.edge.c1 = Vec2{};
    node.edge.c2 = Vec2{};
    node.edge.margem = -1.0;
    node.edge.canto = CornerKind::Prolongado;
    node.edge.costura = true;
    node.edge.origem = -1;
    node.edge.barraDobras = 0;
    node.edge.barraVirada = 10.0;
    node.edge.barraPiques = false;
    return node;
}

int ensureNodeAt(NodeRing& nodes, Vec2 p, double pick)
{
    // A node already within 0.01 is taken whatever `pick` is.
    const int found = nodeIndexAt(nodes, p);
    if (found >= 0)
        return found;
    const std::size_t n = nodes.size();
    double t = 0.0;
    double d = 0.0;
    const int e = nearestOnRing(
        n, [&](std::size_t i) { return nodes[i].pos; },
        [&](std::size_t i) -> const PieceEdge& { return nodes[i].edge; }, p, &t, &d);
    // Written as a negation so that a distance that is not a number is refused too.
    if (e < 0 || !(d <= pick))
        return -1;
    // Close to either end the existing node is returned, since a split there would leave an edge
    // with next to no length.
    if (t < 1e-6)
        return e;
    if (t > 0.999999)
        return static_cast<int>((static_cast<std::size_t>(e) + 1) % n);
    // The insertion shifts every later node by one, so an index obtained earlier that is greater
    // than e has to be raised or looked up again.
    return static_cast<int>(splitNode(nodes, static_cast<std::size_t>(e), t));
}

int ensureVertexAt(PatternPiece& piece, Vec2 p, double pick)
{
    NodeRing nodes = toNodes(piece);
    const int k = ensureNodeAt(nodes, p, pick);
    if (k < 0)
        return -1;
    // The place is noted before the ring is moved away, because fromNodes may reverse it and k
    // would then point at another vertex.
    const Vec2 at = nodes[static_cast<std::size_t>(k)].pos;
    piece = fromNodes(piece, std::move(nodes), true);
    return nodeIndexAt(toNodes(piece), at);
}

int splitEdgeAt(PatternPiece& piece, std::size_t i, double t)
{
    // The three early returns leave the piece as it is, neither renumbered nor reoriented, unlike
    // ensureVertexAt, which rebuilds on every success.
    if (i >= edgeCount(piece))
        return -1;
    if (!(t > 1e-6)) // a NaN parameter splits nothing either
        return static_cast<int>(i);
    if (t >= 0.999999)
        return static_cast<int>((i + 1) % piece.vertices.size());
    NodeRing nodes = toNodes(piece);
    splitNode(nodes, i, t);
    piece = fromNodes(piece, std::move(nodes), true);
    return static_cast<int>(i + 1);
}

void dropCollinearNodes(NodeRing& nodes)
{
    bool removed = true;
    // Each removal changes the count and the neighbours, so the scan starts over. Requiring four
    // nodes before a removal leaves at least three.
    while (removed && nodes.size() >= 4) {
        removed = false;
        const std::size_t n = nodes.size();
        for (std::size_t j = 0; j < n; ++j) {
            ContourNode& s = nodes[(j + n - 1) % n];
            ContourNode& r = nodes[j];
            const ContourNode& p = nodes[(j + 1) % n];
            if (curved(s.edge) || curved(r.edge) || s.edge.margem != r.edge.margem ||
                s.edge.costura != r.edge.costura || s.edge.barraDobras != r.edge.barraDobras)
                continue;
            const Vec2 in = r.pos - s.pos;
            const Vec2 out = p.pos - r.pos;
            const Vec2 u = core::unit(in);
            const Vec2 v = core::unit(out);
            // The positive dot product matters: a spike that doubles back also has a cross product
            // of 0, but its tip is a real corner and stays.
            const bool straightOn = std::fabs(core::cross(u, v)) <= 1e-7 && core::dot(u, v) > 0.0;
            if (!(in.length() < 1e-9 || out.length() < 1e-9 || straightOn))
                continue;
            const double len = in.length();
            // The old length of s's edge is the shift: with 40 mm before the node, a notch 10 mm
            // past it lands at 50.
            attach(r.notches, s.notches, nullptr, len);
            attach(r.texts, s.texts, nullptr, len);
            addEdgeSources(s.sources, r.sources);
            // The merged edge ends where r's did, so it takes that corner kind.
            s.edge.canto = r.edge.canto;
            // Last, as s, r and p are not valid after the erase. When j is 0 the last node takes
            // over the edge and the ring then begins at the former node 1.
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(j));
            removed = true;
            break;
        }
    }
}

void keepGrainInside(PatternPiece& piece)
{
    const std::vector<Vec2> outline = pieceOutline(piece, 0.05);
    if (!grainInside(outline, piece.fio))
        fitGrainLine(outline, piece.fio);
}

bool segmentInside(const std::vector<Vec2>& polygon, Vec2 a, Vec2 b)
{
    if ((b - a).length() < 1e-6 || polygon.empty())
        return false;
    const Vec2 d = b - a;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 q = polygon[i];
        const Vec2 e = polygon[(i + 1) % n] - q;
        const double c = core::cross(d, e);
        // A parallel side has no single crossing point; a segment lying along it is left to the
        // midpoint test.
        if (std::fabs(c) < 1e-12)
            continue;
        const double s = core::cross(q - a, e) / c;
        const double u = core::cross(q - a, d) / c;
        // s runs along a-b and u along the side. The ends of a-b are left out so that it may start
        // and finish on the contour, while u reaches slightly past the side so that a crossing
        // through a vertex is not lost between two sides.
        if (s > 1e-4 && s < 0.9999 && u > -1e-9 && u < 1.000000001)
            return false;
    }
    // Crossing nothing is not enough: a chord over the mouth of a recess touches the contour only
    // at its ends and still lies outside.
    return core::geom::contains(polygon, (a + b) / 2.0);
}

int nearestOnContour(const PatternPiece& piece, Vec2 p, double* t, double* distance)
{
    const std::size_t n = piece.vertices.size();
    return nearestOnRing(
        edgeCount(piece), [&](std::size_t i) { return piece.vertices[i % n].pos; },
        [&](std::size_t i) -> const PieceEdge& { return piece.arestas[i]; }, p, t, distance);
}

Vec2 edgeTangentAt(const PatternPiece& piece, std::size_t i, double t)
{
    const std::size_t n = piece.vertices.size();
    if (i >= edgeCount(piece))
        return Vec2{};
    const Vec2 p0 = piece.vertices[i].pos;
    const Vec2 p1 = piece.vertices[(i + 1) % n].pos;
    const PieceEdge& e = piece.arestas[i];
    if (e.tipo != LineKind::Reta)
        return core::unit(bezierDerivative(p0, e.c1, e.c2, p1, t));
    return core::unit(p1 - p0);
}

Vec2 inwardNormalAt(const PatternPiece& piece, Vec2 p)
{
    double t = 0.0;
    const int i = nearestOnContour(piece, p, &t);
    if (i < 0)
        return Vec2{};
    const Vec2 g = edgeTangentAt(piece, static_cast<std::size_t>(i), t);
    // (-y, x) is the left of the direction of travel, which is inside on a counter-clockwise
    // contour: a bottom edge going (1, 0) gives (0, 1). The sign turns it round for a clockwise
    // one.
    return Vec2{-g.y, g.x} * orientationSign(piece);
}

bool isDartApex(const PatternPiece& piece, std::size_t i)
{
    const std::size_t n = piece.vertices.size();
    if (n <= 3 || i >= n)
        return false;
    const Vec2 P = piece.vertices[(i + n - 1) % n].pos;
    const Vec2 C = piece.vertices[i].pos;
    const Vec2 N = piece.vertices[(i + 1) % n].pos;
    // The turn at C, times the orientation, is negative only where the contour bends inwards. Each
    // call flattens the whole outline for that sign, a cost to keep in mind when testing every
    // vertex.
    if (!(core::cross(C - P, N - C) * orientationSign(piece) < -1e-9))
        return false;
    return core::dot(core::unit(P - C), core::unit(N - C)) > -0.17;
}

double ContourPath::wrap(double s) const
{
    if (!(perimeter > 0.0))
        return 0.0;
    // fmod keeps the sign of s: with a perimeter of 100, 250 gives 50, and -30 stays -30 until the
    // perimeter is added to make 70.
    double w = std::fmod(s, perimeter);
    if (w < 0.0)
        w += perimeter;
    // fmod of a tiny negative number can round up to the perimeter itself.
    return w < perimeter ? w : 0.0;
}

std::size_t ContourPath::segmentAt(double s) const
{
    if (points.size() < 2)
        return 0;
    // The last point at or before s starts the segment. With lengths 0, 10, 10, 25 and s = 10 that
    // is index 2, past the segment without length. The clamp keeps s at the perimeter on the last
    // segment.
    const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), s);
    const std::ptrdiff_t idx = (it - cumulative.begin()) - 1;
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(points.size()) - 2;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(idx, 0, last));
}

Vec2 ContourPath::pointAt(double s) const
{
    if (points.size() < 2)
        return points.empty() ? Vec2{} : points.front();
    const double w = wrap(s);
    const std::size_t k = segmentAt(w);
    const double len = cumulative[k + 1] - cumulative[k];
    if (!(len > 0.0))
        return points[k];
    return points[k] + (points[k + 1] - points[k]) * ((w - cumulative[k]) / len);
}

Vec2 ContourPath::tangentAt(double s) const
{
    if (points.size() < 2)
        return Vec2{1.0, 0.0};
    const std::size_t segments = points.size() - 1;
    std::size_t k = segmentAt(wrap(s));
    // The number of steps is bounded, so a path made only of tiny segments still ends the loop.
    for (std::size_t step = 0; step < points.size(); ++step) {
        if ((points[k + 1] - points[k]).length() >= 1e-9)
            break;
        k = (k + 1) % segments;
    }
    return core::unit(points[k + 1] - points[k]);
}

void ContourPath::edgeAt(double s, std::size_t* edge, double* offset) const
{
    const double a = wrap(s);
    std::size_t found = 0;
    // The last edge starting at or before the place wins: with starts 0, 100 and 150, 120 is edge
    // 1 at 20. The 1e-9 gives a place rounded just below a start to the edge that begins there, so
    // the offset can be negative by that much.
    for (std::size_t i = 0; i < edgeStart.size(); ++i)
        if (a + 1e-9 >= edgeStart[i])
            found = i;
    if (edge)
        *edge = found;
    if (offset)
        *offset = a - (edgeStart.empty() ? 0.0 : edgeStart[found]);
}

double ContourPath::positionOf(const PatternPiece& piece, const std::string& edgeId,
                               double distance) const
{
    if (piece.arestas.empty())
        return -1.0;
    const std::size_t n = std::min(piece.arestas.size(), edgeStart.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (piece.arestas[i].id != edgeId)
            continue;
        if (!(perimeter > 0.0))
            return 0.0;
        // A distance past the edge's end runs on into the following edges, and past the last one
        // round to the start. The path must have been built from this same piece.
        return wrap(edgeStart[i] + distance);
    }
    return -1.0;
}

double ContourPath::project(Vec2 p, double* distance) const
{
    if (points.size() < 2) {
        if (distance)
            *distance = 1e300;
        return 0.0;
    }
    double bestS = 0.0;
    double bestD = 1e300;
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const Vec2 d = points[j + 1] - points[j];
        const double len2 = core::dot(d, d);
        const double u =
            len2 > 0.0 ? std::clamp(core::dot(p - points[j], d) / len2, 0.0, 1.0) : 0.0;
        const double dist = (points[j] + d * u - p).length();
        // The earlier of equally near places is kept, so the closing point answers 0 and not the
        // perimeter.
        if (dist < bestD) {
            bestD = dist;
            bestS = cumulative[j] + u * (cumulative[j + 1] - cumulative[j]);
        }
    }
    if (distance)
        *distance = bestD;
    return bestS;
}

ContourPath contourPath(const PatternPiece& piece)
{
    ContourPath path;
    const std::size_t n = edgeCount(piece);
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<Vec2> pl = edgePolyline(piece, static_cast<int>(i), 0.05);
        // Noted before the edge's own points are added. A 100 by 50 rectangle gets starts 0, 100,
        // 150, 250 and a perimeter of 300.
        path.edgeStart.push_back(path.cumulative.empty() ? 0.0 : path.cumulative.back());
        // After the first edge, point 0 repeats the end of the previous edge and is skipped.
        for (std::size_t k = path.points.empty() ? 0 : 1; k < pl.size(); ++k) {
            const double prev = path.cumulative.empty() ? 0.0 : path.cumulative.back();
            const double step = path.points.empty() ? 0.0 : (pl[k] - path.points.back()).length();
            path.points.push_back(pl[k]);
            path.cumulative.push_back(prev + step);
        }
    }
    path.perimeter = path.cumulative.empty() ? 0.0 : path.cumulative.back();
    return path;
}

Vec2 RigidMove::apply(Vec2 p) const
{
    // To turn about a point q, dx and dy must hold q minus its turned place: for (10, 0) and a
    // quarter turn that is (10, -10).
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {p.x * c - p.y * s + dx, p.x * s + p.y * c + dy};
}

} // namespace pattern::pieceops
