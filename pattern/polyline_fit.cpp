/*
 * Turns a dense polyline into a chain of straight and cubic segments. The points are cleaned, a
 * closed loop is rotated to start at its sharpest turn, and the thinned list K is cut at its
 * corners. Each run between two corners is then tried as a line, as one cubic and as a recursive
 * search for the best split, with plain subdivision as the last resort. All these stages append to
 * one output vector from left to right, so the order of the calls is the order of the segments.
 * Errors are measured at the points of K, which is why the thinning is much finer than the
 * tolerance.
 */
#include "pattern/polyline_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "pattern/curve.h"

namespace pattern {

using core::unit;
using core::Vec2;

namespace {

constexpr double kPi = 3.141592653589793;

// Turning angle in degrees between the directions d1 and d2.
double turnBetween(Vec2 d1, Vec2 d2)
{
    // The directions need not be unit vectors, since atan2 depends on the ratio of cross to dot.
    // The result lies in 0 to 180, left and right turns alike.
    return std::fabs(std::atan2(core::cross(d1, d2), core::dot(d1, d2)) * 180.0 / kPi);
}

// Turn at the interior point K[m].
double turn(const std::vector<Vec2>& k, std::size_t m)
{
    return turnBetween(k[m] - k[m - 1], k[m + 1] - k[m]);
}

FitSeg straight(Vec2 a, Vec2 b)
{
    return {false, a, a, b, b};
}

// Perpendicular distance of p from the line through a and b (of length len > 0).
double lineDistance(Vec2 p, Vec2 a, Vec2 b, double len)
{
    return std::fabs(core::cross(b - a, p - a)) / len;
}

// Drops repeats within 1e-6 of the last point kept (and, closed, a last point on the first).
std::vector<Vec2> cleaned(const std::vector<Vec2>& points, bool closed)
{
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2& p : points)
        if (out.empty() || !((p - out.back()).length() <= 1e-6))
            out.push_back(p);
    // The caller appends the first point again to close the loop, so a repeat left here would give
    // that loop an extra edge of almost no length.
    if (closed && out.size() >= 3 && (out.back() - out.front()).length() < 1e-6)
        out.pop_back();
    return out;
}

// Index of the point where the closed polygon turns most, the first on ties; the turn counts as
// 0 where an adjoining edge is shorter than 1e-9.
std::size_t sharpestPoint(const std::vector<Vec2>& p)
{
    const std::size_t n = p.size();
    std::size_t best = 0;
    // Below every possible turn, so the first point is taken even when nothing turns.
    double bestTurn = -1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 d1 = p[i] - p[(i + n - 1) % n];
        const Vec2 d2 = p[(i + 1) % n] - p[i];
        const double t = d1.length() < 1e-9 || d2.length() < 1e-9 ? 0.0 : turnBetween(d1, d2);
        if (t > bestTurn) {
            bestTurn = t;
            best = i;
        }
    }
    return best;
}

// The corners of K: its ends and the interior points that turn sharply, that kink between two
// straight stretches or that stand out from a neighbour.
std::vector<std::size_t> cornersOf(const std::vector<Vec2>& k, bool closed, double cornerAngle)
{
    const std::size_t n = k.size();
    std::vector<bool> corner(n, false);
    corner[0] = corner[n - 1] = true;
    bool anyInterior = false;
    if (n >= 3) {
        // All turns are computed before any is judged, because the rules compare a point with both
        // of its neighbours.
        std::vector<double> turns(n, 0.0);
        for (std::size_t m = 1; m + 1 < n; ++m)
            turns[m] = turn(k, m);
        for (std::size_t m = 1; m + 1 < n; ++m) {
            const double t = turns[m];
            // Neighbours that are ends count as straight.
            const double before = m == 1 ? 0.0 : turns[m - 1];
            const double after = m + 1 == n - 1 ? 0.0 : turns[m + 1];
            // With a cornerAngle of 28, a turn of 30 is a corner by itself, a turn of 8 between
            // turns of 1 is a kink, and a turn of 14 next to one of 5 stands out because 14 >
            // 12.5. Amid equal turns of 14 a point is none of these. Next to an end, any turn
            // above 12 is enough, as the end counts as 0.
            if (t > cornerAngle || (t > 6.0 && before < 1.5 && after < 1.5) ||
                (t > 12.0 && (t > 2.5 * before || t > 2.5 * after))) {
                corner[m] = true;
                anyInterior = true;
            }
        }
    }
    // K repeats its first point, so n - 1 is the number of edges. From 9 points on, each quarter
    // has at least two edges; with 9 the cuts fall at 2, 4 and 6.
    if (closed && !anyInterior && n >= 9) {
        const std::size_t t = n - 1;
        corner[t / 4] = corner[t / 2] = corner[3 * t / 4] = true;
    }
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < n; ++i)
        if (corner[i])
            out.push_back(i);
    return out;
}

