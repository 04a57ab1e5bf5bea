/*
 * Geometry on a contour that closes itself: finding a roomy spot for the label, cutting lines to
 * the part within the outline, and splitting the area into triangles. The functions keep no state,
 * and the label search and the clipping both rest on the same two questions, whether a point is
 * contained and how far it lies from the outline. Contours of fewer than three points have no
 * area, so they give no triangles and leave lines uncut.
 */
#include "marker/piece/piece_shape.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/geom.h"
#include "core/geometry/outline_distance.h"

using core::Vec2;

double distanceToOutline(const std::vector<Vec2>& contour, Vec2 q)
{
    return contour.empty() ? 1e300 : core::distanceToOutline(contour, q, nullptr, nullptr);
}

Vec2 findLabelAnchor(const std::vector<Vec2>& contour)
{
    const core::geom::Bounds box = core::geom::bbox(contour);
    const double w = box.maxX - box.minX;
    const double h = box.maxY - box.minY;
    const Vec2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    Vec2 anchor = centre;
    // An outside centre starts at -1, so a contained point replaces it once it scores above that;
    // if none does, the centre stays the answer.
    double best = core::geom::contains(contour, centre) ? distanceToOutline(contour, centre) : -1;
    const auto consider = [&](Vec2 p) {
        if (!core::geom::contains(contour, p))
            return;
        // Clearance from the outline counts in full and distance from the centre at a twentieth:
        // 10 mm off centre must gain more than 0.5 mm of clearance.
        const double score = distanceToOutline(contour, p) - 0.05 * (p - centre).length();
        if (score > best) {
            best = score;
            anchor = p;
        }
    };
    double sx = w / 16;
    double sy = h / 16;
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j)
            consider({box.minX + i * sx, box.minY + j * sy});
    // Each pass uses a quarter of the last step and reaches four steps each way, so it covers one
    // old step around the best point. A 160 mm side is searched at 10, 2.5, 0.625 and then about
    // 0.156 mm.
    for (int pass = 0; pass < 3; ++pass) {
        sx /= 4;
        sy /= 4;
        // Copied because consider moves the anchor while the pass is running.
        const Vec2 a = anchor;
        for (int j = -4; j <= 4; ++j)
            for (int k = -4; k <= 4; ++k)
                consider({a.x + j * sx, a.y + k * sy});
    }
    return anchor;
}

std::vector<std::vector<Vec2>> clipToContour(const std::vector<Vec2>& polyline,
                                             const std::vector<Vec2>& contour)
{
    std::vector<std::vector<Vec2>> parts;
    if (polyline.size() < 2)
        return parts;
    if (contour.size() < 3)
        return {polyline};
    // Lets a line drawn along the outline itself count as inside.
    constexpr double kOnEdge = 0.01; // mm
    const size_t n = contour.size();
    const auto inside = [&](Vec2 p) {
        return core::geom::contains(contour, p) || distanceToOutline(contour, p) <= kOnEdge;
    };
    std::vector<double> cuts;
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const Vec2 a = polyline[i];
        const Vec2 b = polyline[i + 1];
        // Where the segment meets the edges, as fractions of its length.
        cuts.assign({0.0, 1.0});
        for (size_t k = 0; k < n; ++k)
            if (const auto m = core::geom::segmentMeeting(a, b, contour[k], contour[(k + 1) % n],
                                                          1e-12, 0.0, 1.0))
                cuts.push_back(m->t);
        // Between neighbouring sorted cuts no edge is crossed, so testing the midpoint settles the
        // whole stretch.
        std::sort(cuts.begin(), cuts.end());
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            const double t0 = cuts[c];
            const double t1 = cuts[c + 1];
            // Crossing at a corner meets two edges at the same fraction, which leaves a stretch of
            // no length.
            if (t1 - t0 < 1e-12)
                continue;
            const Vec2 p0 = a + (b - a) * t0;
            const Vec2 p1 = a + (b - a) * t1;
            if (!inside(a + (b - a) * ((t0 + t1) / 2)))
                continue;
            // A part that goes on from where the last one ended extends it.
            if (!parts.empty() && (parts.back().back() - p0).length() < 1e-9)
                parts.back().push_back(p1);
            else
                parts.push_back({p0, p1});
        }
    }
    return parts;
}

