/*
 * Builds the cutting outline of a piece by moving its edges outwards by their seam allowances.
 * Edges are flattened to polylines and offset one by one, the gap or overlap at each corner is
 * then closed according to its turn, hem and corner kind, and the parts are joined into one
 * polygon. Hem corners also yield the marks that show the folds. The joined polygon finally goes
 * through repeated passes that cut away loops, each pass ending at its first change. The sign of
 * the contour's area is carried through both stages so that either drawing direction works.
 */
#include "pattern/ops/seam_allowance.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"
#include "pattern/ops/internal/self_crossings.h"
#include "pattern/ops/internal/vec_ops.h"
#include "pattern/piece_geometry.h"

namespace pattern {
namespace {

using core::cross;
using core::dot;
using detail::lineIntersection;
using detail::outwardNormal;
using detail::unit;

// A hem needs a sewn edge, at least one fold and some allowance to fold; with an allowance of 0
// the corner is closed by its corner kind instead.
bool hasHem(const PieceEdge& e, double allowance)
{
    return e.costura && e.barraDobras > 0 && allowance > 0;
}

// How one corner closes: the points inserted after edge i, and how many points to drop from
// the end of edge i's offset and from the start of the next edge's offset.
struct Corner
{
    // In contour order. When empty, the two offsets are joined by a straight line.
    std::vector<core::Vec2> points;
    // Both counts stay 0 at convex corners and straight continuations; trimConcave sets them.
    size_t dropEnd = 0;
    size_t dropStartNext = 0;
};

// Convex corner closed by the corner kind of edge i (no hem on either side).
std::vector<core::Vec2> cornerByKind(CornerKind canto, core::Vec2 c, core::Vec2 e, core::Vec2 u,
                                     core::Vec2 s, core::Vec2 v, double ai, double aj)
{
    // C is the corner on the seam line. E and u are the end and direction of edge i's offset, S
    // and v the start and direction of edge j's. An empty result joins E to S directly.
    switch (canto) {
    case CornerKind::Chanfrado: // straight from E to S
        return {};
    case CornerKind::Esquadro: { // perpendicular to edge j through C
        // Goes along u from E until the point lies square to v through C. With C = (0, 0), E = (0,
        // -10), u = (1, 0) and v = (0.5, 0.866) the step is 8.66 / 0.5 = 17.32, giving (17.32,
        // -10).
        const double uv = dot(u, v);
        // At a right angle u runs parallel to the line sought and does not reach it, so the corner
        // is chamfered.
        if (std::fabs(uv) < 1e-12)
            return {};
        return {e + u * (dot(c - e, v) / uv)};
    }
    case CornerKind::Espelhado: { // edge i's allowance end mirrored in edge j's seam line
        auto p1 = lineIntersection(e, u, c, v);
        const core::Vec2 ec = e - c;
        // Mirrors E in the line through C along v, and the next line mirrors u the same way. The
        // first inserted point is where edge i's offset reaches that line, the second where its
        // mirror image meets edge j's offset.
        const core::Vec2 eMirror = c + v * (2 * dot(ec, v)) - ec;
        const core::Vec2 uMirror = v * (2 * dot(u, v)) - u;
        auto p2 = lineIntersection(eMirror, uMirror, s, v);
        if (p1 && p2)
            return {*p1, *p2};
        return {};
    }
    default: { // Prolongado: mitre, chamfered when it reaches too far
        // With allowances of 10 the mitre may reach 40 from C, which equal allowances exceed at
        // turns beyond about 151 degrees. The 1.0 keeps the limit at 4 or more for tiny
        // allowances.
        auto m = lineIntersection(e, u, s, v);
        if (m && (*m - c).length() <= 4 * std::max({1.0, ai, aj}))
            return {*m};
        return {};
    }
    }
}

// Concave corner (or an edge turning back): cut both offsets where they first cross, looking
// at no more than 64 segments on each side.
Corner trimConcave(const std::vector<core::Vec2>& oi, const std::vector<core::Vec2>& oj,
                   core::Vec2 e, core::Vec2 u, core::Vec2 s, core::Vec2 v, double w)
{
    // Both offsets must hold at least one point, because size() - 1 is unsigned and would wrap at
    // zero.
    Corner k;
    const size_t ni = oi.size();
    const size_t mi = std::min<size_t>(ni - 1, 64);
    const size_t mj = std::min<size_t>(oj.size() - 1, 64);
    // p counts segments back from the end of edge i's offset and q forward from the start of edge
    // j's, so the search begins at the corner and takes the crossing with the smallest p.
    for (size_t p = 0; p < mi; ++p) {
        for (size_t q = 0; q < mj; ++q) {
            auto [found, x] = intersectSegments(oi[ni - 2 - p], oi[ni - 1 - p], oj[q], oj[q + 1]);
            if (found) {
                // A crossing on the last segment (p = 0) drops one point, the end that lies beyond
                // it; the crossing takes the place of the dropped points.
                k.dropEnd = p + 1;
                k.dropStartNext = q + 1;
                k.points = {x};
                return k;
            }
        }
    }
    // Without a crossing the two facing end points give way to the point where the offset lines
    // would meet. For parallel directions nothing is inserted and the remaining points are joined
    // directly.
    k.dropEnd = 1;
    k.dropStartNext = 1;
    if (std::fabs(w) >= 1e-12)
        if (auto m = lineIntersection(e, u, s, v))
            k.points = {*m};
    return k;
}

} // namespace

// The point is (0, 0) when the segments do not meet, so check the flag before using it.
std::pair<bool, core::Vec2> intersectSegments(core::Vec2 a1, core::Vec2 a2, core::Vec2 b1,
                                              core::Vec2 b2)
{
    const std::optional<core::Vec2> x = core::geom::segmentIntersection(a1, a2, b1, b2);
    return {x.has_value(), x.value_or(core::Vec2{0, 0})};
}

// Returns one point per input point, so indices into the edge and its offset correspond. End
// points move square to their own segment without regard to the next edge; closing the corners is
// left to seamAllowanceOutline.
std::vector<core::Vec2> offsetPolyline(const std::vector<core::Vec2>& p, double a, double s)
{
    const size_t n = p.size();
    if (n < 2)
        return p; // no direction to offset along
    std::vector<core::Vec2> out;
    out.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        core::Vec2 m;
        double h = 1;
        if (k == 0 || k + 1 == n) {
            const core::Vec2 d = (k == 0) ? unit(p[1] - p[0]) : unit(p[n - 1] - p[n - 2]);
            m = outwardNormal(d, s);
        } else {
            const core::Vec2 n1 = outwardNormal(unit(p[k] - p[k - 1]), s);
            const core::Vec2 n2 = outwardNormal(unit(p[k + 1] - p[k]), s);
            m = unit(n1 + n2);
            // Where the line turns straight back the two normals cancel and leave no direction, so
            // the first one is used.
            if (m.x == 0 && m.y == 0)
                m = n1;
            // Dividing by h keeps both neighbouring segments at distance a: at a right angle h is
            // 0.707 and an allowance of 10 moves the point 14.14. The floor of 0.25 limits the
            // move to 4 times a at sharp turns.
            h = std::max(0.25, dot(m, n1));
        }
        out.push_back(p[k] + m * (a / h));
    }
    return out;
}

