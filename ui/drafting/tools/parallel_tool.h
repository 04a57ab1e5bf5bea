// The Parallel tool: a click picks the base line, then each click on one side of it adds a
// parallel at the panel's distance (auxiliary when the panel says so); a typed distance becomes
// the panel's value and adds the parallel on the mouse's side.
#pragma once

#include <functional>

#include "ui/drafting/model/drawing_tool_options.h"
#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class ParallelTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Parallel;
    DraftTool id() const override { return kId; }
    int step() const override { return step_; }
    void cancel() override;

    // The panel's distance and whether the new lines are auxiliary.
    const ParallelOptions& options() const { return options_; }
    void setDistance(double mm);
    void setAuxiliary(bool auxiliary);
    // A typed distance became the panel's value.
    std::function<void(double mm)> onDistanceTyped;

    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;
    bool typed(ToolHost& host, TypedValue& value, QString* error) override;
    bool acceptsTyped(const ToolHost&) const override { return step_ == 1; }
    bool picksLines() const override { return step_ == 0; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override;

    QString hint(const HintContext& context) const override;
    QString prompt(int) const override;

  private:
    // The parallel on the mouse's side; the base line is kept for the next one while it lasts.
    void place(ToolHost& host);

    ParallelOptions options_;
    int step_ = 0;
    int line_ = -1; // the base line
};

} // namespace drafting
