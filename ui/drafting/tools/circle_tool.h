// The Circle tool: the centre, then either the panel's fixed radius (a click, Enter or the
// panel's button) or the radius out to a click or typed. With "com molde" the circle's region
// becomes a piece.
#pragma once

#include <functional>

#include "ui/drafting/model/drawing_tool_options.h"
#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class CircleTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Circle;
    DraftTool id() const override { return kId; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return centre_; }
    void cancel() override { step_ = 0; }

    // The panel's radius, whether a click draws that radius (else out to the click), and
    // whether the circle's region becomes a piece.
    const CircleOptions& options() const { return options_; }
    void setOptions(double radius, bool fixed, bool asPiece);
    // A circle as one undo step, its piece (when asked for) selected: false, with nothing
    // changed, for a radius of 0.01 mm or less, or when the edit fails (its message is
    // reported).
    bool createCircle(core::Vec2 centre, double radius, bool asPiece);
    // A circle of the panel's radius has its centre (the page puts the focus on the radius).
    std::function<void()> onAnchored;

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&) override;
    bool commit(ToolHost& host) override;

    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool typed(ToolHost& host, TypedValue& value, QString* error) override;

    bool snaps() const override { return true; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override;
    void paintGuides(const ToolHost& host, QPainter& painter) const override;
    QString liveLength(const ToolHost& host) const override;

    QString hint(const HintContext& c) const override;

  private:
    // The panel's fixed radius, else the distance from the centre to `at`.
    double radiusTo(core::Vec2 at) const;

    CircleOptions options_;
    int step_ = 0;
    core::Vec2 centre_;
};

} // namespace drafting
