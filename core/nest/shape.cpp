/*
 * Turns a polygon into a grown, indexed outline and decides whether two such outlines overlap.
 * prepareShape turns and offsets the polygon, then has buildIndex derive the edge boxes, chunk
 * boxes, y bands and inset vertices; translated shifts these without rebuilding them. overlaps
 * looks first for crossing edges near the common box, then for inset vertices of one outline
 * within the other, which contains answers from the bands. The index mirrors the outline, so a
 * change to the outline needs a new buildIndex before the next test.
 */
#include "core/nest/shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace core::nest {

using core::Vec2;
using core::geom::Bounds;
using core::geom::shifted;

namespace {

Bounds widened(const Bounds& b, double by)
{
    return {b.minX - by, b.minY - by, b.maxX + by, b.maxY + by};
}

bool inBox(const Bounds& b, Vec2 p)
{
    return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY;
}

double perimeter(const std::vector<Vec2>& poly)
{
    double sum = 0;
    // j starts at the last vertex, so the closing edge counts: a 3-4-5 triangle gives 12. For an
    // empty polygon j wraps round, but the loop does not run and the sum is 0.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        sum += (poly[i] - poly[j]).length();
    return sum;
}

// Indices of the chunks of `s` (shifted by `d`) whose boxes meet `r`, into `out`.
void chunksMeeting(const Shape& s, Vec2 d, const Bounds& r, std::vector<int>& out)
{
    out.clear();
    for (size_t c = 0; c < s.chunkBoxes.size(); ++c)
        if (core::geom::boxesMeet(shifted(s.chunkBoxes[c], d), r))
            out.push_back(static_cast<int>(c));
}

void buildBands(Shape& s)
{
    const size_t n = s.outline.size();
    s.bandStart.clear();
    s.bandEdges.clear();
    if (n == 0)
        return;
    const Bounds b = core::geom::bbox(s.outline);
    // About four edges per band, within limits: 3 vertices give 1 band, 40 give 10, and 256 or
    // more give 64.
    const int bands = static_cast<int>(std::clamp<size_t>(n / 4, 1, 64));
    s.bandY0 = b.minY;
    // The floor keeps a flat outline, whose y range is 0, from causing a division by zero in
    // bandOf and contains.
    s.bandHeight = std::max((b.maxY - b.minY) / bands, 1e-9);
    // The outline's top needs the clamp: with 10 bands of height 1, a y 10 above bandY0 floors to
    // 10 and is pulled back to band 9.
    const auto bandOf = [&](double y) {
        return std::clamp(static_cast<int>(std::floor((y - s.bandY0) / s.bandHeight)), 0,
                          bands - 1);
    };
    // Each edge's range is widened a little, so that rounding in a translated copy never
    // puts a point in a band that misses an edge it could cross.
    constexpr double margin = 1e-6;
    std::vector<std::vector<int>> lists(static_cast<size_t>(bands));
    for (size_t k = 0; k < n; ++k) {
        const Vec2 a = s.outline[(k + n - 1) % n];
        const Vec2 e = s.outline[k];
        const int lo = bandOf(std::min(a.y, e.y) - margin);
        const int hi = bandOf(std::max(a.y, e.y) + margin);
        for (int band = lo; band <= hi; ++band)
            lists[static_cast<size_t>(band)].push_back(static_cast<int>(k));
    }
    s.bandStart.reserve(static_cast<size_t>(bands) + 1);
    // The lists are packed end to end: lists of 2 and 3 edges give bandStart 0, 2, 5. The closing
    // entry lets contains read band + 1 for the last band too.
    for (const std::vector<int>& l : lists) {
        s.bandStart.push_back(static_cast<int>(s.bandEdges.size()));
        s.bandEdges.insert(s.bandEdges.end(), l.begin(), l.end());
    }
    s.bandStart.push_back(static_cast<int>(s.bandEdges.size()));
}

} // namespace