// Shapes the end of a hem so that, once folded, it follows the neighbouring edge. The neighbour's
// offset line is traced across the hem's seam line, an optional second fold and the outer edge,
// and mirrored at each fold. The points come in that order; the result is empty when a line runs
// parallel to the hem.
std::vector<core::Vec2> hemCorner(const PatternPiece& piece, const std::vector<double>& allowances,
                                  double side, core::Vec2 start, core::Vec2 startDirection,
                                  size_t hemEdge, core::Vec2 corner, core::Vec2 dh)
{
    const PieceEdge& edge = piece.arestas[hemEdge];
    const double ah = allowances[hemEdge];
    const core::Vec2 nh = outwardNormal(dh, side);
    std::vector<double> folds{0.0};
    if (edge.barraDobras >= 2) {
        // The turned-in width is held between 0 and the allowance; at either limit there is no
        // second fold. An allowance of 40 with 10 turned in folds at 0 and 30, so the result has
        // three points with the outer edge at 40.
        const double f = edge.barraVirada > ah ? ah : std::max(0.0, edge.barraVirada);
        if (f > 1e-6 && f < ah - 1e-6)
            folds.push_back(ah - f);
    }
    std::vector<core::Vec2> out;
    core::Vec2 p = start;
    core::Vec2 d = startDirection;
    for (double o : folds) {
        auto hit = lineIntersection(p, d, corner + nh * o, dh);
        if (!hit)
            return {};
        p = *hit;
        out.push_back(p);
        // Keeps the part along the hem and reverses the part across it: with dh = (1, 0), (0.6,
        // -0.8) becomes (0.6, 0.8).
        d = dh * (2 * dot(d, dh)) - d; // folded back over the fold line
    }
    auto last = lineIntersection(p, d, corner + nh * ah, dh);
    if (!last)
        return {};
    out.push_back(*last);
    return out;
}

