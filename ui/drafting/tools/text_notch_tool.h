// The TextNotch tool: a click on a piece's side puts the tool's text there, reading along the
// side and standing inside the piece. The tool keeps its options, which the piece box's rows
// and the page set.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/side_tool.h"
#include "ui/drafting/tools/tool_options.h"

namespace drafting {

class TextNotchTool : public ToolWithOptions<SideTool, TextNotchOptions>
{
  public:
    static constexpr DraftTool kId = DraftTool::TextNotch;
    DraftTool id() const override { return kId; }

    // Its options are the text, its letter height and its distance from the seam line.
    void setText(const QString& text);
};

} // namespace drafting