// One run of the fit between two points of K, with the directions in which the curve leaves
// and arrives; free0 and free1 say that those may be changed.
class RunFitter
{
  public:
    // Keeps references to k and out, so both must outlive the fitter, and k must not change while
    // it runs.
    RunFitter(const std::vector<Vec2>& k, double tolerance, std::vector<FitSeg>& out)
        : k_(k), tol_(tolerance), out_(out)
    {
    }

    // Appends the segments from K[i0] to K[i1] and needs i0 < i1. Both ends are free just in the
    // call for a whole run, because each split fixes the direction on its side.
    void fit(std::size_t i0, std::size_t i1, Vec2 t0, Vec2 t1, bool free0, bool free1, int depth)
    {
        if (i1 == i0 + 1 || isStraightRun(k_, i0, i1, tol_)) {
            out_.push_back(straight(k_[i0], k_[i1]));
            return;
        }
        // A single interior point with a clear turn keeps both its edges; a cubic would round it
        // off.
        if (i1 == i0 + 2 && turn(k_, i0 + 1) > 6.0) {
            out_.push_back(straight(k_[i0], k_[i0 + 1]));
            out_.push_back(straight(k_[i0 + 1], k_[i1]));
            return;
        }
        CubicFit best = fitCubic(k_, i0, i1, t0, t1);
        // The directions at a corner are estimates, so nearby chords are tried as well, nine pairs
        // in all. The run has at least two edges here, which keeps i0 + 2 and i1 - 2 inside it.
        if (free0 && free1) {
            const std::array<Vec2, 3> starts{t0, unit(k_[i0 + 1] - k_[i0]),
                                             unit(k_[i0 + 2] - k_[i0])};
            const std::array<Vec2, 3> ends{t1, unit(k_[i1] - k_[i1 - 1]),
                                           unit(k_[i1] - k_[i1 - 2])};
            for (const Vec2& s : starts) {
                for (const Vec2& e : ends) {
                    CubicFit f = fitCubic(k_, i0, i1, s, e);
                    if (f.error < best.error)
                        best = f;
                }
            }
        }
        if (best.error <= tol_) {
            out_.push_back(best.segment);
            return;
        }
        if (depth >= 8) {
            fitBySubdivision(k_, i0, i1, t0, t1, tol_, 0, out_);
            return;
        }
        double bestScore = 1e300;
        // 0 means no split was found: a real one is at least i0 + 1.
        std::size_t split = 0;
        Vec2 splitDirection;
        for (std::size_t i = i0 + 1; i < i1; ++i) {
            const bool left = isStraightRun(k_, i0, i, tol_);
            const bool right = isStraightRun(k_, i, i1, tol_);
            // Next to a straight part the curve takes the line's direction, so that the two join
            // without a kink.
            const Vec2 h = left    ? unit(k_[i] - k_[i0])
                           : right ? unit(k_[i1] - k_[i])
                                   : unit(k_[i + 1] - k_[i - 1]);
            const double eL = left ? 0.0 : fitCubic(k_, i0, i, t0, h).error;
            const double eR = right ? 0.0 : fitCubic(k_, i, i1, h, t1).error;
            // A split that leaves a straight part wins a tie.
            const double score = std::max(eL, eR) - (left || right ? 0.001 : 0.0);
            // A split is as good as its worse half: errors of 0.4 and 0.9 score 0.9, and a
            // straight part beside 0.9 scores 0.899. Equal scores keep the earlier point.
            if (score < bestScore) {
                bestScore = score;
                split = i;
                splitDirection = h;
            }
        }
        if (split == 0) {
            fitBySubdivision(k_, i0, i1, t0, t1, tol_, 0, out_);
            return;
        }
        // Both halves share the direction at the split, so two cubics meeting there join smoothly.
        // The left half goes first to keep the output in order.
        fit(i0, split, t0, splitDirection, free0, false, depth + 1);
        fit(split, i1, splitDirection, t1, false, free1, depth + 1);
    }

