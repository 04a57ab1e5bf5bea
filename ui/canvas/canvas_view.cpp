/*
 * Turns model millimetres into widget pixels and back, and makes new views by moving the centre
 * and the scale. toScreen and toModel are inverses of each other; the fits, origin moves, wheel
 * zoom and pan all rest on that pair or on its formula solved for the centre. The axis direction
 * enters only through ySign. toModel divides by the scale, so it must not be zero; the fits and
 * zooms pass theirs through clampedScale.
 */
#include "ui/canvas/canvas_view.h"

#include <algorithm>
#include <cmath>

namespace {

// +1 where model y runs as widget y does, -1 where it runs upwards.
double ySign(const ViewRules& r)
{
    // The sign is its own inverse, so both mapping directions can multiply by it.
    return r.yUp ? -1.0 : 1.0;
}

} // namespace

QPointF CanvasView::toScreen(core::Vec2 model) const
{
    return {size.width() / 2 + (model.x - centerX) * scale,
            size.height() / 2 + ySign(rules) * (model.y - centerY) * scale};
}

core::Vec2 CanvasView::toModel(QPointF screen) const
{
    return {(screen.x() - size.width() / 2) / scale + centerX,
            ySign(rules) * (screen.y() - size.height() / 2) / scale + centerY};
}

core::geom::Bounds CanvasView::visibleRect() const
{
    // With y up the widget's top-left corner holds the largest model y, hence the min and max
    // below.
    const core::Vec2 a = toModel({0, 0});
    const core::Vec2 b = toModel({size.width(), size.height()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CanvasView::fitRect(const core::geom::Bounds& r, double border)
{
    // Written as a negated test so that a NaN side, which fails each comparison, is turned away
    // too.
    if (!(r.minX <= r.maxX && r.minY <= r.maxY))
        return;
    centerX = (r.minX + r.maxX) / 2;
    centerY = (r.minY + r.maxY) / 2;
    const double sx = (size.width() - 2 * border) / std::max(1.0, r.maxX - r.minX);
    const double sy = (size.height() - 2 * border) / std::max(1.0, r.maxY - r.minY);
    scale = clampedScale(std::min(sx, sy));
}

bool CanvasView::fitRectInto(const core::geom::Bounds& r, const QRectF& area)
{
    if (!(r.minX <= r.maxX && r.minY <= r.maxY) || !(area.width() > 0 && area.height() > 0))
        return false;
    const double sx = area.width() / std::max(1.0, r.maxX - r.minX);
    const double sy = area.height() / std::max(1.0, r.maxY - r.minY);
    // Set before the centre, whose pixel offset is turned into millimetres with the clamped scale.
    scale = clampedScale(std::min(sx, sy));
    // The rectangle's centre lands on the area's centre.
    centerX = (r.minX + r.maxX) / 2 - (area.center().x() - size.width() / 2) / scale;
    centerY =
        (r.minY + r.maxY) / 2 - ySign(rules) * (area.center().y() - size.height() / 2) / scale;
    return true;
}

void CanvasView::fitRectClearOf(const core::geom::Bounds& r, double border, const QRectF& keepClear,
                                double gap)
{
    fitRect(r, border);
    if (keepClear.isEmpty() || !(r.minX <= r.maxX && r.minY <= r.maxY))
        return;
    // With y up the minY corner is the lower one on screen, so the corners need normalising.
    const QRectF fitted =
        QRectF(toScreen({r.minX, r.minY}), toScreen({r.maxX, r.maxY})).normalized();
    if (!fitted.intersects(keepClear))
        return;
    const double w = size.width();
    const double h = size.height();
    const double top = std::max(border, keepClear.bottom() + gap);
    const double right = std::min(w - border, keepClear.left() - gap);
    CanvasView below = *this;
    CanvasView beside = *this;
    // Both fits work on copies, so the plain fit survives when neither side has room.
    const bool underIt =
        below.fitRectInto(r, QRectF(border, top, w - 2 * border, h - border - top));
    const bool leftOfIt =
        beside.fitRectInto(r, QRectF(border, border, right - border, h - 2 * border));
    // A tie goes below. For 1000 x 600 mm with 570 x 520 px beside and 720 x 410 px below, 0.57
    // loses to 0.683.
    if (leftOfIt && (!underIt || beside.scale > below.scale))
        *this = beside;
    else if (underIt)
        *this = below;
}

double CanvasView::clampedScale(double s) const
{
    return std::clamp(s, rules.minScale, rules.maxScale);
}

void CanvasView::zoomTo(double s, core::Vec2 centre)
{
    scale = clampedScale(s);
    centerX = centre.x;
    centerY = centre.y;
}

QPointF CanvasView::origin() const
{
    return toScreen({0, 0});
}

void CanvasView::setOrigin(QPointF o)
{
    const QPointF now = origin();
    centerX -= (o.x() - now.x()) / scale;
    centerY -= ySign(rules) * (o.y() - now.y()) / scale;
}

void CanvasView::resize(QSizeF s, ResizeAnchor anchor)
{
    // Read before the size changes, because the origin's position depends on it.
    const QPointF kept = origin();
    size = s;
    if (anchor == ResizeAnchor::Origin)
        setOrigin(kept);
}

core::geom::Bounds grownForFit(const core::geom::Bounds& r, double factor)
{
    // Without this the 300 mm minimum would turn an empty box into a real one.
    if (r.empty())
        return r;
    const double cx = (r.minX + r.maxX) / 2;
    const double cy = (r.minY + r.maxY) / 2;
    const double hw = std::max(300.0, r.maxX - r.minX) * factor / 2;
    const double hh = std::max(300.0, r.maxY - r.minY) * factor / 2;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

CanvasView zoomedAbout(const CanvasView& v, QPointF cursor, double angleDelta)
{
    CanvasView out = v;
    out.scale = v.clampedScale(v.scale * std::pow(v.rules.wheelStep, angleDelta / 120));
    // Comparing the point under the cursor at both scales gives the centre's shift; at a zoom
    // limit the scales match and the view stays put.
    const core::Vec2 before = v.toModel(cursor);
    const core::Vec2 after = out.toModel(cursor);
    out.centerX += before.x - after.x;
    out.centerY += before.y - after.y;
    return out;
}

CanvasView panned(const CanvasView& v, QPointF pixels)
{
    CanvasView out = v;
    out.centerX -= pixels.x() / v.scale;
    out.centerY -= ySign(v.rules) * pixels.y() / v.scale;
    return out;
}

double easeInOutCubic(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t < 0.5)
        return 4 * t * t * t;
    // The second half mirrors the first: t = 0.75 gives u = 0.5 and 1 - 0.125 / 2 = 0.9375.
    const double u = 2 - 2 * t;
    return 1 - u * u * u / 2;
}

CanvasView interpolatedView(const CanvasView& start, const CanvasView& target, double e)
{
    CanvasView out = start;
    // Both scales must be positive for the logarithms. e is not clamped here, so values outside
    // 0..1 run past the ends.
    const double a = std::log(start.scale);
    out.scale = std::exp(a + (std::log(target.scale) - a) * e);
    out.centerX = start.centerX + (target.centerX - start.centerX) * e;
    out.centerY = start.centerY + (target.centerY - start.centerY) * e;
    return out;
}
