// The values a pattern maker types on the drafting canvas: plain numbers, number pairs and the
// measure grammar that turns a typed text into a point for the tool step in progress.
//
// Typed lengths are in the display unit (units::current()) and come back in millimetres;
// angles are degrees counter-clockwise from +x (y up, so 90 is straight up). Numbers take a
// comma or a point as decimal separator and no group separators, whatever the user's locale,
// so "1,5" and "1.5" are both 1.5. Refusals come with the Portuguese sentence the canvas shows.
// Pure functions of their arguments and of the display unit; GUI thread (the unit's cache).
#pragma once

#include <QString>

#include "core/geometry/vec2.h"
#include "ui/drafting/model/draft_tool.h"

namespace drafting {

// The lengths that the hints give as examples of typed values, written in the display unit
// with units::exampleText: a length and a shorter one ("50<0, 30<90", a rectangle of 50;30 in
// centimetres), an offset ("@20;-5") and a first point ("10;5").
inline constexpr double kExampleLengthMm = 500;
inline constexpr double kExampleShorterMm = 300;
inline constexpr double kExampleOffsetXMm = 200;
inline constexpr double kExampleOffsetYMm = -50;
inline constexpr double kExamplePointXMm = 100;
inline constexpr double kExamplePointYMm = 50;

// Largest magnitude a typed number may have, in the typed unit: the pattern file's coordinate
// bound (pattern::kMaxCoordinate) in the display unit, so that no typed length takes the draft
// beyond what the file holds: 10 000 000 mm, 1 000 000 cm, about 393 700,8 pol. Typed angles
// share the bound.
double maxTypedValue();

// The trimmed text, commas read as points, in the C locale: true for a whole finite number of
// magnitude at most maxTypedValue().
[[nodiscard]] bool parseNumber(const QString& text, double* value);

// The refusal of a typed text that holds a length beyond maxTypedValue() (a part of "x;y",
// "@dx;dy", "x y" or the length of "len<angle"): "Medida grande demais: %1. A maior aceita é %2."
// with the part as typed and the largest length in the display unit ("1.000.000 cm"). Empty for
// any other text: its own refusal says what is wrong.
QString tooLargeRefusal(const QString& text);

// Two numbers split at ";" (empty parts kept), else at runs of white space; with allowComma, a
// text with exactly one comma and no point is split at the comma. "100;50", "100 50" and, with
// allowComma, "100,50" are pairs; "10,5;3" is 10.5 and 3.
[[nodiscard]] bool parseNumberPair(const QString& text, bool allowComma, double* first,
                                   double* second);

// What the grammar needs of the canvas: the tool and step, the points placed earlier and the
// unsnapped mouse, in millimetres.
struct MeasureContext
{
    DraftTool tool = DraftTool::Select;
    int step = 0;
    core::Vec2 anchor;   // the step's anchor; for a curve its last point
    core::Vec2 measureA; // first point of the Measure tool
    core::Vec2 mousePos;
};

// Whether typed lengths are taken from a base point: Line, Curve, Measure and Arc after their
// first point.
bool isRelativeStep(DraftTool tool, int step);

// The base point of a relative step: measureA for Measure, the anchor for the others.
core::Vec2 measureBase(const MeasureContext& context);

// The point a typed measure names, refused with "Medida grande demais: o ponto ficaria em %1;
// %2. A maior posição aceita é %3." when it lies beyond the file's bounds (an offset or a length
// from a base point far out):
//   "@dx;dy"      the base point plus the offset in a relative step, the offset itself otherwise;
//   "x;y"         an absolute point (also "x y", and outside a relative step "x,y");
//   "len<angle"   polar from the base point (relative steps only);
//   "len"         polar from the base point towards the mouse, or along +x when the mouse is on
//                 the base point (relative steps only).
// False with the message for the user otherwise.
[[nodiscard]] bool tryParseMeasure(const MeasureContext& context, const QString& text,
                                   core::Vec2* point, QString* error);

// "/N" with N an integer from 2 to 200: the number of equal parts to divide a line into.
[[nodiscard]] bool parseDivision(const QString& text, int* parts);

// The point an arc from `start` to `end` of radius r passes through halfway: the shorter arc,
// bulging towards `mouse`. False when r is below half the chord (less 1e-9).
[[nodiscard]] bool arcMiddleForRadius(core::Vec2 start, core::Vec2 end, double radius,
                                      core::Vec2 mouse, core::Vec2* middle);

} // namespace drafting
