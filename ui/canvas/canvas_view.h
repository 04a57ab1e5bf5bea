// The view of a canvas and the arithmetic behind it: which model point lies at the middle of the
// widget and how many pixels a millimetre takes, fitting a rectangle, zooming about the cursor,
// panning and the eased transition between two views. Plain values and free functions, no
// widget and no GL, so the maths is tested on its own. The marker canvas and the drafting canvas
// both stand on it; they differ only in their ViewRules.
//
// Model coordinates are millimetres; screen points are logical widget pixels, y downwards.
// With the y axis down (the marker: x along the fabric length, y across its width, drawn as
// widget y runs), per axis:
//     screen = size / 2 + (model - centre) x scale,   model = (screen - size / 2) / scale + centre
// With the y axis up (the drafting canvas) the y row turns round:
//     screen y = height / 2 - (model y - centre y) x scale
// which is the origin form screen = (originX + scale x, originY - scale y) with
// originX = width / 2 - scale x centre x and originY = height / 2 + scale x centre y.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"

// How a canvas maps and bounds its view.
struct ViewRules
{
    bool yUp = false;        // model y grows upwards on screen
    double minScale = 0.002; // smallest zoom, pixels per millimetre
    double maxScale = 200;   // largest zoom, pixels per millimetre
    double wheelStep = 1.2;  // zoom factor of one wheel notch (120 units of angle delta)

    friend bool operator==(const ViewRules&, const ViewRules&) = default;
};

// The marker canvas: y down, 0.002 to 200 px/mm, 1.2 per notch.
inline constexpr ViewRules kMarkerViewRules{false, 0.002, 200, 1.2};
// The drafting canvas: y up, 0.01 to 400 px/mm, 1.15 per notch.
inline constexpr ViewRules kDraftViewRules{true, 0.01, 400, 1.15};

// Smallest and largest zoom of the marker canvas, pixels per millimetre.
inline constexpr double kCanvasMinScale = kMarkerViewRules.minScale;
inline constexpr double kCanvasMaxScale = kMarkerViewRules.maxScale;

// What a resize keeps in place: the model point at the middle of the widget (the marker
// canvas), or the model origin's widget position, so that the drawing stays where it was
// against the widget's top-left corner (the drafting canvas).
enum class ResizeAnchor {
    Centre,
    Origin,
};

struct CanvasView
{
    double centerX = 750; // model point at the middle of the widget, mm
    double centerY = 750;
    double scale = 0.5;    // pixels per millimetre
    QSizeF size{800, 600}; // widget size, logical pixels
    ViewRules rules = kMarkerViewRules;

    QPointF toScreen(core::Vec2 model) const;
    core::Vec2 toModel(QPointF screen) const;
    // The model rectangle under the widget, from (0, 0) to (width, height), normalised.
    core::geom::Bounds visibleRect() const;
    // Centres the view on r and takes the largest scale at which r fits inside the widget less
    // `border` pixels on every side (a side under 1 mm counts as 1 mm), clamped to the zoom
    // range. An invalid (empty) rectangle leaves the view unchanged.
    void fitRect(const core::geom::Bounds& r, double border);
    // Centres r in `area` (widget pixels) at the largest scale at which it fits there (a side
    // under 1 mm counts as 1 mm), clamped; an invalid r or an empty area leaves the view alone
    // and gives false.
    bool fitRectInto(const core::geom::Bounds& r, const QRectF& area);
    // fitRect, kept off `keepClear` (widget pixels, a box in the top-right corner such as the
    // marker's info card): when the fitted r would run under it, the larger of the fits that put
    // r below it or left of it, `gap` pixels away and `border` from the other edges.
    void fitRectClearOf(const core::geom::Bounds& r, double border, const QRectF& keepClear,
                        double gap);

    // s clamped to the zoom range of the rules.
    double clampedScale(double s) const;
    // The clamped scale, with the model point `centre` at the middle of the widget.
    void zoomTo(double s, core::Vec2 centre);
    // The widget position of the model point (0, 0).
    QPointF origin() const;
    // Moves the view, at its scale, so that the model point (0, 0) lands on `o`.
    void setOrigin(QPointF o);
    // The widget size becomes s; the anchor stays where it was, the scale too.
    void resize(QSizeF s, ResizeAnchor anchor);

    friend bool operator==(const CanvasView&, const CanvasView&) = default;
};

// r with each side widened to max(300 mm, side) x factor about its centre, so that a small piece
// is not blown up by a fit. An empty box stays as it is.
core::geom::Bounds grownForFit(const core::geom::Bounds& r, double factor);

// v zoomed by the rules' wheel step per notch (120 units of angle delta) about the widget point
// `cursor`, which keeps the model point under it; the scale stays within the zoom range.
CanvasView zoomedAbout(const CanvasView& v, QPointF cursor, double angleDelta);

// v moved so that the model follows the pointer by `pixels`.
CanvasView panned(const CanvasView& v, QPointF pixels);

// The ease of the view transitions: 4t³ for t below 0.5, else 1 - (2 - 2t)³ / 2; t is clamped
// to 0..1.
double easeInOutCubic(double t);

// The view at eased progress e (0 start, 1 target) of a transition: the scale moves at a
// constant rate in log space, the centre in a straight line; size and rules are `start`'s.
CanvasView interpolatedView(const CanvasView& start, const CanvasView& target, double e);
