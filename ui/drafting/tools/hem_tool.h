// The Hem tool: a click on a piece's side makes it the hem of the tool's width, folds and
// notches; the sides beside it come out mirrored in the folds. The tool keeps its options,
// which the piece box's rows and the page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/side_tool.h"
#include "ui/drafting/tools/tool_options.h"

namespace drafting {

class HemTool : public ToolWithOptions<SideTool, HemOptions>
{
  public:
    static constexpr DraftTool kId = DraftTool::Hem;
    DraftTool id() const override { return kId; }

    // Its options are the hem a clicked side gets (folds limited to 1 … 2 here).
    void setHem(double width, int folds, double turnUnder, bool notchAtFolds);
};

} // namespace drafting
