// Conversions of the marker object (the JSON of a .tlx marker file) that the document's writer
// and reader (Document::toJson, Document::fromJson) are made of, also used on their own by the
// marker file container and the batch queue.
//
// A polygon is a flat array x0, y0, x1, y1, ... of millimetres, closed implicitly. The writer
// rounds coordinates to 0.01 mm and angles to 0.001° (halves away from zero); the reader never
// fails on a value: wrong types fall back to defaults and numbers are clamped into range.
// Pure functions, any thread.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "marker/piece/marker_piece.h"

// One piece copy: names, copy numbers, contour and internal lines, position and the flags and
// angle only when set.
QJsonObject pieceToJson(const MarkerPiece& piece);
// Fills the piece from the object (positions by readCoordinate, "angulo" within ±360) and
// recomputes its outline; false, with the outline left alone, when the contour has fewer than
// three points.
bool pieceFromJson(const QJsonObject& object, MarkerPiece& piece);

QJsonArray polygonToJson(const std::vector<core::Vec2>& polygon);
// Pairs of elements while both exist (a trailing odd element is ignored), each read by
// readCoordinate; an empty polygon for a value that is not an array.
std::vector<core::Vec2> polygonFromJson(const QJsonValue& value);
QJsonArray polylinesToJson(const std::vector<std::vector<core::Vec2>>& lines);
// Every element read as a polygon; empty for a value that is not an array.
std::vector<std::vector<core::Vec2>> polylinesFromJson(const QJsonValue& value);

// The number clamped to [lo, hi]; `fallback` when the value is missing, not a number or not
// finite.
double readBoundedDouble(const QJsonValue& value, double lo, double hi, double fallback);
// The number cut to an integer and clamped to [lo, hi]; `fallback` when missing, not a number
// or not finite.
int readBoundedInt(const QJsonValue& value, int lo, int hi, int fallback);
// A coordinate in mm: 0 when missing, not a number or not finite, clamped to ±1,000,000.
double readCoordinate(const QJsonValue& value);
// The value's string as UTF-8; empty when it is not a string.
std::string jsonString(const QJsonValue& value);

// v rounded to a multiple of 1 / scale with halves away from zero, never -0.
double roundedTo(double v, double scale);
