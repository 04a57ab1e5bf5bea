/*
 * Turns one click on the photo into a piece outline. The photo is converted once to smoothed Lab
 * planes; each try floods outward from the clicked colour, picks the colour distance at which the
 * flooded area is most stable, cleans that region, fills its holes, cuts off touching pieces and
 * refines the traced boundary. A click that yields nothing is tried again from points around it,
 * on the same planes. Lengths given as multiples of the scale are centimetres turned into pixels,
 * so the scale must be positive. The result is written after an outline has been found, so a
 * failed click leaves it as it was.
 */
#include "digitize/wand.h"

#include "digitize/board.h"
#include "digitize/image_ops.h"
#include "digitize/internal/grid.h"
#include "digitize/internal/plane.h"
#include "digitize/notches.h"
#include "digitize/outline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace digitize {

namespace {

// The photo as the wand reads it: RGB888 and its smoothed Lab planes, made once per click and
// shared by the retries.
struct WandImage
{
    QImage rgb;
    int w = 0;
    int h = 0;
    // Row by row, one value per pixel, at w * y + x. All three planes stay empty when the photo's
    // size is refused, and traceRegion takes an empty L as "no piece".
    std::vector<float> L;
    std::vector<float> A;
    std::vector<float> B;
};

std::unique_ptr<WandImage> prepare(const QImage& image)
{
    auto wi = std::make_unique<WandImage>();
    wi->rgb = image.format() == QImage::Format_RGB888
                  ? image
                  : image.convertToFormat(QImage::Format_RGB888);
    wi->w = wi->rgb.width();
    wi->h = wi->rgb.height();
    // The size test comes before any plane is allocated. The object is still returned, with its
    // planes empty, so callers need no null check.
    if (wi->w < 10 || wi->h < 10 || static_cast<long long>(wi->w) * wi->h > maxPhotoPixels)
        return wi;
    const std::size_t n = static_cast<std::size_t>(wi->w) * wi->h;
    wi->L.resize(n);
    wi->A.resize(n);
    wi->B.resize(n);
    LabCache cache;
    for (int y = 0; y < wi->h; ++y) {
        const uchar* row = wi->rgb.constScanLine(y);
        for (int x = 0; x < wi->w; ++x) {
            const std::size_t i = static_cast<std::size_t>(wi->w) * y + x;
            cache.convert(row[3 * x], row[3 * x + 1], row[3 * x + 2], wi->L[i], wi->A[i], wi->B[i]);
        }
    }
    boxBlur3(wi->L, wi->w, wi->h);
    boxBlur3(wi->A, wi->w, wi->h);
    boxBlur3(wi->B, wi->w, wi->h);
    return wi;
}

// The 4-connected part of `mask` holding pixel `seed`, and its size.
BitMask componentOf(const BitMask& mask, int w, int h, std::size_t seed, std::size_t* size)
{
    BitMask part(mask.size());
    std::vector<std::size_t> queue{seed};
    part.set(seed);
    // The queue grows while it is walked, hence the index instead of iterators, which a push_back
    // could invalidate. A pixel is marked in `part` as it is queued and so enters once; at the end
    // the queue's length is the component's size. The seed is not tested against the mask: callers
    // pass a set pixel.
    for (std::size_t head = 0; head < queue.size(); ++head)
        internal::forNeighbours4(queue[head], w, h, [&](std::size_t nb) {
            if (mask.test(nb) && !part.test(nb)) {
                part.set(nb);
                queue.push_back(nb);
            }
        });
    if (size)
        *size = queue.size();
    return part;
}

// Levels of the priority flood from the seed: for every pixel the smallest, over all paths
// from the seed, of the largest colour distance met; the histogram of the levels of the
// pixels reached and the lowest level at which the image border is reached (256 when never).
// Levels and histogram are exact below the border level only.
void priorityFlood(const std::vector<std::uint8_t>& D, int w, int h, std::size_t seed,
                   std::vector<std::uint8_t>& level, Histogram& histogram, int& borderLevel)
{
    const std::size_t n = D.size();
    level.assign(n, 255);
    std::vector<std::uint8_t> visited(n, 0);
    // One bucket per level serves as the priority queue. A neighbour's level is the larger of the
    // current level and its own distance, so nothing is ever pushed below bucket j and one rising
    // pass is enough. Distances 0, 12, 5 along a path from the seed give levels 0, 12, 12.
    std::vector<std::vector<std::uint32_t>> buckets(256);
    level[seed] = D[seed];
    buckets[D[seed]].push_back(static_cast<std::uint32_t>(seed));
    histogram.fill(0);
    borderLevel = 256;
    for (int j = 0; j < 256; ++j) {
        std::vector<std::uint32_t>& bucket = buckets[j];
        while (!bucket.empty()) {
            const std::size_t i = bucket.back();
            bucket.pop_back();
            // A pixel is pushed again whenever a cheaper path lowers its level, so stale entries
            // remain in higher buckets. The first pop has the final level; later ones must not be
            // counted in the histogram again.
            if (visited[i])
                continue;
            visited[i] = 1;
            ++histogram[j];
            const int x = static_cast<int>(i % w);
            const int y = static_cast<int>(i / w);
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                // Levels from the border level up are never looked at: the flood can stop. The
                // pixels it leaves have levels of at least this one.
                borderLevel = j;
                return;
            }
            internal::forNeighbours4(i, w, h, [&](std::size_t nb) {
                if (visited[nb])
                    return;
                const int candidate = std::max<int>(j, D[nb]);
                if (candidate < level[nb]) {
                    level[nb] = static_cast<std::uint8_t>(candidate);
                    buckets[candidate].push_back(static_cast<std::uint32_t>(nb));
                }
            });
        }
        // Swapping with an empty vector frees the drained bucket's memory, which clear() would
        // keep.
        std::vector<std::uint32_t>().swap(bucket);
    }
}

