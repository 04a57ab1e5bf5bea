// The internal lines of an AAMA/ASTM piece block: what each layer's lines are, and the ASTM
// copies of the drawn lines (layer 85 draws the layer-8 lines again, through their curve points)
// that are not to be taken twice.
//
// Millimetres. Pure functions, any thread.
#pragma once

#include "core/geometry/line_kind.h"
#include "core/geometry/vec2.h"
#include "io/import/raw_drawing.h"

#include <string>
#include <vector>

namespace core::importer {

// The kind of a block's line by its layer: 8 drawn lines (85 their ASTM copies), 11 internal
// cut-outs, 4 notches; other layers tell nothing.
LineKind blockLineKind(const std::string& layer);

// `copy` draws `line` again (mm, closed lines repeating their first point): every point of the
// copy lies on the line, and it runs the line's whole way — open lines end where the line ends,
// closed ones go most of its length round (a copy through fewer curve points cuts corners).
bool drawsAgain(const std::vector<Vec2>& copy, const std::vector<Vec2>& line);

// Appends the lines of a block's list (scaled to mm, y negated when flipY) with the kind of their
// layer, leaving out a layer-85 line that draws a layer-8 line of the list again; returns how
// many were left out.
int blockLines(const std::vector<const dxf::Contour*>& list, double mmPerUnit, bool flipY,
               std::vector<std::vector<Vec2>>& lines, std::vector<LineKind>& kinds);

} // namespace core::importer
