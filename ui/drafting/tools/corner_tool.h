// The Corner tool: two clicks on two lines, each on the piece that stays, meet them in a sharp
// corner or round it with the panel's radius; a typed radius becomes the panel's value.
#pragma once

#include <functional>

#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class CornerTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Corner;
    DraftTool id() const override { return kId; }
    int step() const override { return step_; }
    void cancel() override;

    // The panel's radius of the corner; 0 makes a sharp corner.
    double radius() const { return radius_; }
    void setRadius(double mm);
    // A typed radius became the panel's value.
    std::function<void(double mm)> onRadiusTyped;

    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;
    bool typed(ToolHost& host, TypedValue& value, QString* error) override;
    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool picksLines() const override { return true; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override;

    QString hint(const HintContext& context) const override;
    QString prompt(int) const override;

  private:
    double radius_ = 0;
    int step_ = 0;
    int line_ = -1;         // the first line
    core::Vec2 firstClick_; // where it was clicked: the piece that stays
};

} // namespace drafting
