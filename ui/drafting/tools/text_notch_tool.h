// The TextNotch tool: a click on a piece's side puts the tool's text there, reading along the
// side and standing inside the piece. The tool keeps its options, which the piece box's rows
// and the page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/side_tool.h"

namespace drafting {

class TextNotchTool : public SideTool
{
  public:
    static constexpr DraftTool kId = DraftTool::TextNotch;
    DraftTool id() const override { return kId; }

    // The text, its letter height and its distance from the seam line; the piece box follows.
    const TextNotchOptions& options() const { return options_; }
    void setOptions(const TextNotchOptions& options);
    void setText(const QString& text);

  protected:
    TextNotchOptions options_;
};

} // namespace drafting