void addHemMarks(const PatternPiece& piece, const std::vector<core::Vec2>& points, size_t hemEdge,
                 core::Vec2 direction, std::vector<std::vector<core::Vec2>>& marks)
{
    if (!piece.arestas[hemEdge].barraPiques || points.size() < 2)
        return;
    // Expects the points in hemCorner's order: the last one lies on the outer edge, where nothing
    // is folded, and gets no mark.
    for (size_t k = 0; k + 1 < points.size(); ++k)
        marks.push_back({points[k], points[k] + direction * 5.0});
}

CutOutline seamAllowanceOutline(const PatternPiece& piece, double tolerance)
{
    CutOutline result;
    const size_t n = piece.arestas.size();
    // A closed contour has as many vertices as edges; otherwise the outline stays empty.
    if (n < 2 || piece.vertices.size() != n)
        return result;
    // 1 for a counterclockwise contour, -1 for a clockwise one. It turns the normals outwards and
    // tells convex corners from concave ones.
    const double s = core::geom::signedArea(pieceOutline(piece, tolerance)) > 0 ? 1.0 : -1.0;

    std::vector<std::vector<core::Vec2>> lines(n), offsets(n);
    std::vector<double> allow(n);
    for (size_t i = 0; i < n; ++i) {
        const PieceEdge& e = piece.arestas[i];
        lines[i] = edgePolyline(piece, static_cast<int>(i), tolerance);
        // A negative margin on the edge means the piece's own margin applies, while 0 is a value
        // in its own right: with a piece margin of 10, -1 gives 10 and 0 gives 0. An edge that is
        // not sewn gets 0.
        allow[i] = !e.costura ? 0.0 : (e.margem >= 0 ? e.margem : piece.margem);
        offsets[i] = offsetPolyline(lines[i], allow[i], s);
    }

    std::vector<Corner> corners(n);
    std::vector<size_t> dropStart(n, 0);
    // Corner i lies between edge i and the next one, the last corner leading back to edge 0. All
    // offsets must exist by now, since each corner reads two of them.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const auto& li = lines[i];
        // The direction comes from the segment next to the corner, so a curve counts by how it
        // arrives there. The flattened edges need at least two points.
        const core::Vec2 u = unit(li.back() - li[li.size() - 2]);
        const core::Vec2 v = unit(lines[j][1] - lines[j][0]);
        const core::Vec2 c = li.back();
        const core::Vec2 e = offsets[i].back();
        const core::Vec2 st = offsets[j].front();
        const double w = cross(u, v);
        Corner& k = corners[i];
        // The test on the dot product is needed because w is also 0 where the edge turns straight
        // back, which belongs to the trimming below. Allowances that differ here, say 10 and 15,
        // are joined by a straight step.
        if (std::fabs(w) <= 1e-9 && dot(u, v) > 0) {
            // straight continuation
        } else if (w * s > 1e-9) {
            // When both edges have hems, the next edge's hem shapes the corner.
            if (hasHem(piece.arestas[j], allow[j])) {
                k.points = hemCorner(piece, allow, s, e, u, j, c, v);
                addHemMarks(piece, k.points, j, v, result.hemMarks);
            } else if (hasHem(piece.arestas[i], allow[i])) {
                // Here the hem comes before the corner, so it is traced backwards from the next
                // edge's offset. The marks are added before the points are reversed into contour
                // order, as addHemMarks relies on the outer edge coming last.
                auto h = hemCorner(piece, allow, s, st, v, i, c, u);
                addHemMarks(piece, h, i, -u, result.hemMarks);
                k.points.assign(h.rbegin(), h.rend());
            } else {
                k.points = cornerByKind(piece.arestas[i].canto, c, e, u, st, v, allow[i], allow[j]);
            }
        } else {
            k = trimConcave(offsets[i], offsets[j], e, u, st, v, w);
            // Kept per edge because the join below needs both trims of edge j, and its start is
            // trimmed by the corner before it.
            dropStart[j] = k.dropStartNext;
        }
    }

    std::vector<core::Vec2> assembled;
    for (size_t i = 0; i < n; ++i) {
        const auto& o = offsets[i];
        const size_t from = dropStart[i];
        const size_t drop = corners[i].dropEnd;
        // When the two trims use up the whole offset, the edge adds nothing and its corners join
        // directly, as with a two-point offset trimmed by one point at either end.
        if (from + drop < o.size())
            assembled.insert(assembled.end(), o.begin() + static_cast<std::ptrdiff_t>(from),
                             o.end() - static_cast<std::ptrdiff_t>(drop));
        assembled.insert(assembled.end(), corners[i].points.begin(), corners[i].points.end());
    }

    std::vector<core::Vec2> cleaned;
    cleaned.reserve(assembled.size());
    // Parts can meet in the same point, for instance where two edges without allowance touch;
    // repeated points would give segments of no length.
    for (const core::Vec2& q : assembled)
        if (cleaned.empty() || (q - cleaned.back()).length() > 1e-6)
            cleaned.push_back(q);
    while (cleaned.size() >= 2 && (cleaned.back() - cleaned.front()).length() <= 1e-6)
        cleaned.pop_back();

    result.outline = removeSelfCrossings(cleaned);
    return result;
}

