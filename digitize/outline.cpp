/*
 * Turns a pixel mask into a closed outline and reduces an outline to a few meaningful points. The
 * traced polygon is dense, about one point per pixel, and the cleaning steps rely on that, because
 * they look a number of points ahead and behind rather than a distance. cleanOutline chains them:
 * notches are cut out, corners are found, merged and sharpened, and only then is the polygon
 * thinned and tidied. Corner flags run parallel to the points, so they hold only until a step
 * removes points; after that corners are known by position. Sizes are given in centimetres and
 * multiplied by p, the pixels per centimetre.
 */
#include "digitize/outline.h"

#include "digitize/internal/plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace digitize {

using internal::cross;
using internal::distanceToLine;
using internal::dot;
using internal::length;

namespace {

// Brings an index into 0 .. n - 1 for closed outlines; n must be positive. The remainder of a
// negative number is negative in C++, hence the correction: -3 with n = 10 gives -3, then 7.
int wrap(long long i, int n)
{
    const long long m = i % n;
    return static_cast<int>(m < 0 ? m + n : m);
}

int roundedSteps(double v)
{
    return static_cast<int>(std::lround(v));
}

// Distance from p to the segment a-b, the projection clamped to the ends; to a when the
// segment has no length.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = dot(ab, ab);
    if (len2 <= 0.0)
        return length(p - a);
    // Without the clamp a point beyond an end would be measured to the endless line, and a stretch
    // that doubles back past its end would look closer than it is.
    const double t = std::clamp(dot(p - a, ab) / len2, 0.0, 1.0);
    return length(p - (a + ab * t));
}

// Angle in degrees at m between m->a and m->b; false when an arm is shorter than 1e-6.
bool angleAt(QPointF m, QPointF a, QPointF b, double& degrees)
{
    const QPointF u = a - m;
    const QPointF v = b - m;
    const double lu = length(u);
    const double lv = length(v);
    if (lu < 1e-6 || lv < 1e-6)
        return false;
    // Rounding can push the cosine of straight or folded arms just past 1 or -1, where acos yields
    // NaN, so it is clamped first.
    degrees = std::acos(std::clamp(dot(u, v) / (lu * lv), -1.0, 1.0)) * 180.0 / std::numbers::pi;
    return true;
}

// Points from first to last (modulo n) in outline order.
template <typename F> void forRun(const Run& run, int n, F&& f)
{
    // The end test comes after the call, so a run of one point is visited once and a run with
    // first greater than last goes on through index 0.
    for (int i = run.first;; i = (i + 1) % n) {
        f(i);
        if (i == run.last)
            break;
    }
}

// Whether the outline goes on in about the same direction (a turn below 35 degrees) on both
// sides of the run, measured over k points that start k points beyond each end of the mouth
// (past the sides of a V): so it does around a notch cut into an edge, while at a concave
// corner it turns, and the corner must stay for the corner search.
bool edgeRunsOn(const QPolygonF& o, const Run& run, int k)
{
    const int n = static_cast<int>(o.size());
    const long long u = run.first - 1LL;
    const long long v = run.last + 1LL;
    // Both vectors point in outline order, so a straight edge gives a turn near 0. With k = 8 they
    // span the points 8 to 16 steps outside the mouth on either side.
    const QPointF before = o[wrap(u - k, n)] - o[wrap(u - 2LL * k, n)];
    const QPointF after = o[wrap(v + 2LL * k, n)] - o[wrap(v + k, n)];
    const double turn = std::fabs(std::atan2(cross(before, after), dot(before, after)));
    return turn < 35.0 * std::numbers::pi / 180.0;
}

} // namespace

