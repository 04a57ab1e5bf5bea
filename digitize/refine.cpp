/*
 * Fits an outline to the photo again, working on a crop around it. refineContour turns the crop
 * into a paper mask, grows one region from the pixel findSeed picks, traces and cleans its
 * boundary, and lets snapToEdges move the points that are not sharp onto nearby Sobel edges. Masks
 * and grey images count pixels from the crop's corner, outlines and notches from the photo's; left
 * and top convert between the two. A step that finds too little to work with ends the run with the
 * input outline.
 */
#include "digitize/refine.h"

#include "digitize/image_ops.h"
#include "digitize/internal/grid.h"
#include "digitize/internal/plane.h"
#include "digitize/internal/stencil.h"
#include "digitize/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace digitize {

using internal::dot;
using internal::length;

namespace {

// The seed: the outline's mean point when it is paper inside the outline, else the first such
// pixel on square rings around it; false when there is none.
bool findSeed(const QPolygonF& outline, int left, int top, int w, int h, const BitMask& paper,
              const BitMask& inside, int& sx, int& sy)
{
    const QPointF mean = internal::meanPoint(outline);
    const int cx = std::clamp(static_cast<int>(std::lround(mean.x())) - left, 0, w - 1);
    const int cy = std::clamp(static_cast<int>(std::lround(mean.y())) - top, 0, h - 1);
    auto good = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(w) * y + x;
        return paper.test(i) && inside.test(i);
    };
    if (good(cx, cy)) {
        sx = cx;
        sy = cy;
        return true;
    }
    // The search stops short of a third of the crop's smaller side, so a seed far from the centre
    // is not accepted.
    const int R = std::min(w, h) / 3;
    if (R < 2)
        return false;
    for (int r = 1; r < R; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Smaller rings have already covered the inside of this square, so just its rim is
                // tested and the first hit has the smallest ring distance from the centre.
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                const int x = cx + dx;
                const int y = cy + dy;
                if (x >= 0 && y >= 0 && x < w && y < h && good(x, y)) {
                    sx = x;
                    sy = y;
                    return true;
                }
            }
    return false;
}

// The Sobel responses at pixel x of row b, between rows a (above) and c (below): horizontal
// -1 0 1 / -2 0 2 / -1 0 1 and vertical -1 -2 -1 / 0 0 0 / 1 2 1.
void sobel(const uchar* a, const uchar* b, const uchar* c, int x, int& gx, int& gy)
{
    gx = (a[x + 1] + 2 * b[x + 1] + c[x + 1]) - (a[x - 1] + 2 * b[x - 1] + c[x - 1]);
    gy = (c[x - 1] + 2 * c[x] + c[x + 1]) - (a[x - 1] + 2 * a[x] + a[x + 1]);
}

} // namespace

double sampleBilinear(const QImage& grey, double x, double y)
{
    // The strict upper bounds guarantee that column x0 + 1 and row y0 + 1 exist. Written as a
    // negation, the test also turns away NaN coordinates.
    if (!(x >= 0.0 && y >= 0.0 && x < grey.width() - 1 && y < grey.height() - 1))
        return -1.0;
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const double fx = x - x0;
    const double fy = y - y0;
    const uchar* r0 = grey.constScanLine(y0);
    const uchar* r1 = grey.constScanLine(y0 + 1);
    return (1 - fx) * (1 - fy) * r0[x0] + fx * (1 - fy) * r0[x0 + 1] + (1 - fx) * fy * r1[x0] +
           fx * fy * r1[x0 + 1];
}

QImage sobelMagnitude(const QImage& grey)
{
    const int W = grey.width();
    const int H = grey.height();
    QImage out(W, H, QImage::Format_Grayscale8);
    // The loops below skip the outermost pixels, which lack a neighbour on one side, and a new
    // QImage starts with undefined contents.
    out.fill(0);
    for (int y = 1; y < H - 1; ++y) {
        const uchar* a = grey.constScanLine(y - 1);
        const uchar* b = grey.constScanLine(y);
        const uchar* c = grey.constScanLine(y + 1);
        uchar* dst = out.scanLine(y);
        for (int x = 1; x < W - 1; ++x) {
            int gx = 0;
            int gy = 0;
            sobel(a, b, c, x, gx, gy);
            // A straight step of d grey levels gives 4·d, so 7 levels already give 28. The limit
            // of 255 must come before the cast, since uchar would wrap larger values around.
            const int m = static_cast<int>(std::sqrt(static_cast<double>(gx * gx + gy * gy)));
            dst[x] = static_cast<uchar>(std::min(m, 255));
        }
    }
    return out;
}

