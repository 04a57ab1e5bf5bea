/*
 * Finds the closed regions of a drawing by building a planar graph from its lines and walking it.
 * Lines become polylines that remember curve parameters, crossings and touching ends add split
 * parameters to them, and cutting there gives edges between vertices merged within a tolerance.
 * Dead ends are pruned, the remaining edges become pairs of opposite half-edges, and turning the
 * same way at each vertex traces the regions. Splits must be complete before edges are cut, and
 * pruning before half-edges are sorted around vertices. Point lookup afterwards needs just the
 * stored outlines.
 */
#include "pattern/faces.h"

#include "pattern/curve.h"
#include "pattern/piece_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace pattern {

using core::Vec2;
using core::geom::Bounds;
using core::geom::boxesMeet;
using core::geom::segmentBounds;
using core::geom::segmentDistance;

namespace {

// One drawing line taken apart: its flattened path with the curve parameter of every point.
struct LinePath
{
    // Borrowed from draft.lines, so the draft must stay unchanged while the paths are in use.
    const DraftLine* line = nullptr;
    Vec2 p0, p1;
    std::vector<Vec2> pts;
    // Runs parallel to pts and rises from 0 to 1, so that a hit on a flattened segment can be
    // turned back into a parameter of the line itself.
    std::vector<double> ts;
    core::geom::Bounds box;
    // Unsorted and possibly with repeats until buildEdges sorts and thins it.
    std::vector<double> splits;

    bool curve() const { return line->tipo == LineKind::Curva; }
    Vec2 at(double t) const
    {
        return curve() ? bezierPoint(p0, line->c1, line->c2, p1, t) : p0 + (p1 - p0) * t;
    }
};

// The box grown by d on every side.
Bounds grown(const Bounds& b, double d)
{
    return {b.minX - d, b.minY - d, b.maxX + d, b.maxY + d};
}

// Recursive flattening that keeps the curve parameter: at least four segments, pieces split
// while the curve strays more than 0.003 from their chord, depth capped at 18.
void flattenWithParams(LinePath& path, double t0, double t1, Vec2 q0, Vec2 q1, int depth)
{
    const DraftLine& l = *path.line;
    const double m = (t0 + t1) / 2.0;
    const Vec2 bm = bezierPoint(path.p0, l.c1, l.c2, path.p1, m);
    // The quarter point is tested as well because an S-shaped curve can pass through the middle of
    // its chord and would look flat there.
    const Vec2 bq = bezierPoint(path.p0, l.c1, l.c2, path.p1, t0 + 0.25 * (t1 - t0));
    const bool far = segmentDistance(bm, q0, q1) > 0.003 || segmentDistance(bq, q0, q1) > 0.003;
    if ((depth < 18 && far) || depth < 2) {
        flattenWithParams(path, t0, m, q0, bm, depth + 1);
        flattenWithParams(path, m, t1, bm, q1, depth + 1);
        return;
    }
    // Only the end is stored, so the caller must have pushed the start of the path beforehand.
    // Doing the first half before the second keeps ts rising.
    path.pts.push_back(q1);
    path.ts.push_back(t1);
}

// Vertices merged within tol through a hash grid of cells 4·tol wide.
class VertexTable
{
  public:
    // With cells wider than tol, a point within tol lies at most one cell away, which is why find
    // looks at just the 3 by 3 neighbourhood.
    explicit VertexTable(double tol) : tol_(tol), cell_(4.0 * tol) {}

    // Returns a vertex within tol or adds a new one. A vertex keeps the position of its first
    // point, so the result depends on call order: with tol 0.01, points at 0, 0.008 and 0.016
    // along a line give two vertices, as the third is 0.016 from the first.
    int find(Vec2 p)
    {
        const std::int64_t ix = cellIndex(p.x);
        const std::int64_t iy = cellIndex(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = cells_.find(key(wrapAdd(ix, dx), wrapAdd(iy, dy)));
                if (it == cells_.end())
                    continue;
                for (int v : it->second) {
                    if ((positions_[v] - p).length() <= tol_)
                        return v;
                }
            }
        }
        const int id = static_cast<int>(positions_.size());
        positions_.push_back(p);
        cells_[key(ix, iy)].push_back(id);
        return id;
    }

