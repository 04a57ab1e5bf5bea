// What the cutting-table writers (DXF-AAMA, ISO 6983, ISO Faca) share: the order in which
// pieces are cut, a piece's own polylines placed on the marker, fixed-decimal numbers that never
// follow the locale, an ASCII form of names, the marker length, and the writing of a finished
// text to disk.
//
// Marker coordinates are millimetres, x along the fabric length, y across the width. Every
// function but writeTextFile is pure and may run on any thread.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/line_kind.h"
#include "core/geometry/vec2.h"
#include "marker/piece/marker_piece.h"

namespace core {

// The pieces to cut, in cutting order: those whose placed outline has at least three points,
// stably sorted by the left edge of their box (equal edges keep their marker order).
std::vector<const MarkerPiece*> cutOrder(const std::vector<MarkerPiece>& pieces);

// Points given in the piece's own coordinates, placed on the marker with MarkerPiece::mapPoint.
std::vector<Vec2> placedPolyline(const MarkerPiece& piece, const std::vector<Vec2>& points);

// Whether a line of the piece (own coordinates) has the shape of a notch mark: exactly two
// points, 0.5 to 15 mm long, the nearer end within 0.6 mm of the piece's own contour.
bool notchShaped(const MarkerPiece& piece, const std::vector<Vec2>& line);

// Whether internal line i of the piece is a notch mark: its kind says so or, for a line of
// unknown kind (old files, plotter imports), its shape does. A drawn line never is.
bool isNotchMark(const MarkerPiece& piece, size_t i);

// One internal line of a piece as the writers put it out.
struct PlacedLine
{
    std::vector<Vec2> points; // marker coordinates, at least two
    // The line's kind; Notch also for a line of unknown kind that has a notch's shape.
    LineKind kind = LineKind::Unknown;
    size_t line = 0; // the internal line of the piece it comes from
};

// The internal lines of a piece cut to its outline, as the screen shows them, and placed on the
// marker, in line order: files carry lines that run past the outline, which a plotter would draw
// and a cutter cut into the neighbouring piece. A line leaving and entering the outline gives
// one part per stretch inside; a closed line wholly inside stays closed (its last point on its
// first).
std::vector<PlacedLine> placedInternals(const MarkerPiece& piece);

// x with a fixed number of decimals (clamped to 0..6), rounded to nearest, "." as the decimal
// point and no thousands separator whatever the locale; a value that rounds to zero carries no
// minus sign.
std::string formatFixed(double x, int decimals);

// A name or size made safe for cutting-table files: the accented Latin letters of UTF-8
// (two bytes starting 0xC3) become their plain upper-case letter, other non-ASCII sequences
// and control bytes vanish, "(" and ")" become spaces (ISO comments are parenthesised).
std::string asciiText(const std::string& utf8);

// The largest right edge of the pieces' boxes, from 0, so never negative; over every piece
// given, also those cutOrder leaves out.
double markerLength(const std::vector<MarkerPiece>& pieces);

// Stores a writer's text as raw bytes (each line feed one byte) through a temporary file that
// replaces `path` only when the whole text is written, so a failure leaves the previous file.
// On failure returns false with a Portuguese message: "Não foi possível criar o arquivo." when
// the file cannot be created, "Não foi possível gravar o arquivo." when writing it fails.
[[nodiscard]] bool writeTextFile(const std::wstring& path, const std::string& content,
                                 std::string& error);

} // namespace core
