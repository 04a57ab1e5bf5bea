// DXF-AAMA marker files: the marker as ASCII DXF in the garment dialect that cutting tables
// import, release AC1009, millimetres. Every piece is a block ("P1", "P2", ... in cutting
// order) already placed where it lies in the marker, with its outline, internal lines, grain
// line and identification texts; one INSERT at the origin per block, and the marker rectangle
// with its title around them.
//
// Layers: "1" outlines and piece texts, "4" the notches, each a POINT where its mark meets the
// outline (as AAMA/ASTM readers take notches; the knife's notch cuts of the ISO Faca file start
// at the same points), "7" grain lines, "8" internal lines (drawn lines, open or closed, fold
// lines, lines of unknown kind, notch marks that meet no outline), "11" the internal cut-outs
// (lines known to be holes: a table cuts this layer out), "RISCO" the rectangle and its title;
// blocks and INSERTs sit on layer "0". The layer table lists all six.
// Internal lines are cut to their piece's outline. Beside $INSUNITS the file states its unit in
// a "Units: METRIC" text and its style in a "Style Name:" text outside the blocks, as garment
// systems write and read them.
// Piece geometry is written with x as in the marker and y' = fabric width - y (y' = 0 on the
// selvedge at y = fabric width); every coordinate and height with four decimals, whatever the
// locale. Texts are plain ASCII. Pure; any thread.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "io/export/output_options.h"
#include "marker/piece/marker_piece.h"

namespace core::dxf {

// The whole file. `name` is the marker's name for the title (the chosen file name without
// folder and extension). Only the pieces the caller passes are written (those lying inside the
// fabric); an empty list gives empty BLOCKS and ENTITIES sections.
std::string writeAama(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                      const PltContents& c, const std::string& name);

// Appends one POLYLINE on `layer` through points given in marker coordinates, closed or open,
// its vertices written at y' = fabricWidth - y, then its SEQEND.
void polyline(std::string& out, const std::string& layer, bool closed,
              const std::vector<Vec2>& points, double fabricWidth);

} // namespace core::dxf
