// The Grade tool: a click on a numbered contour point of a piece chooses the point whose offsets
// in every size the grading box edits (the draft needs two sizes first; without them the page is
// asked for them). While the tool is up, every piece shows its numbered points, each graded
// point with its offsets in the sizes' colours. The tool keeps the chosen point, which stays
// when another tool is taken; the canvas's grading commands and box work on it.
#pragma once

#include <functional>

#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class GradeTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::Grade;
    DraftTool id() const override { return kId; }
    int step() const override { return 0; }
    void cancel() override {}

    // The contour point whose grading the box edits: its piece and vertex index (-1: none).
    const QString& gradingPiece() const { return piece_; }
    int gradingVertex() const { return vertex_; }
    // Chooses the point; a piece given also becomes the selected piece. The box follows.
    void selectGradingPoint(const QString& pieceId, int vertex);
    // The page asks for the draft's sizes (the tool's click on a draft without them).
    std::function<void()> onSizesNeeded;

    // The point is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;
    bool showsGradingBox() const override { return true; }
    void paintOnPiece(const ToolHost& host, QPainter& painter,
                      const pattern::PatternPiece& piece) const override;
    QString hint(const HintContext& context) const override;

  private:
    QString piece_;
    int vertex_ = -1;
};

} // namespace drafting
