// Sizes from areas, for the pieces of an import that still lack a usable size once the builder
// has read texts, block, layer and file names. The same piece grows from size to size: with
// some sizes known, a piece takes a size its name still lacks, the smaller piece the smaller
// size; with none known, the pieces of each name are grouped into steps of equal area and
// numbered "1", "2", ... from the smallest. The rules leave a piece without size rather than
// guess against the evidence. Pieces of a detected plotter grade (gradeGroup >= 0) are never
// touched.
//
// Pure functions of their arguments; names and sizes are compared byte-wise.
#pragma once

#include "io/import/import_records.h"

#include <string>
#include <vector>

namespace core::importer {

// "PP", "P", "M", "G", "GG", "XG", "XGG".
const std::vector<std::string>& letterSizeRange();

// Gives sizes to pieces without a usable one; returns how many got one.
int deduceSizesByArea(ImportResult& result);

// Adds to the established letter sizes (in rank order) the ones that the unsized pieces of most
// names point to below, between or above them; leaves the list when the evidence disagrees.
void widenSizeRange(std::vector<std::string>& sizes, const ImportResult& result);

// No piece has a size: numbers the area steps of every name from the smallest ("1", "2", ...)
// when most names show the same number of steps; returns how many pieces got a size.
int numberSizesByArea(ImportResult& result);

} // namespace core::importer