    Vec2 pos(int v) const { return positions_[v]; }
    std::size_t size() const { return positions_.size(); }

  private:
    std::int64_t cellIndex(double v) const
    {
        const double c = std::floor(v / cell_);
        // Anything outside the 64-bit range (infinities and NaN included) shares one index.
        if (!(c >= -9223372036854775808.0 && c < 9223372036854775808.0))
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(c);
    }
    static std::int64_t wrapAdd(std::int64_t a, std::int64_t b)
    {
        // Added as unsigned numbers because stepping below the shared minimum index would be a
        // signed overflow, which is undefined.
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) +
                                         static_cast<std::uint64_t>(b));
    }
    static std::uint64_t key(std::int64_t ix, std::int64_t iy)
    {
        // Different cells may share a key. That costs extra comparisons but merges nothing
        // wrongly, since find checks the real distance.
        return (static_cast<std::uint64_t>(ix) * 73856093u) ^
               (static_cast<std::uint64_t>(iy) * 19349663u);
    }

    double tol_;
    double cell_;
    std::vector<Vec2> positions_;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

// A piece of a line between two different vertices. Pruned edges stay in their vector with alive
// cleared, so that the half-edge numbers 2k and 2k + 1 keep pointing at edge k.
struct GraphEdge
{
    int a = 0;
    int b = 0;
    bool curve = false;
    Vec2 c1, c2;
    int lineId = 0;
    bool alive = true;
};

// Tells apart strokes that share both ends, such as an arc and its chord.
Vec2 edgeMidpoint(const GraphEdge& e, const VertexTable& vt)
{
    const Vec2 a = vt.pos(e.a);
    const Vec2 b = vt.pos(e.b);
    return e.curve ? bezierPoint(a, e.c1, e.c2, b, 0.5) : (a + b) / 2.0;
}

std::vector<LinePath> buildPaths(const Draft& draft)
{
    std::vector<LinePath> paths;
    for (const DraftLine& l : draft.lines) {
        if (l.auxiliar)
            continue;
        LinePath p;
        p.line = &l;
        p.p0 = draft.pointPos(l.a);
        p.p1 = draft.pointPos(l.b);
        p.pts.push_back(p.p0);
        p.ts.push_back(0.0);
        if (p.curve()) {
            flattenWithParams(p, 0.0, 1.0, p.p0, p.p1, 0);
        } else {
            p.pts.push_back(p.p1);
            p.ts.push_back(1.0);
        }
        p.box = core::geom::bbox(p.pts);
        // Both ends are splits from the start, so a line that meets nothing still yields one whole
        // edge.
        p.splits = {0.0, 1.0};
        paths.push_back(std::move(p));
    }
    return paths;
}

// Split parameters where two lines cross.
void addCrossings(std::vector<LinePath>& paths, double tol)
{
    // Each pair is visited once and both lines receive their own parameter. The two resulting
    // points become one vertex later, when VertexTable merges them.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        LinePath& li = paths[i];
        const Bounds gi = grown(li.box, tol);
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            LinePath& lj = paths[j];
            if (!boxesMeet(gi, grown(lj.box, tol)))
                continue;
            const Bounds& bj = lj.box;
            for (std::size_t s = 0; s + 1 < li.pts.size(); ++s) {
                const Bounds bs = segmentBounds(li.pts[s], li.pts[s + 1]);
                if (!boxesMeet(bs, bj))
                    continue;
                const Vec2 p = li.pts[s];
                const Vec2 d1 = li.pts[s + 1] - p;
                for (std::size_t r = 0; r + 1 < lj.pts.size(); ++r) {
                    if (!boxesMeet(segmentBounds(lj.pts[r], lj.pts[r + 1]), bs))
                        continue;
                    const Vec2 q = lj.pts[r];
                    const Vec2 d2 = lj.pts[r + 1] - q;
                    const double den = core::cross(d1, d2);
                    // Collinear overlaps also end here; where one line ends on the other,
                    // addEndsOnLines supplies the split.
                    if (std::abs(den) < 1e-14)
                        continue; // parallel
                    // Solves p + t·d1 = q + u·d2. For (0,0)-(100,0) and (50,80)-(50,-30), den is
                    // -11000, t is -5500 / -11000 = 0.5 and u is -8000 / -11000, about 0.727,
                    // which puts the crossing at (50,0).
                    double t = core::cross(q - p, d2) / den;
                    double u = core::cross(q - p, d1) / den;
                    // The small slack keeps a crossing at the joint of two flattened segments from
                    // being lost to rounding. It may then be found on both, and buildEdges drops
                    // the repeat.
                    if (t < -1e-9 || t > 1.000000001 || u < -1e-9 || u > 1.000000001)
                        continue;
                    t = std::clamp(t, 0.0, 1.0);
                    u = std::clamp(u, 0.0, 1.0);
                    li.splits.push_back(li.ts[s] + t * (li.ts[s + 1] - li.ts[s]));
                    lj.splits.push_back(lj.ts[r] + u * (lj.ts[r + 1] - lj.ts[r]));
                }
            }
        }
    }
}

