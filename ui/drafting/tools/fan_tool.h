// The Fan tool: a click on a piece's contour fixes the point that stays, a second click where
// the cut reaches opens the piece along the cut by the tool's angle, or by the angle that gives
// its opening at the cut's end. The tool keeps its options, which the piece box's rows and the
// page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/contour_pick_tool.h"
#include "ui/drafting/tools/tool_options.h"

namespace drafting {

class FanTool : public ToolWithOptions<ContourPickTool, FanOptions>
{
  public:
    static constexpr DraftTool kId = DraftTool::Fan;
    DraftTool id() const override { return kId; }

    // Its options are the opening by its angle or by its width at the cut's end: an angle set
    // here is then what is given, or the width is.
    void setAngle(double degrees);
    void setByMeasure(bool byOpening);
};

} // namespace drafting
