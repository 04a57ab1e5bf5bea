// The Dart tool: a click on a dart's apex and then on the contour moves the dart there; a click
// on a side and then where the apex goes, or the length typed in the piece box and Enter,
// creates a dart of the tool's width. The tool keeps its options, which the piece box's rows
// and the page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/contour_pick_tool.h"

namespace drafting {

class DartTool : public ContourPickTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Dart;
    DraftTool id() const override { return kId; }

    // The new dart's width and length (a length typed for this dart puts its apex straight
    // into the piece); the piece box follows. Ending the step forgets a typed length.
    const DartOptions& options() const { return options_; }
    void setOptions(const DartOptions& options);

  protected:
    DartOptions options_;
};

} // namespace drafting