// The level at which the region grows least: the middle of the widest plateau of the growth
// score; -1 when no level qualifies. A piece under uneven light (a shadow across it, light
// falling off) holds short plateaus at low levels, where the flood has covered only its
// brighter part and stops a while at the change of light; the whole piece, against the board
// or table around it, stays the same over the widest range of levels, up to where the flood
// leaks into the background. The first plateau gave the brighter part only.
int chooseLevel(const Histogram& histogram, int borderLevel, double p, std::size_t n)
{
    // Levels considered stay below the border level, so the thresholded region cannot touch the
    // edge of the photo, and the histogram is exact for them.
    const int top = std::min(borderLevel, 250);
    if (top < 3)
        return -1;
    std::array<double, 256> area{};
    double running = 0.0;
    for (int j = 0; j < 256; ++j) {
        running += static_cast<double>(histogram[j]);
        area[j] = running;
    }
    std::array<double, 256> score;
    score.fill(1e9);
    double smallest = 1e9;
    for (int L = 2; L <= top - 1; ++L) {
        // Only areas from 20 cm² up to 60 % of the photo count as a piece. At 20 pixels per cm the
        // lower bound is 8000 pixels.
        if (area[L] < 20.0 * p * p || area[L] > 0.6 * static_cast<double>(n))
            continue;
        // The growth score compares the area at L with the area a little higher: 3 levels on for
        // small L, a quarter of L for larger ones, so 8 looks at 11 and 40 at 50. An area going
        // from 10000 to 10300 pixels scores 1.03; a region that does not grow scores 1, the least
        // possible.
        const int look = std::min(top - 1, L + std::max(3, L / 4));
        if (L >= look)
            continue;
        score[L] = area[look] / area[L];
        smallest = std::min(smallest, score[L]);
    }
    if (!(smallest < 1e8))
        return -1;
    // Levels within 0.02 of the best ratio count as equally stable. With a best score of 1.00, a
    // level at 1.02 still belongs to a plateau and one at 1.05 ends it.
    const double U = smallest + 0.02;
    // Runs of consecutive levels scoring at most U; the widest wins, the first on equal width.
    int first = -1;
    int last = -1;
    for (int L = 2; L <= top - 1; ++L) {
        if (score[L] > U)
            continue;
        int end = L;
        while (end + 1 <= top - 1 && score[end + 1] <= U)
            ++end;
        if (first < 0 || end - L > last - first) {
            first = L;
            last = end;
        }
        L = end;
    }
    // The middle keeps away from both ends of the plateau, where the area begins to change: a run
    // from 12 to 31 gives 21.
    return (first + last) / 2;
}