// Split parameters where an end of one line lies on another (T-junctions).
void addEndsOnLines(std::vector<LinePath>& paths, double tol)
{
    // Catches ends that stop just short and so cross nothing: with tol 0.01, an end at (50,49.996)
    // is 0.004 from a side along y = 50 and splits it. Lines sharing an end also match here, which
    // merely repeats their split at 0 or 1.
    for (std::size_t k = 0; k < paths.size(); ++k) {
        for (const Vec2 e : {paths[k].p0, paths[k].p1}) {
            for (std::size_t l = 0; l < paths.size(); ++l) {
                if (l == k)
                    continue;
                LinePath& other = paths[l];
                const Bounds g = grown(other.box, tol);
                if (e.x < g.minX || e.x > g.maxX || e.y < g.minY || e.y > g.maxY)
                    continue;
                for (std::size_t s = 0; s + 1 < other.pts.size(); ++s) {
                    const Vec2 a = other.pts[s];
                    const Vec2 d = other.pts[s + 1] - a;
                    const double len2 = core::dot(d, d);
                    // Coinciding neighbours in the flattened path have no direction and would
                    // divide by zero.
                    if (len2 == 0.0)
                        continue;
                    const double f = std::clamp(core::dot(e - a, d) / len2, 0.0, 1.0);
                    if ((e - (a + d * f)).length() <= tol)
                        other.splits.push_back(other.ts[s] + f * (other.ts[s + 1] - other.ts[s]));
                }
            }
        }
    }
}

// Cuts every line at its split parameters into graph edges between merged vertices,
// dropping strokes drawn twice.
std::vector<GraphEdge> buildEdges(std::vector<LinePath>& paths, VertexTable& vt, double tol)
{
    std::vector<GraphEdge> edges;
    std::unordered_map<std::uint64_t, std::vector<int>> byPair;
    // Strokes with the same end vertices count as one when their middles are within 0.05, even if
    // tol is smaller.
    const double dupTol = std::max(tol, 0.05);

    auto offer = [&](const LinePath& path, int A, int B, double s, double e) {
        GraphEdge ge;
        ge.a = A;
        ge.b = B;
        ge.curve = path.curve();
        ge.lineId = path.line->id;
        if (ge.curve) {
            // The part of a cubic from s to e is itself a cubic whose controls lie a third of the
            // scaled end derivatives from its ends. For the curve (0,0), (0,60), (100,60), (100,0)
            // cut from 0 to 0.5, h is 1/6 and the derivatives are (0,180) and (150,0), giving
            // controls (0,30) and (25,45).
            const double h = (e - s) / 3.0;
            const DraftLine& l = *path.line;
            ge.c1 = vt.pos(A) + bezierDerivative(path.p0, l.c1, l.c2, path.p1, s) * h;
            ge.c2 = vt.pos(B) - bezierDerivative(path.p0, l.c1, l.c2, path.p1, e) * h;
        }
        // The smaller vertex goes first, so a stroke drawn in the opposite direction gets the same
        // key.
        const std::uint64_t key = (static_cast<std::uint64_t>(std::min(A, B)) << 32) |
                                  static_cast<std::uint32_t>(std::max(A, B));
        const Vec2 mid = edgeMidpoint(ge, vt);
        std::vector<int>& same = byPair[key];
        for (int other : same) {
            if ((edgeMidpoint(edges[other], vt) - mid).length() <= dupTol)
                return; // the same stroke drawn again
        }
        same.push_back(static_cast<int>(edges.size()));
        edges.push_back(ge);
    };

    for (LinePath& path : paths) {
        std::vector<double>& v = path.splits;
        std::sort(v.begin(), v.end());
        std::vector<double> kept;
        for (double t : v) {
            if (kept.empty() || t > kept.back() + 1e-9)
                kept.push_back(t);
        }
        std::size_t l = 0;
        int A = vt.find(path.at(kept[0]));
        while (l + 1 < kept.size()) {
            std::size_t k = l + 1;
            int B = -1;
            // Skips splits that merge into the current vertex, which would give edges of no
            // length. On a 100 mm line with splits 0, 0.00005, 0.5 and 1 and tol 0.01, the second
            // is 0.005 mm from the start, so the first edge runs from 0 to 0.5.
            for (; k < kept.size(); ++k) {
                const int w = vt.find(path.at(kept[k]));
                if (w != A) {
                    B = w;
                    break;
                }
            }
            // The rest of the line collapses into A, so there is nothing left to cut.
            if (B < 0)
                break;
            offer(path, A, B, kept[l], kept[k]);
            l = k;
            A = B;
        }
    }
    return edges;
}

