#include "marker/piece/label_fit.h"

#include <algorithm>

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
    if (tall)
        return {-90, {centred ? 0 : 0.8 * height + size.width / 2, 0}, -size.height / 2};
    return {0, {}, labelBlock(size, height, false, centred).minY};
}

bool rectInsideOutline(const core::geom::Bounds& box, const std::vector<core::Vec2>& outline)
{
    const size_t n = outline.size();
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
        if (within(a) || within(b))
            return false;
        for (int k = 0; k < 4; ++k)
            if (core::geom::segmentsCross(a, b, corners[k], corners[(k + 1) % 4]))
                return false;
    }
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
    for (const std::vector<std::string>* choice : choices) {
        for (const double f : kLabelFontScales) {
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
