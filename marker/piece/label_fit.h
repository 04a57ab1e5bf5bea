// Where a piece's label goes so that it stays inside its piece: the one rule of the marker
// canvas, the printed marker page and the plot file. The label is drawn where its writer puts it
// (above the anchor, or turned to read upwards beside it on a tall piece) when it fits there;
// otherwise centred on the anchor, then smaller, then (where the writer may drop lines) with its
// first line only, and where nothing fits, at the smallest size centred on the anchor, clipped
// to the piece by a writer that can clip. A label running off a narrow piece (a binding, a
// sleeve) stood on the fabric or on the neighbours: unreadable, and on a plot read back as the
// neighbour's text.
//
// Units: the outline and the anchor are marker millimetres; `scale` turns millimetres into the
// units of the measure (widget pixels, device units of a page, or 1 for plot millimetres), and
// `height` is the label text height in those units. Marker y grows downwards like screen y, so a
// block above the anchor has negative y offsets. Pure functions, any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"

// The width and height of a block of label lines, in the measure's units.
struct LabelSize
{
    double width = 0;
    double height = 0;
};

struct LabelPlacement
{
    std::vector<std::string> lines; // empty: no label
    double fontScale = 1;           // of the text height (the first line's size)
    bool centred = false;           // the block's middle on the anchor
    bool clipped = false;           // nothing fits: smallest, centred, to be clipped to the outline
};

// The size of `lines` drawn at fontScale times the text height.
using LabelMeasure = std::function<LabelSize(const std::vector<std::string>& lines, double fontScale)>;

// The smallest first-line height, in pixels, the canvas shrinks a label to.
inline constexpr double kSmallestLabelPixels = 6;

// The sizes a label is tried at, largest first, as fractions of its text height.
inline constexpr double kLabelFontScales[] = {1.0, 0.85, 0.72, 0.6, 0.5, 0.42, 0.35};

// What a writer of labels allows the fitting.
struct LabelRules
{
    double smallest = kSmallestLabelPixels; // smallest first-line height, measure units
    double room = 1;           // kept free around the block inside the outline, measure units
    bool centredFirst = false; // try the block centred on the anchor before its own place
    bool keepAllLines = false; // never drop to the first line (a plot must keep its size line)
};

// The block of a label of `size` relative to the anchor, for text height `height`: above it (a
// gap of 0.45 x height), or for a tall piece turned to read upwards and starting 0.8 x height
// above it; or centred on it. Turned, the block's width runs across the text lines.
core::geom::Bounds labelBlock(LabelSize size, double height, bool tall, bool centred);

// How a painter reaches the block of a label placed at the anchor: turn by `turn` degrees
// (-90 for a tall piece, whose label reads upwards), then move by `shift` in the turned axes;
// the lines are then drawn centred on x = 0, the first one's top at y = `top`, each next one
// below it.
struct LabelFrame
{
    double turn = 0;
    core::Vec2 shift;
    double top = 0;
};
LabelFrame labelFrame(LabelSize size, double height, bool tall, bool centred);

// Whether the box (marker millimetres, not empty) lies inside the closed outline: no edge of the
// outline enters it and its centre is inside.
bool rectInsideOutline(const core::geom::Bounds& box, const std::vector<core::Vec2>& outline);

// The placement of `lines` (the label lines, the first naming the piece) for a piece whose
// outline and anchor are given in marker millimetres; nothing for empty lines. The gaps of
// labelBlock scale with the font: a block at fontScale f uses f x height.
LabelPlacement placeLabel(const std::vector<core::Vec2>& outline, core::Vec2 anchor, double scale,
                          double height, bool tall, const std::vector<std::string>& lines,
                          const LabelMeasure& measure, const LabelRules& rules = {});

// The direction of an outline's long axis in degrees within [-90, 90): the principal axis of
// its area's second moments, measured from +x towards +y (marker y grows downwards, so on the
// page a positive angle turns clockwise). 0 for an outline without area or without a longer
// direction (a circle, a square).
double longAxisDegrees(const std::vector<core::Vec2>& outline);

// A label centred on its anchor and turned by `turn` degrees (a painter's rotate), at
// fontScale of the text height.
struct TurnedLabel
{
    double fontScale = 1;
    double turn = 0;
};
// For a writer that may turn text to any angle (the printed page), where placeLabel found no
// place: the block of `lines` centred on the anchor and turned along the piece, at the largest
// size down to rules.smallest, at the angle nearest the long axis (in steps of 7.5°, within
// [-90, 90) so that it never reads upside down) at which it lies inside the outline with
// rules.room around it. Nothing when no size and angle fits.
std::optional<TurnedLabel> placeLabelTurned(const std::vector<core::Vec2>& outline,
                                            core::Vec2 anchor, double scale, double height,
                                            const std::vector<std::string>& lines,
                                            const LabelMeasure& measure,
                                            const LabelRules& rules = {});