// Drops, again and again, every edge with an end that no other edge reaches.
void prune(std::vector<GraphEdge>& edges, std::size_t vertexCount)
{
    std::vector<int> degree(vertexCount, 0);
    for (const GraphEdge& e : edges) {
        ++degree[e.a];
        ++degree[e.b];
    }
    bool changed = true;
    // Removing an edge can leave its neighbour dangling, hence the repeated passes. A stroke
    // joining two closed shapes survives, because both its ends keep other edges.
    while (changed) {
        changed = false;
        for (GraphEdge& e : edges) {
            if (e.alive && (degree[e.a] < 2 || degree[e.b] < 2)) {
                e.alive = false;
                --degree[e.a];
                --degree[e.b];
                changed = true;
            }
        }
    }
}

// Half-edge h of edge h / 2, from a to b when h is even and backwards when odd.
FaceEdge halfEdge(const std::vector<GraphEdge>& edges, const VertexTable& vt, int h)
{
    const GraphEdge& e = edges[h / 2];
    FaceEdge f;
    f.tipo = e.curve ? LineKind::Curva : LineKind::Reta;
    f.lineId = e.lineId;
    const bool forward = (h % 2) == 0;
    f.a = vt.pos(forward ? e.a : e.b);
    f.b = vt.pos(forward ? e.b : e.a);
    if (e.curve) {
        // Reversing a cubic swaps its controls along with its ends; otherwise the backward half
        // would have another shape.
        f.c1 = forward ? e.c1 : e.c2;
        f.c2 = forward ? e.c2 : e.c1;
    }
    return f;
}

// Direction in which a half-edge leaves its start. Curves use a point 2% along, since two curves
// between the same points share a chord: (30,40), (70,40) and their mirror image from (0,0) to
// (100,0) leave at about 52 and -52 degrees, not both at 0. The chord is the fallback when that
// point coincides with the start.
double halfEdgeAngle(const FaceEdge& f)
{
    Vec2 d = f.b - f.a;
    if (f.tipo == LineKind::Curva) {
        const Vec2 early = bezierPoint(f.a, f.c1, f.c2, f.b, 0.02) - f.a;
        if (early.length() >= 1e-12)
            d = early;
    }
    return std::atan2(d.y, d.x);
}

} // namespace

