/*
 * Fits a grain line into a closed polygon by sampling and line crossings. fitGrainLine takes a
 * centre from innermostPoint, asks crossingsAlong where the boundary lies ahead of it and behind
 * it, and lets grainInside judge the result before it changes the line. innermostPoint in turn
 * starts from interiorPoint and ranks its grid samples by boundaryDistance. A point counts as
 * inside only where insideSign is above 0, and nothing is kept between calls.
 */
#include "pattern/grain_line.h"

#include "core/geometry/geom.h"
#include "pattern/piece_geometry.h"

#include <algorithm>
#include <cmath>

namespace pattern {

using core::Vec2;

Vec2 interiorPoint(const std::vector<Vec2>& poly)
{
    Vec2 avg;
    for (const Vec2& p : poly)
        avg += p;
    if (!poly.empty())
        avg = avg / static_cast<double>(poly.size());
    // The average can fall outside a concave outline. For the U in the tests it is (15, 17.5), in
    // the gap; the scan at y = 15 then crosses at 0, 10, 20 and 30 and gives (5, 15), the first of
    // two equal spans.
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
            // A vertex exactly at y counts as below it, so a side through it is not counted twice
            // and the number of crossings stays even. Level sides never pass, which keeps the
            // divisor from being 0.
            if ((prev.y > y) != (cur.y > y))
                xs.push_back(prev.x + (y - prev.y) * (cur.x - prev.x) / (cur.y - prev.y));
        }
        std::sort(xs.begin(), xs.end());
        double bestWidth = 0.0;
        double bestMid = 0.0;
        // Once sorted, crossings 0-1, 2-3 and so on bound the spans inside the polygon; the gaps
        // between the pairs lie outside.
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
            // Each round tries 25 × 25 points, then shrinks the window to a fifth around the best.
            // That still spans 2.4 old steps each way, so the neighbours of the best sample stay
            // covered. For a box 100 mm wide the last step is about 0.007 mm.
            for (int round = 0; round < 5; ++round) {
                for (int i = 0; i <= 24; ++i) {
                    for (int j = 0; j <= 24; ++j) {
                        const Vec2 q{c.x - hw + i * 2.0 * hw / 24.0,
                                     c.y - hh + j * 2.0 * hh / 24.0};
                        if (insideSign(poly, q) <= 0.0)
                            continue;
                        const double d = boundaryDistance(poly, q);
                        // Strictly greater, so on a tie the earlier point stays: a square keeps
                        // its exact centre.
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
        // Signed distances of the side's ends from the line; their ratio places the crossing. With
        // -2 and 6, f is 0.25.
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
    // A line of no length has no direction to keep, so it is fitted pointing up.
    const Vec2 u = len > 1e-9 ? d / len : Vec2{0.0, 1.0};
    const Vec2 c = innermostPoint(outline);
    bool haveF = false;
    bool haveG = false;
    double f = 0.0;
    double g = 0.0;
    // Keeps the nearest crossing on either side of c: f is the smallest s from 0 up, g the largest
    // below 0.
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
    // g is negative, so (f + g) / 2 is the shift from c to the chord's middle. In a 100 × 50
    // rectangle with a vertical line, f = 25 and g = -25: the length is min(37.5, 30) = 30.
    const Vec2 m = c + u * ((f + g) / 2.0);
    const double h = std::min(0.75 * (f - g), 0.6 * extent) / 2.0;
    // A degenerate contour (the innermost point on its boundary) leaves no chord: the fit would
    // be a grain line of no length, whose direction the next fit could not know. The line is
    // kept as it is then, so fitting twice gives what fitting once gave.
    const GrainLine fitted{m - u * h, m + u * h, grain.modo};
    if (grainInside(outline, fitted))
        grain = fitted;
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
    // The margin makes an end that touches the boundary count as a crossing.
    for (double s : crossingsAlong(outline, grain.a, d / len)) {
        if (s > -1e-9 && s < len + 1e-9)
            return false;
    }
    return true;
}

} // namespace pattern
