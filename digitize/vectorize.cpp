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

// Splits a component of touching pieces at its narrow necks: the parts grown from the cores
// that lie deeper than 0.6 cm inside it and hold at least 30 cm² each. One part (the component
// itself) when fewer than two such cores exist.
std::vector<std::vector<QPoint>> splitTouching(const std::vector<QPoint>& component, double p,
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

    const int T = 3 * std::max(2, roundHalfAway(p * 0.6));
    std::vector<std::int32_t> label(dist.size(), -1);
    std::vector<int> coreSize;
    std::vector<std::size_t> queue;
    for (std::size_t c = 0; c < dist.size(); ++c) {
        if (label[c] >= 0 || dist[c] <= T)
            continue;
        const int id = static_cast<int>(coreSize.size());
        int size = 0;
        queue.assign(1, c);
        label[c] = id;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            ++size;
            internal::forNeighbours4(queue[head], gw, gh, [&](std::size_t nb) {
                if (label[nb] < 0 && dist[nb] > T) {
                    label[nb] = id;
                    queue.push_back(nb);
                }
            });
        }
        coreSize.push_back(size);
    }
    const int minCore = static_cast<int>(30.0 * p * p);
    std::vector<int> renumber(coreSize.size(), -1);
    int parts = 0;
    for (std::size_t i = 0; i < coreSize.size(); ++i)
        if (coreSize[i] >= minCore)
            renumber[i] = parts++;
    if (parts < 2)
        return {component};

    queue.clear();
    for (std::size_t c = 0; c < label.size(); ++c) {
        if (label[c] >= 0)
            label[c] = renumber[label[c]];
        if (label[c] >= 0)
            queue.push_back(c);
    }
    for (std::size_t head = 0; head < queue.size(); ++head)
        internal::forNeighbours4(queue[head], gw, gh, [&](std::size_t nb) {
            if (dist[nb] != 0 && label[nb] < 0) {
                label[nb] = label[queue[head]];
                queue.push_back(nb);
            }
        });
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
    if (!(minX > 2 && minY > 2 && maxX < c.W - 3 && maxY < c.H - 3)) {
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
            for (const std::vector<QPoint>& part : splitTouching(component, p, out.log))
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
    for (const QPolygonF& segmented : segmentation.outlines) {
        std::vector<Notch> candidates;
        QPolygonF outline =
            refineContour(segmented, rgb, background, p, options.precisionCm, 0.2, &candidates);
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