bool isSharpAt(const QPolygonF& outline, int i, double limitDeg)
{
    const int n = static_cast<int>(outline.size());
    const QPointF m = outline[i];
    const QPointF u = outline[(i - 1 + n) % n] - m;
    const QPointF v = outline[(i + 1) % n] - m;
    const double lu = length(u);
    const double lv = length(v);
    // A point that coincides with a neighbour has no angle and counts as not sharp.
    if (lu < 1e-6 || lv < 1e-6)
        return false;
    // Rounding can push the cosine slightly past ±1, where acos returns NaN. A straight run gives
    // 180 degrees, a square's corner 90.
    const double angle =
        std::acos(std::clamp(dot(u, v) / (lu * lv), -1.0, 1.0)) * 180.0 / std::numbers::pi;
    return angle < limitDeg;
}

QPolygonF snapToEdges(const QPolygonF& outline, const QImage& edges, int originX, int originY,
                      double searchPx, const std::vector<bool>* skip, const PaperLevel* paper)
{
    // Outside the image counts as background. Both tests are used only with `paper`.
    const auto isPaper = [&](QPointF q) {
        return sampleBilinear(*paper->grey, q.x(), q.y()) > paper->threshold;
    };
    // Whether the photo's gradient at q (Sobel at the nearest pixel) runs within 45 degrees of
    // the normal, so the edge there runs along the outline and does not cross it.
    const auto alongOutline = [&](QPointF q, QPointF normal) {
        const QImage& g = *paper->grey;
        const int x = static_cast<int>(std::lround(q.x()));
        const int y = static_cast<int>(std::lround(q.y()));
        if (x < 1 || y < 1 || x >= g.width() - 1 || y >= g.height() - 1)
            return false;
        int gx = 0;
        int gy = 0;
        sobel(g.constScanLine(y - 1), g.constScanLine(y), g.constScanLine(y + 1), x, gx, gy);
        return std::fabs(gx * normal.x() + gy * normal.y()) >= std::sqrt(0.5) * std::hypot(gx, gy);
    };
    const int n = static_cast<int>(outline.size());
    if (n <= 2 || !(searchPx > 0.0) || edges.width() < 2 || edges.height() < 2)
        return outline;
    // Offsets -searchPx, -searchPx + 0.5, ... up to the last one not above searchPx.
    const int steps = static_cast<int>(std::floor(4.0 * searchPx + 1e-9));
    QPolygonF out = outline;
    for (int i = 0; i < n; ++i) {
        if (skip && (*skip)[i])
            continue;
        // The tangent comes from the input and not from out, so points already moved do not tilt
        // the normals of later ones.
        const QPointF t = outline[(i + 1) % n] - outline[(i - 1 + n) % n];
        const double tl = length(t);
        if (tl < 1e-6)
            continue;
        // On a clockwise outline this points into the piece: along the top edge the tangent is (1,
        // 0) and the normal (0, 1), downwards.
        const QPointF normal(-t.y() / tl, t.x() / tl);
        const QPointF at = outline[i] - QPointF(originX, originY);
        const double s0 = sampleBilinear(edges, at.x(), at.y());
        if (s0 < 0.0)
            continue;
        double best = s0;
        double bestOffset = 0.0;
        // With searchPx 4, steps is 16 and the offsets run from -4 to 4 in 17 samples. Samples
        // outside the image are -1 and cannot win; among equal maxima the first, lowest offset is
        // kept.
        for (int k = 0; k <= steps; ++k) {
            const double u = -searchPx + 0.5 * k;
            const QPointF q = at + normal * u;
            const double v = sampleBilinear(edges, q.x(), q.y());
            if (v > best) {
                best = v;
                bestOffset = u;
            }
        }
        // With 26 at the point, a ridge of 30 is refused because it would have to exceed 31.
        if (!(best >= 25.0 && best > s0 + 5.0))
            continue;
        const QPointF to = at + normal * bestOffset;
        if (paper &&
            (isPaper(to - normal * 1.5) == isPaper(to + normal * 1.5) || !alongOutline(to, normal)))
            continue;
        out[i] = outline[i] + normal * bestOffset;
    }
    return out;
}

QPolygonF refineContour(const QPolygonF& outline, const QImage& image, double p, double precisionCm,
                        double edgeSearchCm, std::vector<Notch>* notches)
{
    if (outline.size() <= 3 || image.isNull() || !(p > 0.0))
        return outline;
    const QImage rgb = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    // The background is judged from the whole photo, not from the crop.
    return refineContour(outline, rgb, backgroundOf(rgb), p, precisionCm, edgeSearchCm, notches);
}