void Shape::buildIndex()
{
    const size_t n = outline.size();
    chunkBoxes.clear();
    inset.clear();
    orientation = core::geom::signedArea(outline) > 0 ? 1.0 : -1.0;
    if (n == 0)
        return;
    edgeBoxes.clear();
    edgeBoxes.reserve(n);
    for (size_t k = 0; k < n; ++k)
        edgeBoxes.push_back(core::geom::segmentBounds(outline[k == 0 ? n - 1 : k - 1], outline[k]));
    // With 20 vertices the runs are edges 0-7, 8-15 and 16-19. overlaps works out the same ranges
    // from the chunk number, so the two must stay in step.
    for (size_t first = 0; first < n; first += kChunkEdges) {
        const size_t last = std::min(first + kChunkEdges, n);
        Bounds b = edgeBoxes[first];
        for (size_t k = first + 1; k < last; ++k)
            b = b.united(edgeBoxes[k]);
        chunkBoxes.push_back(b);
    }
    buildBands(*this);
    inset.reserve(n);
    // Perpendicular to the edge and pointing out of the outline: the bottom edge of a
    // counter-clockwise square, direction (1, 0), gives (0, -1). orientation flips the sign for a
    // clockwise outline.
    const auto normal = [this](Vec2 d) { return orientation * Vec2{d.y, -d.x}; };
    for (size_t k = 0; k < n; ++k) {
        const Vec2 v = outline[k];
        const Vec2 in = core::unit(v - outline[(k + n - 1) % n]);
        const Vec2 out = core::unit(outline[(k + 1) % n] - v);
        Vec2 bisector = core::unit(normal(in) + normal(out));
        // At a spike that folds straight back the two normals cancel and leave no bisector, so the
        // incoming edge's normal is used.
        if (bisector == Vec2{})
            bisector = normal(in);
        inset.push_back(v - 0.02 * bisector);
    }
}

Shape Shape::translated(Vec2 p) const
{
    // The copy is built field by field, so a member added to Shape has to be carried over here as
    // well.
    Shape s;
    s.outline.reserve(outline.size());
    for (const Vec2& v : outline)
        s.outline.push_back(v + p);
    s.box = shifted(box, p);
    s.trueBox = shifted(trueBox, p);
    s.rot180 = rot180;
    s.angle = angle;
    s.chunkBoxes.reserve(chunkBoxes.size());
    for (const Bounds& b : chunkBoxes)
        s.chunkBoxes.push_back(shifted(b, p));
    s.edgeBoxes.reserve(edgeBoxes.size());
    for (const Bounds& b : edgeBoxes)
        s.edgeBoxes.push_back(shifted(b, p));
    s.orientation = orientation;
    s.inset.reserve(inset.size());
    for (const Vec2& v : inset)
        s.inset.push_back(v + p);
    // Only the origin of the bands moves. Their height and edge lists stay valid because all
    // vertices shift by the same amount.
    s.bandY0 = bandY0 + p.y;
    s.bandHeight = bandHeight;
    s.bandStart = bandStart;
    s.bandEdges = bandEdges;
    return s;
}

