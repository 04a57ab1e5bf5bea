// Reader of ASCII DXF files into the raw drawing, made for the pattern files of garment CAD
// systems: AAMA/ASTM piece blocks placed by INSERTs as well as plain drawings of lines, arcs,
// polylines and splines. INSERTs are expanded with their transforms, every curve becomes a
// polyline, texts keep their layer and block-instance path, and loose open lines are chained into
// closed contours. The drawing stays in the file's own coordinates and units; `headerUnit` is the
// file's $INSUNITS, and deciding a scale is the piece builder's job.
//
// The read is bounded whatever the file: at most kMaxProcessedEntities entities are processed
// (block contents counted at each expansion), INSERTs nest at most kMaxInsertDepth deep, a block
// that is already being expanded is not expanded again, and the points, text and the work of
// repeated expansions have budgets of their own. Running past any of them keeps what was read
// and records "arquivo grande demais (cortado)" in `problems`; no exception leaves a reader.
//
// A file cut short is read as far as it is whole: without its EOF it is damaged (`missingEnd`
// "EOF"), a block or a polyline it ends inside is left out and named in `unfinished` ("bloco
// FRENTE", "POLYLINE na camada 1"), any other entity it ends inside is left out, and when its
// INSERTs were lost with the rest of the file, each whole block that no INSERT read places comes
// in where it draws.
//
// Time and memory are linear in the size of the file. Binary DXF is refused. Reentrant.
#pragma once

#include "io/import/raw_drawing.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace core::dxf {

// Entities processed in one read; the first one beyond ends the read with a problem entry.
constexpr std::uint64_t kMaxProcessedEntities = 2000000;
// INSERTs at this nesting depth (the tenth level) are not expanded.
constexpr int kMaxInsertDepth = 9;

// Reads the file at `path` (whole, in binary) with readText. False with "Não foi possível abrir
// o arquivo." when it cannot be read.
[[nodiscard]] bool read(const std::filesystem::path& path, File& drawing, std::string& error);

// Resets `drawing` and reads the DXF text into it. False with a message in Portuguese for binary
// DXF, a group code line that is not an integer, or a text without any group; everything else is
// read, with what was skipped counted in `drawing.problems`.
[[nodiscard]] bool readText(const std::string& text, File& drawing, std::string& error);

// A group value as a number: leading spaces and '+' skipped, a decimal number in fixed or
// scientific notation read from the start (the rest ignored); 0 when nothing reads, when the
// value is not finite, or when its magnitude is 1e9 or more. Independent of the locale.
double parseNumber(std::string_view s);

// A group value as an integer: leading spaces skipped, an optional '-' and decimal digits (the
// rest ignored, so "1.000000" reads 1); 0 when there is no digit or the value does not fit an int.
int parseInt(std::string_view s);

// AC1021 and later versions store texts in UTF-8: exactly six characters, "AC" and four digits
// reading 1021 or more.
bool isUnicodeVersion(std::string_view version);

// Bytes taken as Latin-1 code points, written as UTF-8.
std::string latin1ToUtf8(std::string_view s);

// A DXF text value as plain UTF-8: re-encoded from Latin-1 unless `unicode`, "\P" as a space,
// the formatting codes \A \C \F \H \Q \T \W \f with their argument up to ';' removed, braces
// removed, then trimmed.
std::string cleanText(std::string_view s, bool unicode);

} // namespace core::dxf
