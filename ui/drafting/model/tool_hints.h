// What the drafting tools' hints depend on (each tool gives the hint of its step from this
// context: the canvas's hint box and the typed-value box's tooltip), and the default caption of
// the typed-value box. Portuguese source texts of the "DraftCanvas" translation context.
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

// The caption over the typed-value box of a step that takes a point (the first point, then
// lengths from it); a tool whose typed values mean something else gives its own.
QString inputPrompt(DraftTool tool, int step);

} // namespace drafting