// Twice the signed area by the shoelace sum. With y down, 1 means clockwise on the screen; a
// degenerate outline also gives 1. Callers multiply cross products by this sign to tell inward
// from outward whichever way the outline runs.
int orientation(const QPolygonF& o)
{
    double sum = 0.0;
    const int n = static_cast<int>(o.size());
    for (int i = 0; i < n; ++i) {
        const QPointF a = o[i];
        const QPointF b = o[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum >= 0.0 ? 1 : -1;
}

QPolygonF traceBoundary(const BitMask& mask, int W, int H, int startX, int startY)
{
    // The cap grows with the mask's sides, not its area: 600 x 400 allows 16000 points, and tiny
    // masks still get 64.
    return traceBoundary(mask, W, H, startX, startY,
                         std::max(64LL, 16LL * (static_cast<long long>(W) + H)));
}

// Walks from mask pixel to mask pixel with the outside on the left hand, which goes clockwise on
// the screen round an outer edge. The walk ends when the next step would return to the start,
// which is not repeated, or when limit points are stored. A start outside the mask gives an empty
// outline, an isolated pixel a single point.
QPolygonF traceBoundary(const BitMask& mask, int W, int H, int startX, int startY, long long limit)
{
    // The eight directions go clockwise on the screen from right (0) over down (2), left (4) and
    // up (6); the search below depends on this order.
    static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    QPolygonF out;
    auto inMask = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H && mask.test(static_cast<std::size_t>(W) * y + x);
    };
    if (!inMask(startX, startY))
        return out;
    int x = startX;
    int y = startY;
    int last = 0;
    for (;;) {
        out << QPointF(x, y);
        int next = -1;
        for (int i = 0; i < 8; ++i) {
            // The search begins a quarter turn to the left of the last heading and sweeps
            // clockwise, so the outermost neighbour wins. After a step down (2) it tries right (0)
            // first, then right-down, then down.
            const int d = (last + 6 + i) % 8;
            if (inMask(x + dx[d], y + dy[d])) {
                next = d;
                break;
            }
        }
        if (next < 0)
            break;
        const int nx = x + dx[next];
        const int ny = y + dy[next];
        if ((nx == startX && ny == startY) || out.size() >= limit)
            break;
        x = nx;
        y = ny;
        last = next;
    }
    return out;
}

// Groups set flags of a circular list into runs, bridging up to gap clear flags between them. A
// run may wrap, so first can be greater than last: with 8, 9, 0 and 1 set out of 10, the result is
// {8, 1}. If no flag is clear there is no place to begin, and the result is empty, as it is when
// none is set.
std::vector<Run> flagRuns(const std::vector<bool>& flags, int gap)
{
    std::vector<Run> runs;
    const int n = static_cast<int>(flags.size());
    int clear = -1;
    for (int i = 0; i < n; ++i)
        if (!flags[i]) {
            clear = i;
            break;
        }
    if (clear < 0)
        return runs;
    // Offsets 1 .. n - 1 from the clear flag, so no run is cut at the scan start.
    for (int j = 1; j < n;) {
        if (!flags[(clear + j) % n]) {
            ++j;
            continue;
        }
        const int start = j;
        int end = j;
        // With gap = 2, flags at offsets 3 and 6 join, since 6 <= 3 + 2 + 1, while 3 and 7 stay
        // apart.
        for (int t = end + 1; t < n && t <= end + gap + 1; ++t)
            if (flags[(clear + t) % n])
                end = t; // the look-ahead goes on from the new end
        runs.push_back({(clear + start) % n, (clear + end) % n});
        j = end + 1;
    }
    return runs;
}

// Least squares on the distances at right angles to the line, so steep and vertical edges fit as
// well as flat ones. Returns the mean point and a unit direction whose sense says nothing about
// the outline's order. No points, or coinciding ones, give the direction (1, 0).
std::pair<QPointF, QPointF> fitLine(const std::vector<QPointF>& points)
{
    if (points.empty())
        return {QPointF(), QPointF(1, 0)};
    const QPointF mean = internal::meanPoint(points);
    const double cx = mean.x();
    const double cy = mean.y();
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (const QPointF& p : points) {
        const double ddx = p.x() - cx;
        const double ddy = p.y() - cy;
        sxx += ddx * ddx;
        syy += ddy * ddy;
        sxy += ddx * ddy;
    }
    // Half of this angle is the direction of greatest spread. Points along y = x have sxx = syy
    // and sxy > 0, so phi is 90 degrees and the line lies at 45.
    const double phi = std::atan2(2.0 * sxy, sxx - syy);
    return {QPointF(cx, cy), QPointF(std::cos(phi / 2.0), std::sin(phi / 2.0))};
}

// Flags points that lie inward of the chord between their neighbours k steps away, groups them
// into runs, and removes the runs small enough to be a notch in an edge that goes on. The
// shortened outline is searched again, up to four times, because a cut can leave a shallower
// remainder. With notches given, each cut of sufficient depth is also recorded there; null only
// cuts.
QPolygonF cutNotchBumps(const QPolygonF& outline, double p, std::vector<Notch>* notches)
{
    QPolygonF current = outline;
    // Entries already in the caller's list lie before this index and are never merged with or
    // erased.
    const std::size_t ownFirst = notches ? notches->size() : 0;
    for (int pass = 0; pass < 4; ++pass) {
        const int n = static_cast<int>(current.size());
        if (n < 10)
            return current;
        const int k = std::max(2, roundedSteps(p * 0.4));
        const int s = orientation(current);
        std::vector<bool> flags(n, false);
        for (int i = 0; i < n; ++i) {
            const QPointF M = current[i];
            const QPointF A = current[wrap(static_cast<long long>(i) - k, n)];
            const QPointF B = current[wrap(static_cast<long long>(i) + k, n)];
            const double chord = length(B - A);
            if (chord < 1e-6)
                continue;
            const double c = cross(B - A, M - A);
            // Positive only when M lies on the inner side of the chord, so bulges and convex
            // corners are never flagged.
            if (c * s <= 0.0)
                continue;
            const double d = std::fabs(c) / chord;
            // At 20 px/cm the depth must lie between 1.8 and 26 px: less is tracing jitter, more
            // is part of the shape.
            flags[i] = d >= 0.09 * p && d <= 1.3 * p;
        }
        const std::vector<Run> runs = flagRuns(flags, 2);
        if (runs.empty())
            return current;
        std::vector<Run> qualifying;
        for (const Run& run : runs) {
            double along = 0.0;
            for (int i = run.first; i != run.last; i = (i + 1) % n)
                along += length(current[(i + 1) % n] - current[i]);
            // Measured between the unflagged points just outside the run, which stay in the
            // outline and become neighbours after the cut.
            const double mouth =
                length(current[wrap(run.last + 1, n)] - current[wrap(run.first - 1LL, n)]);
            if (along <= 2.6 * p && mouth <= 2.6 * p && edgeRunsOn(current, run, k))
                qualifying.push_back(run);
        }
        if (qualifying.empty())
            return current;
        if (notches) {
            for (const Run& run : qualifying) {
                const QPointF U = current[wrap(run.first - 1LL, n)];
                const QPointF V = current[wrap(run.last + 1, n)];
                const double m = length(V - U);
                if (m < 1e-6)
                    continue;
                const QPointF d = (V - U) / m;
                QPointF deepest;
                // Starts below any distance, so the first point of the run always sets deepest.
                double x = -1.0;
                forRun(run, n, [&](int i) {
                    const double dist = std::fabs(cross(d, current[i] - U));
                    if (dist > x) {
                        x = dist;
                        deepest = current[i];
                    }
                });
                // A later pass cuts the mouth of a notch whose tip an earlier pass took away:
                // the two cuts are one notch, as deep as the earlier tip.
                const double side = cross(d, deepest - U) >= 0.0 ? 1.0 : -1.0;
                for (std::size_t e = ownFirst; e < notches->size(); ++e) {
                    const Notch& earlier = (*notches)[e];
                    const double along = dot(earlier.position - U, d);
                    const double in = side * cross(d, earlier.position - U);
                    // Only an earlier notch whose foot lies over this mouth, on the same side and
                    // no deeper than this cut, counts as the same one.
                    if (along < 0.0 || along > m || in < 0.0 || in > x)
                        continue;
                    const QPointF tip = earlier.position + earlier.depth;
                    // The earlier tip is measured again from the new mouth line, so the merged
                    // depth and angle refer to the wider mouth.
                    const double tipDepth = side * cross(d, tip - U);
                    if (tipDepth > x) {
                        x = tipDepth;
                        deepest = tip;
                    }
                    notches->erase(notches->begin() + static_cast<std::ptrdiff_t>(e));
                    break;
                }
                if (x < 0.15 * p)
                    continue;
                Notch notch;
                // The foot of the deepest point on the mouth line, which makes depth perpendicular
                // to direction.
                notch.position = U + d * dot(deepest - U, d);
                notch.depth = deepest - notch.position;
                notch.direction = d;
                // The opening angle of a V as wide as the mouth and x deep. A mouth of 4 px and a
                // depth of 6 give about 37 degrees, which is wide; a mouth of 2 px gives about 19,
                // which is not.
                notch.angleDeg = 2.0 * std::atan2(m / 2.0, x) * 180.0 / std::numbers::pi;
                notch.wide = notch.angleDeg > 25.0;
                notches->push_back(notch);
            }
        }
        // Every qualifying run is removed, including those too shallow to be recorded as a notch.
        std::vector<bool> removed(n, false);
        for (const Run& run : qualifying)
            forRun(run, n, [&](int i) { removed[i] = true; });
        QPolygonF shorter;
        for (int i = 0; i < n; ++i)
            if (!removed[i])
                shorter << current[i];
        if (shorter.size() <= 3)
            return current;
        current = shorter;
    }
    return current;
}

// A point is a candidate when the arms to its neighbours k steps away meet sharply enough and it
// stands well off the middle between them; each run of candidates then yields its strongest point.
// Outlines of nine points or fewer get no corners. The result has one flag per point.
CornerFlags findCorners(const QPolygonF& outline, double p)
{
    const int n = static_cast<int>(outline.size());
    CornerFlags flags(n, false);
    if (n <= 9)
        return flags;
    const int k = std::max(2, roundedSteps(p * 0.25));
    std::vector<bool> candidate(n, false);
    std::vector<double> strength(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const QPointF M = outline[i];
        const QPointF A = outline[wrap(static_cast<long long>(i) - k, n)];
        const QPointF B = outline[wrap(static_cast<long long>(i) + k, n)];
        double angle;
        if (!angleAt(M, A, B, angle) || angle >= 138.0)
            continue;
        const double h = length(M - (A + B) / 2.0);
        // At 20 px/cm, k is 5 and the limit 3 px. A right-angled corner stands 3.5 px off the
        // middle and passes; its neighbour one step along, at 2.8 px, does not.
        if (h >= 0.15 * p) {
            candidate[i] = true;
            strength[i] = h;
        }
    }
    for (const Run& run : flagRuns(candidate, 1)) {
        int best = -1;
        forRun(run, n, [&](int i) {
            // On equal strength the first point stays. Points bridged by the gap are skipped, as
            // they have no strength.
            if (candidate[i] && (best < 0 || strength[i] > strength[best]))
                best = i;
        });
        flags[best] = true;
    }
    return flags;
}

// Replaces two neighbouring corners closer than distanceCm by one at their middle. The later point
// moves and keeps its flag; the earlier stays in the outline as an ordinary point, so indices
// remain valid.
void mergeCloseCorners(QPolygonF& outline, CornerFlags& flags, double p, double distanceCm)
{
    std::vector<int> corners;
    for (int i = 0; i < static_cast<int>(flags.size()); ++i)
        if (flags[i])
            corners.push_back(i);
    const int m = static_cast<int>(corners.size());
    for (int j = 0; j < m; ++j) {
        const int c = corners[j];
        const int d = corners[(j + 1) % m];
        // c == d when there is a single corner. The last corner is paired with the first, which
        // may have lost its flag already.
        if (c == d || !flags[c] || !flags[d])
            continue;
        // The moved corner is compared with the next one from its new place. With a limit of 7 px,
        // corners at 0, 6 and 12 along a line become 3 and 12, which are 9 apart and both stay.
        if (length(outline[c] - outline[d]) < p * distanceCm) {
            outline[d] = (outline[c] + outline[d]) / 2.0;
            flags[c] = false;
        }
    }
}

// Moves each flagged point to where the lines fitted to the edges on either side meet, restoring a
// tip that the trace rounded off. The number and order of points do not change, so the flags still
// fit afterwards.
QPolygonF sharpenCorners(const QPolygonF& outline, const CornerFlags& flags, double p)
{
    const int n = static_cast<int>(outline.size());
    if (n <= 9)
        return outline;
    // The s points next to the corner are left out of the fit because they belong to the rounding.
    // At 20 px/cm the lines use the points 2 to 8 steps away.
    const int s = std::max(2, roundedSteps(p * 0.08));
    const int a = std::max(5, roundedSteps(p * 0.35));
    QPolygonF work = outline;
    // The two arms would meet on the far side of so short an outline.
    if (s + a >= n / 2)
        return work;
    std::vector<QPointF> before(a);
    std::vector<QPointF> after(a);
    for (int i = 0; i < n; ++i) {
        if (!flags[i])
            continue;
        for (int j = 0; j < a; ++j) {
            before[j] = work[wrap(static_cast<long long>(i) - s - j, n)];
            after[j] = work[wrap(static_cast<long long>(i) + s + j, n)];
        }
        const auto [c1, d1] = fitLine(before);
        const auto [c2, d2] = fitLine(after);
        const double det = cross(d1, d2);
        // For unit directions det is the sine of the angle between them; near zero the lines are
        // almost parallel and have no usable crossing.
        if (std::fabs(det) < 1e-9)
            continue;
        const QPointF meet = c1 + d1 * (cross(c2 - c1, d2) / det);
        // Nearly parallel edges can cross far away, so a move of 0.6 cm or more is refused and the
        // traced point stays.
        if (length(meet - work[i]) < 0.6 * p)
            work[i] = meet;
    }
    return work;
}

// Keeps the points needed to stay within tolerance of the outline, plus the forced ones. The
// outline is treated as an open line: its first and last points always stay, and the closing side
// is not simplified. forced may be null; otherwise it needs a flag per point.
QPolygonF douglasPeucker(const QPolygonF& outline, double tolerance, const CornerFlags* forced)
{
    const int n = static_cast<int>(outline.size());
    if (n <= 2)
        return outline;
    std::vector<bool> marked(n, false);
    marked[0] = marked[n - 1] = true;
    // Spans between consecutive forced points are simplified independently; an explicit stack
    // keeps long outlines off the call stack.
    std::vector<int> anchors{0};
    for (int i = 1; i < n - 1; ++i)
        if (forced && (*forced)[i]) {
            marked[i] = true;
            anchors.push_back(i);
        }
    anchors.push_back(n - 1);
    std::vector<std::pair<int, int>> spans;
    for (std::size_t j = 0; j + 1 < anchors.size(); ++j)
        spans.emplace_back(anchors[j], anchors[j + 1]);
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b - a <= 1)
            continue;
        int far = -1;
        double farDistance = -1.0;
        for (int i = a + 1; i < b; ++i) {
            const double d = segmentDistance(outline[i], outline[a], outline[b]);
            if (d > farDistance) {
                farDistance = d;
                far = i;
            }
        }
        if (farDistance <= tolerance)
            continue;
        // The farthest point splits the span, and both halves are examined on their own.
        marked[far] = true;
        spans.emplace_back(far, b);
        spans.emplace_back(a, far);
    }
    QPolygonF out;
    for (int i = 0; i < n; ++i)
        if (marked[i])
            out << outline[i];
    return out;
}

