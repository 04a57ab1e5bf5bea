// The pieces of a draft in one plot file: one copy of each, side by side in one row along the
// strip, each with its contour, inner lines, grain arrow and a 10 mm label of its name and, in a
// graded draft, of the size plotted ("TAM M"), for a pen or cutting plotter (HP-GL, 40 units
// per mm). The size line makes the file read back as that one size: without it the seam line
// inside each cut line read as a smaller size of a plotted grade.
//
// Layout in millimetres: the first box starts at x = 20, each next one 30 mm after the previous
// box ends; every box's bottom lies at y = 20, and the strip is the tallest box + 40 wide. The
// specs are those of markerPiecesOfSize (grain along +x, centred on the origin); their count,
// pair flag and turn permission are not read. Pure functions apart from the file write; any
// thread.
#pragma once

#include "io/export/output_options.h"
#include "marker/piece/marker_piece.h"
#include "pattern/marker_piece_spec.h"

#include <QString>

#include <vector>

namespace pattern_page {

struct PltRow
{
    std::vector<MarkerPiece> pieces; // placed, outlines updated, index from 1
    double stripWidth = 0;           // tallest box + 40 mm; 0 without pieces
};
// `size` is the size the specs are in; empty for a draft without sizes.
PltRow pltRow(const std::vector<MarkerPieceSpec>& specs, const std::string& size = {});

// Contour, inner lines and grain, no frame; labels 10 mm with the name, the size and the model,
// no copy number; HP-GL at scale 1, one strip (no paper limit), no information block.
PltOptions pltRowOptions();

// Writes the row to `path` through a temporary file. False with "Nenhum molde para exportar."
// for no specs, or with the writer's message, in *error (may be null).
[[nodiscard]] bool writePltRow(const QString& path, const std::vector<MarkerPieceSpec>& specs,
                               const std::string& size, QString* error);

} // namespace pattern_page
