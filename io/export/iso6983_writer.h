// ISO 6983 (G-code) programs for cutting tables: for each piece in cutting order a rapid move
// to the start with the knife up, the knife lowered, cutting moves along the line, the knife
// raised; internal lines, cut to the piece's outline, before the outline of the same piece.
// Every dialect detail (codes,
// header, footer, decimals, line numbers, comments, speed, calibration) comes from the
// IsoProfile.
//
// A marker point (x, y) is written "X" x scaleX " Y" (fabric width - y) scaleY with the
// profile's decimals: x along the marker length, Y measured from the selvedge at y = fabric
// width. One line feed ends each line; numbers never follow the locale. Pure; any thread.
#pragma once

#include <string>
#include <vector>

#include "io/export/output_options.h"
#include "marker/piece/marker_piece.h"

namespace core::iso {

// The whole program. Of the contents only contour, internals and frame are read; `name` is
// the marker's name for the title comment (the chosen file name without folder and extension).
std::string write6983(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                      const IsoProfile& p, const PltContents& c, const std::string& name);

} // namespace core::iso
