// The view of the marker canvas and the arithmetic behind it: which marker point lies at the
// middle of the widget and how many pixels a millimetre takes, fitting a rectangle, zooming
// about the cursor, panning and the eased transition between two views. Plain values and free
// functions, no widget and no GL, so the maths is tested on its own.
//
// Marker coordinates are millimetres, x along the fabric length and y across its width; on
// screen y grows downwards exactly as in widget coordinates (no flip). Screen points are
// logical widget pixels.
#pragma once

#include <QPointF>
#include <QSizeF>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"

// Smallest and largest zoom, pixels per millimetre.
inline constexpr double kCanvasMinScale = 0.002;
inline constexpr double kCanvasMaxScale = 200;

struct CanvasView
{
    double centerX = 750; // marker point at the middle of the widget, mm
    double centerY = 750;
    double scale = 0.5;    // pixels per millimetre
    QSizeF size{800, 600}; // widget size, logical pixels

    // screen = size / 2 + (model - centre) x scale, per axis.
    QPointF toScreen(core::Vec2 model) const;
    // model = (screen - size / 2) / scale + centre, per axis.
    core::Vec2 toModel(QPointF screen) const;
    // The marker rectangle under the widget, from (0, 0) to (width, height), normalised.
    core::geom::Bounds visibleRect() const;
    // Centres the view on r and takes the largest scale at which r fits inside the widget less
    // `border` pixels on every side (a side under 1 mm counts as 1 mm), clamped to the zoom
    // range. An invalid (empty) rectangle leaves the view unchanged.
    void fitRect(const core::geom::Bounds& r, double border);

    friend bool operator==(const CanvasView&, const CanvasView&) = default;
};

// One piece drawn with a temporary transform while the main window animates a nesting result:
// turned by `angle` about the pivot, then moved by the offset.
struct AnimatedPiece
{
    int index = -1;     // piece index in the document
    double offsetX = 0; // mm, applied after the rotation
    double offsetY = 0; // mm
    double angle = 0;   // radians, counter-clockwise in marker coordinates
    double pivotX = 0;  // mm
    double pivotY = 0;  // mm
    float lift = 0;     // 0..1: raised with a drop shadow; labels hidden above 0.05
    float glow = 0;     // 0..1: strength of a highlight fill and outline
};

// r with each side widened to max(300 mm, side) x factor about its centre, so that a small piece
// is not blown up by a fit. An empty box stays as it is.
core::geom::Bounds grownForFit(const core::geom::Bounds& r, double factor);

// v zoomed by 1.2 per wheel notch (120 units of angle delta) about the widget point `cursor`,
// which keeps the marker point under it; the scale stays within the zoom range.
CanvasView zoomedAbout(const CanvasView& v, QPointF cursor, double angleDelta);

// v moved so that the marker follows the pointer by `pixels`.
CanvasView panned(const CanvasView& v, QPointF pixels);

// The ease of the view transitions: 4t³ for t below 0.5, else 1 - (2 - 2t)³ / 2; t is clamped
// to 0..1.
double easeInOutCubic(double t);

// The view at eased progress e (0 start, 1 target) of a transition: the scale moves at a
// constant rate in log space, the centre in a straight line; the size is `start`'s.
CanvasView interpolatedView(const CanvasView& start, const CanvasView& target, double e);
