// The copies of a piece that a plot or a marker's DXF-AAMA shows: such a marker holds every
// piece once per copy, as it lies on the fabric. Which side each copy shows (the first copy's or
// its mirror image), and how many garments of each size the copies make, are read back from there;
// a piece plotted again merges into the first of its copies.
//
// Millimetres; outlines as the builder holds them (grain along X). Pure functions.
#pragma once

#include "core/geometry/vec2.h"
#include "io/import/import_records.h"
#include "io/import/piece_texts.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace core::importer {

// Whether a built piece is one copy as it lies on the fabric, on the side it is drawn: each
// piece of a plot that no text gives a quantity, and each block of an AAMA drawing that holds one
// copy whose sides no text gives (a marker written as DXF-AAMA places every copy as a block of
// its own). Such copies of one piece merge into it, and their garments are counted.
bool isPlacedCopy(bool plotter, bool aamaBlock, const HeaderInfo& label);

// Whether `copy` is the mirror image of `first` rather than `first` itself, turned half a turn
// or not: both centred on their boxes, the copy's vertices are matched against the first's
// outline as they are, turned, and mirrored in x and in y. A symmetric piece is its own mirror
// image and comes out false.
bool mirrorImageOf(const std::vector<Vec2>& first, const std::vector<Vec2>& copy);

// Adds one plotted copy to the piece it repeats: one more copy, mirrored or not as the copy
// shows, when the piece's sides are those of its copies.
void addPlottedCopy(ImportedPiece& first, const std::vector<Vec2>& copy);

// Divides the copies of every style and size among its garments: the garments are the largest
// number that divides the copies (and the mirrored copies) of every piece of that style and
// size, where every piece's copies are the plotted ones (sides known). Sets `garments` and
// brings `quantity` and `mirroredCopies` to one garment. Returns the report's lines: how the
// garments were worked out, and the sides read; none when no piece was plotted twice.
std::vector<std::string> splitIntoGarments(std::vector<ImportedPiece>& pieces);

// Built pieces by name and size, in build order: where a plotted copy looks for its first.
using PiecesByName = std::map<std::pair<std::string, std::string>, std::vector<std::size_t>>;

// A piece plotted again (same name and size, same area within 0.5 %, same box within
// 1 mm) adds one to the first such piece already built; true when it was merged.
bool mergePlottedCopy(std::vector<ImportedPiece>& built, const PiecesByName& byName,
                      const ImportedPiece& piece);

// Named pieces without size plotted again merge into the first such copy, quantities
// added; returns how many were merged.
int mergeUnsizedCopies(std::vector<ImportedPiece>& pieces);

} // namespace core::importer
