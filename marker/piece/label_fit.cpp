/*
 * Finds by trial where a block of label lines fits inside a polygon, going from the largest font
 * scale down and stopping at the first fit. labelBlock gives the box a label covers and labelFrame
 * the transform that draws into that same box, so the two must change together. placeLabel brings
 * the box into the outline's units, while placeLabelTurned brings the outline into the measure's
 * units and turns it back, so that both can use the upright box test of rectInsideOutline.
 */
#include "marker/piece/label_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// a within [-90, 90).
double upright(double a)
{
    // fmod keeps the sign of its first argument, hence the correction below: -100 gives -10, then
    // 170, then 80. An input of 90 gives -90.
    a = std::fmod(a + 90, 180);
    return (a < 0 ? a + 180 : a) - 90;
}

} // namespace

core::geom::Bounds labelBlock(LabelSize size, double height, bool tall, bool centred)
{
    const double w = size.width;
    const double h = size.height;
    if (tall) // turned: the text's length runs up the screen, its lines across
        return centred ? core::geom::Bounds{-h / 2, -w / 2, h / 2, w / 2}
                       : core::geom::Bounds{-h / 2, -0.8 * height - w, h / 2, -0.8 * height};
    return centred ? core::geom::Bounds{-w / 2, -h / 2, w / 2, h / 2}
                   : core::geom::Bounds{-w / 2, -0.45 * height - h, w / 2, -0.45 * height};
}

LabelFrame labelFrame(LabelSize size, double height, bool tall, bool centred)
{
    // After the turn of -90 the x axis points up the screen, so a positive shift raises the block.
    // With width 40 and text height 10 the shift is 28, the middle of labelBlock's y range from
    // -48 to -8.
    if (tall)
        return {-90, {centred ? 0 : 0.8 * height + size.width / 2, 0}, -size.height / 2};
    return {0, {}, labelBlock(size, height, false, centred).minY};
}