std::vector<std::vector<Vec2>> clipLinesToContour(const std::vector<std::vector<Vec2>>& polylines,
                                                  const std::vector<Vec2>& contour)
{
    std::vector<std::vector<Vec2>> parts;
    for (const std::vector<Vec2>& line : polylines)
        for (std::vector<Vec2>& part : clipToContour(line, contour))
            parts.push_back(std::move(part));
    return parts;
}

std::vector<uint32_t> triangulate(const std::vector<Vec2>& contour)
{
    std::vector<uint32_t> out;
    const size_t n = contour.size();
    if (n < 3)
        return out;
    std::vector<uint32_t> list(n);
    for (size_t i = 0; i < n; ++i)
        list[i] = static_cast<uint32_t>(i);
    // The ear test takes a positive cross product as convex, so the order is reversed for a
    // negative area. Only the index list turns; the output still refers to the contour as given.
    if (core::geom::signedArea(contour) < 0)
        std::reverse(list.begin(), list.end());
    // After n² steps each corner is clipped untested, so the loop ends even when no ear can be
    // found. The limit leaves over n² further steps, more than the n - 3 clips that can remain.
    const uint64_t forceAfter = uint64_t{n} * n;
    const uint64_t limit = 2 * forceAfter + 16;
    out.reserve(3 * (n - 2));
    uint64_t steps = 0;
    uint64_t idle = 0; // steps since the last clip
    size_t c = 0;
    while (steps < limit && list.size() > 3) {
        const size_t m = list.size();
        // Adding m first keeps the unsigned index from wrapping below zero when c is 0.
        const uint32_t ip = list[(m + c - 1) % m];
        const uint32_t ic = list[c % m];
        const uint32_t in = list[(c + 1) % m];
        ++steps;
        const Vec2 p = contour[ip];
        const Vec2 q = contour[ic];
        const Vec2 r = contour[in];
        bool clip = steps > forceAfter;
        // Positive only where the outline turns left at q; straight and inward corners are no
        // ears.
        if (!clip && (r.y - q.y) * (q.x - p.x) - (r.x - q.x) * (q.y - p.y) > 1e-12) {
            clip = true;
            for (const uint32_t it : list) {
                if (it == ip || it == ic || it == in)
                    continue;
                const Vec2 t = contour[it];
                // A point inside the triangle or on its border blocks the ear, and so does a
                // repeated point lying on one of its corners.
                if ((t.y - p.y) * (q.x - p.x) - (t.x - p.x) * (q.y - p.y) >= -1e-12 &&
                    (r.x - q.x) * (t.y - q.y) - (r.y - q.y) * (t.x - q.x) >= -1e-12 &&
                    (p.x - r.x) * (t.y - r.y) - (p.y - r.y) * (t.x - r.x) >= -1e-12) {
                    clip = false;
                    break;
                }
            }
        }
        if (clip) {
            out.insert(out.end(), {ip, ic, in});
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(c % m));
            // The next point has slid into the freed position; the remainder wraps to 0 when the
            // last one was removed.
            c %= m - 1;
            idle = 0;
        } else {
            c = (c + 1) % m;
            // A whole round without an ear brings back the same list and position, so every
            // round until forced clipping is the same: skip them (a self-crossing outline
            // would otherwise cost n² ear tests of n points each).
            if (++idle == m && steps < forceAfter) {
                // Moves the position as far as the skipped steps would have, one place each.
                c = static_cast<size_t>((c + (forceAfter - steps)) % m);
                steps = forceAfter;
                idle = 0;
            }
        }
    }
    // The last three points form a triangle without a test; a three-point contour comes straight
    // here.
    if (list.size() == 3)
        out.insert(out.end(), {list[0], list[1], list[2]});
    return out;
}