// Removes single points that poke inward between two short sides, which thinning can leave behind.
// At 20 px/cm with factor 1.3, both sides must be at most 44 px and the point 1 to 26 px off the
// middle between its neighbours. At least four points remain.
QPolygonF removeDents(const QPolygonF& outline, double p, double factor)
{
    if (outline.size() <= 5)
        return outline;
    const int s = orientation(outline);
    QPolygonF o = outline;
    // Reads o as it stands, so after a removal the same index is judged against its new
    // neighbours.
    auto isDent = [&](int i) {
        const int n = static_cast<int>(o.size());
        const QPointF M = o[i];
        const QPointF prev = o[wrap(i - 1LL, n)];
        const QPointF next = o[(i + 1) % n];
        if (cross(next - prev, M - prev) * s <= 0.0)
            return false;
        const double l1 = length(M - prev);
        const double l2 = length(M - next);
        if (l1 < 1e-6 || l2 < 1e-6 || l1 > 2.2 * p || l2 > 2.2 * p)
            return false;
        double angle;
        if (!angleAt(M, prev, next, angle) || angle >= 132.0)
            return false;
        const double sag = length(M - (prev + next) / 2.0);
        return sag >= 0.05 * p && sag <= factor * p;
    };
    // Removing point i changes only the neighbourhoods of i - 1 and i + 1, so the next scan
    // for the first dent resumes at i - 1 (at 0 when the last point went, whose next is 0).
    int from = 0;
    while (o.size() > 4) {
        int found = -1;
        for (int i = from; i < static_cast<int>(o.size()); ++i)
            if (isDent(i)) {
                found = i;
                break;
            }
        if (found < 0)
            break;
        const bool wasLast = found == static_cast<int>(o.size()) - 1;
        o.remove(found);
        from = wasLast ? 0 : std::max(0, found - 1);
    }
    return o;
}

