// The dimensions as the drafting canvas draws them: the draft's own and the one the Dimension
// tool is placing (tools/dimension_tool.cpp).
#pragma once

#include "core/geometry/vec2.h"
#include "ui/drafting/tools/drafting_tool.h"

class QPainter;

namespace drafting {

// A dimension from a to b: extension lines from the points, the measure line `offset` mm off
// them (to the left of a → b when positive) with its arrows, and the length in the display
// unit on a panel over its middle, read upright; in the drawing's ink when highlighted, else in
// the dimensions' colour. Nothing for two points closer than 1e-9 mm.
void paintDimension(QPainter& painter, const ToolHost& view, core::Vec2 a, core::Vec2 b,
                    double offset, bool highlighted);

} // namespace drafting
