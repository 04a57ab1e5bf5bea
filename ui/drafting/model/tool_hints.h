// What the drafting canvas tells the user the current tool expects next: the hint of the tool
// and step (the canvas's hint box and the typed-value box's tooltip) and the caption of the
// typed-value box. Portuguese source texts of the "DraftCanvas" translation context. Pure
// functions of their arguments and of the display unit.
#pragma once

#include <QString>

#include "ui/drafting/model/draft_tool.h"

namespace drafting {

// The canvas state the hints depend on.
struct HintContext
{
    DraftTool tool = DraftTool::Select;
    int step = 0;
    bool pieceSelected = false; // a piece is selected
    int side = -1;              // the side picked on it
    bool pointSelected = false;
    bool lineSelected = false;
    bool rectFixed = true;         // the Rectangle tool draws its panel's fixed size
    bool circleFixed = true;       // the Circle tool draws its panel's fixed radius
    bool dartTransferring = false; // the Dart tool moves a dart rather than creating one
    int compareGroup = 1;          // the measure-comparison group being picked, 1 or 2
    bool hasSizes = false;         // the draft has two or more sizes
    double pleatDepth = 15;        // mm
    bool boxPleat = false;
};

// The hint for the tool and step; empty for a tool id outside the set and for the tools that
// are objects of their own (ui/drafting/tools), which give their hints themselves.
QString hintText(const HintContext& context);

// The caption over the typed-value box of a step that takes a point (the first point, then
// lengths from it); a tool whose typed values mean something else gives its own.
QString inputPrompt(DraftTool tool, int step);

} // namespace drafting