bool rectInsideOutline(const core::geom::Bounds& box, const std::vector<core::Vec2>& outline)
{
    const size_t n = outline.size();
    // Written as a negated comparison so that a box with a NaN side is refused as well as an empty
    // one.
    if (n < 3 || !(box.maxX > box.minX && box.maxY > box.minY))
        return false;
    const core::Vec2 corners[] = {
        {box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
    for (size_t i = 0; i < n; ++i) {
        const core::Vec2 a = outline[i];
        const core::Vec2 b = outline[(i + 1) % n];
        if (!core::geom::boxesMeet(core::geom::segmentBounds(a, b), box))
            continue;
        const auto within = [&box](core::Vec2 p) {
            return p.x > box.minX && p.x < box.maxX && p.y > box.minY && p.y < box.maxY;
        };
        // A corner of the outline inside the box is enough to refuse it; the crossing test below
        // is for edges that pass through with both ends outside.
        if (within(a) || within(b))
            return false;
        for (int k = 0; k < 4; ++k)
            if (core::geom::segmentsCross(a, b, corners[k], corners[(k + 1) % 4]))
                return false;
    }
    // With no edge entering it, the box lies wholly inside or wholly outside, so one point
    // decides.
    return core::geom::contains(outline, {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2});
}

LabelPlacement placeLabel(const std::vector<core::Vec2>& outline, core::Vec2 anchor, double scale,
                          double height, bool tall, const std::vector<std::string>& lines,
                          const LabelMeasure& measure, const LabelRules& rules)
{
    LabelPlacement out;
    if (lines.empty() || !(scale > 0))
        return out;
    // A block in the measure's units around the anchor, with its room on every side, in
    // millimetres.
    const auto fits = [&](LabelSize size, double f, bool centred) {
        // The room is in measure units, so it is added before dividing by scale: a centred block
        // 40 wide with room 1 at scale 2 reaches 10.5 mm to each side.
        const core::geom::Bounds b = labelBlock(size, f * height, tall, centred);
        const double r = rules.room;
        const core::geom::Bounds mm{anchor.x + (b.minX - r) / scale, anchor.y + (b.minY - r) / scale,
                                    anchor.x + (b.maxX + r) / scale,
                                    anchor.y + (b.maxY + r) / scale};
        return rectInsideOutline(mm, outline);
    };
    const std::vector<std::string> firstOnly{lines.front()};
    const std::vector<const std::vector<std::string>*> choices =
        lines.size() > 1 && !rules.keepAllLines ? std::vector{&lines, &firstOnly}
                                                : std::vector{&lines};
    const bool places[2] = {rules.centredFirst, !rules.centredFirst};
    double smallest = 1;
    // Every size is tried with all lines before any is dropped, so smaller text is preferred to
    // losing lines.
    for (const std::vector<std::string>* choice : choices) {
        for (const double f : kLabelFontScales) {
            // Full size is tried even when the text height is itself below the limit. The scales
            // descend, so the first one too small ends the loop: height 10 with a limit of 6 stops
            // at 0.5, leaving smallest at 0.6.
            if (f < 1 && f * height < rules.smallest)
                break;
            smallest = f;
            const LabelSize size = measure(*choice, f);
            for (const bool centred : places)
                if (fits(size, f, centred))
                    return {*choice, f, centred, false};
        }
    }
    return {*choices.back(), smallest, true, true};
}

double longAxisDegrees(const std::vector<core::Vec2>& outline)
{
    const size_t n = outline.size();
    if (n < 3)
        return 0;
    // Second moments about the first point (keeps the sums small), then about the centroid.
    const core::Vec2 o = outline.front();
    double area = 0, cx = 0, cy = 0, xx = 0, yy = 0, xy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x0 = outline[i].x - o.x, y0 = outline[i].y - o.y;
        const double x1 = outline[(i + 1) % n].x - o.x, y1 = outline[(i + 1) % n].y - o.y;
        // Twice the signed area of the triangle from the first point to this edge; on a concave
        // outline the parts lying outside cancel through their opposite signs.
        const double a = x0 * y1 - x1 * y0;
        area += a / 2;
        cx += (x0 + x1) * a / 6;
        cy += (y0 + y1) * a / 6;
        xx += (x0 * x0 + x0 * x1 + x1 * x1) * a / 12;
        yy += (y0 * y0 + y0 * y1 + y1 * y1) * a / 12;
        xy += (x0 * y1 + 2 * x0 * y0 + 2 * x1 * y1 + x1 * y0) * a / 24;
    }
    // Guards the divisions below.
    if (std::abs(area) < 1e-12)
        return 0;
    // Divided by the signed area, the sums lose the outline's orientation.
    cx /= area;
    cy /= area;
    // Moves the moments from the first point to the centroid; without this the axis would depend
    // on where the outline starts.
    const double sxx = xx / area - cx * cx;
    const double syy = yy / area - cy * cy;
    const double sxy = xy / area - cx * cy;
    // Without a longer direction both arguments of atan2 are close to 0 and the angle would be
    // rounding noise.
    if (std::abs(sxx - syy) <= 1e-9 * (sxx + syy) && std::abs(sxy) <= 1e-9 * (sxx + syy))
        return 0;
    // A 40 by 10 rectangle along x gives 0; standing along y, atan2 gives half a turn, halved to
    // 90 and brought to -90.
    return upright(0.5 * std::atan2(2 * sxy, sxx - syy) * 180 / std::numbers::pi);
}

std::optional<TurnedLabel> placeLabelTurned(const std::vector<core::Vec2>& outline,
                                            core::Vec2 anchor, double scale, double height,
                                            const std::vector<std::string>& lines,
                                            const LabelMeasure& measure, const LabelRules& rules)
{
    if (lines.empty() || !(scale > 0) || outline.size() < 3)
        return std::nullopt;
    // The angles from the long axis outwards, both ways, every 7.5°.
    const double axis = longAxisDegrees(outline);
    // The order is the preference, nearest to the axis first. The step at k = 12 is added one way
    // only, since axis + 90 and axis - 90 are the same upright angle; that makes 24 angles.
    std::vector<double> angles{upright(axis)};
    for (int k = 1; k <= 12; ++k) {
        angles.push_back(upright(axis + 7.5 * k));
        if (k < 12)
            angles.push_back(upright(axis - 7.5 * k));
    }
    // The outline in the measure's units about the anchor, turned back by each angle: the
    // turned block is then an upright box centred on the origin.
    std::vector<std::vector<core::Vec2>> turned;
    // Turned once here because each font scale tests the same outlines again.
    turned.reserve(angles.size());
    for (const double a : angles) {
        const double c = std::cos(a * std::numbers::pi / 180);
        const double s = std::sin(a * std::numbers::pi / 180);
        std::vector<core::Vec2>& t = turned.emplace_back();
        t.reserve(outline.size());
        for (const core::Vec2& p : outline) {
            const double dx = (p.x - anchor.x) * scale, dy = (p.y - anchor.y) * scale;
            t.push_back({c * dx + s * dy, -s * dx + c * dy});
        }
    }
    for (const double f : kLabelFontScales) {
        if (f < 1 && f * height < rules.smallest)
            break;
        const LabelSize size = measure(lines, f);
        const double w = size.width / 2 + rules.room, h = size.height / 2 + rules.room;
        // Size is the outer loop, so larger text at an angle far from the axis wins over smaller
        // text along it.
        for (size_t k = 0; k < angles.size(); ++k)
            if (rectInsideOutline({-w, -h, w, h}, turned[k]))
                return TurnedLabel{f, angles[k]};
    }
    return std::nullopt;
}
