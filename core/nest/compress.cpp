/*
 * Shortens a complete layout by cutting the allowed length, letting pieces overlap inside it and
 * moving them until no overlap is left. compress picks the target length L and calls separate;
 * separate weighs the overlapping pairs and calls moveItem for the pieces in them; moveItem
 * compares places by weightedOverlap, which sums overlapMeasure over the other pieces. That
 * measure needs the circles from buildCovers, indexed like the items and their shapes. The current
 * state lives in shapeChoice, positions and placedShapes, which setItem changes together, and save
 * and restore bring back an earlier state after a failed try.
 */
#include "core/nest/compress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/geometry/layout_utils.h"
#include "core/nest/sampling.h"

namespace core::nest {

using core::Vec2;
using core::geom::Bounds;
using core::geom::shifted;

namespace {

// Distance from p to the closed outline.
double outlineDistance(const std::vector<Vec2>& outline, Vec2 p)
{
    // prev starts at the last point, so the closing edge is measured too. An empty outline skips
    // the loop and gives 1e300.
    double best = 1e300;
    for (size_t k = 0, prev = outline.size() - 1; k < outline.size(); prev = k++)
        best = std::min(best, core::geom::segmentDistance(p, outline[prev], outline[k]));
    return best;
}

// Distance from p (shape coordinates) to the shape's outline, or any value not above `floor`
// once it is known not to exceed it. The edges crossing p's band come first, so that edges
// whose boxes lie farther than the nearest one found are passed over.
double outlineDistance(const Shape& s, Vec2 p, double floor)
{
    const std::vector<Vec2>& o = s.outline;
    const size_t n = o.size();
    // Edge k runs from point k - 1 to point k, and edge 0 closes the outline; edgeBoxes and
    // bandEdges are read with the same numbering.
    const auto edge = [&](size_t k) {
        return core::geom::segmentDistance(p, o[k == 0 ? n - 1 : k - 1], o[k]);
    };
    double best = 1e300;
    const int bands = static_cast<int>(s.bandStart.size()) - 1;
    if (bands >= 1) {
        const int band =
            std::clamp(static_cast<int>(std::floor((p.y - s.bandY0) / s.bandHeight)), 0, bands - 1);
        // bandStart holds offsets into bandEdges, one more than there are bands: with {0, 3, 5},
        // band 1 reads entries 3 and 4.
        for (int q = s.bandStart[static_cast<size_t>(band)];
             q < s.bandStart[static_cast<size_t>(band) + 1]; ++q)
            best = std::min(best, edge(static_cast<size_t>(s.bandEdges[static_cast<size_t>(q)])));
    }
    for (size_t k = 0; k < n && best > floor; ++k) {
        const Bounds& b = s.edgeBoxes[k];
        const double dx = std::max({b.minX - p.x, 0.0, p.x - b.maxX});
        const double dy = std::max({b.minY - p.y, 0.0, p.y - b.maxY});
        // The distance to an edge's box is a lower bound for the distance to the edge, so a box no
        // nearer than best cannot improve it. Comparing squares saves the root.
        if (dx * dx + dy * dy < best * best)
            best = std::min(best, edge(k));
    }
    return best;
}

// Whether the circle reaches the box.
bool reaches(Vec2 c, double r, const Bounds& b)
{
    // Each difference is 0 while the centre lies within the box's range on that axis. Touching
    // does not count: a circle of radius 5 at the origin and a box starting at (3, 4) give 25 <
    // 25, which is false.
    const double dx = std::max({b.minX - c.x, 0.0, c.x - b.maxX});
    const double dy = std::max({b.minY - c.y, 0.0, c.y - b.maxY});
    return dx * dx + dy * dy < r * r;
}

// Deepest vertex of `from` (moved by dFrom) inside `into` (moved by dInto): its distance to
// into's outline; 0 when none lies inside. A vertex is measured only while it can still beat the
// deepest so far: an inside point is never farther from the outline than from the side of the
// box it lies in, and its distance is known to lose once one edge comes that close.
double deepestVertex(const Shape& from, Vec2 dFrom, const Shape& into, Vec2 dInto,
                     const Bounds& intoBox)
{
    double deepest = 0;
    for (const Vec2& v : from.outline) {
        const Vec2 p = v + dFrom;
        if (p.x < intoBox.minX || p.x > intoBox.maxX || p.y < intoBox.minY || p.y > intoBox.maxY)
            continue;
        const double bound = std::min(std::min(p.x - intoBox.minX, intoBox.maxX - p.x),
                                      std::min(p.y - intoBox.minY, intoBox.maxY - p.y));
        if (bound <= deepest)
            continue;
        // contains and the outline distance work in the shape's own coordinates, so the shift is
        // taken off first.
        const Vec2 local = p - dInto;
        if (!into.contains(local))
            continue;
        deepest = std::max(deepest, outlineDistance(into, local, deepest));
    }
    return deepest;
}

// Fixed-point text that ignores the C locale (the program may run under a Portuguese one).
std::string fixed(double v, int digits)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
    return std::string(buf, r.ptr);
}

// Only the presence of the variable counts; setting it to 0 also turns the trace on.
bool traceOn()
{
    return std::getenv("ZQ_DEBUG_COMPRESS") != nullptr;
}

} // namespace

