// The Hem tool: a click on a piece's side makes it the hem of the tool's width, folds and
// notches; the sides beside it come out mirrored in the folds. The tool keeps its options,
// which the piece box's rows and the page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/side_tool.h"

namespace drafting {

class HemTool : public SideTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Hem;
    DraftTool id() const override { return kId; }

    // The hem a clicked side gets (folds limited to 1 … 2); the piece box follows.
    const HemOptions& options() const { return options_; }
    void setOptions(const HemOptions& options);
    void setHem(double width, int folds, double turnUnder, bool notchAtFolds);

  protected:
    HemOptions options_;
};

} // namespace drafting
