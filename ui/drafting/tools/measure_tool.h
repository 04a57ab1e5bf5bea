// The Measure tool: two clicks (or typed points) and the distance, the offsets and the angle
// between them are reported and drawn until the next measure starts.
#pragma once

#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class MeasureTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Measure;
    DraftTool id() const override { return kId; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return first_; }
    void cancel() override { step_ = 0; }

    // Keeps and reports the measure from a to b: "Distância %1 · ΔX %2 · ΔY %3 · ângulo %4°",
    // drawn while the tool waits for its next first point.
    void showMeasure(core::Vec2 a, core::Vec2 b);
    // The last measure's text, empty before one or after clearMeasure (a new draft).
    const QString& measureText() const { return text_; }
    void clearMeasure();

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&) override;
    bool acceptsTyped(const ToolHost&) const override { return true; }

    bool snaps() const override { return true; }
    bool showsCoordBox(const ToolHost&) const override { return true; }
    std::optional<core::Vec2> lockReference() const override;

    void paintPreview(const ToolHost& host, QPainter& painter, QString*) const override;
    void paintGuides(const ToolHost& host, QPainter& painter) const override;
    std::optional<CursorTag> cursorTag(const ToolHost& host) const override;
    bool tagShowsLength() const override { return step_ == 1; }

    QString hint(const HintContext& context) const override;

  private:
    int step_ = 0;
    core::Vec2 first_;
    // The last measure.
    core::Vec2 a_, b_;
    bool shown_ = false;
    QString text_;
};

} // namespace drafting