QPolygonF refineContour(const QPolygonF& outline, const QImage& rgb, const Background& background,
                        double p, double precisionCm, double edgeSearchCm,
                        std::vector<Notch>* notches, const std::vector<QPolygonF>& neighbours)
{
    if (outline.size() <= 3 || rgb.isNull() || !(p > 0.0))
        return outline;
    const QRectF box = outline.boundingRect();
    // The crop reaches 0.8 cm past the outline's box, 16 px at 20 px/cm, and is then limited to
    // the photo.
    const int g = static_cast<int>(0.8 * p);
    const int left = std::max(0, static_cast<int>(box.left() - g));
    const int top = std::max(0, static_cast<int>(box.top() - g));
    const int right = std::min(static_cast<int>(box.right() + g), rgb.width() - 1);
    const int bottom = std::min(static_cast<int>(box.bottom() + g), rgb.height() - 1);
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    if (w < 4 || h < 4)
        return outline;
    const QRect crop(left, top, w, h);

    // In both cases paper has to come out brighter than the background, because the mask and
    // PaperLevel take values above the threshold as paper. On a light neutral background the
    // distance from its colour provides that.
    const QImage source = background.lightNeutral
                              ? backgroundDistance(rgb, crop, background.lab)
                              : rgb.copy(crop).convertToFormat(QImage::Format_Grayscale8);
    const QImage blurred = binomialBlur3(source, true);

    const int t = otsuThreshold(blurred);
    BitMask paper = thresholdMask(blurred, t);
    // Neighbours are cleared before the closing, which then finds none of their paper to bridge
    // to.
    for (const QPolygonF& other : neighbours) {
        if (!other.boundingRect().intersects(QRectF(crop)))
            continue;
        const BitMask theirs = internal::stencil(other.translated(-left, -top), w, h, 0.0);
        for (std::size_t i = 0; i < paper.size(); ++i)
            if (theirs.test(i))
                paper.reset(i);
    }
    // Opening comes first, so specks and thin bridges are gone before the closing could join them
    // to the piece. At 20 px/cm the sizes are 3 and 6 px.
    paper = openMask(paper, w, h, std::max(1, static_cast<int>(std::lround(p * 0.15))));
    paper = closeMask(paper, w, h, std::max(1, static_cast<int>(std::lround(p * 0.3))));

    const QPolygonF local = outline.translated(-left, -top);
    const BitMask band = internal::stencil(local, w, h, std::max(p, 2.0));
    const BitMask inside = internal::stencil(local, w, h, 0.0);
    for (std::size_t i = 0; i < paper.size(); ++i)
        if (!band.test(i))
            paper.reset(i);

    int sx = 0;
    int sy = 0;
    if (!findSeed(outline, left, top, w, h, paper, inside, sx, sy))
        return outline;

    BitMask visited(paper.size());
    std::vector<int> queue{sy * w + sx};
    // Pixels are marked when queued, so none enters twice, and the finished queue lists the whole
    // region.
    visited.set(static_cast<std::size_t>(queue[0]));
    bool touchesFrame = false;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int x = queue[head] % w;
        const int y = queue[head] / w;
        touchesFrame = touchesFrame || x == 0 || y == 0 || x == w - 1 || y == h - 1;
        internal::forNeighbours4(static_cast<std::size_t>(queue[head]), w, h, [&](std::size_t i) {
            if (paper.test(i) && !visited.test(i)) {
                visited.set(i);
                queue.push_back(static_cast<int>(i));
            }
        });
    }
    // A region that reaches the crop's frame may continue beyond it, and its trace would follow
    // the frame instead of a paper edge.
    if (queue.size() <= 9 || touchesFrame)
        return outline;

    // Indices run row by row, so the smallest one is the topmost, then leftmost pixel, the start
    // traceBoundary requires.
    int first = w * h;
    for (int i : queue)
        first = std::min(first, i);
    // Tracing visited rather than paper keeps out other regions that touch this one diagonally,
    // which the 8-connected trace would follow.
    QPolygonF traced = traceBoundary(visited, w, h, first % w, first / w);
    if (traced.size() <= 3)
        return outline;
    // Shifted back before cleaning, so the notches are recorded in photo pixels too.
    traced.translate(left, top);

    QPolygonF cleaned = cleanOutline(traced, p, precisionCm, notches);
    if (edgeSearchCm > 0.0) {
        const QImage edges = sobelMagnitude(blurred);
        // Sharp points stay where the chain put them: at a corner the normal belongs to neither
        // adjoining edge, and a snap would pull the corner off their meeting point.
        std::vector<bool> sharp(cleaned.size());
        for (int i = 0; i < static_cast<int>(cleaned.size()); ++i)
            sharp[i] = isSharpAt(cleaned, i, 130.0);
        // The threshold was found on the blurred crop but is applied to the unblurred one, which
        // shares the frame of edges.
        const PaperLevel level{&source, t};
        cleaned = snapToEdges(cleaned, edges, left, top, p * edgeSearchCm, &sharp, &level);
    }
    return cleaned.size() < 4 ? outline : cleaned;
}

} // namespace digitize
