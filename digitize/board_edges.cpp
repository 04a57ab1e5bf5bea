/*
 * Turns a photo into a byte mask and finds the straight edges of a dark board in it. Each side is
 * scanned from the middle of the mask outwards; pairs of the transitions met propose lines, the
 * scan lines vote on them, and the points of the chosen line go through a robust fit. The corners
 * are intersections of the fitted lines, so one side that fails makes the corner search fail. No
 * state is shared between calls: the random generator lives inside a single edge search.
 */
#include "digitize/board_edges.h"

#include "digitize/image_ops.h"
#include "digitize/internal/plane.h"
#include "digitize/outline.h"

#include <algorithm>
#include <cmath>

namespace digitize {

namespace {

// Works in two passes: the first counts the largest channel of each pixel, the second compares it
// with the Otsu threshold of those counts. With the saturation test a pixel must be pale as well:
// (200, 180, 120) has saturation 80 * 255 / 200 = 102 and stays 0 however low the threshold is.
ByteMask classMask(const QImage& image, bool saturationTest)
{
    const QImage rgb = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    ByteMask m;
    m.width = rgb.width();
    m.height = rgb.height();
    m.data.assign(static_cast<std::size_t>(m.width) * m.height, 0);
    Histogram h{};
    for (int y = 0; y < m.height; ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < m.width; ++x)
            ++h[std::max({row[3 * x], row[3 * x + 1], row[3 * x + 2]})];
    }
    const int T = otsuFromHistogram(h);
    for (int y = 0; y < m.height; ++y) {
        const uchar* row = rgb.constScanLine(y);
        std::uint8_t* dst = m.data.data() + static_cast<std::size_t>(m.width) * y;
        for (int x = 0; x < m.width; ++x) {
            const int r = row[3 * x];
            const int g = row[3 * x + 1];
            const int b = row[3 * x + 2];
            const int v = std::max({r, g, b});
            // A black pixel would divide by zero, so its saturation is set to 0.
            const int s = v == 0 ? 0 : (v - std::min({r, g, b})) * 255 / v;
            dst[x] = (v > T && (!saturationTest || s < 90)) ? 1 : 0;
        }
    }
    return m;
}

// The mask changes met on one scan line. Both vectors are filled together, so index k means the
// same transition in each.
struct ScanLine
{
    int position = 0;
    std::vector<double> transitions; // positions along the scan, in the order met outwards
    std::vector<int> polarity;       // mask value after each transition
};

// A proposed line, transition = a + b * scan position. Measuring across the side keeps b small for
// upright sides too, where y as a function of x would have no finite slope.
struct Candidate
{
    double a = 0.0;
    double b = 0.0;
    int inliers = 0;
};

// The 32-bit linear congruential generator of the edge search.
struct Lcg
{
    std::uint32_t x;
    std::uint32_t next()
    {
        x = 1664525u * x + 1013904223u;
        return x >> 8;
    }
};

// First transition of the scan line within 2 px of the line, or -1.
int firstNear(const ScanLine& s, double a, double b)
{
    const double at = b * s.position + a;
    for (std::size_t k = 0; k < s.transitions.size(); ++k)
        if (std::fabs(s.transitions[k] - at) < 2.0)
            return static_cast<int>(k);
    return -1;
}

// Solves p1 + t * d1 = p2 + u * d2 for t. With unit directions det is the sine of the angle
// between the lines; near zero they are parallel and out is left untouched.
bool intersect(const EdgeLine& l1, const EdgeLine& l2, QPointF& out)
{
    const QPointF p1 = l1.point;
    const QPointF d1 = l1.direction;
    const QPointF p2 = l2.point;
    const QPointF d2 = l2.direction;
    const double det = d1.x() * d2.y() - d1.y() * d2.x();
    if (std::fabs(det) < 1e-9)
        return false;
    const double t = ((p2.x() - p1.x()) * d2.y() - (p2.y() - p1.y()) * d2.x()) / det;
    out = p1 + d1 * t;
    return true;
}

} // namespace

ByteMask whiteMask(const QImage& rgb)
{
    return classMask(rgb, true);
}

ByteMask brightMask(const QImage& rgb)
{
    return classMask(rgb, false);
}

