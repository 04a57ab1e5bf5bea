#include "digitize/vectorize.h"

#include "digitize/board.h"
#include "digitize/image_ops.h"
#include "digitize/internal/grid.h"
#include "digitize/internal/plane.h"
#include "digitize/notches.h"
#include "digitize/outline.h"
#include "digitize/refine.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <queue>

namespace digitize {

namespace {

constexpr qsizetype maxLogSize = 256 * 1024;

std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

QString& processLog()
{
    static QString log;
    return log;
}

void appendToProcessLog(const QString& lines)
{
    const std::lock_guard lock(logMutex());
    QString& log = processLog();
    log += lines;
    if (log.size() > maxLogSize) {
        const qsizetype cut = log.indexOf(QLatin1Char('\n'), log.size() - maxLogSize);
        log.remove(0, cut < 0 ? log.size() : cut + 1);
    }
}

QString shortest(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

int roundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

// Cores of a split grid: the 4-connected groups of cells deeper than `depth`, labelled in
// row-major order of their first cell, with their cell counts and deepest values.
struct Cores
{
    std::vector<std::int32_t> label; // per cell, -1 outside every core
    std::vector<int> size;
    std::vector<std::int32_t> peak;
};

Cores coresDeeperThan(const std::vector<std::int32_t>& dist, int gw, int gh, std::int32_t depth)
{
    Cores cores;
    cores.label.assign(dist.size(), -1);
    std::vector<std::size_t> queue;
    for (std::size_t c = 0; c < dist.size(); ++c) {
        if (cores.label[c] >= 0 || dist[c] <= depth)
            continue;
        const int id = static_cast<int>(cores.size.size());
        std::int32_t peak = dist[c];
        queue.assign(1, c);
        cores.label[c] = id;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            peak = std::max(peak, dist[queue[head]]);
            internal::forNeighbours4(queue[head], gw, gh, [&](std::size_t nb) {
                if (cores.label[nb] < 0 && dist[nb] > depth) {
                    cores.label[nb] = id;
                    queue.push_back(nb);
                }
            });
        }
        cores.size.push_back(static_cast<int>(queue.size()));
        cores.peak.push_back(peak);
    }
    return cores;
}

// The cores of at least minCore cells, numbered 0, 1, ... in the order they were found; the
// cells of the others lose their label. Returns their number and the smallest of their
// deepest values.
int keepCountingCores(Cores& cores, int minCore, std::int32_t& shallowestPeak)
{
    std::vector<int> renumber(cores.size.size(), -1);
    int parts = 0;
    shallowestPeak = 0;
    for (std::size_t i = 0; i < cores.size.size(); ++i)
        if (cores.size[i] >= minCore) {
            shallowestPeak = parts == 0 ? cores.peak[i] : std::min(shallowestPeak, cores.peak[i]);
            renumber[i] = parts++;
        }
    for (std::int32_t& l : cores.label)
        if (l >= 0)
            l = renumber[static_cast<std::size_t>(l)];
    return parts;
}

// How much shallower than the shallower of two pieces a neck deeper than 0.6 cm must be for
// the pieces to be taken apart there.
constexpr double kNeckToPiece = 0.35;

// The lowest of the levels above `depth` (each a quarter deeper than the one before, up to
// kNeckToPiece of the deepest cell) at which the cells deeper than the level form at least two
// cores of minCore cells, when that level is at most kNeckToPiece of the depth of the
// shallower of those cores; 0 when there is none. One sweep from the deepest cell down, the
// cores joining as the level falls (union-find), instead of a labelling at every level.
std::int32_t partingLevel(const std::vector<std::int32_t>& dist, int gw, int gh, std::int32_t depth,
                          int minCore)
{
    const std::int32_t deepest = *std::max_element(dist.begin(), dist.end());
    std::vector<std::int32_t> levels;
    for (std::int32_t level = depth + std::max(1, depth / 4); level <= kNeckToPiece * deepest;
         level += std::max(1, level / 4))
        levels.push_back(level);
    if (levels.empty())
        return 0;

    // The cells deeper than the lowest level, deepest first (a counting sort).
    const std::int32_t floor = levels.front();
    std::vector<std::size_t> start(static_cast<std::size_t>(deepest - floor) + 2, 0);
    for (const std::int32_t d : dist)
        if (d > floor)
            ++start[static_cast<std::size_t>(deepest - d) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<std::size_t> order(start.back());
    for (std::size_t c = 0; c < dist.size(); ++c)
        if (dist[c] > floor)
            order[start[static_cast<std::size_t>(deepest - dist[c])]++] = c;

    std::vector<std::int32_t> parent(dist.size(), -1);
    std::vector<int> size(dist.size(), 0);
    std::vector<std::int32_t> peak(dist.size(), 0);
    std::vector<std::size_t> counting; // roots of minCore cells or more
    const auto root = [&](std::size_t c) {
        while (parent[c] != static_cast<std::int32_t>(c)) {
            parent[c] = parent[static_cast<std::size_t>(parent[c])];
            c = static_cast<std::size_t>(parent[c]);
        }
        return c;
    };
    const auto forget = [&](std::size_t r) {
        counting.erase(std::remove(counting.begin(), counting.end(), r), counting.end());
    };
    // Per level, from the deepest down: the number of cores and the shallowest one's depth.
    std::vector<std::pair<int, std::int32_t>> atLevel(levels.size(), {0, 0});
    std::size_t next = levels.size(); // levels[next - 1] is the next one to note
    const auto note = [&](std::size_t k) {
        std::int32_t shallowest = 0;
        for (std::size_t i = 0; i < counting.size(); ++i)
            shallowest = i == 0 ? peak[counting[i]] : std::min(shallowest, peak[counting[i]]);
        atLevel[k] = {static_cast<int>(counting.size()), shallowest};
    };
    for (const std::size_t c : order) {
        while (next > 0 && dist[c] <= levels[next - 1])
            note(--next);
        parent[c] = static_cast<std::int32_t>(c);
        size[c] = 1;
        peak[c] = dist[c];
        std::size_t rc = c;
        if (minCore <= 1)
            counting.push_back(rc);
        internal::forNeighbours4(c, gw, gh, [&](std::size_t nb) {
            if (parent[nb] < 0)
                return;
            const std::size_t rn = root(nb);
            if (rn == rc)
                return;
            const bool wasCounting = size[rc] >= minCore || size[rn] >= minCore;
            if (wasCounting) {
                forget(rc);
                forget(rn);
            }
            const std::size_t big = size[rc] >= size[rn] ? rc : rn;
            const std::size_t small = big == rc ? rn : rc;
            parent[small] = static_cast<std::int32_t>(big);
            size[big] += size[small];
            peak[big] = std::max(peak[big], peak[small]);
            rc = big;
            if (size[rc] >= minCore)
                counting.push_back(rc);
        });
    }
    while (next > 0)
        note(--next);

    for (std::size_t k = 0; k < levels.size(); ++k)
        if (atLevel[k].first >= 2)
            return levels[k] <= kNeckToPiece * atLevel[k].second ? levels[k] : 0;
    return 0;
}

// Splits a component of touching pieces at its narrow necks: the parts grown from the cores
// that lie deeper than 0.6 cm inside it and hold at least 30 cm² each. One part (the component
// itself) when fewer than two such cores exist.
//
// The closing that heals the paper mask also fills the narrow wedges beside a corner that
// touches another piece's edge, and so widens the contact into a neck deeper than 0.6 cm.
// When the cores at 0.6 cm are fewer than two, deeper levels (a quarter deeper each time) are
// tried: where two cores of 30 cm² first part, the pieces are split there when that level is
// at most kNeckToPiece of the depth of the shallower core. A piece whose neck is nearly as
// wide as its parts stays whole.
std::vector<std::vector<QPoint>> splitTouching(const std::vector<QPoint>& component,
                                               const BitMask& unclosed, int W, double p,
                                               QString& log)
{
    int minX = component[0].x();
    int maxX = minX;
    int minY = component[0].y();
    int maxY = minY;
    for (const QPoint& q : component) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    const int gw = maxX - minX + 3;
    const int gh = maxY - minY + 3;
    auto cellOf = [&](const QPoint& q) {
        return static_cast<std::size_t>(gw) * (q.y() - minY + 1) + (q.x() - minX + 1);
    };
    std::vector<std::int32_t> dist(static_cast<std::size_t>(gw) * gh, 0);
    for (const QPoint& q : component)
        dist[cellOf(q)] = 1 << 28;
    auto at = [&](int x, int y) -> std::int32_t& {
        return dist[static_cast<std::size_t>(gw) * y + x];
    };
    for (int y = 1; y <= gh - 2; ++y)
        for (int x = 1; x <= gw - 2; ++x)
            if (at(x, y) != 0)
                at(x, y) = std::min({at(x, y), at(x - 1, y) + 3, at(x, y - 1) + 3,
                                     at(x - 1, y - 1) + 4, at(x + 1, y - 1) + 4});
    for (int y = gh - 2; y >= 1; --y)
        for (int x = gw - 2; x >= 1; --x)
            if (at(x, y) != 0)
                at(x, y) = std::min({at(x, y), at(x + 1, y) + 3, at(x, y + 1) + 3,
                                     at(x + 1, y + 1) + 4, at(x - 1, y + 1) + 4});

    const std::int32_t T = 3 * std::max(2, roundHalfAway(p * 0.6));
    const int minCore = static_cast<int>(30.0 * p * p);
    Cores cores = coresDeeperThan(dist, gw, gh, T);
    std::int32_t shallowestPeak = 0;
    int parts = keepCountingCores(cores, minCore, shallowestPeak);
    if (parts < 2 && !cores.size.empty()) {
        // The level is looked for on every s-th cell of every s-th row (cores of 30 cm² and
        // necks of 0.6 cm are many cells across), and the cores are then taken at full size.
        const int step = std::max(1, static_cast<int>(p / 10.0));
        const int sw = (gw + step - 1) / step;
        const int sh = (gh + step - 1) / step;
        std::vector<std::int32_t> sampled(static_cast<std::size_t>(sw) * sh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                sampled[static_cast<std::size_t>(sw) * y + x] = at(x * step, y * step);
        const std::int32_t level = partingLevel(sampled, sw, sh, T, minCore / (step * step));
        if (level > 0) {
            Cores deeper = coresDeeperThan(dist, gw, gh, level);
            const int n = keepCountingCores(deeper, minCore, shallowestPeak);
            if (n >= 2 && level <= kNeckToPiece * shallowestPeak) {
                cores = std::move(deeper);
                parts = n;
            }
        }
    }
    if (parts < 2)
        return {component};

    // The parts grow from their cores: over the cells deeper than 0.6 cm first, always on at
    // the deepest cell of the front, so that two floods meet at the neck; then over the paper
    // as it was before the closing, and last over what the closing added. So the cut between
    // two pieces runs where their paper meets, not through the middle of the wedges the
    // closing filled beside the contact.
    std::vector<std::int32_t>& label = cores.label;
    {
        std::priority_queue<std::pair<std::int32_t, std::size_t>> front;
        for (std::size_t c = 0; c < label.size(); ++c)
            if (label[c] >= 0)
                front.emplace(dist[c], c);
        while (!front.empty()) {
            const std::size_t c = front.top().second;
            front.pop();
            internal::forNeighbours4(c, gw, gh, [&](std::size_t nb) {
                if (label[nb] < 0 && dist[nb] > T) {
                    label[nb] = label[c];
                    front.emplace(dist[nb], nb);
                }
            });
        }
    }
    std::vector<char> paper(dist.size(), 0);
    for (const QPoint& q : component)
        paper[cellOf(q)] = unclosed.test(static_cast<std::size_t>(W) * q.y() + q.x()) ? 1 : 0;
    std::vector<std::size_t> queue;
    for (std::size_t c = 0; c < label.size(); ++c)
        if (label[c] >= 0)
            queue.push_back(c);
    const auto grow = [&](bool paperOnly) {
        for (std::size_t head = 0; head < queue.size(); ++head)
            internal::forNeighbours4(queue[head], gw, gh, [&](std::size_t nb) {
                if (dist[nb] != 0 && label[nb] < 0 && (!paperOnly || paper[nb])) {
                    label[nb] = label[queue[head]];
                    queue.push_back(nb);
                }
            });
    };
    grow(true);
    queue.clear();
    for (std::size_t c = 0; c < label.size(); ++c)
        if (label[c] >= 0)
            queue.push_back(c);
    grow(false);
    std::vector<std::vector<QPoint>> out(static_cast<std::size_t>(parts));
    for (const QPoint& q : component)
        out[static_cast<std::size_t>(label[cellOf(q)])].push_back(q);
    log += QStringLiteral("  separado em %1 moldes encostados\n").arg(parts);
    return out;
}

} // namespace

QString diagnosticLog()
{
    const std::lock_guard lock(logMutex());
    return processLog();
}

void traceComponent(const std::vector<QPoint>& component, const TraceContext& c)
{
    if (component.empty())
        return;
    const double p = c.pxPerCm;
    const long long n = static_cast<long long>(component.size());
    int minX = component[0].x();
    int maxX = minX;
    int minY = component[0].y();
    int maxY = minY;
    QPoint start = component[0];
    for (const QPoint& q : component) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
        if (q.y() < start.y() || (q.y() == start.y() && q.x() < start.x()))
            start = q;
    }
    const QString box = QStringLiteral("(%1,%2)-(%3,%4)").arg(minX).arg(minY).arg(maxX).arg(maxY);
    if (!(minX >= edgeContactPx && minY >= edgeContactPx && maxX < c.W - edgeContactPx &&
          maxY < c.H - edgeContactPx)) {
        if (n > static_cast<long long>(100.0 * p * p))
            ++*c.dropped;
        if (n > static_cast<long long>(4.0 * p * p))
            *c.log +=
                QStringLiteral("  rejeitado: encosta na borda bbox=%1 area=%2\n").arg(box).arg(n);
        return;
    }
    // The component's own pixels in a mask of its box plus a one-pixel frame; the trace keeps
    // the point limit of the whole photo.
    const int ox = minX - 1;
    const int oy = minY - 1;
    const int w = maxX - minX + 3;
    const int h = maxY - minY + 3;
    BitMask mask(static_cast<std::size_t>(w) * h);
    for (const QPoint& q : component)
        mask.set(static_cast<std::size_t>(w) * (q.y() - oy) + (q.x() - ox));
    QPolygonF boundary = traceBoundary(mask, w, h, start.x() - ox, start.y() - oy,
                                       std::max(64LL, 16LL * (static_cast<long long>(c.W) + c.H)));
    if (boundary.size() <= 3)
        return;
    boundary.translate(ox, oy);
    double perimeter = 0.0;
    for (qsizetype i = 0; i < boundary.size(); ++i)
        perimeter += internal::length(boundary[(i + 1) % boundary.size()] - boundary[i]);
    if (perimeter < c.minPerimeterPx)
        return;
    if (n < static_cast<long long>(4.0 * p * p))
        return;
    const double compactness =
        4.0 * std::numbers::pi * static_cast<double>(n) / (perimeter * perimeter);
    if (compactness < 0.1) {
        *c.log +=
            QStringLiteral("  rejeitado: compacidade %1 bbox=%2\n").arg(shortest(compactness), box);
        return;
    }
    *c.log += QStringLiteral("  comp: bbox=%1 area=%2px compac=%3\n")
                  .arg(box)
                  .arg(n)
                  .arg(QString::number(compactness, 'f', 3));
    QPolygonF outline = cleanOutline(boundary, p, c.precisionCm, nullptr);
    if (outline.size() > 3)
        c.outlines->append(outline);
}

Segmentation segmentPieces(const QImage& image, double minPerimeterCm, double p,
                           const std::function<void(int)>& progress, double precisionCm)
{
    Segmentation out;
    const int W = image.width();
    const int H = image.height();
    if (W < 10 || H < 10 || static_cast<long long>(W) * H > maxPhotoPixels || !(p > 0.0))
        return out;
    auto report = [&](int v) {
        if (progress)
            progress(v);
    };
    report(5);
    const QImage grey = paperGrey(image);
    report(20);
    const int t = otsuThreshold(grey);
    report(28);
    BitMask mask = thresholdMask(grey, t);
    const std::size_t P0 = mask.count();
    const int r1 = std::max(1, roundHalfAway(p * 0.15));
    mask = openMask(mask, W, H, r1);
    const std::size_t P1 = mask.count();
    const BitMask unclosed = mask;
    const int r2 = std::max(1, roundHalfAway(p * 0.3));
    mask = closeMask(mask, W, H, r2);
    const std::size_t P2 = mask.count();
    out.log += QStringLiteral("[abertura] raio=%1px papel: %2px -> %3px | [fechamento] raio=%4px "
                              "thAdj=%5 -> %6px (W=%7 H=%8 ppc=%9)\n")
                   .arg(r1)
                   .arg(P0)
                   .arg(P1)
                   .arg(r2)
                   .arg(t)
                   .arg(P2)
                   .arg(W)
                   .arg(H)
                   .arg(shortest(p));
    report(35);

    const TraceContext context{
        W, H, p, minPerimeterCm * p, precisionCm, &out.outlines, &out.dropped, &out.log};
    const std::size_t A = static_cast<std::size_t>(0.6 * W * H);
    BitMask visited(mask.size());
    std::vector<int> queue;
    std::vector<QPoint> component;
    int lastReported = 35;
    for (int y = 1; y <= H - 2; ++y) {
        const int q = 35 + (y - 1) * 55 / std::max(1, H - 2);
        if (q > lastReported) {
            report(q);
            lastReported = q;
        }
        for (int x = 1; x <= W - 2; ++x) {
            const std::size_t seed = static_cast<std::size_t>(W) * y + x;
            if (!mask.test(seed) || visited.test(seed))
                continue;
            component.clear();
            visited.set(seed);
            queue.assign(1, static_cast<int>(seed));
            for (std::size_t head = 0; head < queue.size(); ++head) {
                if (head == (1u << 20)) { // keep the queue to its unvisited part
                    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
                    head = 0;
                }
                const int i = queue[head];
                const int px = i % W;
                const int py = i / W;
                if (component.size() <= A)
                    component.emplace_back(px, py);
                // Only pixels strictly inside the photo's one-pixel frame join.
                internal::forNeighbours4(
                    static_cast<std::size_t>(i), W, H,
                    [&](std::size_t nb) {
                        if (mask.test(nb) && !visited.test(nb)) {
                            visited.set(nb);
                            queue.push_back(static_cast<int>(nb));
                        }
                    },
                    1);
            }
            if (component.size() > A) {
                out.log += QStringLiteral("  rejeitado: grande demais (%1,%2)\n").arg(x).arg(y);
                continue;
            }
            for (const std::vector<QPoint>& part :
                 splitTouching(component, unclosed, W, p, out.log))
                traceComponent(part, context);
        }
    }
    report(95);
    appendToProcessLog(out.log);
    return out;
}

void vectorize(Result& result, const Options& options, const std::function<void(int)>& progress)
{
    result.outlines.clear();
    result.notches.clear();
    auto report = [&](int v) {
        if (progress)
            progress(v);
    };
    if (result.image.isNull() || !(result.pxPerCm > 0.0))
        return;
    const double p = result.pxPerCm;
    if (static_cast<long long>(result.image.width()) * result.image.height() > maxPhotoPixels) {
        result.dropped = 0;
        report(100);
        return;
    }
    // Refinement and notch search read the photo once per outline; convert it once.
    const QImage rgb = result.image.format() == QImage::Format_RGB888
                           ? result.image
                           : result.image.convertToFormat(QImage::Format_RGB888);
    const Background background = backgroundOf(rgb);
    const Segmentation segmentation = segmentPieces(
        rgb, options.minPerimeterCm, p, [&](int v) { report(static_cast<int>(0.9 * v)); },
        options.precisionCm);
    result.dropped = segmentation.dropped;
    const int n = std::max<int>(1, static_cast<int>(segmentation.outlines.size()));
    int k = 0;
    std::vector<QPolygonF> neighbours;
    for (qsizetype i = 0; i < segmentation.outlines.size(); ++i) {
        const QPolygonF& segmented = segmentation.outlines[i];
        // The pieces within a centimetre, which may touch this one.
        neighbours.clear();
        const QRectF near = segmented.boundingRect().adjusted(-p, -p, p, p);
        for (qsizetype j = 0; j < segmentation.outlines.size(); ++j)
            if (j != i && segmentation.outlines[j].boundingRect().intersects(near))
                neighbours.push_back(segmentation.outlines[j]);
        std::vector<Notch> candidates;
        QPolygonF outline = refineContour(segmented, rgb, background, p, options.precisionCm, 0.2,
                                          &candidates, neighbours);
        if (outline.size() < 4)
            outline = segmented;
        if (outline.size() >= 2 && outline.last() == outline.first())
            outline.removeLast();
        if (outline.size() <= 2)
            continue;
        std::vector<Notch> notches;
        if (options.findNotches) {
            notches = findNotches(rgb, background, outline, p);
            addNotchCandidates(notches, candidates, p, options.notchFactor);
        }
        result.outlines.push_back(outline);
        result.notches.push_back(std::move(notches));
        ++k;
        report(90 + 10 * k / n);
    }
    report(100);
}

} // namespace digitize
