// The WalkPiece tool: a click on the contour of the piece that stays, where the seam starts, and
// one on the point of the other piece that sews to it; then the other piece walks along the seam
// after the mouse and the arrow keys (1 mm, Shift 1 cm, Ctrl 0.1 mm). Space turns it to the
// other side, Insert marks a notch on both, Enter leaves it where it walked to, a click or Esc
// ends the walk with nothing changed. The tool keeps the walk; its commands are also the piece
// box's buttons. Nothing is recorded before markNotches or attach.
#pragma once

#include "ui/drafting/model/walk_rules.h"
#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class WalkPieceTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::WalkPiece;
    DraftTool id() const override { return kId; }
    // 0: the fixed piece's start, 1: the moving piece's matching point, 2: walking.
    int step() const override { return step_; }
    void cancel() override
    {
        step_ = 0;
        walk_ = WalkState{};
    }

    // The walk's picks and position, and whether it is under way with both pieces picked.
    const WalkState& walk() const { return walk_; }
    bool walking() const { return !walk_.movingPiece.isEmpty(); }
    // The walk's commands: the walked distance (the piece box's report follows), the other side,
    // a notch on both pieces where the walk is, and the moving piece left there (which ends the
    // walk). The last two are false, with nothing changed, unless walking with both pieces.
    void setDistance(double mm);
    void invert();
    bool markNotches();
    bool attach();
    // The report of the notches met on the walked stretch, for a rich-text label (dark theme's
    // colours); empty unless walking with both pieces.
    QString report() const;

    // The contour point is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;
    // While walking, the walked distance is the fixed contour's point nearest the pointer.
    void pointerMoved(ToolHost& host, core::Vec2 pointer) override;
    bool key(ToolHost& host, int key, Qt::KeyboardModifiers modifiers) override;
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override;
    std::optional<PieceBoxView> pieceBox(const ToolHost& host) const override;
    QString hint(const HintContext& context) const override;

  private:
    // The fixed and the moving piece of the walk, both null unless walking with both.
    std::pair<const pattern::PatternPiece*, const pattern::PatternPiece*> pieces() const;

    int step_ = 0;
    WalkState walk_;
};

} // namespace drafting