bool findBoardEdge(const ByteMask& mask, int side, EdgeLine& line, bool panel)
{
    const bool columns = side == Top || side == Bottom;
    const int n = columns ? mask.width : mask.height;
    const int L = columns ? mask.height : mask.width;
    const int middle = L / 2;
    const int step = (side == Top || side == Left) ? -1 : 1;

    std::vector<ScanLine> lines;
    // Leaves out a tenth at both ends and reads every fourth line. A side of 95 px gives positions
    // 9 to 85, just the 20 lines required below; 94 px gives 19 and fails.
    for (int p = n / 10; p < n - n / 10; p += 4) {
        ScanLine s;
        s.position = p;
        int previous = -1;
        for (int q = middle; q >= 0 && q < L; q += step) {
            const int v = columns ? mask.at(p, q) : mask.at(q, p);
            // Changes near the middle are ignored, within 45 px of it for a depth of 300. The
            // starting value -1 keeps the first pixel from counting as a change.
            if (previous >= 0 && v != previous && std::abs(q - middle) > 0.15 * L &&
                (!panel || v == 1)) {
                // Halfway between the two pixels: a change met at 29 on the way up from 30 is
                // stored as 29.5.
                s.transitions.push_back(q - 0.5 * step);
                s.polarity.push_back(v);
            }
            previous = v;
        }
        lines.push_back(std::move(s));
    }
    const int count = static_cast<int>(lines.size());
    if (count < 20)
        return false;

    Lcg rng{static_cast<std::uint32_t>(side + 12345)};
    // The two samples come from opposite thirds, so their positions always differ and the slope's
    // divisor cannot be zero. With at least 20 lines a third is at least 6, which also keeps the
    // modulus valid.
    const int third = count / 3;
    std::vector<Candidate> candidates;
    for (int round = 0; round < 600; ++round) {
        const std::uint32_t r1 = rng.next();
        const std::uint32_t r2 = rng.next();
        const ScanLine& l1 = lines[r1 % third];
        const ScanLine& l2 = lines[count - 1 - static_cast<int>(r2 % third)];
        if (l1.transitions.empty() || l2.transitions.empty())
            continue;
        const double t1 = l1.transitions[rng.next() % l1.transitions.size()];
        const double t2 = l2.transitions[rng.next() % l2.transitions.size()];
        const double b = (t2 - t1) / (l2.position - l1.position);
        if (std::fabs(b) > 0.15)
            continue;
        const double a = t1 - b * l1.position;
        int inliers = 0;
        int polaritySum = 0;
        for (const ScanLine& s : lines) {
            const int k = firstNear(s, a, b);
            if (k >= 0) {
                ++inliers;
                polaritySum += s.polarity[k];
            }
        }
        // The share of inliers that change to 1. A row of alternating half-discs gives a mix, a
        // one-sided edge gives 0 or 1. Panel scans record changes to 1 only, so the test would
        // reject every line there.
        const double share = inliers > 0 ? static_cast<double>(polaritySum) / inliers : 0.0;
        if (!panel && (share < 0.25 || share > 0.75))
            continue;
        candidates.push_back({a, b, inliers});
    }
    if (candidates.empty())
        return false;
    int best = 0;
    for (const Candidate& c : candidates)
        best = std::max(best, c.inliers);
    // Of 80 scan lines, 28 must agree in panel mode and 40 in strip mode.
    if (best < (panel ? 0.35 : 0.5) * count)
        return false;

    // Among the strong lines: in strip mode the innermost (the half-disc row's edge line lies
    // inside the board's own outer edge); in panel mode the outermost, since a light piece's
    // straight edge facing the middle is a strong inner line too.
    const Candidate* chosen = nullptr;
    double chosenDistance = 0.0;
    for (const Candidate& c : candidates) {
        if (c.inliers < 0.8 * best)
            continue;
        const double distance = std::fabs(c.b * (n / 2) + c.a - middle);
        const bool better = panel ? distance > chosenDistance : distance < chosenDistance;
        if (!chosen || better) {
            chosen = &c;
            chosenDistance = distance;
        }
    }

    std::vector<QPointF> points;
    for (const ScanLine& s : lines) {
        const int k = firstNear(s, chosen->a, chosen->b);
        if (k < 0)
            continue;
        const double t = s.transitions[k];
        points.push_back(columns ? QPointF(s.position, t) : QPointF(t, s.position));
    }
    return fitLineRobust(std::move(points), line);
}

// Fits, drops the far points and fits again until nothing is dropped. The line is written in each
// pass, so it may hold an earlier fit even when the result is false.
bool fitLineRobust(std::vector<QPointF> points, EdgeLine& line)
{
    for (int pass = 0; pass < 4; ++pass) {
        if (points.size() < 10)
            return false;
        const auto [centre, direction] = fitLine(points);
        line = {centre, direction};
        std::vector<double> distances;
        distances.reserve(points.size());
        for (const QPointF& p : points)
            distances.push_back(std::fabs(internal::cross(direction, p - centre)));
        std::vector<double> sorted = distances;
        std::nth_element(sorted.begin(),
                         sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                         sorted.end());
        // A median distance of 0.2 px gives the limit 1.5, a median of 1 px gives 3. Without the
        // floor, nearly perfect points would lose good neighbours to rounding.
        const double limit = std::max(3.0 * sorted[sorted.size() / 2], 1.5);
        std::vector<QPointF> kept;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (distances[i] <= limit)
                kept.push_back(points[i]);
        if (kept.size() == points.size())
            return true;
        points = std::move(kept);
    }
    return true;
}

// The sides are fitted in the order of BoardSide, which indexes the array. On failure some corners
// may already be written, so they are valid only when the result is true.
bool findBoardCorners(const ByteMask& mask, QPointF corners[4], bool panel)
{
    EdgeLine sides[4];
    for (int side = 0; side < 4; ++side)
        if (!findBoardEdge(mask, side, sides[side], panel))
            return false;
    return intersect(sides[Top], sides[Left], corners[0]) &&
           intersect(sides[Top], sides[Right], corners[1]) &&
           intersect(sides[Bottom], sides[Right], corners[2]) &&
           intersect(sides[Bottom], sides[Left], corners[3]);
}

} // namespace digitize
