// The Dart tool: a click on a dart's apex and then on the contour moves the dart there; a click
// on a side and then where the apex goes, or the length typed in the piece box and Enter,
// creates a dart of the tool's width. The tool keeps its options, which the piece box's rows
// and the page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/contour_pick_tool.h"
#include "ui/drafting/tools/tool_options.h"

namespace drafting {

class DartTool : public ToolWithOptions<ContourPickTool, DartOptions>
{
  public:
    static constexpr DraftTool kId = DraftTool::Dart;
    DraftTool id() const override { return kId; }
    // Its options are the new dart's width and length (a length typed for this dart puts its
    // apex straight into the piece); ending the step forgets a typed length.
};

} // namespace drafting