// Thins out points within radiusCm of a corner so that the corner stands alone. Corners are
// matched by position, and two close corners both stay. If fewer than four points would remain,
// the outline is returned unchanged.
QPolygonF dropNearCorners(const QPolygonF& outline, const std::vector<QPointF>& corners, double p,
                          double radiusCm)
{
    if (corners.empty() || outline.size() <= 3)
        return outline;
    QPolygonF kept;
    for (const QPointF& q : outline) {
        bool isCorner = false;
        bool crowded = false;
        for (const QPointF& c : corners) {
            const double d = length(q - c);
            isCorner = isCorner || d <= 0.001;
            crowded = crowded || d < p * radiusCm;
        }
        if (isCorner || !crowded)
            kept << q;
    }
    return kept.size() < 4 ? outline : kept;
}

QPolygonF cleanOutline(const QPolygonF& outline, double p, double precisionCm,
                       std::vector<Notch>* notches)
{
    // Notches go first, since their mouths and tips would otherwise be taken for corners.
    QPolygonF o = cutNotchBumps(outline, p, notches);
    CornerFlags flags = findCorners(o, p);
    mergeCloseCorners(o, flags, p, 0.35);
    o = sharpenCorners(o, flags, p);
    // Taken after sharpening, for the final positions, and before thinning, which makes the flags'
    // indices stale.
    std::vector<QPointF> corners;
    for (int i = 0; i < static_cast<int>(o.size()); ++i)
        if (flags[i])
            corners.push_back(o[i]);
    o = douglasPeucker(o, p * precisionCm, &flags);
    o = removeDents(o, p, 1.3);
    return dropNearCorners(o, corners, p, 0.35);
}

} // namespace digitize
