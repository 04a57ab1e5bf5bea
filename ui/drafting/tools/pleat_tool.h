// The Pleat tool: two clicks on a piece's contour give the fold line of a knife or box pleat of
// the panel's depth; the side beyond the fold opens twice (knife) or four times (box) the
// depth, with fold marks inside the piece. The preview shows the piece opened.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/contour_pick_tool.h"

namespace drafting {

class PleatTool final : public ContourPickTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Pleat;
    DraftTool id() const override { return kId; }

    // The panel's depth and kind of pleat (box or knife).
    const PleatOptions& options() const { return options_; }
    void setOptions(double depth, bool boxPleat);

    // The picks are the ones under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;

    QString hint(const HintContext& context) const override;

  protected:
    QString pickCaption(bool) const override;
    bool previewsResult() const override { return true; }
    bool previewResult(const ToolHost& host, const pattern::PatternPiece& piece,
                       const PiecePick& pick, core::Vec2, pattern::PatternPiece& result,
                       QString& caption) const override;

  private:
    PleatOptions options_;
};

} // namespace drafting