namespace {

// Cuts the loop at the crossing X of segments a and b (a < b) when it is reversed, flat or
// nested, or keeps the loop alone when the rest is reversed. False when the crossing is left
// as it is. r is the reference side of the input polygon.
bool resolveCrossing(std::vector<core::Vec2>& poly, size_t a, size_t b, core::Vec2 x, double r)
{
    const auto at = [&](size_t k) { return poly.begin() + static_cast<std::ptrdiff_t>(k); };
    // The crossing splits the polygon in two closed parts. With 8 points, a = 2 and b = 5, the
    // loop is X, 3, 4, 5 and the rest is X, 6, 7, 0, 1, 2.
    std::vector<core::Vec2> loop{x};
    loop.insert(loop.end(), at(a + 1), at(b + 1));
    const double alpha = core::geom::signedArea(loop);
    std::vector<core::Vec2> rest{x};
    rest.insert(rest.end(), at(b + 1), poly.end());
    rest.insert(rest.end(), poly.begin(), at(a + 1));
    bool nested = false;
    if (alpha * r > 0 && loop.size() >= 3) {
        // A loop running the right way is surplus when it lies on top of the rest. The mean of its
        // points, without X, is the probe; it must also be inside the loop itself, as it can fall
        // outside a concave one.
        core::Vec2 mean{0, 0};
        for (size_t k = 1; k < loop.size(); ++k)
            mean += loop[k];
        mean = mean / static_cast<double>(loop.size() - 1);
        nested = insidePolygon(rest, mean) && insidePolygon(loop, mean);
    }
    if (alpha * r < 0 || std::fabs(alpha) < 1e-9 || nested) {
        // Replaces points a + 1 to b by X. Since b is at least a + 2, the polygon gets shorter: in
        // the example above, 0, 1, 2, X, 6, 7 remain.
        std::vector<core::Vec2> cut(poly.begin(), at(a + 1));
        cut.push_back(x);
        cut.insert(cut.end(), at(b + 1), poly.end());
        poly = std::move(cut);
        return true;
    }
    if (core::geom::signedArea(rest) * r < 0) {
        poly = std::move(loop);
        return true;
    }
    // Both parts run the right way and lie apart, so the polygon stays unchanged and the pass goes
    // on to the next pair.
    return false;
}

// Box k belongs to the segment from point k to the next, the last one closing the polygon. The
// boxes match the polygon until it changes, which is why a pass ends at the first change.
std::vector<core::geom::Bounds> segmentBoxes(const std::vector<core::Vec2>& poly)
{
    const size_t n = poly.size();
    std::vector<core::geom::Bounds> boxes(n);
    for (size_t k = 0; k < n; ++k) {
        boxes[k] = core::geom::segmentBounds(poly[k], poly[(k + 1) % n]);
    }
    return boxes;
}

// Tests pair (a, b) of one pass; true when the polygon changed.
bool tryPair(std::vector<core::Vec2>& poly, const std::vector<core::geom::Bounds>& boxes, size_t a,
             size_t b, double r)
{
    const size_t n = poly.size();
    if (b < a + 2 || (a == 0 && b == n - 1)) // neighbours (through the closing point too)
        return false;
    if (!core::geom::boxesMeet(boxes[a], boxes[b]))
        return false;
    auto [found, x] = intersectSegments(poly[a], poly[(a + 1) % n], poly[b], poly[(b + 1) % n]);
    return found && resolveCrossing(poly, a, b, x, r);
}

// One pass over the pairs in the order (a, then b increasing), the candidates b of each a
// taken from a grid over the segment boxes. Visits the same pairs with meeting boxes, in the
// same order, as the plain scan, so the result is the same.
bool gridPass(std::vector<core::Vec2>& poly, double r)
{
    const size_t n = poly.size();
    const std::vector<core::geom::Bounds> boxes = segmentBoxes(poly);
    double total = 0;
    for (size_t k = 0; k < n; ++k)
        total += (poly[(k + 1) % n] - poly[k]).length();
    const double mean = total / static_cast<double>(n);
    // Cells are twice the mean segment length; the fallback of 1.0 covers polygons whose mean is
    // zero or not finite.
    core::geom::SpatialGrid grid(std::isfinite(mean) && mean > 1e-9 ? 2 * mean : 1.0);
    for (size_t k = 0; k < n; ++k)
        grid.insert(static_cast<int>(k), boxes[k]);
    std::vector<int> candidates;
    for (size_t a = 0; a < n; ++a) {
        grid.query(boxes[a], candidates);
        // The first pair that changes the polygon ends the pass, so the order of the candidates
        // decides the result. Sorting restores the rising order of plainPass.
        std::sort(candidates.begin(), candidates.end());
        for (int b : candidates)
            if (static_cast<size_t>(b) > a && tryPair(poly, boxes, a, static_cast<size_t>(b), r))
                return true;
    }
    return false;
}

// Tests the pairs directly, with work growing as the square of the number of points. A change to
// the pair order here must be made in gridPass too.
bool plainPass(std::vector<core::Vec2>& poly, double r)
{
    const size_t n = poly.size();
    const std::vector<core::geom::Bounds> boxes = segmentBoxes(poly);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 2; b < n; ++b)
            if (tryPair(poly, boxes, a, b, r))
                return true;
    return false;
}

std::vector<core::Vec2> removeCrossings(const std::vector<core::Vec2>& polygon,
                                        bool (*pass)(std::vector<core::Vec2>&, double))
{
    std::vector<core::Vec2> poly = polygon;
    if (poly.size() < 4)
        return poly;
    // Taken once from the input, so the reference side stays the same while loops are cut. An area
    // of zero counts as positive.
    const double r = core::geom::signedArea(poly) >= 0 ? 1.0 : -1.0;
    // A pass makes at most one change, so this also limits the number of cuts to 200. Below four
    // points no two segments are without a common end.
    for (int k = 0; k < 200 && poly.size() >= 4; ++k)
        if (!pass(poly, r))
            break;
    return poly;
}

} // namespace

std::vector<core::Vec2> removeSelfCrossings(const std::vector<core::Vec2>& polygon)
{
    return removeCrossings(polygon, gridPass);
}

namespace detail {

// Differs from removeSelfCrossings in the pass alone, so unequal results point to the grid.
std::vector<core::Vec2> removeSelfCrossingsPlainScan(const std::vector<core::Vec2>& polygon)
{
    return removeCrossings(polygon, plainPass);
}

} // namespace detail

} // namespace pattern