// Keeps of the component only the part nearest to the seed's core when the component holds
// two or more cores of touching pieces.
BitMask separateTouching(const BitMask& component, int w, int h, int sx, int sy, double p)
{
    const std::size_t n = component.size();
    std::vector<std::int32_t> dist(n, 0);
    // Pixels outside the component start at 0, those inside at a value larger than real distances
    // yet far enough from the integer limit that adding 4 cannot overflow.
    for (std::size_t i = 0; i < n; ++i)
        if (component.test(i))
            dist[i] = 1 << 28;
    auto at = [&](int x, int y) -> std::int32_t& {
        return dist[static_cast<std::size_t>(w) * y + x];
    };
    // A two-pass distance transform: a straight step costs 3 and a diagonal one 4, so a value
    // divided by 3 is roughly a distance in pixels. The first pass carries distances down and to
    // the right, the second back up and to the left. Each reads neighbours it has already updated,
    // so the scan directions must not change.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x)
            at(x, y) = std::min({at(x, y), at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4,
                                 at(x + 1, y - 1) + 4});
    for (int y = h - 2; y >= 1; --y)
        for (int x = w - 2; x >= 1; --x)
            at(x, y) = std::min({at(x, y), at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4,
                                 at(x - 1, y + 1) + 4});
    for (int x = 0; x < w; ++x)
        for (int y : {0, h - 1})
            at(x, y) =
                component.test(static_cast<std::size_t>(w) * y + x) ? std::min(at(x, y), 3) : 0;

    const int c0 = static_cast<int>(std::lround(0.6 * p));
    // Core pixels lie deeper than about 0.6 cm inside the component, in the units of dist. At 20
    // pixels per cm c0 is 12 and depth 36, so a neck narrower than about 1.2 cm holds no core
    // pixel and the pieces on its two sides get separate cores. At coarse scales, where c0 falls
    // below 3, 2 pixels are used.
    const int depth = 3 * (c0 >= 3 ? c0 : 2);
    std::vector<std::int32_t> label(n, -1);
    std::vector<std::size_t> queue;
    std::vector<std::size_t> coreSeeds;
    int kept = 0;
    // A core needs 15 cm², 6000 pixels at 20 per cm; a smaller one, such as a wide tab, does not
    // count as a piece of its own.
    const std::size_t minCore = static_cast<std::size_t>(15.0 * p * p);
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < n; ++i) {
        if (!component.test(i) || dist[i] <= depth || label[i] != -1)
            continue;
        // Label -2 marks a core being collected; it becomes its number or stays -3 (too small).
        members.assign(1, i);
        label[i] = -2;
        for (std::size_t head = 0; head < members.size(); ++head)
            internal::forNeighbours4(members[head], w, h, [&](std::size_t nb) {
                if (component.test(nb) && dist[nb] > depth && label[nb] == -1) {
                    label[nb] = -2;
                    members.push_back(nb);
                }
            });
        const int id = members.size() >= minCore ? kept++ : -3;
        for (std::size_t m : members)
            label[m] = id;
    }
    // With fewer than two large cores there is nothing to separate, and the component goes back
    // whole, its narrow parts included.
    if (kept < 2)
        return component;
    // Small cores lose their mark so that the growth below can absorb them into a kept core. All
    // kept cores enter the queue before it starts.
    for (std::size_t i = 0; i < n; ++i) {
        if (label[i] == -3)
            label[i] = -1;
        if (label[i] >= 0)
            queue.push_back(i);
    }
    // All cores grow together, one ring of pixels at a time, so a pixel goes to the core fewest
    // steps away inside the component. The cut between two pieces therefore falls where their
    // fronts meet.
    for (std::size_t head = 0; head < queue.size(); ++head)
        internal::forNeighbours4(queue[head], w, h, [&](std::size_t nb) {
            if (component.test(nb) && label[nb] < 0) {
                label[nb] = label[queue[head]];
                queue.push_back(nb);
            }
        });
    int seedLabel = label[static_cast<std::size_t>(w) * sy + sx];
    for (int k = 1; seedLabel < 0 && k < static_cast<int>(3 * p); ++k)
        for (int y = sy - k; y <= sy + k && seedLabel < 0; ++y)
            for (int x = sx - k; x <= sx + k && seedLabel < 0; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                    seedLabel = label[static_cast<std::size_t>(w) * y + x];
    if (seedLabel < 0)
        return component;

    BitMask own(n);
    for (std::size_t i = 0; i < n; ++i)
        if (label[i] == seedLabel)
            own.set(i);
    // The largest 4-connected part of it, the first found on equal size.
    BitMask best;
    std::size_t bestSize = 0;
    BitMask seen(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!own.test(i) || seen.test(i))
            continue;
        std::size_t size = 0;
        BitMask part = componentOf(own, w, h, i, &size);
        // Starting at i is enough: a pixel of this part before i would have been met earlier and
        // its whole part marked as seen.
        for (std::size_t j = i; j < n; ++j)
            if (part.test(j))
                seen.set(j);
        if (size > bestSize) {
            bestSize = size;
            best = std::move(part);
        }
    }
    return best;
}

