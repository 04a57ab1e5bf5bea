// The SeamAllowance tool: a click on a piece's side gives it the tool's allowance, or makes it a
// fold; the piece box also turns the allowance into the contour. The tool keeps its options,
// which the piece box's rows and the page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/side_tool.h"
#include "ui/drafting/tools/tool_options.h"

namespace drafting {

class SeamAllowanceTool : public ToolWithOptions<SideTool, AllowanceOptions>
{
  public:
    static constexpr DraftTool kId = DraftTool::SeamAllowance;
    DraftTool id() const override { return kId; }

    // Its options are the allowance a clicked side gets, or whether it becomes a fold.
    void setAllowance(double mm);
    void setFold(bool fold);
};

} // namespace drafting