// Samples the shape on a square grid, gives each inside point the largest circle that fits around
// it, and keeps circles from the largest down. The result holds at least one circle, so later code
// need not handle an empty cover.
std::vector<Circle> circleCover(const Shape& shape)
{
    const Bounds box = core::geom::bbox(shape.outline);
    const double area = std::fabs(core::geom::signedArea(shape.outline));
    // The step aims at about 500 samples over the shape's area: 50000 mm² gives sqrt(100) = 10 mm.
    // It does not fall below 0.5 mm, which limits the work for tiny shapes.
    const double s = std::max(std::sqrt(std::max(area, 1.0) / 500), 0.5);
    std::vector<Circle> candidates;
    if (!box.empty()) {
        for (double y = box.minY + s / 2; y < box.maxY; y += s)
            for (double x = box.minX + s / 2; x < box.maxX; x += s)
                if (x > box.minX && y > box.minY && shape.contains({x, y}))
                    candidates.push_back({{x, y}, outlineDistance(shape.outline, {x, y})});
    }
    // The sort is stable, so circles of equal radius keep their scan order and the same shape
    // gives the same cover.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Circle& a, const Circle& b) { return a.radius > b.radius; });
    std::vector<Circle> cover;
    if (candidates.empty()) {
        const double w = box.empty() ? 0 : box.maxX - box.minX;
        const double h = box.empty() ? 0 : box.maxY - box.minY;
        // A sliver can slip between all sample points. It gets one circle at the centre of its
        // box: for 3 x 0.4 mm the half side of 0.2 is raised to a radius of 0.5.
        const Vec2 centre =
            box.empty() ? Vec2{} : Vec2{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
        cover.push_back({centre, std::max(0.5 * std::min(w, h), 0.5)});
        return cover;
    }
    const double largest = candidates.front().radius;
    for (const Circle& c : candidates) {
        // The radii only fall from here on, so the first one that is too small ends the search.
        // With a largest radius of 50, circles below 10 are left out.
        if (cover.size() >= 40 || c.radius < 0.2 * largest)
            break;
        // A circle is dropped when its centre lies inside one already kept; the circles may still
        // overlap each other.
        const bool covered = std::any_of(cover.begin(), cover.end(), [&](const Circle& t) {
            return (c.centre - t.centre).length() < t.radius;
        });
        if (!covered)
            cover.push_back(c);
    }
    return cover;
}

// covers[i][a] belongs to items[i].shapes[a]. overlapMeasure relies on this order, so the covers
// must be built again whenever the items or their shapes change.
Covers buildCovers(const std::vector<PreparedItem>& items)
{
    Covers covers(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        for (const Shape& s : items[i].shapes)
            covers[i].push_back(circleCover(s));
    return covers;
}

// The fallback applies only when the variable is unset; a text without a leading number reads as
// 0. The environment is read again at each call.
long long nestTunable(const char* name, long long fallback)
{
    const char* v = std::getenv(name);
    return v ? std::strtoll(v, nullptr, 10) : fallback;
}

// One counter for the whole process, shared by all compressors and not reset here; being atomic,
// it can be counted up from several threads.
std::atomic<int64_t>& moveCounter()
{
    static std::atomic<int64_t> counter{0};
    return counter;
}

// --- compressor ------------------------------------------------------------------------------

Compressor::Compressor(const std::vector<PreparedItem>& items, const Covers& covers,
                       const Params& params, std::mt19937& engine, Clock::time_point deadline)
    : items_(items), covers_(covers), params_(params), engine_(engine), deadline_(deadline),
      n_(items.size())
{
    shapeChoice.assign(n_, 0);
    positions.assign(n_, {});
    placedShapes.resize(n_);
    weights.assign(n_ * n_, 1.0f);
}

const Shape& Compressor::shapeOf(int i, int a) const
{
    return items_[static_cast<size_t>(i)].shapes[static_cast<size_t>(a)];
}

bool Compressor::interrupted() const
{
    return params_.stopRequested() || Clock::now() >= deadline_;
}

// The three arrays describe one state and must change together: overlapMeasure takes the other
// piece's outline from placedShapes but places its circles with shapeChoice and positions.
void Compressor::setItem(int i, int a, Vec2 p)
{
    shapeChoice[static_cast<size_t>(i)] = a;
    positions[static_cast<size_t>(i)] = p;
    placedShapes[static_cast<size_t>(i)] = shapeOf(i, a).translated(p);
}

// Gives up at the first unplaced item, when the items before it have already been overwritten.
// After a false result the caller must restore a snapshot or stop using the state.
bool Compressor::load(const RunOut& layout)
{
    for (size_t i = 0; i < n_; ++i) {
        const Placement& p = layout.placements[i];
        if (!p.placed)
            return false;
        setItem(static_cast<int>(i), findShape(items_[i], p.rot180, p.angle), {p.x, p.y});
    }
    std::fill(weights.begin(), weights.end(), 1.0f);
    return true;
}

// The weights are not part of a snapshot, so going back inside separate keeps what has been learnt
// about stubborn pairs.
Compressor::Snapshot Compressor::save() const
{
    return {shapeChoice, positions, placedShapes};
}

void Compressor::restore(const Snapshot& s)
{
    shapeChoice = s.shapeChoice;
    positions = s.positions;
    placedShapes = s.placedShapes;
}

double Compressor::placedLength() const
{
    double t = 0;
    for (const Shape& s : placedShapes)
        t = std::max(t, s.trueBox.maxX);
    return t;
}

// Grades how badly piece i, tried as shape a at p, overlaps piece j at its current place; 0 means
// no overlap. The value falls as the pieces come apart, which gives moveItem a direction. Two
// circles of radius 10 and 6 whose centres are 12 apart add 10 + 6 - 12 = 4.
double Compressor::overlapMeasure(int i, int a, Vec2 p, int j) const
{
    const Shape& A = shapeOf(i, a);
    const Shape& B = placedShapes[static_cast<size_t>(j)];
    const Bounds boxA = shifted(A.box, p);
    if (!core::geom::boxesMeet(boxA, B.box) || !A.overlaps(p, B))
        return 0;
    double circles = 0;
    const std::vector<Circle>& coverA = covers_[static_cast<size_t>(i)][static_cast<size_t>(a)];
    const std::vector<Circle>& coverB =
        covers_[static_cast<size_t>(j)][static_cast<size_t>(shapeChoice[static_cast<size_t>(j)])];
    const Vec2 pj = positions[static_cast<size_t>(j)];
    // B's circles that reach A's box, placed, in cover order.
    thread_local std::vector<Circle> nearB;
    nearB.clear();
    for (const Circle& cb : coverB)
        if (reaches(cb.centre + pj, cb.radius, boxA))
            nearB.push_back({cb.centre + pj, cb.radius});
    for (const Circle& ca : coverA) {
        const Vec2 c1 = ca.centre + p;
        if (nearB.empty() || !reaches(c1, ca.radius, B.box))
            continue;
        for (const Circle& cb : nearB) {
            const double d = (c1 - cb.centre).length();
            if (d < ca.radius + cb.radius)
                circles += ca.radius + cb.radius - d;
        }
    }
    // Both directions are needed, since a corner of one piece can lie inside the other without the
    // reverse. B's outline is already placed, so its shift is zero.
    const double depth =
        std::max(deepestVertex(B, {}, A, p, boxA), deepestVertex(A, p, B, {}, B.box));
    // The constant keeps an overlap above zero even when no vertex lies inside and no circles
    // meet, as with two thin crossing bars; otherwise separate would take the pair as free.
    return 0.05 + 2 * depth + circles;
}

// Stops adding once the sum reaches cap. A result of cap or more may therefore be partial and
// serves only to reject a place, not to compare two rejected ones.
double Compressor::weightedOverlap(int i, int a, Vec2 p, double cap) const
{
    double sum = 0;
    for (size_t j = 0; j < n_; ++j) {
        if (static_cast<int>(j) == i)
            continue;
        const double m = overlapMeasure(i, a, p, static_cast<int>(j));
        if (m > 0) {
            sum += weight(i, static_cast<int>(j)) * m;
            if (sum >= cap)
                return sum;
        }
    }
    return sum;
}

// The upper limits are raised to the lower ones because std::clamp needs them in order. A shape
// too long for L then lands at xLow and is turned down by inBounds, which moveItem asks after each
// clamp.
Vec2 Compressor::clampToStrip(int i, int a, Vec2 p) const
{
    const Shape& s = shapeOf(i, a);
    const double xLow = -s.box.minX;
    const double xHigh = std::max(L - s.trueBox.maxX, xLow);
    const double yLow = -s.box.minY;
    const double yHigh = std::max(params_.width - s.box.maxY, yLow);
    Vec2 q{std::clamp(p.x, xLow, xHigh), std::clamp(p.y, yLow, yHigh)};
    const PreparedItem& item = items_[static_cast<size_t>(i)];
    if (item.matchStripe) {
        // A half turn carries the stripe reference point to the opposite side of the origin, so
        // its offsets change sign.
        const double ox = s.rot180 ? -item.stripeX : item.stripeX;
        const double oy = s.rot180 ? -item.stripeY : item.stripeY;
        q.x = snapToRepeat(q.x, xLow, xHigh, ox, params_.repeatLength, params_.repeatStartLength);
        q.y = snapToRepeat(q.y, yLow, yHigh, oy, params_.repeatWidth, params_.repeatStartWidth);
    }
    return q;
}

bool Compressor::inBounds(int i, int a, Vec2 p) const
{
    const Shape& s = shapeOf(i, a);
    return p.x + s.box.minX >= -1e-6 && p.y + s.box.minY >= -1e-6 &&
           p.y + s.box.maxY <= params_.width + 1e-6 && p.x + s.trueBox.maxX <= L + 1e-6;
}

// Looks for a place with less weighted overlap in two stages: up to 60 random tries, then a
// descent in eight directions with shrinking steps. A place is accepted only if it lowers h, and
// both stages end as soon as h is 0. The best place found is written back at the end, so the item
// never gets worse against the current weights.
void Compressor::moveItem(int i)
{
    moveCounter().fetch_add(1);
    const PreparedItem& item = items_[static_cast<size_t>(i)];
    const int a0 = shapeChoice[static_cast<size_t>(i)];
    int a = a0;
    Vec2 p = positions[static_cast<size_t>(i)];
    double h = weightedOverlap(i, a0, p, 1e300);
    const Bounds& tb = shapeOf(i, a0).trueBox;
    const double ext = std::max(tb.maxX - tb.minX, tb.maxY - tb.minY);
    const auto shapes = static_cast<uint32_t>(item.shapes.size());

    for (int t = 0; t < 60 && h > 0; ++t) {
        int b = static_cast<int>(engine_() % shapes);
        // A drawn shape with the wrong turn is replaced by the best shape so far, which has the
        // group's turn because only such shapes get through here.
        if (item.group >= 0 && shapeOf(i, b).rot180 != shapeOf(i, a0).rot180)
            b = a;
        Vec2 q;
        if (t < 30) {
            const double ux = core::geom::uniform01(engine_);
            const double uy = core::geom::uniform01(engine_);
            q = {ux * L, uy * params_.width};
        } else {
            const auto [gx, gy] = normalPair(engine_);
            // The second half of the tries scatters around the best place, wide at first and then
            // close: with ext = 200 the factor is 100 mm up to t = 44 and 24 mm after that.
            const double s = (t > 44 ? 0.12 : 0.5) * ext;
            q = p + Vec2{gx * s, gy * s};
        }
        q = clampToStrip(i, b, q);
        if (!inBounds(i, b, q))
            continue;
        const double o = weightedOverlap(i, b, q, h);
        if (o < h) {
            a = b;
            p = q;
            h = o;
        }
    }

    const double rl = params_.repeatLength;
    const double rw = params_.repeatWidth;
    // For a striped item, steps well below the repeat would snap back to the same spot, so the
    // descent ends just under one repeat. With repeats of 30 and 0 and ext = 200, only the step
    // 30.3 x 0.99 = 29.997 is tried, as its half is below 29.7.
    const double u = item.matchStripe ? std::max(0.99 * std::max(rl, rw), 0.04) : 0.04;
    static constexpr Vec2 kDirections[8] = {{1, 0},          {-1, 0},         {0, 1},
                                            {0, -1},         {0.707, 0.707},  {-0.707, 0.707},
                                            {0.707, -0.707}, {-0.707, -0.707}};
    for (double w = std::max(1.01 * u, 0.1 * ext); w > u && h > 0; w /= 2) {
        bool improved = true;
        while (improved && h > 0) {
            improved = false;
            for (const Vec2 dir : kDirections) {
                const Vec2 q = clampToStrip(i, a, p + dir * w);
                if (!inBounds(i, a, q))
                    continue;
                const double o = weightedOverlap(i, a, q, h);
                // The small margin keeps rounding noise from counting as progress and repeating
                // the loop without end.
                if (o < h - 1e-9) {
                    p = q;
                    h = o;
                    improved = true;
                }
            }
        }
    }
    setItem(i, a, p);
}

// Repeats two steps until no pair overlaps: measure all pairs and adjust their weights, then move
// the overlapping items in random order. Pairs that stay in conflict grow heavier, which pushes
// items out of places where the plain overlap alone would hold them. On false the pieces are left
// as the last move put them, and the caller has to restore them.
bool Compressor::separate()
{
    std::fill(weights.begin(), weights.end(), 1.0f);
    const long long maxIt = nestTunable("ZQ_NEST_MAXIT", 1200);
    const long long staleLimit = nestTunable("ZQ_NEST_STALE", 60);
    const double decay = static_cast<double>(nestTunable("ZQ_NEST_DECAY", 95)) / 100;
    const long long strikes = nestTunable("ZQ_NEST_STRIKES", 0);
    Snapshot snapshot = save();
    if (maxIt < 1)
        return false;
    double best = 1e300;
    long long stale = 0;
    long long strikesUsed = 0;
    std::vector<double> sums(n_);
    std::vector<int> overlapping;
    for (long long it = 0; it < maxIt; ++it) {
        iteration = static_cast<int>(it);
        if (interrupted())
            return false;
        std::fill(sums.begin(), sums.end(), 0.0);
        for (size_t j = 0; j < n_; ++j) {
            const int jj = static_cast<int>(j);
            for (size_t k = j + 1; k < n_; ++k) {
                const int kk = static_cast<int>(k);
                // The measure is symmetric: one evaluation serves both items of the pair.
                const double e = overlapMeasure(jj, shapeChoice[j], positions[j], kk);
                float& w = weight(jj, kk);
                if (e > 0) {
                    sums[j] += e;
                    sums[k] += e;
                    // A pair that keeps overlapping goes 1, 1.3, 1.69 and so on up to 10000. Once
                    // apart, it loses 5% a pass with the default decay, down to 1 again.
                    w = std::min(w * 1.3f, 10000.0f);
                } else if (w > 1) {
                    w = std::max(static_cast<float>(w * decay), 1.0f);
                } else {
                    continue;
                }
                // Both orders of the pair must hold the same weight, because weightedOverlap reads
                // it from the side of the item being moved.
                weight(kk, jj) = w;
            }
        }
        double total = 0;
        overlapping.clear();
        for (size_t j = 0; j < n_; ++j) {
            total += sums[j];
            if (sums[j] > 0 && !items_[j].fixed)
                overlapping.push_back(static_cast<int>(j));
        }
        overlapLeft = total;
        if (total <= 0)
            return true;
        // Only fixed items overlap, and no move can change that.
        if (overlapping.empty())
            return false;
        // The total is unweighted, so growing weights do not hide progress. Only a drop of more
        // than 2% counts: after a best of 100, 97.9 resets the stale count and 98 does not.
        if (total < 0.98 * best) {
            best = total;
            stale = 0;
            if (strikes > 0)
                snapshot = save();
        } else if (++stale > staleLimit) {
            // With the default of 0 strikes the first stale stretch ends the attempt; a value of 2
            // allows two returns to the best snapshot.
            if (++strikesUsed > strikes)
                return false;
            restore(snapshot);
            stale = 0;
            continue;
        }
        shuffle(overlapping, engine_);
        for (const int j : overlapping) {
            if (interrupted())
                return false;
            moveItem(j);
        }
    }
    return false;
}

// Tries ever shorter lengths until interrupted. A success is copied into layout before improve is
// called, and a failure brings back the last feasible state, so layout holds only complete
// results. It is left untouched when it has an unplaced item at the start.
void Compressor::compress(RunOut& layout, Clock::time_point deadline, const Improve& improve,
                          const Share& share)
{
    deadline_ = deadline;
    if (!load(layout))
        return;
    double t = layout.length;
    Snapshot feasible = save();
    double D = 0.015;
    int strikes = 0;
    const bool trace = traceOn();
    while (!interrupted()) {
        L = (1 - D) * t;
        iteration = 0;
        overlapLeft = 0;
        if (nestTunable("ZQ_NEST_SLICE", 0) != 0 && !stripesActive(params_)) {
            // Closes the marker at a random cut: the movable pieces right of it shift left by the
            // length to be saved, but not past the strip's start.
            const double cut = core::geom::uniform01(engine_) * L;
            for (size_t i = 0; i < n_; ++i) {
                const int ii = static_cast<int>(i);
                if (items_[i].fixed || !(positions[i].x > cut))
                    continue;
                const Shape& s = shapeOf(ii, shapeChoice[i]);
                setItem(ii, shapeChoice[i],
                        {std::max(positions[i].x - (t - L), -s.box.minX), positions[i].y});
            }
        }
        bool possible = true;
        for (size_t i = 0; i < n_ && possible; ++i) {
            const int ii = static_cast<int>(i);
            const Shape& s = shapeOf(ii, shapeChoice[i]);
            if (items_[i].fixed) {
                // A fixed piece cannot give way, so one that reaches beyond L rules this length
                // out.
                possible = positions[i].x + s.trueBox.maxX <= L + 1e-6;
                continue;
            }
            double xMax = L - s.trueBox.maxX;
            if (items_[i].matchStripe && params_.repeatLength > 0.5) {
                const double ox = s.rot180 ? -items_[i].stripeX : items_[i].stripeX;
                // Rounds down to the last stripe position that still fits: with a repeat of 30, a
                // start of 0, ox = 5 and xMax = 100, floor(105 / 30) = 3 gives 90 - 5 = 85.
                xMax = std::floor((ox + xMax - params_.repeatStartLength) / params_.repeatLength +
                                  1e-9) *
                           params_.repeatLength +
                       params_.repeatStartLength - ox;
            }
            if (xMax < -s.box.minX)
                possible = false;
            else if (xMax < positions[i].x)
                setItem(ii, shapeChoice[i], {xMax, positions[i].y});
        }
        // An impossible length skips separate, so the trace then shows the zeros set above.
        const bool ok = possible && separate();
        if (trace) {
            const std::string line =
                "comprimir L=" + fixed(L, 1) + " (" + fixed(D * 100, 2) +
                "%) possivel=" + (possible ? "1" : "0") + " ok=" + (ok ? "1" : "0") +
                " iter=" + std::to_string(iteration) + " sobra=" + fixed(overlapLeft, 1) + "\n";
            std::fputs(line.c_str(), stderr);
        }
        if (ok) {
            // The pieces may end before L, so the length is measured anew. D is kept, and the next
            // try cuts the same share again.
            t = placedLength();
            feasible = save();
            for (size_t i = 0; i < n_; ++i) {
                Placement& p = layout.placements[i];
                p.x = positions[i].x;
                p.y = positions[i].y;
                const Shape& s = shapeOf(static_cast<int>(i), shapeChoice[i]);
                p.rot180 = s.rot180;
                p.angle = s.angle;
            }
            layout.length = t;
            if (improve)
                improve(layout);
            strikes = 0;
            continue;
        }
        restore(feasible);
        D /= 2;
        ++strikes;
        // Starting from 0.015, the fifth failure in a row brings D to about 0.00047 and ends this
        // series of halvings.
        if (strikes > 6 || D < 0.0008) {
            const double u = core::geom::uniform01(engine_);
            strikes = 0;
            RunOut candidate;
            if (share && share(t, candidate)) {
                if (load(candidate)) {
                    t = candidate.length;
                    layout = candidate;
                    feasible = save();
                } else {
                    restore(feasible); // a candidate with an unplaced item is not taken
                }
            }
            // Starts again with a cut between 0.4% and 1.2%, whether or not a shared layout was
            // taken over.
            D = 0.004 + 0.008 * u;
        }
    }
}

} // namespace core::nest