  private:
    const std::vector<Vec2>& k_;
    double tol_;
    std::vector<FitSeg>& out_;
};

} // namespace

void markDouglasPeucker(const std::vector<Vec2>& pts, std::size_t start, std::size_t end,
                        double tol, std::vector<bool>& marked)
{
    // An explicit stack instead of recursion: a long spiral would otherwise nest as deep as it
    // has points. Marks do not depend on the order the spans are visited in.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{start, end}};
    while (!spans.empty()) {
        const auto [s, e] = spans.back();
        spans.pop_back();
        if (e <= s + 1)
            continue;
        const Vec2 a = pts[s];
        const Vec2 b = pts[e];
        const double len = (b - a).length();
        double far = -1.0;
        std::size_t farthest = s;
        for (std::size_t i = s + 1; i < e; ++i) {
            // In a closed loop the first span starts and ends at the same point, so there is no
            // chord to measure from.
            const double d = len > 1e-12 ? lineDistance(pts[i], a, b, len) : (pts[i] - a).length();
            if (d > far) {
                far = d;
                farthest = i;
            }
        }
        if (!(far > tol))
            continue;
        // Both spans that follow are shorter than this one, so the loop ends.
        marked[farthest] = true;
        spans.emplace_back(farthest, e);
        spans.emplace_back(s, farthest);
    }
}

bool isStraightRun(const std::vector<Vec2>& pts, std::size_t i0, std::size_t i1, double tol)
{
    const Vec2 a = pts[i0];
    const Vec2 b = pts[i1];
    const double len = (b - a).length();
    // Without a chord there is no line, and lineDistance would divide by almost nothing.
    if (len < 1e-9)
        return true;
    for (std::size_t i = i0 + 1; i < i1; ++i)
        if (lineDistance(pts[i], a, b, len) > tol)
            return false;
    return true;
}

CubicFit fitCubic(const std::vector<Vec2>& pts, std::size_t i0, std::size_t i1, Vec2 t0, Vec2 t1)
{
    const std::size_t m = i1 - i0;
    const Vec2 p0 = pts[i0];
    const Vec2 pm = pts[i1];
    // Parameters grow with the distance travelled: edges of 3 and 1 give 0, 0.75 and 1.
    std::vector<double> u(m + 1, 0.0);
    for (std::size_t k = 1; k <= m; ++k)
        u[k] = u[k - 1] + (pts[i0 + k] - pts[i0 + k - 1]).length();
    const double total = std::max(1e-9, u[m]);
    for (double& v : u)
        v /= total;

    CubicFit fit;
    std::array<Vec2, 201> samples;
    for (int round = 0; round < 6; ++round) {
        // Least squares over the interior points; both arms a third of the length when the
        // system has no solution.
        double alpha1 = total / 3.0;
        double alpha2 = total / 3.0;
        fitCubicArms(p0, t0, pm, t1, &pts[i0], u.data(), 1, static_cast<int>(m) - 1, alpha1,
                     alpha2);
        // Also catches a NaN, which fails every comparison.
        if (!(alpha1 >= 0.01 * total && alpha1 <= total && alpha2 >= 0.01 * total &&
              alpha2 <= total))
            alpha1 = alpha2 = total / 3.0;
        // c2 is set back from the end against t1, so with positive arms the curve arrives along
        // t1.
        fit.segment = {true, p0, p0 + t0 * alpha1, pm - t1 * alpha2, pm};

        for (std::size_t j = 0; j < samples.size(); ++j)
            samples[j] = bezierPoint(fit.segment.a, fit.segment.c1, fit.segment.c2, fit.segment.b,
                                     static_cast<double>(j) / 200.0);
        // Reset in each round, so the error and worst point returned belong to the segment of the
        // last round.
        fit.error = 0.0;
        fit.worst = i0 + m / 2;
        // Lets the first interior point become the worst one even when its distance is 0.
        bool first = true;
        for (std::size_t k = 1; k < m; ++k) {
            const Vec2 p = pts[i0 + k];
            double nearest = (samples[0] - p).length();
            std::size_t at = 0;
            for (std::size_t j = 1; j < samples.size(); ++j) {
                const double d = (samples[j] - p).length();
                if (d < nearest) {
                    nearest = d;
                    at = j;
                }
            }
            u[k] = static_cast<double>(at) / 200.0;
            if (first || nearest > fit.error) {
                fit.error = nearest;
                fit.worst = i0 + k;
                first = false;
            }
        }
        // Nearest samples can repeat or step back, so order is restored: 0.40 followed by 0.35
        // becomes 0.40 and 0.400001. The cap below undoes any push past 1.
        for (std::size_t k = 1; k <= m; ++k)
            u[k] = std::max(u[k], u[k - 1] + 1e-6);
        for (double& v : u)
            v = std::min(v, 1.0);
        u[m] = 1.0;
    }
    return fit;
}