std::vector<Face> extractFaces(const Draft& draft, double tol)
{
    std::vector<LinePath> paths = buildPaths(draft);
    addCrossings(paths, tol);
    addEndsOnLines(paths, tol);
    VertexTable vt(tol);
    std::vector<GraphEdge> edges = buildEdges(paths, vt, tol);
    prune(edges, vt.size());

    // Outgoing half-edges of every vertex, sorted counter-clockwise by angle.
    const int halfCount = static_cast<int>(edges.size() * 2);
    std::vector<FaceEdge> halves(static_cast<std::size_t>(halfCount));
    std::vector<std::vector<int>> around(vt.size());
    for (int k = 0; k < static_cast<int>(edges.size()); ++k) {
        if (!edges[k].alive)
            continue;
        halves[2 * k] = halfEdge(edges, vt, 2 * k);
        halves[2 * k + 1] = halfEdge(edges, vt, 2 * k + 1);
        around[edges[k].a].push_back(2 * k);
        around[edges[k].b].push_back(2 * k + 1);
    }
    std::vector<double> angle(static_cast<std::size_t>(halfCount), 0.0);
    std::vector<int> slot(static_cast<std::size_t>(halfCount), 0);
    for (int h = 0; h < halfCount; ++h) {
        if (edges[h / 2].alive)
            angle[h] = halfEdgeAngle(halves[h]);
    }
    for (auto& list : around) {
        // Stable, so half-edges with equal angles keep their creation order and the result is
        // repeatable.
        std::stable_sort(list.begin(), list.end(),
                         [&](int x, int y) { return angle[x] < angle[y]; });
        for (std::size_t i = 0; i < list.size(); ++i)
            slot[list[i]] = static_cast<int>(i);
    }
    auto endVertex = [&](int h) { return (h % 2) == 0 ? edges[h / 2].b : edges[h / 2].a; };

    std::vector<Face> faces;
    std::vector<char> visited(static_cast<std::size_t>(halfCount), 0);
    for (int h0 = 0; h0 < halfCount; ++h0) {
        if (visited[h0] || !edges[h0 / 2].alive)
            continue;
        Face face;
        bool closed = false;
        int h = h0;
        for (int steps = 0; steps <= halfCount; ++steps) {
            visited[h] = 1;
            face.edges.push_back(halves[h]);
            const std::vector<int>& list = around[endVertex(h)];
            const int r = static_cast<int>(list.size());
            // h ^ 1 is the same edge leaving the vertex just reached; one step back in the
            // counter-clockwise list is the next edge clockwise from it, which keeps the region on
            // the left. Arriving eastwards where edges leave at 0, 90 and 180 degrees, the way
            // back is slot 2, so the walk takes slot 1 and turns up. Adding r keeps slot 0 from
            // going negative.
            const int next = list[(slot[h ^ 1] + r - 1) % r];
            if (next == h0) {
                closed = true;
                break;
            }
            if (visited[next])
                break; // cannot happen for a permutation; guards the loop
            h = next;
        }
        if (!closed || face.edges.size() < 2)
            continue;
        for (const FaceEdge& s : face.edges) {
            // Each side adds its start but not its end, which the next side adds as its own start;
            // the last flattened point is dropped for the same reason.
            face.outline.push_back(s.a);
            if (s.tipo == LineKind::Curva) {
                std::vector<Vec2> flat;
                flattenCubic(s.a, s.c1, s.c2, s.b, 0.002, flat);
                if (!flat.empty())
                    face.outline.insert(face.outline.end(), flat.begin(), flat.end() - 1);
            }
        }
        // A lone rectangle of 100 by 50 has eight half-edges and two walks, with areas 5000 and
        // -5000, and the positive one is kept. The negated comparison below also rejects an area
        // that is not a number.
        face.area = core::geom::signedArea(face.outline);
        if (!(face.area > 1e-6))
            continue; // outer boundaries run clockwise; slivers
        face.bounds = core::geom::bbox(face.outline);
        faces.push_back(std::move(face));
    }
    return faces;
}

// The box test spares most distant faces the costlier outline test. Enclosing faces have no holes,
// so a point in a nested shape is inside both, and the smaller area picks the inner one. A zero
// from insideSign counts as not inside.
int faceAt(const std::vector<Face>& faces, Vec2 p)
{
    int best = -1;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        const core::geom::Bounds& b = f.bounds;
        if (p.x < b.minX || p.x > b.maxX || p.y < b.minY || p.y > b.maxY)
            continue;
        if (insideSign(f.outline, p) <= 0.0)
            continue;
        if (best < 0 || f.area < faces[best].area)
            best = static_cast<int>(i);
    }
    return best;
}

} // namespace pattern