// Runs one complete try from one seed and returns an empty polygon when any stage finds no usable
// piece. The candidates may already have been filled by then, so a caller that tries again has to
// clear them.
QPolygonF traceRegion(const WandImage& wi, QPointF seedPoint, double p, double precisionCm,
                      std::vector<Notch>& candidates)
{
    const int w = wi.w;
    const int h = wi.h;
    const long sxl = std::lround(seedPoint.x());
    const long syl = std::lround(seedPoint.y());
    // The seed must lie at least one pixel inside the photo. The negated test on p also refuses
    // NaN, which `p <= 0.0` would let through.
    if (wi.L.empty() || sxl < 1 || syl < 1 || sxl >= w - 1 || syl >= h - 1 || !(p > 0.0))
        return {};
    const int sx = static_cast<int>(sxl);
    const int sy = static_cast<int>(syl);
    const std::size_t n = static_cast<std::size_t>(w) * h;
    const std::size_t seed = static_cast<std::size_t>(w) * sy + sx;

    std::vector<float> block[3];
    // The reference colour is the median of a 9 × 9 block, each plane on its own, so a thread or a
    // speck under the click does not set it. Coordinates are clamped because a seed near the edge
    // has part of its block outside the photo.
    for (int y = sy - 4; y <= sy + 4; ++y)
        for (int x = sx - 4; x <= sx + 4; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(w) * std::clamp(y, 0, h - 1) + std::clamp(x, 0, w - 1);
            block[0].push_back(wi.L[i]);
            block[1].push_back(wi.A[i]);
            block[2].push_back(wi.B[i]);
        }
    const float L0 = medianOf(block[0]);
    const float a0 = medianOf(block[1]);
    const float b0 = medianOf(block[2]);
    std::vector<std::uint8_t> D(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float da = wi.A[i] - a0;
        const float db = wi.B[i] - b0;
        const float dl = wi.L[i] - L0;
        // Lightness differences are weighted by 0.6 (0.36 under the root), so uneven light
        // separates pixels less than a change of colour does. A difference of 3 in A and 4 in B
        // gives 15; 10 in L alone gives 18.
        const double d = 3.0 * std::sqrt(da * da + db * db + 0.36 * dl * dl);
        // The cap at 1e6 comes before the cast, as converting a double beyond the range of int is
        // undefined.
        D[i] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::min(d, 1e6)), 0, 255));
    }

    std::vector<std::uint8_t> level;
    Histogram histogram;
    int borderLevel = 256;
    priorityFlood(D, w, h, seed, level, histogram, borderLevel);
    const int chosen = chooseLevel(histogram, borderLevel, p, n);
    if (chosen < 0)
        return {};

    BitMask region(n);
    for (std::size_t i = 0; i < n; ++i)
        if (level[i] <= chosen)
            region.set(i);
    // Opening comes first, to drop specks and thin bridges before closing could thicken them;
    // closing then mends small gaps. At 20 pixels per cm the two sizes are 3 and 6.
    region = openMask(region, w, h, std::max(1, static_cast<int>(std::lround(0.15 * p))));
    region = closeMask(region, w, h, std::max(1, static_cast<int>(std::lround(0.3 * p))));

    // Holes: whatever the background flood from the border cannot reach joins the region.
    {
        std::vector<std::uint8_t> outside(n, 0);
        std::vector<int> queue;
        const FloodStep step{w, region, outside, queue};
        // The flood starts from all four sides, so parts of the background cut off from one
        // another are still reached. Without this step a print of another colour inside the piece
        // would remain a hole.
        for (int x = 0; x < w; ++x) {
            step(x, 0);
            step(x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            step(0, y);
            step(w - 1, y);
        }
        for (std::size_t head = 0; head < queue.size(); ++head)
            internal::forNeighbours4(
                static_cast<std::size_t>(queue[head]), w, h,
                [&](std::size_t nb) { step(static_cast<int>(nb % w), static_cast<int>(nb / w)); });
        for (std::size_t i = 0; i < n; ++i)
            if (!outside[i])
                region.set(i);
    }

    int cx = sx;
    int cy = sy;
    // Opening can erase the clicked pixel itself. The nearest region pixel within a square
    // reaching 1 cm to each side then stands in for it, compared by squared distance; if there is
    // none, the try fails.
    if (!region.test(seed)) {
        const int r = static_cast<int>(p);
        long long bestD = -1;
        for (int y = sy - r; y <= sy + r; ++y)
            for (int x = sx - r; x <= sx + r; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h ||
                    !region.test(static_cast<std::size_t>(w) * y + x))
                    continue;
                const long long d = 1LL * (x - sx) * (x - sx) + 1LL * (y - sy) * (y - sy);
                if (bestD < 0 || d < bestD) {
                    bestD = d;
                    cx = x;
                    cy = y;
                }
            }
        if (bestD < 0)
            return {};
    }
    BitMask piece = componentOf(region, w, h, static_cast<std::size_t>(w) * cy + cx, nullptr);
    piece = separateTouching(piece, w, h, cx, cy, p);

    std::size_t first = n;
    // The first set pixel in row order has no piece pixel above it or to its left, so it is sure
    // to lie on the boundary, where the trace must start.
    for (std::size_t i = 0; i < n && first == n; ++i)
        if (piece.test(i))
            first = i;
    if (first == n)
        return {};
    QPolygonF outline =
        traceBoundary(piece, w, h, static_cast<int>(first % w), static_cast<int>(first / w));
    if (outline.size() <= 7)
        return {};
    // The order matters: the notch cuts come off before corners are looked for, and the flags
    // describe the points of the outline they were found on, so both go on together until the
    // simplification. precisionCm * p turns the tolerance into pixels: 0.05 cm at 20 per cm is 1
    // pixel.
    outline = cutNotchBumps(outline, p, &candidates);
    CornerFlags flags = findCorners(outline, p);
    mergeCloseCorners(outline, flags, p, 0.35);
    outline = sharpenCorners(outline, flags, p);
    outline = douglasPeucker(outline, precisionCm * p, &flags);
    outline = removeDents(outline, p, 1.3);
    // Outlines are kept without a repeated closing point; the side from last to first is implied.
    if (outline.size() >= 2 && outline.last() == outline.first())
        outline.removeLast();
    if (outline.size() < 3)
        return {};
    return outline;
}