void fitBySubdivision(const std::vector<Vec2>& pts, std::size_t i0, std::size_t i1, Vec2 t0,
                      Vec2 t1, double tolerance, int depth, std::vector<FitSeg>& out)
{
    if (i1 == i0 + 1) {
        out.push_back(straight(pts[i0], pts[i1]));
        return;
    }
    const CubicFit fit = fitCubic(pts, i0, i1, t0, t1);
    // At depth 10 the cubic is accepted whatever its error, which limits a run to 1024 segments.
    if (fit.error > tolerance && depth < 10) {
        // An interior index keeps s - 1 and s + 1 within the run and leaves each half at least one
        // edge.
        const std::size_t s = std::clamp(fit.worst, i0 + 1, i1 - 1);
        const Vec2 h = unit(pts[s + 1] - pts[s - 1]);
        fitBySubdivision(pts, i0, s, t0, h, tolerance, depth + 1, out);
        fitBySubdivision(pts, s, i1, h, t1, tolerance, depth + 1, out);
        return;
    }
    out.push_back(fit.segment);
}

std::vector<FitSeg> fitPolyline(std::vector<Vec2> points, bool closed, double tolerance,
                                double cornerAngle)
{
    std::vector<Vec2> p = cleaned(points, closed);
    if (p.size() < 2)
        return {};
    if (closed) {
        // The ends of K always count as corners, so a seam inside a smooth stretch would break the
        // curve there.
        std::rotate(p.begin(), p.begin() + static_cast<long>(sharpestPoint(p)), p.end());
        p.push_back(p.front());
    }

    std::vector<bool> marked(p.size(), false);
    // The thinning marks points strictly between the ends, so the ends are marked here.
    marked.front() = marked.back() = true;
    // A tolerance of 1.0 gives 0.05 here, and one of 0.1 gives 0.02.
    markDouglasPeucker(p, 0, p.size() - 1, std::min(0.2 * tolerance, 0.05), marked);
    std::vector<Vec2> k;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (marked[i])
            k.push_back(p[i]);

    std::vector<FitSeg> out;
    RunFitter runs(k, tolerance, out);
    const std::vector<std::size_t> corners = cornersOf(k, closed, cornerAngle);
    for (std::size_t c = 1; c < corners.size(); ++c) {
        const std::size_t v = corners[c - 1];
        const std::size_t i = corners[c];
        // Directions look two points into the run, which evens out noise in a single edge. A run
        // of one edge uses that edge for both, and the test on i keeps i - 2 from wrapping below
        // zero.
        const Vec2 t0 = unit(k[std::min(i, v + 2)] - k[v]);
        const Vec2 t1 = unit(k[i] - k[i < v + 2 ? v : i - 2]);
        runs.fit(v, i, t0, t1, true, true, 0);
    }
    return out;
}

} // namespace pattern
