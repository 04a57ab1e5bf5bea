// Single-stroke font for the texts written on pattern pieces.
//
// Texts are drawn and plotted as pen strokes: each character becomes a few polylines in a
// 4 x 6 unit cell (baseline at y = 0, y up), advancing 5.5 units per character. Only capitals,
// digits, a little punctuation and the degree sign have glyphs; lower-case letters are raised
// and accented Latin letters folded to their plain capital before lookup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern {

// Decodes UTF-8 without validation: a stray continuation byte counts as a 2-byte lead, and a
// sequence cut short by the end of the text uses the bytes that are there.
std::vector<uint32_t> utf8CodePoints(const std::string& text);

// The glyph of a code point as "x,y x,y|x,y ..." (points of a polyline separated by spaces,
// polylines by '|'), or null when the font has none. No folding is applied here.
const char* strokeGlyph(uint32_t codePoint);

// Lays out `text` with cap height `height` (mm). Coordinates are millimetres with the origin
// at the left end of the baseline, x along the text, y up. Every character, drawn or not,
// takes one advance. `width` (optional) receives max(0, (5.5 n - 1.5) height / 6).
std::vector<std::vector<core::Vec2>> strokeText(const std::string& text, double height,
                                                double* width);

// The strokes of a piece text placed on its edge: centred on the point at `pos` along the
// edge, baseline `dentro` mm inside the piece, top pointing into the piece. Empty when the
// text is empty or names no edge of the piece. `tolerance` flattens curved edges (mm).
std::vector<std::vector<core::Vec2>> textAlongEdge(const PatternPiece& piece, const PieceText& text,
                                                   double tolerance);

} // namespace pattern
