// The InnerDart tool: a click inside a piece puts there the middle of a diamond dart of the
// panel's width, length and angle, with its drill holes; the outline stays. The diamond
// follows the mouse over a piece before the click.
#pragma once

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class InnerDartTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::InnerDart;
    DraftTool id() const override { return kId; }
    int step() const override { return 0; }
    void cancel() override {}

    // The panel's width, length and angle (degrees; 90 is a vertical dart) of the dart.
    const InnerDartOptions& options() const { return options_; }
    void setOptions(double width, double length, double degrees);

    // The dart's middle is the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;

    // The diamond over the dimensions, while the mouse is over a piece.
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer, QString*) const override;

    QString hint(const HintContext&) const override;

  private:
    InnerDartOptions options_;
};

} // namespace drafting
