/*
 * Tries label placements from the most to the least wanted and returns the first whose block lies
 * inside the outline. placeLabel gets a size from the caller's measure, labelBlock turns it into a
 * pixel rectangle about the anchor, and rectInsideOutline tests that rectangle in marker
 * millimetres. No state is kept between calls.
 */
#include "ui/marker/label_fit.h"

#include <algorithm>

#include "core/geometry/geom.h"

QRectF labelBlock(QSizeF size, double height, bool tall, bool centred)
{
    const double w = size.width();
    const double h = size.height();
    // A 60 x 12 text at height 10 gives a turned block from x -6 to 6 and y -68 to -8.
    if (tall) // turned: the text's length runs up the screen, its lines across
        return centred ? QRectF(-h / 2, -w / 2, h, w) : QRectF(-h / 2, -0.8 * height - w, h, w);
    return centred ? QRectF(-w / 2, -h / 2, w, h) : QRectF(-w / 2, -0.45 * height - h, w, h);
}

bool rectInsideOutline(const QRectF& rect, const std::vector<core::Vec2>& outline)
{
    const size_t n = outline.size();
    if (n < 3 || rect.isEmpty())
        return false;
    const core::geom::Bounds box{rect.left(), rect.top(), rect.right(), rect.bottom()};
    const core::Vec2 corners[] = {
        {box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
    for (size_t i = 0; i < n; ++i) {
        const core::Vec2 a = outline[i];
        const core::Vec2 b = outline[(i + 1) % n];
        if (!core::geom::boxesMeet(core::geom::segmentBounds(a, b), box))
            continue;
        // Strict comparisons: an outline point on the rectangle's border does not count as
        // entering it.
        const auto within = [&box](core::Vec2 p) {
            return p.x > box.minX && p.x < box.maxX && p.y > box.minY && p.y < box.maxY;
        };
        if (within(a) || within(b))
            return false;
        for (int k = 0; k < 4; ++k)
            if (core::geom::segmentsCross(a, b, corners[k], corners[(k + 1) % 4]))
                return false;
    }
    // With no edge entering, the rectangle is wholly inside or wholly outside, so its centre
    // decides for all of it.
    return core::geom::contains(outline, {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2});
}

LabelPlacement placeLabel(const std::vector<core::Vec2>& outline, core::Vec2 anchor, double scale,
                          double height, bool tall, const std::vector<std::string>& lines,
                          const LabelMeasure& measure)
{
    LabelPlacement out;
    // Written as a negation so that a NaN scale is refused too.
    if (lines.empty() || !(scale > 0))
        return out;
    // A block in pixels around the anchor, one pixel wider on every side, in millimetres.
    const auto fits = [&](QSizeF size, double f, bool centred) {
        // The margin is added before the division by scale, so it stays one pixel at any zoom.
        const QRectF px = labelBlock(size, f * height, tall, centred).adjusted(-1, -1, 1, 1);
        const QRectF mm(anchor.x + px.left() / scale, anchor.y + px.top() / scale,
                        px.width() / scale, px.height() / scale);
        return rectInsideOutline(mm, outline);
    };
    const std::vector<std::string> firstOnly{lines.front()};
    const std::vector<const std::vector<std::string>*> choices =
        lines.size() > 1 ? std::vector{&lines, &firstOnly} : std::vector{&lines};
    double smallest = 1;
    for (const std::vector<std::string>* choice : choices) {
        for (const double f : {1.0, 0.85, 0.72, 0.6, 0.5, 0.42, 0.35}) {
            // Full size is tried however small it is. At height 10 the loop stops before 0.5,
            // which would give 5 pixels, and smallest stays at 0.6 for the clipped fallback.
            if (f < 1 && f * height < kSmallestLabelPixels)
                break;
            smallest = f;
            const QSizeF size = measure(*choice, f);
            for (const bool centred : {false, true})
                if (fits(size, f, centred))
                    return {*choice, f, centred, false};
        }
    }
    return {firstOnly, smallest, true, true};
}