// Where outlines overlap, the lowest index wins, for replacing as for removing.
int firstOutlineAt(const Result& result, QPointF point)
{
    for (std::size_t i = 0; i < result.outlines.size(); ++i)
        if (result.outlines[i].containsPoint(point, Qt::OddEvenFill))
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Makes a single try at the seed, with none of the retries of pickPieceAt, and prepares the photo
// again on each call.
QPolygonF traceRegionAt(const Result& result, QPointF seed, double pxPerCm, double precisionCm,
                        std::vector<Notch>& notchCandidates)
{
    const auto wi = prepare(result.image);
    return traceRegion(*wi, seed, pxPerCm, precisionCm, notchCandidates);
}

int pickPieceAt(Result& result, QPointF point, const Options& options)
{
    const double p = result.pxPerCm;
    if (result.image.isNull() || !(p > 0.0))
        return -1;
    const auto wi = prepare(result.image);
    std::vector<Notch> candidates;
    QPolygonF outline = traceRegion(*wi, point, p, options.precisionCm, candidates);
    // Up to 16 further seeds: eight directions 45° apart at 1 cm from the click, then the same
    // eight at 2 cm. Try 9 at 20 pixels per cm moves the seed by about 28 pixels in both x and y.
    for (int i = 0; outline.size() < 3; ++i) {
        if (i == 16)
            return -1;
        // Cuts left by a failed try belong to another region and would otherwise end up as notches
        // of this outline.
        candidates.clear();
        const double r = i < 8 ? p : 2.0 * p;
        const double angle = (i % 8) * 45.0 * std::numbers::pi / 180.0;
        const QPointF seed = point + QPointF(std::cos(angle), std::sin(angle)) * r;
        outline = traceRegion(*wi, seed, p, options.precisionCm, candidates);
        // A moved seed may land on a neighbouring piece. Its outline is refused unless it holds
        // the clicked point, and the loop goes on.
        if (outline.size() >= 3 && !outline.containsPoint(point, Qt::OddEvenFill))
            outline.clear();
    }
    std::vector<Notch> notches;
    if (options.findNotches) {
        notches = findNotches(wi->rgb, backgroundOf(wi->rgb), outline, p);
        addNotchCandidates(notches, candidates, p, options.notchFactor);
    }
    const int j = firstOutlineAt(result, point);
    // Missing notch lists are added first, so that index j is valid in both vectors; max keeps
    // this step from dropping any.
    result.notches.resize(std::max(result.notches.size(), result.outlines.size()));
    if (j < 0) {
        result.outlines.push_back(outline);
        result.notches.resize(result.outlines.size());
        result.notches.back() = std::move(notches);
        return static_cast<int>(result.outlines.size()) - 1;
    }
    result.outlines[j] = outline;
    result.notches[j] = std::move(notches);
    return j;
}

int removePieceAt(Result& result, QPointF point)
{
    const int j = firstOutlineAt(result, point);
    if (j < 0)
        return -1;
    result.outlines.erase(result.outlines.begin() + j);
    // The notch vector may be shorter than the outlines, so its entry is erased only if it exists.
    // Later pieces move down by one in both, which makes indices held by a caller stale.
    if (result.notches.size() > static_cast<std::size_t>(j))
        result.notches.erase(result.notches.begin() + j);
    return j;
}

} // namespace digitize