bool Shape::contains(Vec2 p) const
{
    const size_t n = outline.size();
    const int bands = static_cast<int>(bandStart.size()) - 1;
    if (bands < 1)
        return false;
    const double rel = (p.y - bandY0) / bandHeight;
    // This check must precede the cast to int, which is undefined for NaN or huge values. Points
    // that rounding puts just past the rim pass, and the clamp gives them the first or last band.
    if (!(rel >= -1e-3 && rel <= bands + 1e-3)) // beyond the outline's y range, or NaN
        return false;
    const int band = std::clamp(static_cast<int>(std::floor(rel)), 0, bands - 1);
    bool inside = false;
    const int end = bandStart[static_cast<size_t>(band) + 1];
    for (int q = bandStart[static_cast<size_t>(band)]; q < end; ++q) {
        const size_t k = static_cast<size_t>(bandEdges[static_cast<size_t>(q)]);
        const Vec2 a = outline[k == 0 ? n - 1 : k - 1];
        const Vec2 e = outline[k];
        // An edge counts only when its ends fall on different sides of p.y, so a horizontal edge
        // is skipped and the division never sees e.y - a.y equal to 0.
        if ((p.y < a.y) != (p.y < e.y) && p.x < (e.x - a.x) * (p.y - a.y) / (e.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool Shape::overlaps(Vec2 d, const Shape& b) const
{
    const Bounds a = shifted(box, d);
    if (b.box.maxX < a.minX || a.maxX < b.box.minX || a.minY > b.box.maxY || a.maxY < b.box.minY)
        return false;
    // Edges can cross only where both boxes reach, so chunks outside this common rectangle are
    // left out. It may have no width when the boxes merely touch.
    const Bounds r{std::max(a.minX, b.box.minX), std::max(a.minY, b.box.minY),
                   std::min(a.maxX, b.box.maxX), std::min(a.maxY, b.box.maxY)};

    thread_local std::vector<int> chunksB;
    thread_local std::vector<int> chunksA;
    chunksMeeting(b, {}, r, chunksB);
    chunksMeeting(*this, d, r, chunksA);
    const size_t na = outline.size();
    const size_t nb = b.outline.size();
    for (const int ca : chunksA) {
        const Bounds boxA = shifted(chunkBoxes[static_cast<size_t>(ca)], d);
        const size_t firstA = static_cast<size_t>(ca) * kChunkEdges;
        const size_t lastA = std::min(firstA + kChunkEdges, na);
        for (const int cb : chunksB) {
            const Bounds& boxB = b.chunkBoxes[static_cast<size_t>(cb)];
            if (!core::geom::boxesMeet(boxA, boxB))
                continue;
            const size_t firstB = static_cast<size_t>(cb) * kChunkEdges;
            const size_t lastB = std::min(firstB + kChunkEdges, nb);
            for (size_t i = firstA; i < lastA; ++i) {
                const Bounds ea = shifted(edgeBoxes[i], d);
                if (!core::geom::boxesMeet(ea, boxB))
                    continue;
                const Vec2 a1 = outline[i == 0 ? na - 1 : i - 1] + d;
                const Vec2 a2 = outline[i] + d;
                for (size_t j = firstB; j < lastB; ++j)
                    if (core::geom::boxesMeet(b.edgeBoxes[j], ea) &&
                        core::geom::segmentsCross(a1, a2, b.outline[j == 0 ? nb - 1 : j - 1],
                                                  b.outline[j]))
                        return true;
            }
        }
    }

    // Vertex k ends edge k, so only the vertices of chunks that reach the widened box can lie
    // in it.
    const Bounds nearB = widened(b.box, 0.05);
    // With no crossing found, one outline may still lie inside the other. Inset vertices are
    // tested because an outline vertex may sit exactly on b's edge. The 0.05 mm widening exceeds
    // the 0.02 mm inset, so the box check drops no vertex whose inset lies in b.
    chunksMeeting(*this, d, nearB, chunksA);
    for (const int c : chunksA) {
        const size_t first = static_cast<size_t>(c) * kChunkEdges;
        const size_t last = std::min(first + kChunkEdges, na);
        for (size_t k = first; k < last; ++k)
            if (inBox(nearB, outline[k] + d) && b.contains(inset[k] + d))
                return true;
    }
    // The reverse pass is needed when this shape surrounds b and so has no vertex in it.
    // Subtracting d brings b's point into this shape's unmoved coordinates.
    const Bounds nearA = widened(a, 0.05);
    chunksMeeting(b, {}, nearA, chunksB);
    for (const int c : chunksB) {
        const size_t first = static_cast<size_t>(c) * kChunkEdges;
        const size_t last = std::min(first + kChunkEdges, nb);
        for (size_t k = first; k < last; ++k)
            if (inBox(nearA, b.outline[k]) && contains(b.inset[k] - d))
                return true;
    }
    return false;
}

std::vector<Vec2> rotatePolygon(const std::vector<Vec2>& polygon, bool rot180, double angle)
{
    std::vector<Vec2> out = polygon;
    // The half turn is a plain negation and a zero angle skips the trigonometry, so an untilted
    // polygon keeps its exact coordinates.
    if (rot180)
        for (Vec2& p : out)
            p = -p;
    if (angle != 0) {
        const double a = angle * std::numbers::pi / 180;
        const double c = std::cos(a);
        const double s = std::sin(a);
        for (Vec2& p : out)
            p = {p.x * c - p.y * s, p.x * s + p.y * c};
    }
    return out;
}

Shape prepareShape(const std::vector<Vec2>& polygon, double gap, bool rot180, double angle,
                   double shrink)
{
    Shape s;
    std::vector<Vec2> turned = rotatePolygon(polygon, rot180, angle);
    double d = 0.5 * gap - std::max(shrink, 0.0) + 0.01;
    if (d < 0) {
        const double p = turned.empty() ? 0 : perimeter(turned);
        // A 100 x 100 square limits the inward offset to -0.5 * 10000 / 400 = -12.5. A polygon
        // without perimeter gets no offset, which also avoids dividing by 0.
        d = p > 0 ? std::max(d, -0.5 * std::fabs(core::geom::signedArea(turned)) / p) : 0;
    }
    // Taken before the outline is set, since a d of exactly 0 moves the points out of turned.
    s.trueBox = core::geom::bbox(turned);
    s.outline = d == 0 ? std::move(turned) : core::geom::offset(turned, d);
    // After an inward offset the outline is smaller than the turned polygon; the union keeps box
    // around both.
    s.box = core::geom::bbox(s.outline).united(s.trueBox);
    s.rot180 = rot180;
    s.angle = angle;
    s.buildIndex();
    return s;
}

} // namespace core::nest
