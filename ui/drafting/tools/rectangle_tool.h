// The Rectangle tool: a first corner, then either the panel's fixed size towards the side the
// mouse is on (a click, Enter or the panel's button) or the opposite corner (a click or a typed
// width;height). With "com molde" the rectangle's region becomes a piece.
#pragma once

#include <functional>

#include "ui/drafting/model/drawing_tool_options.h"
#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class RectangleTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Rectangle;
    DraftTool id() const override { return kId; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return anchor_; }
    void cancel() override { step_ = 0; }

    // The panel's size, whether a click draws that size (else the opposite corner), and whether
    // the rectangle's region becomes a piece.
    const RectangleOptions& options() const { return options_; }
    void setOptions(double width, double height, bool fixed, bool asPiece);
    // A rectangle from `corner` (sides signed) as one undo step, its piece (when asked for)
    // selected: false, with nothing changed, for a side below 1e-9 mm, or when the edit fails
    // (its message is reported).
    bool createRectangle(core::Vec2 corner, double width, double height, bool asPiece);
    // A rectangle of the panel's size has its first corner (the page puts the focus on the size).
    std::function<void()> onAnchored;

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&) override;
    bool commit(ToolHost& host) override;

    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool typed(ToolHost& host, TypedValue& value, QString* error) override;

    bool snaps() const override { return true; }
    bool showsCoordBox(const ToolHost& host) const override;
    std::optional<core::Vec2> lockReference() const override;

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override;
    void paintGuides(const ToolHost& host, QPainter& painter) const override;
    QString liveLength(const ToolHost& host) const override;

    QString hint(const HintContext& c) const override;
    QString prompt(int step) const override;

  private:
    // The panel's size, signed towards the side of the mouse.
    core::Vec2 fixedSize(const ToolHost& host) const;

    RectangleOptions options_;
    int step_ = 0;
    core::Vec2 anchor_;
};

} // namespace drafting
