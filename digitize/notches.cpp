/*
 * Finds notches cut into the edge of paper pieces and turns traced outlines into pattern pieces in
 * millimetres. The search walks the outline, probes inward from evenly stepped samples for a gap
 * of background, subtracts the usual gap nearby, and makes one notch of each narrow run of deep
 * samples. Conversion smooths the outline in pixels first, then scales it and draws each notch as
 * a short inner line that starts on the smoothed edge. Lengths in the search and the smoothing
 * scale with p, so p must fit the resolution of the image.
 */
#include "digitize/notches.h"

#include "core/geometry/geom.h"
#include "digitize/image_ops.h"
#include "digitize/internal/plane.h"
#include "digitize/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace digitize {

using internal::cross;
using internal::dot;
using internal::length;

namespace {

struct Sample
{
    QPointF point;
    QPointF normal; // inward, unit
    double depth = 0.0;
};

// A vector too short to have a direction gives zero, which simply drops the tangent from the curve
// in smoothOutline.
QPointF unitOrZero(QPointF v)
{
    const double l = length(v);
    return l > 1e-12 ? v / l : QPointF();
}

// Depth of the background gap met along the normal, 0 when there is none.
double probeDepth(const QImage& probe, int T, QPointF at, QPointF normal, double longest)
{
    auto background = [&](QPointF q) {
        const long x = std::lround(q.x());
        const long y = std::lround(q.y());
        // Beyond the probe counts as background, so a gap that runs out of the image finds no far
        // side and gives 0.
        if (x < 0 || y < 0 || x >= probe.width() || y >= probe.height())
            return true;
        return probe.constScanLine(static_cast<int>(y))[x] <= T;
    };
    // The walk starts 1 px outside the outline and moves in half pixels. Background must appear by
    // k = 1.5, and the first paper after it gives the depth: background from -1 to 5.5 and paper
    // at 6 returns 6. Paper met at -0.5 returns 0, and a gap still open past the longest depth is
    // no notch.
    bool gap = false;
    for (int j = 0;; ++j) {
        const double k = -1.0 + 0.5 * j;
        if (k > longest)
            return 0.0;
        const bool bg = background(at + normal * k);
        if (!gap) {
            if (k > 1.5)
                return 0.0;
            gap = bg;
        } else if (!bg) {
            return std::max(k, 0.0);
        }
    }
}

// The point of the closed polygon nearest to q (the earlier edge on equal distance).
core::Vec2 nearestOnPolygon(const std::vector<core::Vec2>& poly, core::Vec2 q)
{
    // The polygon must have at least one point. An edge of zero length counts as its start point.
    core::Vec2 best = poly.front();
    double bestDistance = -1.0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const core::Vec2 a = poly[i];
        const core::Vec2 b = poly[(i + 1) % poly.size()];
        const core::Vec2 ab = b - a;
        const double len2 = core::dot(ab, ab);
        const double t = len2 > 0.0 ? std::clamp(core::dot(q - a, ab) / len2, 0.0, 1.0) : 0.0;
        const core::Vec2 c = a + ab * t;
        const double d = (q - c).length();
        if (bestDistance < 0.0 || d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// One notch cut can show as two runs of deep samples where the outline turns at it (the
// samples of each side probe along their own normal): of notches closer together than
// `distance` the deepest stays, at its place in the list. A double notch, two cuts some
// 0.6 cm apart, stays two.
std::vector<Notch> oneNotchPerSpot(std::vector<Notch> notches, double distance)
{
    std::vector<Notch> kept;
    for (const Notch& n : notches) {
        // The first kept notch in range decides. A replacement moves the spot, so later notches
        // are measured from the deeper one.
        auto same = std::find_if(kept.begin(), kept.end(), [&](const Notch& k) {
            return length(k.position - n.position) < distance;
        });
        if (same == kept.end())
            kept.push_back(n);
        else if (length(n.depth) > length(same->depth))
            *same = n;
    }
    return kept;
}

} // namespace

void addNotchCandidates(std::vector<Notch>& notches, const std::vector<Notch>& candidates, double p,
                        double notchFactor)
{
    for (const Notch& c : candidates) {
        bool far = true;
        // The list grows during the loop, so candidates must also keep the distance p from those
        // accepted before them, and their order matters.
        for (const Notch& e : notches)
            far = far && length(e.position - c.position) >= p;
        if (far && length(c.depth) >= notchFactor * p * 0.5)
            notches.push_back(c);
    }
}

QImage notchProbeImage(const QImage& image, const QRect& roi)
{
    const QImage rgb = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    // A background that is dark or coloured yields a null image. Otherwise the result's pixel (0,
    // 0) is the top left corner of the clipped roi.
    const Background background = backgroundOf(rgb);
    return background.lightNeutral
               ? backgroundDistance(rgb, roi.intersected(rgb.rect()), background.lab)
               : QImage();
}

std::vector<Notch> findNotches(const QImage& image, const QPolygonF& outline, double p)
{
    if (outline.size() <= 2 || image.isNull() || !(p > 0.0))
        return {};
    const QImage rgb = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    return findNotches(rgb, backgroundOf(rgb), outline, p);
}

std::vector<Notch> findNotches(const QImage& rgb, const Background& background,
                               const QPolygonF& outline, double p)
{
    std::vector<Notch> notches;
    const int n = static_cast<int>(outline.size());
    if (n <= 2 || rgb.isNull() || !(p > 0.0))
        return notches;
    const int grow = static_cast<int>(p);
    const QRect region = outline.boundingRect()
                             .toAlignedRect()
                             .adjusted(-grow, -grow, grow, grow)
                             .intersected(rgb.rect());
    if (region.isEmpty())
        return notches;
    const QImage probe = background.lightNeutral
                             ? backgroundDistance(rgb, region, background.lab)
                             : rgb.copy(region).convertToFormat(QImage::Format_Grayscale8);
    const int T = otsuThreshold(probe);
    const int o = orientation(outline);
    // For p = 40 the samples are 2 px apart, depths count from 10 px, and both the probe length
    // and the greatest width are 60 px.
    const double step = std::max(0.05 * p, 0.5);
    const double longest = 1.5 * p;
    const double smallest = 0.25 * p;
    const double widest = 1.5 * p;
    const QPointF origin = region.topLeft();

    std::vector<Sample> samples;
    for (int i = 0; i < n; ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % n];
        const double L = length(b - a);
        if (!(L > 1e-9))
            continue;
        const QPointF d = (b - a) / L;
        // Turning the edge direction by 90° gives one of its two normals; the sign of o selects
        // the inward one.
        const QPointF normal = QPointF(-d.y(), d.x()) * o;
        // The end point is left out because the next edge starts with it.
        for (int j = 0; j * step < L; ++j) {
            const QPointF at = a + d * (j * step);
            samples.push_back({at, normal, probeDepth(probe, T, at - origin, normal, longest)});
        }
    }
    const int m = static_cast<int>(samples.size());
    if (m < 4)
        return notches;

    // Running median baseline, so that a constant gap between outline and paper is no notch.
    const int h = std::max(4, static_cast<int>(2.0 * p / step));
    std::vector<double> depth(m);
    std::vector<double> window;
    for (int i = 0; i < m; ++i) {
        window.clear();
        for (int j = -h; j <= h; j += 2)
            window.push_back(samples[((i + j) % m + m) % m].depth);
        auto mid = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
        std::nth_element(window.begin(), mid, window.end());
        depth[i] = std::max(0.0, samples[i].depth - *mid);
    }

    // The walk round the outline starts at a shallow sample, so that no notch is cut in two where
    // the list wraps.
    int start = -1;
    for (int i = 0; i < m && start < 0; ++i)
        if (depth[i] < smallest)
            start = i;
    if (start < 0)
        return notches;
    for (int j = 1; j <= m;) {
        const int i = (start + j) % m;
        if (depth[i] < smallest) {
            ++j;
            continue;
        }
        int deepest = i;
        int count = 0;
        // Entered with a deep sample, this loop moves j on at least once, so skipping a run that
        // is too wide below cannot stall the outer loop.
        for (; j <= m && depth[(start + j) % m] >= smallest; ++j, ++count)
            if (depth[(start + j) % m] > depth[deepest])
                deepest = (start + j) % m;
        const double width = count * step;
        if (width > widest)
            continue;
        const Sample& s = samples[deepest];
        Notch notch;
        notch.position = s.point;
        notch.depth = s.normal * depth[deepest];
        notch.direction = QPointF(s.normal.y(), -s.normal.x());
        // The opening angle of a V with this width and depth: 10 px by 20 px gives about 28°,
        // which is wide, and 8 px by 20 px about 23°, which is not. The depth is at least 0.25 p
        // here, never zero.
        notch.angleDeg = 2.0 * std::atan((width / 2.0) / depth[deepest]) * 180.0 / std::numbers::pi;
        notch.wide = notch.angleDeg > 25.0;
        notches.push_back(notch);
    }
    return oneNotchPerSpot(std::move(notches), 0.3 * p);
}

QPolygonF smoothOutline(const QPolygonF& outline, double p)
{
    const int n = static_cast<int>(outline.size());
    if (n <= 2)
        return outline;
    auto P = [&](int i) { return outline[((i % n) + n) % n]; };
    std::vector<bool> corner(n);
    for (int i = 0; i < n; ++i) {
        const QPointF u = P(i) - P(i - 1);
        const QPointF w = P(i + 1) - P(i);
        const double turn =
            std::fabs(std::atan2(cross(u, w), dot(u, w))) * 180.0 / std::numbers::pi;
        // A gentle turn counts as a corner between long edges: 20° is one where both edges exceed
        // 4 p, and is rounded where either is shorter.
        corner[i] = turn > 35.0 || (turn > 12.0 && length(u) > 4 * p && length(w) > 4 * p);
    }
    const double piece = std::max(0.2 * p, 1.0);
    QPolygonF out;
    for (int k = 0; k < n; ++k) {
        const QPointF a = P(k);
        const QPointF b = P(k + 1);
        out << a;
        const double L = length(b - a);
        if (!(L >= 1e-9))
            continue;
        const QPointF own = (b - a) / L;
        // At a smooth vertex both edges use the chord between its neighbours as tangent, so the
        // curve passes without a kink. At a corner each edge keeps its own direction; between two
        // corners the cubic reduces to the straight line.
        const QPointF T0 = corner[k] ? own : unitOrZero(b - P(k - 1));
        const QPointF T1 = corner[(k + 1) % n] ? own : unitOrZero(P(k + 2) - a);
        // For p = 40 the pieces are at most 8 px: an edge of 30 px gets F = 4 and three new
        // points. The original vertices stay in the result.
        const int F = static_cast<int>(std::ceil(L / piece));
        for (int j = 1; j < F; ++j) {
            const double t = static_cast<double>(j) / F;
            const double t2 = t * t;
            const double t3 = t2 * t;
            out << a * (2 * t3 - 3 * t2 + 1) + T0 * ((t3 - 2 * t2 + t) * L) +
                       b * (3 * t2 - 2 * t3) + T1 * ((t3 - t2) * L);
        }
    }
    return out;
}

std::vector<pattern::PieceOutline> toPatternPieces(const Result& result, const QString& baseName)
{
    std::vector<pattern::PieceOutline> pieces;
    if (result.outlines.empty() || !(result.pxPerCm > 0.0))
        return pieces;
    const double a = 10.0 / result.pxPerCm;
    const std::size_t count = result.outlines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const QPolygonF& outline = result.outlines[i];
        const QRectF box = outline.boundingRect();
        // A piece much wider than high is laid upright by swapping x and y. The swap and the sign
        // change of y differ by a rotation, so neither mirrors the piece relative to the other.
        const bool turned = box.width() > 2.2 * box.height();
        auto toMm = [&](QPointF q) {
            return turned ? core::Vec2{q.y() * a, q.x() * a} : core::Vec2{q.x() * a, -q.y() * a};
        };
        pattern::PieceOutline piece;
        piece.name = (count == 1 ? baseName : QStringLiteral("%1 %2").arg(baseName).arg(i + 1))
                         .toStdString();
        piece.quantity = 1;
        for (const QPointF& q : smoothOutline(outline, result.pxPerCm))
            piece.points.push_back(toMm(q));
        if (i < result.notches.size() && !piece.points.empty()) {
            for (const Notch& notch : result.notches[i]) {
                const core::Vec2 q = toMm(notch.position);
                const core::Vec2 w = toMm(notch.position + notch.depth) - q;
                const double lw = w.length();
                if (lw < 1e-9)
                    continue;
                // Smoothing may have moved the edge away from the notch, so the line starts at the
                // nearest point of the new outline. It is 6 mm long whatever depth was measured.
                const core::Vec2 c = nearestOnPolygon(piece.points, q);
                core::Vec2 e = c + w * (6.0 / lw);
                if (!core::geom::contains(piece.points, e))
                    e = c - w * (6.0 / lw);
                piece.innerLines.push_back({c, e});
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace digitize
